/*
 * Turns SIGINT and SIGTERM into a flag that StopSignalled reads; the handler restores the default
 * action, so a second signal of the same kind ends the process.
 */
#include "cli/StopSignal.h"

#include <csignal>

namespace zendrel::cli {

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

extern "C" void OnStopSignal(int signal) {
    stopSignalled = 1;
    std::signal(signal, SIG_DFL);
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() { return stopSignalled != 0; }

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace zendrel::cli
