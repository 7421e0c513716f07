// SIGINT and SIGTERM as a request to stop the running operation cleanly; a
// second one ends the program at once, as it would without this.
#pragma once

namespace zendrel::cli {

void CatchStopSignals();
bool StopSignalled();

// A reader of the output that goes away makes writes fail rather than end
// the program, so that it can still report and clean up.
void IgnoreBrokenPipes();

}  // namespace zendrel::cli
