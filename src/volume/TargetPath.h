// Where an entry lands on disk, and whether it may land there at all.
#pragma once

#include <optional>
#include <string>

namespace zendrel {

// The root path and the entry's name joined: a "/" added to a non-empty root
// that does not end in one, every "\" of the name turned into "/", then one left-to-right
// pass that folds each "//" into "/" ("////" gives "//").
//   "/out" + "Data/a.tga" -> "/out/Data/a.tga";  "/out/" + "/Data\a.tga" -> "/out/Data/a.tga"
// Empty when the name would lead outside the root: a ".." component, a drive
// prefix ("C:"), a NUL byte, or a leading separator when the root is empty.
std::optional<std::string> BuildTargetPath(const std::string& rootPath, const std::string& name);

// Whether BuildTargetPath("/", Name) is "/" followed by Name unchanged: a
// name that stays inside, with no "\", no "//" and no leading "/". Tells so
// without building the path.
//   "Data/a.tga" -> true;  "Data//a.tga", "/a", "Data\a.tga", "../a" -> false
bool IsPlainTargetName(const std::string& name);

// The same name as a path below the root, for a name BuildTargetPath
// accepts: "\\" as "/", "//" folded the same way, no leading "/".
//   "/Data\\a.tga" -> "Data/a.tga"
std::string RelativeTargetPath(const std::string& name);

// The root folder a volume is extracted into when none is named: its path
// without the extension, taken from the last "." after the last "/" that
// does not begin the name. Without an extension that is the volume itself.
//   "/g/data/templates.pak" -> "/g/data/templates";  "/x.y/vol" -> "/x.y/vol";  "g/.pak" -> "g/.pak"
std::string DefaultRootPath(const std::string& volumePath);

}  // namespace zendrel
