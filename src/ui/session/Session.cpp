#include "ui/session/Session.h"

#include <stdexcept>

#include "platform/IoError.h"
#include "ui/common/LocalPath.h"
#include "volume/ChainOrder.h"

namespace zendrel::ui {

Session::Session(std::unique_ptr<CodePage> codes, QObject* parent)
    : QObject(parent),
      codes_(std::move(codes)),
      treeModel_(new DirectoryTreeModel(this)),
      listModel_(new EntryListModel(this)),
      chainModel_(new ChainListModel(*listModel_, this)) {}

Session::~Session() {
    treeModel_->Clear();
    listModel_->Clear();
}

QString Session::VolumePathOf(const TR3PakEntry& entry) const {
    return WindowPath(chain_.PathOf(chain_.VolumeOf(entry)));
}

void Session::Open(const std::vector<std::string>& volumes) {
    Close();
    if (volumes.size() > 1) {
        if (const std::optional<std::string> fault = ChainFault(volumes)) {
            emit Message(TR3PakMessageKind::mkError, *fault);
            return;
        }
    }
    // The reader reports while the chain opens, in the code page of the
    // names; in a chain of several each message names the volume it is about.
    std::size_t opening = 0;
    chain_.OnOpening = [&opening](std::size_t volume) { opening = volume; };
    chain_.OnMessage = [this, &volumes, &opening](TR3PakMessageKind kind, const std::string& text) {
        const std::string decoded = codes_->ToUtf8Lossy(text);
        emit Message(kind, volumes.size() > 1 ? volumes[opening] + ": " + decoded : decoded);
    };
    chain_.Open(volumes);
    chain_.OnOpening = nullptr;
    chain_.OnMessage = nullptr;
    if (volumes.size() == 1) return;
    if (const TR3PakVolume* unopened = chain_.Unopened()) {
        // Nothing of a chain is shown unless all of it is.
        emit Message(TR3PakMessageKind::mkError,
                     IoError(volumes[chain_.Count()], "cannot open the volume", unopened->OpenFailure()).what());
        chain_.Close();
        return;
    }
    if (const std::optional<std::string> fault = DamagedChainFault(chain_, volumes)) {
        emit Message(TR3PakMessageKind::mkError, *fault);
        chain_.Close();
        return;
    }
    for (const std::string& warning : ChainWarnings(volumes)) emit Message(TR3PakMessageKind::mkWarning, warning);
    chainModel_->SetChain(&chain_);
}

void Session::Close() {
    treeModel_->Clear();
    listModel_->Clear();
    chainModel_->SetChain(nullptr);
    chain_.Close();
}

std::unique_ptr<CodePage> Session::CopyOfCodes() const { return std::make_unique<CodePage>(codes_->Name()); }

bool Session::SetCodePage(const QString& name) {
    if (busy_) return false;
    try {
        codes_ = std::make_unique<CodePage>(name.toStdString());
    } catch (const std::invalid_argument&) {
        return false;
    }
    emit CodePageChanged(name);
    emit NamesChanged();
    return true;
}

void Session::UseCodePage(std::unique_ptr<CodePage> codes) {
    codes_ = std::move(codes);
    emit CodePageChanged(QString::fromStdString(codes_->Name()));
}

void Session::SetBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    emit BusyChanged(busy);
}

}  // namespace zendrel::ui
