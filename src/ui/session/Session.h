// What the window shows and works on: the volume chain open (a volume alone
// is a chain of one), the code page its names are read in, and the models
// over its merged tree. While a job runs the session is busy: only the job
// touches it then, through what it was handed at its start.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "ui/session/ChainListModel.h"
#include "ui/session/EntryModels.h"
#if ZENDREL_STAGING
#include "ui/staging/StagedChanges.h"
#include "ui/staging/StagedTree.h"
#endif
#include "volume/R3PakCls.h"
#include "volume/VolumeChain.h"

namespace zendrel::ui {

class StagedChanges;
class StagedTree;

class Session : public QObject {
    Q_OBJECT
public:
    Session(std::unique_ptr<CodePage> codes, QObject* parent);
    ~Session() override;

    const VolumeChain& Chain() const { return chain_; }
    // A base open with its patches, its list naming the volume of each entry.
    bool Patched() const { return chain_.Count() > 1; }
    // The chain's tree, or while changes are staged the tree they leave.
    const TR3PakEntry& Root() const;
    // The volume whose data an entry of the tree shown lies in; none for an
    // entry that staged changes added or replaced.
    QString VolumePathOf(const TR3PakEntry& entry) const;
    std::optional<std::size_t> VolumeOf(const TR3PakEntry& entry) const;
    // The paths of the volumes shown, a base first.
    const std::vector<std::string>& Volumes() const { return volumes_; }

    // Whether changes are staged over the chain; those of an earlier run
    // of the same chain are shown again as it opens. Never where the system
    // has no overlay to stage them in.
#if ZENDREL_STAGING
    bool Staged() const { return staged_ != nullptr; }
    const StagedTree* StagedView() const { return staged_.get(); }
    // The changes, made in Change (the folder kept for them opened at the
    // first); the models are emptied first and StagingChanged tells that
    // they are to be filled again, also after what Change throws.
    void ChangeStaged(const std::function<void(StagedChanges&)>& change);
    // Reads what the changes give; with nothing staged, their folder is open
    // for the read only.
    void ReadStaged(const std::function<void(StagedChanges&)>& read);
    // Null while nothing is staged.
    StagedChanges* Changes() { return changes_.get(); }
    // The first volume that its path no longer gives as it was read: changed,
    // replaced or removed on disk since.
    std::optional<std::string> VolumeChangedOnDisk() const;
#else
    bool Staged() const { return false; }
#endif
    // An entry's path in the tree shown, decoded as the changes name it:
    // "scripts/ai/boss.lua"; "" for the root.
    std::string PathOf(const TR3PakEntry& entry) const;
    // The entry of the tree shown at Path; null where none is.
    const TR3PakEntry* EntryAt(const std::string& path) const;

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
    void StagingChanged();

private:
    void OpenStagedChanges();
#if ZENDREL_STAGING
    StagedChanges& OpenedChanges();
    void ShowStaged();
    void ReleaseUnstaged();
#endif

    VolumeChain chain_;
    std::vector<std::string> volumes_;
#if ZENDREL_STAGING
    std::vector<FileStatus> read_;  // each volume's file as it was opened
    // Declared after the chain, which they point into.
    std::unique_ptr<StagedChanges> changes_;
    std::unique_ptr<StagedTree> staged_;
#endif
    std::unique_ptr<CodePage> codes_;
    bool busy_ = false;
    DirectoryTreeModel* treeModel_;
    EntryListModel* listModel_;
    ChainListModel* chainModel_;
};

}  // namespace zendrel::ui
