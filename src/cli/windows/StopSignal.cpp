#include "cli/StopSignal.h"

#include <windows.h>

#include <atomic>

#include "cli/CliContext.h"

namespace zendrel::cli {

namespace {

std::atomic<bool> stopSignalled{false};

// Ctrl+C, Ctrl+Break and closing the console ask to stop; a second one ends
// the program at once, with the status of a stopped run rather than the one
// the system's default would give, which a script could take for success.
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            if (stopSignalled.exchange(true)) ::ExitProcess(kExitStopped);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void CatchStopSignals() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool StopSignalled() { return stopSignalled.load(); }

// Windows has no signal for it: the write fails on its own.
void IgnoreBrokenPipes() {}

}  // namespace zendrel::cli
