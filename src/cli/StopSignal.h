// SIGINT and SIGTERM as a request to stop the running operation cleanly; a
// second one ends the program at once, as it would without this.
#pragma once

namespace zendrel::cli {

void CatchStopSignals();
bool StopSignalled();

}  // namespace zendrel::cli
