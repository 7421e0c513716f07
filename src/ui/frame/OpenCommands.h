// Open, Open with Patches and Close: the session's volume or chain replaced
// or closed, the view panel and the log following it.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace zendrel::ui {

class BrowserActions;
class MessageLog;
class Session;
class SessionView;
class ViewModePanel;
struct TCommandLineOptions;

class OpenCommands {
public:
    struct Frame {
        QWidget& Window;  // the error box's parent
        Session& Shown;
        ViewModePanel& View;
        SessionView& Contents;
        BrowserActions& Browser;
        MessageLog& Log;
        QLabel& Totals;
        // Whether the chain shown may be left, asked before another is opened or it is closed.
        std::function<bool()> MayLeave;
    };
    explicit OpenCommands(Frame frame) : frame_(std::move(frame)) {}

    // Whether the patches beside the volume are opened with it, shown as one.
    enum class Patches { None, Beside };
    // The volume Choose answers; none for an empty answer.
    void Open(const std::function<QString()>& choose, Patches patches);
    // The volume named on the command line, with its root folder, and only
    // when it names a file.
    void OpenFromCommandLine(const TCommandLineOptions& options);
    void Close();

private:
    // Where the open command takes the volume's path from.
    enum class OpenFrom { Chooser, CommandLine };
    // Step 2 onwards of the open command.
    void OpenCommand(OpenFrom from, const std::function<QString()>& choose, const TCommandLineOptions* options,
                     Patches patches);
    void LoadVolume(const QString& path, Patches patches);
    // The session closed, the list back to the columns of one volume.
    void CloseVolume();

    Frame frame_;
};

}  // namespace zendrel::ui
