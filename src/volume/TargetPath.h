// Where an entry lands on disk, and whether it may land there at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/CodePage.h"

namespace zendrel {

// What becomes of an entry's name below the root folder.
enum class NameFate {
    Lands,        // at its Path
    Outside,      // a ".." part, a drive prefix ("C:") first, a NUL byte, or a leading separator under an empty root
    NamesRoot,    // nothing but separators and "." parts: no file can stand there
    PartTooLong,  // a part longer than the 255 bytes Linux takes
    Undecodable,  // the code page does not define some byte
    // Where the program runs on Windows: a part that cannot be a file name
    // there (a device name, a ":", a final dot; see WindowsNames.h).
    NotForWindows,
};

struct TargetName {
    NameFate Fate = NameFate::Lands;
    // Below the root, parts joined by single "/", no "." parts; "" is the
    // root itself. Given for every fate but Outside and Undecodable, so that
    // names that would meet still meet.
    std::string Path;
};

// The one rule by which a name becomes a path below the root: extraction,
// the merge of a chain, the mount, diff and the patch build all go by it.
// "/" and "\" both separate; empty and "." parts fall away, so that a
// leading separator under a non-empty root folds away too. Parts are
// measured in the bytes given.
//   "Data\a.tga" -> "Data/a.tga";  "./x//y/" -> "x/y";  "./" -> the root;  "a/../b", "/C:x" -> outside
TargetName NormalTargetName(std::string_view name, bool emptyRoot = false);

// The same for a name in the code page of Codes: decoded first, so that the
// Path is UTF-8 and its parts are measured as the file names they become.
TargetName DecodedTargetName(std::string_view name, const CodePage& codes, bool emptyRoot = false);

// Why an entry of that fate is left out, naming it by Text, in the words of
// every place that leaves it out: "Entry would be written outside the root
// folder, entry skipped. (../x)". Empty for a name that lands.
std::string LeftOutWarning(NameFate fate, const std::string& text, const CodePage& codes);

// Whether Name, less one final "/", is its own normal path: no "\", no
// empty, "." or ".." part, no drive prefix, no NUL. Tells so without
// building the path; part lengths are not looked at.
//   "Data/a.tga", "d/" -> true;  "Data//a.tga", "/a", "./a", "Data\a.tga", "../a" -> false
bool IsPlainTargetName(std::string_view name);

// The root path and a normal path below it joined, with a "/" between them
// unless the root is empty or ends in one, and each "//" of the root folded
// into "/".
//   "/out" + "Data/a.tga" -> "/out/Data/a.tga";  "//srv/out/" + "a" -> "/srv/out/a"
std::string JoinTargetPath(const std::string& rootPath, const std::string& path);

// The same for the name's normal path; empty when the name does not land.
//   "/out/" + "/Data\a.tga" -> "/out/Data/a.tga";  "/out" + "./" -> none
std::optional<std::string> BuildTargetPath(const std::string& rootPath, const std::string& name);

// The name's normal path below the root, "" for one that leads outside:
// "/Data\a.tga" -> "Data/a.tga".
std::string RelativeTargetPath(const std::string& name);

// The root folder a volume is extracted into when none is named: its path
// without the extension, taken from the last "." after the last "/" that
// does not begin the name. Without an extension that is the volume itself.
//   "/g/data/templates.pak" -> "/g/data/templates";  "/x.y/vol" -> "/x.y/vol";  "g/.pak" -> "g/.pak"
std::string DefaultRootPath(const std::string& volumePath);

}  // namespace zendrel
