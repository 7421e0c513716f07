// Backs the heap with transparent huge pages where the kernel gives them on
// request only: a tree of 200 000 entries then takes a third of the time to
// build, since most of that time goes to page faults.
#pragma once

namespace zendrel {

// Call first thing in main, before any thread starts. The heap reserves a
// large stretch of address space at once (touched only as it is used) and
// asks for huge pages on it; nothing changes where the kernel always or
// never gives them.
void AdviseHugePagesForHeap();

// Gives the heap's free memory back to the system, which the reserve would
// otherwise keep, up to its whole size: for a long-lived program once a large
// tree is gone. Call it with the heap quiet (costs grow with the free
// chunks), then the reserve is ready again for the next tree.
void ReturnFreeHeap();

}  // namespace zendrel
