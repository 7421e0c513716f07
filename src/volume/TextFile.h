// Whether a file of a volume is text, a script or a table a person edits,
// which two edits of can be merged by hand, as against an image or a model.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/CodePage.h"
#include "volume/VolumeData.h"

namespace zendrel {

// The first bytes read of a file; Cut when the file goes on after them.
// Text: a byte order mark (UTF-8 or UTF-16), or no NUL byte, hardly any
// other control character besides tab, line and page breaks and escape, and
// valid UTF-8 (a character cut by the sample's end allowed) or text of the
// code page throughout.
bool ReadsAsText(std::string_view sample, bool cut, const CodePage& codes);

// The endings of the game's text formats: .lua .txt .ini .xml .cfg .json
// .csv .log .htm .html .fx .hlsl .shader, any case.
bool HasTextExtension(std::string_view name);

// Decided by the first kTextSample bytes of the content, read through Data;
// an empty file by its name's ending. Throws DataError when the volume
// cannot give those bytes, IoError when reading fails.
bool IsTextFile(VolumeData& data, const TR3PakEntry& entry, const CodePage& codes);

inline constexpr std::size_t kTextSample = 4096;

}  // namespace zendrel
