// What the window shows and works on: the volume chain open (a volume alone
// is a chain of one), the code page its names are read in, and the models
// over its merged tree. While a job runs the session is busy: only the job
// touches it then, through what it was handed at its start.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "ui/session/ChainListModel.h"
#include "ui/session/EntryModels.h"
#include "volume/R3PakCls.h"
#include "volume/VolumeChain.h"

namespace zendrel::ui {

class Session : public QObject {
    Q_OBJECT
public:
    Session(std::unique_ptr<CodePage> codes, QObject* parent);
    ~Session() override;

    const VolumeChain& Chain() const { return chain_; }
    // A base open with its patches, its list naming the volume of each entry.
    bool Patched() const { return chain_.Count() > 1; }
    const TR3PakEntry& Root() const { return chain_.Root(); }
    // The volume whose data an entry of the tree shown lies in.
    QString VolumePathOf(const TR3PakEntry& entry) const;

    // In place of what was open: a base and its patches, or one volume. A
    // chain is kept only when all of it opens and reads whole; what went
    // wrong is a Message, which in a chain of several names its volume.
    void Open(const std::vector<std::string>& volumes);
    // The models are emptied first: they point into the chain's tree.
    void Close();

    const CodePage& Codes() const { return *codes_; }
    // For a job: the code page in use, as an object of its own, since one
    // is not safe for use on two threads at once.
    std::unique_ptr<CodePage> CopyOfCodes() const;
    // The names read anew in the code page. False, and nothing changed, for
    // a code page the system does not know or while busy.
    bool SetCodePage(const QString& name);
    // The code page the next volume is read in.
    void UseCodePage(std::unique_ptr<CodePage> codes);

    bool IsBusy() const { return busy_; }
    void SetBusy(bool busy);

    DirectoryTreeModel& TreeModel() { return *treeModel_; }
    EntryListModel& ListModel() { return *listModel_; }
    ChainListModel& ChainModel() { return *chainModel_; }

signals:
    // Text is UTF-8.
    void Message(TR3PakMessageKind kind, const std::string& text);
    void CodePageChanged(const QString& name);
    // After SetCodePage: the captions of the models are to be made again.
    void NamesChanged();
    void BusyChanged(bool busy);

private:
    VolumeChain chain_;
    std::unique_ptr<CodePage> codes_;
    bool busy_ = false;
    DirectoryTreeModel* treeModel_;
    EntryListModel* listModel_;
    ChainListModel* chainModel_;
};

}  // namespace zendrel::ui
