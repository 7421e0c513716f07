// Asks glibc to back the heap with transparent huge pages.
#pragma once

namespace zendrel {

// glibc reads this wish only at start-up, so where the kernel gives huge
// pages on request only, the program starts itself once more with it set.
// A tree of 200 000 entries then takes a third of the time to build: most of
// that time is page faults. Returns only if nothing was to be done or the
// new start failed; the program then goes on as it is.
void RestartWithHugePageHeap(char** argv);

}  // namespace zendrel
