/*
 * Holds the state a command run shares and carries its messages and exit status. Reports pass
 * through ReportUtf8, which notes the status and prints through PrintTo. Write failures on
 * standard output are remembered rather than thrown, so a command has to end with FinishOutput for
 * them to count.
 */
#include "cli/CliContext.h"

#include <cerrno>

#include <fmt/format.h>

#include "cli/TerminalWidth.h"
#include "platform/ControlEscape.h"
#include "platform/IoError.h"
#include "platform/WorkerPool.h"

namespace zendrel::cli {

namespace {

// Zero means no failure yet. It is shared by the whole process because PrintTo has no context to
// keep it in.
int firstOutputError = 0;

}  // namespace

void PrintTo(std::FILE* stream, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stream) == text.size()) return;
    // EIO stands in when errno is 0, which would otherwise read as no failure. A failed write to
    // another stream is dropped.
    if (stream == stdout && firstOutputError == 0) firstOutputError = errno != 0 ? errno : EIO;
}

CliContext::CliContext(const CommonOptions& options)
    : codePage_(std::make_unique<CodePage>(options.CodePageName)),
      quiet_(options.Quiet),
      threads_(options.Threads == 0 ? WorkerPool::DefaultThreads() : options.Threads) {}

bool CliContext::ShowProgress() const {
    return !quiet_ && IsTerminal(kStandardOutput) && IsTerminal(kStandardError);
}

void CliContext::Report(TR3PakMessageKind kind, const std::string& volumeText, std::FILE* stream) {
    ReportUtf8(kind, codePage_->ToUtf8Lossy(volumeText), stream);
}

void CliContext::ReportUtf8(TR3PakMessageKind kind, const std::string& text, std::FILE* stream) {
    const char* prefix = "Hint: ";
    if (kind == TR3PakMessageKind::mkError) {
        prefix = "Error: ";
        NoteError();
    } else if (kind == TR3PakMessageKind::mkWarning) {
        prefix = "Warning: ";
        NoteWarning();
    }
    PrintTo(stream, fmt::format("{}{}\n", prefix, EscapeControls(text)));
}

bool CliContext::CheckOpened(const TR3PakVolume& volume, const std::string& path) {
    if (volume.IsOpen()) return true;
    ReportUtf8(TR3PakMessageKind::mkError, IoError(path, "cannot open the volume", volume.OpenFailure()).what(),
               stderr);
    return false;
}

int CliContext::FinishOutput() {
    // Buffered text may fail only at this flush, as on a full disk. A failure PrintTo kept takes
    // precedence below, being the earlier reason.
    int error = std::fflush(stdout) != 0 ? errno : std::ferror(stdout) != 0 ? EIO : 0;
    if (firstOutputError != 0) error = firstOutputError;
    if (error != 0)
        ReportUtf8(TR3PakMessageKind::mkError, IoError("standard output", "cannot write", error).what(), stderr);
    return status_;
}

void CliContext::Attach(TR3PakVolume& volume, std::FILE* stream) {
    // The callback keeps a bare pointer to this context, which must outlive its use by the volume.
    volume.OnMessage = [this, stream](TR3PakMessageKind kind, const std::string& text) { Report(kind, text, stream); };
}

void CliContext::NoteStatus(ExitStatus status) {
    // The status only rises: a warning (1) after an error (2) leaves 2.
    if (status > status_) status_ = status;
}

}  // namespace zendrel::cli
