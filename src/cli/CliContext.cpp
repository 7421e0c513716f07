#include "cli/CliContext.h"

#include <unistd.h>

#include <fmt/format.h>

#include "platform/WorkerPool.h"

namespace zendrel::cli {

CliContext::CliContext(const CommonOptions& options)
    : codePage_(std::make_unique<CodePage>(options.CodePageName)),
      quiet_(options.Quiet),
      threads_(options.Threads == 0 ? WorkerPool::DefaultThreads() : options.Threads) {}

bool CliContext::ShowProgress() const { return !quiet_ && ::isatty(STDERR_FILENO) == 1; }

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
    fmt::print(stream, "{}{}\n", prefix, text);
}

void CliContext::Attach(TR3PakVolume& volume, std::FILE* stream) {
    volume.OnMessage = [this, stream](TR3PakMessageKind kind, const std::string& text) { Report(kind, text, stream); };
}

void CliContext::NoteStatus(ExitStatus status) {
    if (status > status_) status_ = status;
}

}  // namespace zendrel::cli
