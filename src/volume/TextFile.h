// Whether a file of a volume is text, a script or a table a person edits,
// which two edits of can be merged by hand, as against an image or a model.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/CodePage.h"
#include "volume/VolumeData.h"

namespace zendrel {

// A UTF-8 or UTF-16 byte order mark begins Bytes.
bool HasByteOrderMark(std::string_view bytes);
// No NUL byte, and hardly any other control character besides tab, line and
// page breaks and escape: what text has and data lacks.
bool HasFewControls(std::string_view bytes);
// Valid UTF-8 throughout; with Cut a character cut by the end counts for
// what is there of it. BeyondAscii, when given, tells whether a whole
// character beyond ASCII was met.
bool IsUtf8(std::string_view bytes, bool cut, bool* beyondAscii = nullptr);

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
