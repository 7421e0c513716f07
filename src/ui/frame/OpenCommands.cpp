#include "ui/frame/OpenCommands.h"

#include <QFileInfo>
#include <QLabel>
#include <QModelIndex>
#include <QWidget>
#include <optional>
#include <string>

#include "platform/HugePageHeap.h"
#include "ui/browser/BrowserActions.h"
#include "ui/browser/RootPathRules.h"
#include "ui/browser/SessionView.h"
#include "ui/browser/ViewModePanel.h"
#include "ui/common/LocalPath.h"
#include "ui/common/MessageBox.h"
#include "ui/frame/NoVolumeLine.h"
#include "ui/frame/WindowSettings.h"
#include "ui/jobs/MessageLog.h"
#include "ui/session/Session.h"
#include "volume/ChainOrder.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

void OpenCommands::Open(const std::function<QString()>& choose, Patches patches) {
    OpenCommand(OpenFrom::Chooser, choose, nullptr, patches);
}

void OpenCommands::OpenFromCommandLine(const TCommandLineOptions& options) {
    OpenCommand(OpenFrom::CommandLine, nullptr, &options, options.WithPatches ? Patches::Beside : Patches::None);
}

void OpenCommands::OpenCommand(OpenFrom from, const std::function<QString()>& choose,
                               const TCommandLineOptions* options, Patches patches) {
    if (frame_.Shown.IsBusy()) return;
    ViewModePanel& view = frame_.View;
    view.EnableControls(false);
    const bool ok = RunGuarded(frame_.Window, [&] {
        QString path;
        if (from == OpenFrom::Chooser) {
            path = choose();
            if (path.isEmpty() || !frame_.MayLeave()) return;
            view.SetRootPath(RootPathAfterOpen(view.RootPath(), view.FileName(), path));
        } else {
            path = options->FileName;
            if (path.isEmpty()) return;
            view.SetRootPath(options->RootPath);
            // Only where nothing is does nothing happen: anything else the
            // reader opens or refuses with its reason.
            if (!QFileInfo::exists(FirstVolumeOf(path))) return;
        }
        frame_.Totals.clear();
        view.SetFileName(path);
        view.SetViewsUpdating(false);
        frame_.Shown.TreeModel().Clear();
        frame_.Shown.ListModel().Clear();
        frame_.Browser.VolumeChanged();
        frame_.Log.Reset();
        LoadVolume(path, patches);
        // Qt paints a frozen view black behind a modal window, so the views
        // resume before the log rather than after it.
        view.SetViewsUpdating(true);
        frame_.Log.Show();
    });
    view.SetViewsUpdating(true);
    view.EnableControls(true);
    if (ok) frame_.Contents.SelectFirstNode();
}

void OpenCommands::Close() {
    if (frame_.Shown.IsBusy() || !frame_.MayLeave()) return;
    ViewModePanel& view = frame_.View;
    view.SetViewsUpdating(false);
    frame_.Shown.TreeModel().Clear();
    frame_.Contents.ShowDirectory(QModelIndex());
    frame_.Browser.VolumeChanged();
    frame_.Log.Reset();
    CloseVolume();
    view.SetRootPath(RootPathAfterClose(view.RootPath(), view.FileName()));
    view.SetFileName(QString());
    frame_.Shown.UseCodePage(StoredCodePage());
    view.SetViewsUpdating(true);
    ReturnFreeHeap();
}

void OpenCommands::LoadVolume(const QString& path, Patches patches) {
    const bool replacing = frame_.Shown.Chain().Count() > 0;
    CloseVolume();
    // What the tree of the volume before held goes back to the system
    // before the next tree is built.
    if (replacing) ReturnFreeHeap();
    // Each volume opened is read in the CodePage setting, whatever the one before was read in.
    frame_.Shown.UseCodePage(StoredCodePage());
    std::vector<std::string> volumes = SplitChainOperand(LocalPath(path));
    if (patches == Patches::Beside) {
        // The patches beside a base alone, as r3pak --with-patches finds them.
        std::optional<std::string> fault = PatchBaseFault(volumes.front());
        if (volumes.size() > 1) fault = "a chain named volume by volume is taken as named";
        if (fault) {
            frame_.Log.Add(TR3PakMessageKind::mkError, *fault);
            frame_.Contents.FillTree();
            return;
        }
        for (std::string& patch : PatchesBeside(volumes.back())) volumes.push_back(std::move(patch));
    }
    frame_.Shown.Open(volumes);
    if (volumes.size() == 1) {
        if (const std::optional<QString> line = NoVolumeLine(frame_.Shown.Chain(), path)) {
            frame_.Log.Add(TR3PakMessageKind::mkError, line->toStdString());
        }
    }
    frame_.Contents.ShowChainColumns();
    frame_.Contents.FillTree();
}

void OpenCommands::CloseVolume() {
    frame_.Shown.Close();
    frame_.Contents.ShowVolumeColumns();
}

}  // namespace zendrel::ui
