#include "app/TerminalAnswers.h"

#include <cstring>

#include "Version.h"

namespace zendrel::app {

namespace {

// Usage, description, options, settings, then examples; zendrel(1) says the
// same at length.
constexpr const char* kHelp =
    "Usage: zendrel [--extract-all] [VOLUME [ROOT]]\n"
    "Browse, check, extract and build the archive volumes of Ravnor III (.pak, .p00-.p99).\n"
    "\n"
    "Opens VOLUME and shows its directories as a tree and the selected directory's\n"
    "entries; faults of the file appear in a log window. Without VOLUME the window\n"
    "starts empty.\n"
    "\n"
    "Options:\n"
    "  --extract-all  extract VOLUME completely under ROOT, then quit\n"
    "  VOLUME         the volume to open at start\n"
    "  ROOT           root folder for extraction (default: VOLUME's path without\n"
    "                 its extension)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Settings are kept in ~/.config/R3Zendrel/Zendrel.conf: Language (RU or EN)\n"
    "and CodePage (of names in volumes, default windows-1252).\n"
    "\n"
    "Examples:\n"
    "  zendrel ~/Games/Ravnor3/Data/templates.pak\n"
    "      look into a volume of the game\n"
    "  zendrel --extract-all Data/scripts.pak ~/mod/scripts\n"
    "      extract a whole volume into a folder, then quit\n";

}  // namespace

std::optional<int> AnswerOnTerminal(int argc, const char* const* argv, std::FILE* out) {
    if (argc < 2) return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, out);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::fprintf(out, "zendrel %s\n", kVersion);
    } else {
        return std::nullopt;
    }
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace zendrel::app
