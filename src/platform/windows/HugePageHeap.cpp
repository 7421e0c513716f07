#include "platform/HugePageHeap.h"

namespace zendrel {

// The Windows heap gets large pages only with a privilege that users lack,
// so it allocates as it always does.
void AdviseHugePagesForHeap() {}

void ReturnFreeHeap() {}

}  // namespace zendrel
