/*
 * Runs extraction and the check of a volume's data as background jobs of the window. All,
 * Directory and EntriesTo, which Selection uses, each give Extract a check that may refuse and a
 * body that names the entries; Verify sets up its own job. A command holds the view panel, starts
 * the job and returns, and the job's end handler frees the panel, reports the outcome and closes
 * the window if that was asked for meanwhile. The jobs refer to the shown chain and its entries
 * without owning them, so these must stay alive until the end handler has run.
 */
#include "ui/frame/ExtractionCommands.h"

#include <QDir>
#include <QProgressBar>
#include <QTreeView>
#include <QWidget>
#include <memory>

#include "extract/Extraction.h"
#include "ui/browser/ViewModePanel.h"
#include "ui/common/LocalPath.h"
#include "ui/common/MessageBox.h"
#include "ui/common/NumberFormat.h"
#include "ui/common/RunTimeStrings.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"
#include "ui/session/Session.h"
#include "ui/staging/StagingCommands.h"
#include "volume/DataCheck.h"
#include "volume/EntryWalk.h"

namespace zendrel::ui {

// The frame of the three commands: the view panel held still, the entries
// extracted from the volume or the chain shown, the bar sized by the
// extraction's totals, the log shown, and the panel freed again with the bar
// at 0, also after an error, which is shown then.
void ExtractionCommands::Extract(const std::function<void(const ExtractFn& extract)>& body,
                                 const std::function<bool()>& check, const QString& rootPath, const Ended& ended,
                                 const std::string& relativeTo) {
    // Ended may be empty, as Directory passes nullptr, and calling an empty std::function throws.
    const auto end = [ended](bool withoutError) {
        if (ended) ended(withoutError);
    };
    // Nothing has been changed yet at this point, so there is no panel to free; the caller just
    // learns that no extraction took place.
    if (frame_.Shown.IsBusy()) return end(false);
    // What is extracted comes from the volumes, which staged entries are not in yet.
    if (frame_.Shown.Staged()) {
        ShowNote(frame_.Window, StagingCommands::SaveOrDiscardFirst());
        return end(false);
    }
    QProgressBar& bar = frame_.View.Bar();
    frame_.View.EnableControls(false);
    bar.setValue(0);
    // The check has to run before the body, which relies on it: Directory's body dereferences an
    // entry that only the check has proved not null. A refusal ends with true, since having
    // nothing to extract is no error.
    if (!check()) {
        ReleaseView();
        return end(true);
    }
    frame_.View.ShowJobProgress(true);
    // Only pointers are gathered here; the entries themselves stay in the tree.
    std::vector<const TR3PakEntry*> entries;
    body([&entries](const TR3PakEntry& entry) { entries.push_back(&entry); });
    const VolumeChain& chain = frame_.Shown.Chain();
    // The job shares ownership of these codes, so they last as long as it needs them.
    std::shared_ptr<const CodePage> codes = frame_.Shown.CopyOfCodes();
    auto tally = std::make_shared<ExtractionTally>();
    ExtractionOptions options;
    options.KeepExisting = frame_.KeepExisting();
    options.RelativeTo = relativeTo;
    // The options carry a bare pointer. The work captures the shared tally as well, to keep it
    // alive while the extraction counts into it; the end handler holds it too and reads the
    // totals.
    options.Tally = tally.get();
    // The chain is captured by reference, while the entry list, the codes and the options are held
    // by the job itself.
    Job::Work work = [&chain, entries = std::move(entries), root = LocalPath(rootPath), codes, tally,
                      options](OperationSink& sink) { ExtractFromChain(chain, entries, root, *codes, sink, options); };
    frame_.Jobs.Start(std::move(work),
                      {frame_.Log, bar, true, tr("Stopped after %1 files; the files extracted so far stay.")},
                      [this, tally, rootPath, end](const JobOutcome& outcome) {
                          if (!outcome.Error) frame_.Log.Show();
                          // The panel is freed before the error box opens, so it is not left
                          // locked behind the message.
                          ReleaseView();
                          if (outcome.Error) ShowError(frame_.Window, *outcome.Error);
                          if (outcome.Finished()) frame_.ShowDone(ExtractedText(tally->Placed, rootPath));
                          // A failed extraction still tells how far it got: 40 files placed of 100
                          // give "Extracted 40 of 100 files to" and the folder. A job that neither
                          // finished nor failed leaves no such note.
                          if (outcome.Error) {
                              frame_.ShowDone(PartlyExtractedText(tally->Placed, tally->Files, rootPath));
                          }
                          if (frame_.Jobs.CloseWanted()) frame_.Window.close();
                          // Only an error gives false, and the caller is told last, after the
                          // window was asked to close.
                          end(!outcome.Error);
                      });
}

void ExtractionCommands::ReleaseView() {
    frame_.View.EnableControls(true);
    frame_.View.ShowJobProgress(false);
}

// The lambdas here may capture locals by reference, because Extract calls both before it returns;
// only Ended is kept for the job's end.
void ExtractionCommands::All(const Ended& ended) {
    const TR3PakEntry& root = frame_.Shown.Root();
    Extract([&](const ExtractFn& extract) { extract(root); },
            [&] {
                if (root.Count() == 0) {
                    ShowNote(frame_.Window, frame_.Strings.sNothingToDo);
                    return false;
                }
                return true;
            },
            frame_.View.RootPath(), ended);
}

void ExtractionCommands::Directory() {
    const TR3PakEntry* entry = frame_.Shown.TreeModel().EntryAt(frame_.View.Tree().selectionModel()->currentIndex());
    // The dereference is sound only because Extract has run the check below first.
    Extract([&](const ExtractFn& extract) { extract(*entry); },
            [&] {
                if (entry == nullptr) {
                    ShowNote(frame_.Window, frame_.Strings.sNoDirectorySelected);
                    return false;
                }
                return true;
            },
            frame_.View.RootPath(), nullptr);
}

void ExtractionCommands::Selection() {
    std::vector<const TR3PakEntry*> selected;
    for (const QModelIndex& row : frame_.View.SelectedRows()) {
        // Rows that stand for no entry are left out. If none remains, EntriesTo says that nothing
        // is selected.
        if (const TR3PakEntry* entry = frame_.Shown.ListModel().EntryAt(row.row())) selected.push_back(entry);
    }
    EntriesTo(selected, frame_.View.RootPath());
}

void ExtractionCommands::EntriesTo(const std::vector<const TR3PakEntry*>& selected, const QString& rootPath,
                                   const Ended& ended, const std::string& relativeTo) {
    Extract(
        [&](const ExtractFn& extract) {
            for (const TR3PakEntry* entry : selected) extract(*entry);
        },
        [&] {
            if (selected.empty()) {
                ShowNote(frame_.Window, frame_.Strings.sNoEntrySelected);
                return false;
            }
            std::int64_t total = 0;
            // Files are counted, not selected entries, so a choice of two directories without
            // files adds up to 0 and is refused as nothing to do.
            for (const TR3PakEntry* entry : selected) total += CountEntries(*entry).Files;
            if (total <= 0) {
                ShowNote(frame_.Window, frame_.Strings.sNothingToDo);
                return false;
            }
            return true;
        },
        rootPath, ended, relativeTo);
}

void ExtractionCommands::Verify() {
    const VolumeChain& chain = frame_.Shown.Chain();
    // Works on a single volume only: a chain of a base and one patch has a count of 2 and is
    // passed over without a message, as is a busy session or a hidden view.
    if (frame_.Shown.IsBusy() || chain.Count() != 1 || !frame_.View.isVisible()) return;
    QProgressBar& bar = frame_.View.Bar();
    frame_.View.EnableControls(false);
    frame_.View.ShowJobProgress(true);
    // The root is used by the work and once more by the end handler, both by reference, so the
    // volume must stay open until then.
    const TR3PakEntry& root = chain.RootOf(0);
    std::shared_ptr<const CodePage> codes = frame_.Shown.CopyOfCodes();
    Job::Work work = [volumePath = chain.PathOf(0), &root, codes](OperationSink& sink) {
        CheckVolumeData(volumePath, root, *codes, sink);
    };
    frame_.Jobs.Start(std::move(work), {frame_.Log, bar, true, tr("Stopped after %1 files.")},
                      [this, &root](const JobOutcome& outcome) {
                          // An empty log after a finished run means that no message came up. A
                          // line with the number of files is then added, so the log shown next
                          // states the good result instead of being blank.
                          if (outcome.Finished() && frame_.Log.Lines().isEmpty()) {
                              frame_.Log.Add(
                                  TR3PakMessageKind::mkHint,
                                  tr("Every data block read without a fault (%1 files).")
                                      .arg(QString::fromStdString(FormatNumber(CountDataToCheck(root).Items)))
                                      .toStdString());
                          }
                          if (!outcome.Error) frame_.Log.Show();
                          ReleaseView();
                          if (outcome.Error) ShowError(frame_.Window, *outcome.Error);
                          if (frame_.Jobs.CloseWanted()) frame_.Window.close();
                      });
}

QString ExtractionCommands::ExtractedText(std::uint64_t files, const QString& rootPath) const {
    const QString folder = ShownAbsolutePath(rootPath);
    // One file has a text of its own, as the plural wording would not fit it.
    if (files == 1) return tr("Extracted 1 file to %1").arg(folder);
    return tr("Extracted %1 files to %2").arg(QString::fromStdString(FormatNumber(files)), folder);
}

QString ExtractionCommands::PartlyExtractedText(std::uint64_t files, std::uint64_t of, const QString& rootPath) const {
    // A single call with all three values fills the places in one pass, so a "%1" inside the
    // folder's path is not taken for a place to fill.
    return tr("Extracted %1 of %2 files to %3")
        .arg(QString::fromStdString(FormatNumber(files)), QString::fromStdString(FormatNumber(of)),
             ShownAbsolutePath(rootPath));
}

}  // namespace zendrel::ui
