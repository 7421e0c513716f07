// The three extraction commands and the check of the data: each runs as the
// window's job on the volume or chain shown, on the view panel's bar, with
// the log after it. A command returns as its job starts; Ended, when given,
// hears whether it ended without an error, a command with nothing to do included.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "volume/R3PakCls.h"

class QWidget;

namespace zendrel::ui {

class JobRunner;
class MessageLog;
class Session;
class ViewModePanel;
struct RunTimeStrings;

class ExtractionCommands {
    // The texts are the main window's, in the translations too.
    Q_DECLARE_TR_FUNCTIONS(zendrel::ui::TfrmMain)

public:
    struct Frame {
        QWidget& Window;  // the boxes' parent, closed after a job a close waited for
        Session& Shown;
        ViewModePanel& View;
        JobRunner& Jobs;
        MessageLog& Log;
        const RunTimeStrings& Strings;
        std::function<void(const QString& text)> ShowDone;
        // Whether extraction leaves the files that stand at its targets.
        std::function<bool()> KeepExisting;
    };
    explicit ExtractionCommands(Frame frame) : frame_(std::move(frame)) {}

    using Ended = std::function<void(bool withoutError)>;
    void All(const Ended& ended = nullptr);
    void Directory();
    void Selection();
    // The extraction of some entries into another root folder, named
    // relative to the directory RelativeTo names (see ExtractOptions).
    void EntriesTo(const std::vector<const TR3PakEntry*>& entries, const QString& rootPath,
                   const Ended& ended = nullptr, const std::string& relativeTo = {});
    // Reads every data block of the volume shown alone.
    void Verify();

private:
    using ExtractFn = std::function<void(const TR3PakEntry& entry)>;
    // Check answers whether there is anything to do; Body hands each entry
    // to extract to its argument.
    void Extract(const std::function<void(const ExtractFn& extract)>& body, const std::function<bool()>& check,
                 const QString& rootPath, const Ended& ended, const std::string& relativeTo = {});
    // The panel and its bar as they were before the job.
    void ReleaseView();
    QString ExtractedText(std::uint64_t files, const QString& rootPath) const;
    // After an error: how many of the files were placed.
    QString PartlyExtractedText(std::uint64_t files, std::uint64_t of, const QString& rootPath) const;

    Frame frame_;
};

}  // namespace zendrel::ui
