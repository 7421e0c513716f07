/*
 * Produces the terminal answers to --help and --version, and works out from environment variables
 * alone whether Qt would find a display. Two constant tables feed the help text, which is
 * assembled afresh on each call. The display check splits the platform setting into its items and
 * accepts the first whose display variable is set or which needs none.
 */
#include "app/TerminalAnswers.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "Version.h"

namespace zendrel::app {

std::span<const HelpEntry> HelpOptions() {
    // Static, because the returned span only points at the array and must stay valid after the
    // return.
    static constexpr HelpEntry kOptions[] = {
        {"--extract-all", "extract VOLUME completely under ROOT, then quit"},
        {"--with-patches", "also open the patches beside VOLUME (.p00 to .p99), as one"},
        {"VOLUME", "the volume to open at start; a chain as a.pak+a.p00"},
        {"ROOT", "the folder to extract into (default: VOLUME without extension)"},
        {"--help", "show a short help and exit"},
        {"--version", "show the version and exit"},
    };
    return kOptions;
}

std::span<const HelpEntry> HelpExamples() {
    static constexpr HelpEntry kExamples[] = {
        {"zendrel ~/Games/Ravnor3/Data/templates.pak", "look into a volume of the game"},
        {"zendrel --extract-all Data/scripts.pak ~/mod/scripts", "extract a whole volume into a folder, then quit"},
        {"zendrel --extract-all --with-patches Data/scripts.pak", "extract a base and its patches, then quit"},
    };
    return kExamples;
}

// Usage, description, options, settings, then examples; zendrel(1) says the
// same at length.
std::string HelpText() {
    std::string text =
        "Usage: zendrel [--extract-all] [--with-patches] [VOLUME [ROOT]]\n"
        "Browse, check, extract and build the archive volumes of Ravnor III (.pak, .p00-.p99).\n"
        "\n"
        "Opens VOLUME and shows its directories as a tree and the selected directory's\n"
        "entries; faults of the file appear in a log window. Without VOLUME the window\n"
        "starts empty.\n"
        "\n"
        "Options:\n";
    // The column is 14 wide, exactly the length of --with-patches; a longer term would push its
    // description out of line.
    for (const HelpEntry& option : HelpOptions()) text += fmt::format("  {:<14}  {}\n", option.Term, option.What);
    text +=
        "\n"
        "Settings are kept in ~/.config/R3Zendrel/Zendrel.conf: Language (RU or EN),\n"
        "CodePage (of names in volumes, default windows-1252) and KeepExisting\n"
        "(true: extraction leaves files already there, as r3pak extract -k).\n"
        "\n"
        "Examples:\n";
    for (const HelpEntry& example : HelpExamples()) text += fmt::format("  {}\n      {}\n", example.Term, example.What);
    return text;
}

// Only the first argument is looked at, so --help after a volume name still starts the window.
std::optional<int> AnswerOnTerminal(int argc, const char* const* argv, std::FILE* out) {
    if (argc < 2) return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(HelpText().c_str(), out);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::fprintf(out, "zendrel %s\n", kVersion);
    } else {
        return std::nullopt;
    }
    // Output may still sit in the buffer, so a full disk can show only at the flush; ferror also
    // catches a write that failed earlier. Either gives status 1.
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

namespace {

// A variable set to an empty string counts as unset.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Platform names as Qt reads them: "xcb", "wayland-egl", "offscreen:fontengine=freetype".
bool PlatformAvailable(std::string_view platform) {
    // Without a colon find gives npos, and substr keeps the whole name.
    platform = platform.substr(0, platform.find(':'));
    if (platform.starts_with("xcb")) return IsSet("DISPLAY");
    if (platform.starts_with("wayland")) return IsSet("WAYLAND_DISPLAY");
    return !platform.empty();
}

}  // namespace

bool DisplayAvailable() {
    if (!IsSet("QT_QPA_PLATFORM")) return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    // IsSet has ruled out null here, from which a string_view must not be built.
    std::string_view platforms = std::getenv("QT_QPA_PLATFORM");
    // Qt tries each of a list "wayland;xcb" in turn.
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        if (PlatformAvailable(platforms.substr(0, end))) return true;
        // The last item needs its own case: npos + 1 wraps to 0 and would repeat the same item
        // forever. With only DISPLAY set, "wayland;xcb" fails on wayland, leaves "xcb" and
        // succeeds.
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return false;
}

}  // namespace zendrel::app
