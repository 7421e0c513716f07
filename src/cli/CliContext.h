// What every r3pak command shares: the code page, quietness, the exit status.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel::cli {

// A command line that names something the command cannot take, found by the
// command itself: "r3pak: TEXT" and exit status 3, as the parser's own.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum ExitStatus : int { kExitClean = 0, kExitWarnings = 1, kExitError = 2, kExitUsage = 3, kExitStopped = 130 };

struct CommonOptions {
    std::string CodePageName = DefaultCodePage();
    bool Quiet = false;
    unsigned Threads = 0;  // 0: one a CPU the process may use
};

class CliContext {
public:
    explicit CliContext(const CommonOptions& options);

    const CodePage& Codes() const { return *codePage_; }
    bool Quiet() const { return quiet_; }
    unsigned Threads() const { return threads_; }
    // Progress is for a person watching: only when both standard output and
    // standard error are a terminal, and never with -q.
    bool ShowProgress() const;

    // Prints "Error: TEXT" or "Warning: TEXT" and remembers the worst kind.
    // Messages about a volume are in its code page; others are UTF-8 already.
    void Report(TR3PakMessageKind kind, const std::string& volumeText, std::FILE* stream);
    void ReportUtf8(TR3PakMessageKind kind, const std::string& text, std::FILE* stream);
    void NoteError() { NoteStatus(kExitError); }
    void NoteWarning() { NoteStatus(kExitWarnings); }
    int Status() const { return status_; }

    // Binds a reader's messages to Report on the given stream.
    void Attach(TR3PakVolume& volume, std::FILE* stream);
    // After Open: a volume that did not open is named on stderr with the
    // reason, beside the reader's own lines. False then.
    bool CheckOpened(const TR3PakVolume& volume, const std::string& path);
    // For commands whose output is their result: a standard output that
    // could not take it all is an error. Returns the exit status.
    int FinishOutput();

private:
    void NoteStatus(ExitStatus status);

    std::unique_ptr<CodePage> codePage_;
    bool quiet_;
    unsigned threads_;
    int status_ = kExitClean;
};

// Writes Text to Stream without throwing; on standard output the first
// failure's reason is kept for FinishOutput, which reports it.
void PrintTo(std::FILE* stream, std::string_view text);
inline void PrintOut(std::string_view text) { PrintTo(stdout, text); }

}  // namespace zendrel::cli
