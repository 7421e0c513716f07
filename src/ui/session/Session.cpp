/*
 * Keeps an open volume chain, the code page of its names, the staged changes over it and the Qt
 * models in step with each other. Open replaces what was there and ends by showing changes staged
 * in an earlier run; from then on entries come from the staged tree if there is one, else from the
 * chain. The models hold bare pointers into whichever tree is shown, so they are emptied before
 * that tree goes. Filling them again is left to those who listen to the signals.
 */
#include "ui/session/Session.h"

#include <stdexcept>

#include "platform/IoError.h"
#include "ui/common/LocalPath.h"
#include "volume/VolumeChain.h"
#include "volume/ChainOrder.h"

namespace zendrel::ui {

Session::Session(std::unique_ptr<CodePage> codes, QObject* parent)
    : QObject(parent),
      codes_(std::move(codes)),
      treeModel_(new DirectoryTreeModel(this)),
      listModel_(new EntryListModel(this)),
      chainModel_(new ChainListModel(*listModel_, this)) {}

Session::~Session() {
    // The models are child objects, deleted by QObject's destructor only after chain_ and its tree
    // are gone, so they must let go of the entries here.
    treeModel_->Clear();
    listModel_->Clear();
}

QString Session::VolumePathOf(const TR3PakEntry& entry) const {
    const std::optional<std::size_t> volume = VolumeOf(entry);
    return volume ? WindowPath(chain_.PathOf(*volume)) : QString();
}

const TR3PakEntry& Session::Root() const {
#if ZENDREL_STAGING
    if (staged_) return staged_->Root();
#endif
    return chain_.Root();
}

std::optional<std::size_t> Session::VolumeOf(const TR3PakEntry& entry) const {
#if ZENDREL_STAGING
    if (staged_) {
        const StagedTree::Staged* staged = staged_->Of(entry);
        return staged != nullptr ? staged->Volume : std::nullopt;
    }
#endif
    return chain_.VolumeOf(entry);
}

std::string Session::PathOf(const TR3PakEntry& entry) const {
#if ZENDREL_STAGING
    if (staged_) {
        const StagedTree::Staged* staged = staged_->Of(entry);
        return staged != nullptr ? staged->Path : std::string();
    }
#endif
    // A name that ChainPath gives no path for is used as it is stored.
    return codes_->ToUtf8Lossy(ChainPath(entry.Name).value_or(entry.Name));
}

const TR3PakEntry* Session::EntryAt(const std::string& path) const {
    // Walks with its own stack rather than by recursion, decoding the path of each entry it
    // visits, so a miss costs a walk of the whole tree. The path "" finds the root at once.
    std::vector<const TR3PakEntry*> open{&Root()};
    while (!open.empty()) {
        const TR3PakEntry* entry = open.back();
        open.pop_back();
        if (PathOf(*entry) == path) return entry;
        for (std::int32_t i = 0; i < entry->Count(); ++i) open.push_back(&entry->Items(i));
    }
    return nullptr;
}

#if ZENDREL_STAGING
void Session::ChangeStaged(const std::function<void(StagedChanges&)>& change) {
    // The models may point into the staged tree, which ShowStaged is about to destroy.
    treeModel_->Clear();
    listModel_->Clear();
    try {
        change(OpenedChanges());
    } catch (...) {
        // Even a failed change has had its tree closed and reopened, so the view is rebuilt before
        // the exception goes on.
        ShowStaged();
        emit StagingChanged();
        throw;
    }
    ShowStaged();
    emit StagingChanged();
}

StagedChanges& Session::OpenedChanges() {
    if (!changes_) changes_ = std::make_unique<StagedChanges>(chain_, *codes_, StagedChanges::FolderOf(volumes_));
    return *changes_;
}

// The tree of the changes in place of the chain's, with no volume to name.
void Session::ShowStaged() {
    // The models drop their pointer before the tree it names is freed.
    treeModel_->SetStaged(nullptr);
    listModel_->SetStaged(nullptr);
    staged_.reset();
    // Comes after staged_ is reset, because the staged tree is built from these changes.
    ReleaseUnstaged();
    if (changes_ && !changes_->Empty()) staged_ = std::make_unique<StagedTree>(*changes_, chain_, *codes_);
    treeModel_->SetStaged(staged_.get());
    listModel_->SetStaged(staged_.get());
}

// Nothing staged, another window on the chain may stage instead.
void Session::ReleaseUnstaged() {
    if (changes_ && changes_->Empty()) changes_.reset();
}

void Session::ReadStaged(const std::function<void(StagedChanges&)>& read) {
    try {
        read(OpenedChanges());
    } catch (...) {
        // With a staged tree shown, the changes are in use and stay open; without one they were
        // opened just for this read.
        if (!staged_) ReleaseUnstaged();
        throw;
    }
    if (!staged_) ReleaseUnstaged();
}

std::optional<std::string> Session::VolumeChangedOnDisk() const {
    for (std::size_t volume = 0; volume < volumes_.size(); ++volume) {
        const FileStatus now = StatusOfPath(volumes_[volume]);
        // volumes_ and read_ run in parallel: OpenStagedChanges fills both in the same order.
        // Device and inode also catch a file replaced by another of the same size and time.
        const FileStatus& read = read_[volume];
        if (now.Kind != FileKind::Regular || now.Device != read.Device || now.Inode != read.Inode ||
            now.Size != read.Size || now.LastWriteTime != read.LastWriteTime) {
            return volumes_[volume];
        }
    }
    return std::nullopt;
}
#endif

void Session::OpenStagedChanges() {
    volumes_.clear();
    for (std::size_t volume = 0; volume < chain_.Count(); ++volume) volumes_.push_back(chain_.PathOf(volume));
#if ZENDREL_STAGING
    read_.clear();
    for (const std::string& volume : volumes_) read_.push_back(StatusOfPath(volume));
    const std::string folder = StagedChanges::FolderOf(volumes_);
    // Asked first because constructing StagedChanges creates the folder and takes its lock.
    if (!StagedChanges::HasChanges(folder)) return;
    try {
        changes_ = std::make_unique<StagedChanges>(chain_, *codes_, folder);
    } catch (const std::exception& error) {
        emit Message(TR3PakMessageKind::mkError, error.what());
        // The volumes stay open and usable, just without the staged changes; changes_ is still
        // null.
        return;
    }
    ShowStaged();
#endif
}

void Session::Open(const std::vector<std::string>& volumes) {
    Close();
    if (volumes.size() > 1) {
        // Found from the paths alone, before anything is opened.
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
    // Both callbacks refer to locals of this call, so they must not outlive it.
    chain_.OnOpening = nullptr;
    chain_.OnMessage = nullptr;
    if (volumes.size() == 1) {
        if (chain_.Count() == 1) OpenStagedChanges();
        return;
    }
    // Count is the number opened before the failure, hence also the index of the failed path: with
    // 2 of 4 open it is volumes[2], the third.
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
    // The callback asks VolumeOf anew at each call, so it also follows changes staged later.
    chainModel_->SetChain(&chain_, [this](const TR3PakEntry& entry) { return VolumeOf(entry); });
    OpenStagedChanges();
}

void Session::Close() {
    treeModel_->Clear();
    listModel_->Clear();
    treeModel_->SetStaged(nullptr);
    listModel_->SetStaged(nullptr);
    chainModel_->SetChain(nullptr);
#if ZENDREL_STAGING
    // The tree goes before the changes it was built from, and both before the chain.
    staged_.reset();
    changes_.reset();
    read_.clear();
#endif
    volumes_.clear();
    chain_.Close();
}

std::unique_ptr<CodePage> Session::CopyOfCodes() const { return std::make_unique<CodePage>(codes_->Name()); }

bool Session::SetCodePage(const QString& name) {
    // The changes name their paths in the code page they were made in.
    if (busy_ || Staged()) return false;
    try {
        // The old code page is replaced only once the new one has been made; an unknown name
        // throws first.
        codes_ = std::make_unique<CodePage>(name.toStdString());
    } catch (const std::invalid_argument&) {
        return false;
    }
    emit CodePageChanged(name);
    emit NamesChanged();
    return true;
}

void Session::UseCodePage(std::unique_ptr<CodePage> codes) {
    // Codes must not be null. NamesChanged is not emitted, so captions already made stay as they
    // are.
    codes_ = std::move(codes);
    emit CodePageChanged(QString::fromStdString(codes_->Name()));
}

void Session::SetBusy(bool busy) {
    // Listeners hear only real changes, not a repeated call.
    if (busy_ == busy) return;
    busy_ = busy;
    emit BusyChanged(busy);
}

}  // namespace zendrel::ui
