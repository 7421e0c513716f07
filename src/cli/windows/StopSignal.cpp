#include "cli/StopSignal.h"

#include <windows.h>

#include <atomic>

namespace zendrel::cli {

namespace {

std::atomic<bool> stopSignalled{false};

// Ctrl+C, Ctrl+Break and closing the console ask to stop; a second one ends
// the program as the system would.
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            return stopSignalled.exchange(true) ? FALSE : TRUE;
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
