// The window's own line for a file the reader refused as no volume at all,
// beside the reader's lines, in the words r3pak uses:
//   "notes.txt: cannot open the volume: not a Ravnor III volume"
#pragma once

#include <QString>
#include <optional>

#include "volume/VolumeChain.h"

namespace zendrel::ui {

// None when the chain's first volume opened or failed for another reason.
std::optional<QString> NoVolumeLine(const VolumeChain& chain, const QString& path);

}  // namespace zendrel::ui
