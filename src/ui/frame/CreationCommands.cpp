#include "ui/frame/CreationCommands.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QWidget>
#include <memory>

#include "builder/VolumeBuild.h"
#include "platform/CodePage.h"
#include "ui/common/LocalPath.h"
#include "ui/common/MessageBox.h"
#include "ui/common/NumberFormat.h"
#include "ui/common/RunTimeStrings.h"
#include "ui/creation/CreationModePanel.h"
#include "ui/jobs/JobRunner.h"
#include "ui/jobs/MessageLog.h"
#include "volume/ChainOrder.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

bool CreationCommands::MayReplace(const QString& target) {
    if (!QFileInfo(target).isFile()) return true;
    const bool isVolume = !TargetIsNoVolume(LocalPath(target));
    // One that is no volume is named as such, since its content is then lost for good.
    const QString text =
        isVolume
            ? tr("%1 already exists. Replace it?").arg(target)
            : tr("%1 already exists and is not a Ravnor III volume: its content will be lost. Replace it?").arg(target);
    return MessageBox::Show(&frame_.Window, QMessageBox::Question, kApplicationTitle, text,
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CreationCommands::Create() {
    const QString folder = frame_.Panel.SelectedFolder();
    const QString target = frame_.ChooseSaveFile();
    // Escape reaches Stop however the dialogs left the focus.
    frame_.Window.activateWindow();
    if (target.isEmpty()) return;
    std::shared_ptr<const CodePage> codes;
    if (!RunGuarded(frame_.Window,
                    [&] { codes = std::make_shared<CodePage>(frame_.Panel.CodePages().Current().toStdString()); })) {
        return;
    }
    Build([source = LocalPath(folder), volume = LocalPath(target), options = frame_.Panel.Options(),
           codes](OperationSink& sink) { BuildVolumeFromFolder(source, volume, options, *codes, sink); },
          [this, target](const JobOutcome& outcome) {
              if (outcome.Finished()) frame_.ShowDone(BuiltText(target, outcome.Steps));
          });
}

// A patch of the folder chosen in the panel, with the panel's two boxes.
void CreationCommands::CreatePatch() {
    const std::optional<PatchRequest> request = frame_.ChoosePatch(frame_.Panel.SelectedFolder());
    frame_.Window.activateWindow();
    if (!request) return;
    if (const std::optional<std::string> fault = PatchBaseFault(LocalPath(request->Base))) {
        ShowError(frame_.Window, QString::fromStdString(*fault));
        return;
    }
    // The target is proposed or typed rather than confirmed in a save dialog:
    // a file that is no volume is asked about here.
    if (QFileInfo(request->Target).isFile() && TargetIsNoVolume(LocalPath(request->Target)) &&
        !MayReplace(request->Target)) {
        return;
    }
    PatchOptions options;
    options.Build = frame_.Panel.Options();
    const QString codePage = request->CodePage.isEmpty() ? frame_.CodePageOfBase(request->Base) : request->CodePage;
    std::shared_ptr<const CodePage> codes;
    if (!RunGuarded(frame_.Window, [&] { codes = std::make_shared<CodePage>(codePage.toStdString()); })) return;
    std::vector<std::string> volumes{LocalPath(request->Base)};
    for (std::string& patch : PatchesBeside(volumes.front())) volumes.push_back(std::move(patch));
    auto summary = std::make_shared<PatchSummary>();
    Build([folder = LocalPath(request->Folder), volumes = std::move(volumes), target = LocalPath(request->Target),
           options, codes, summary](
              OperationSink& sink) { *summary = BuildPatchFromFolder(folder, volumes, target, options, *codes, sink); },
          [this, target = request->Target, summary](const JobOutcome& outcome) {
              if (!outcome.Finished() || frame_.Jobs.CloseWanted()) return;
              ShowNote(frame_.Window, TdlgPatch::SummaryText(target, *summary));
              if (!summary->Empty()) frame_.ShowDone(BuiltPatchText(target, *summary));
          });
}

// The frame of both builds: the creation panel held still, its bar shown
// only while the build runs, the log shown after a build that ended without
// an error, which is shown while the bar still tells how far it got.
void CreationCommands::Build(Job::Work build, const std::function<void(const JobOutcome& outcome)>& ended) {
    QProgressBar& bar = frame_.Panel.Bar();
    frame_.Panel.EnableControls(false);
    bar.setValue(0);
    bar.show();
    frame_.Jobs.Start(std::move(build), {frame_.Log, bar, true, tr("Stopped after %1 files; nothing was written.")},
                      [this, &bar, ended](const JobOutcome& outcome) {
                          if (outcome.Error) ShowError(frame_.Window, *outcome.Error);
                          bar.hide();
                          frame_.Panel.EnableControls(true);
                          if (!outcome.Error) frame_.Log.Show();
                          if (frame_.Jobs.CloseWanted()) frame_.Window.close();
                          ended(outcome);
                      });
}

QString CreationCommands::BuiltText(const QString& volume, std::uint64_t files) const {
    const QString path = ShownAbsolutePath(volume);
    if (files == 1) return tr("Built %1: 1 file").arg(path);
    return tr("Built %1: %2 files").arg(path, QString::fromStdString(FormatNumber(files)));
}

QString CreationCommands::BuiltPatchText(const QString& patch, const PatchSummary& summary) const {
    return tr("Built %1: %2 added or changed, %3 deleted")
        .arg(ShownAbsolutePath(patch), QString::fromStdString(FormatNumber(summary.Written)),
             QString::fromStdString(FormatNumber(summary.Deleted)));
}

}  // namespace zendrel::ui
