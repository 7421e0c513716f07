#include "platform/TemporaryName.h"

#include <charconv>

#include <fmt/format.h>

namespace zendrel {

namespace {

constexpr std::string_view kMark = ".zendrel-";

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// A whole decimal number, nothing before or after it.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view digits) {
    // from_chars takes a minus sign for signed types, so the first character must be a digit: "-5"
    // gives none.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string TemporaryNameFor(std::string_view target, ProcessId pid, std::uint64_t number) {
    return fmt::format(".{}{}{}-{}", target, kMark, pid, number);
}

std::optional<TemporaryName> ParseTemporaryName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    const std::string_view numbers = name.substr(mark + kMark.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // Process numbers are positive and fit 31 bits on every system.
    const std::optional<std::int32_t> pid = ParseNumber<std::int32_t>(numbers.substr(0, dash));
    if (!pid || *pid <= 0 || !ParseNumber<std::uint64_t>(numbers.substr(dash + 1))) return std::nullopt;
    return TemporaryName{std::string(name.substr(1, mark - 1)), static_cast<ProcessId>(*pid)};
}

bool WriterIsGone(const TemporaryName& name) { return ProcessHasEnded(name.Pid); }

std::unordered_multimap<std::string, std::string> LeftoversIn(NativeFile folder) {
    std::unordered_multimap<std::string, std::string> leftovers;
    const std::optional<std::vector<ListedName>> names = ListFolderAt(folder);
    if (!names) return leftovers;
    for (const ListedName& each : *names) {
        if (each.Name[0] != '.') continue;
        const std::optional<TemporaryName> temporary = ParseTemporaryName(each.Name);
        if (temporary && WriterIsGone(*temporary)) leftovers.emplace(temporary->Target, each.Name);
    }
    return leftovers;
}

// Split by hand: the standard paths of Windows read a narrow name in the
// ANSI code page, not as the UTF-8 it is here.
void RemoveLeftoversBeside(const std::string& path) {
    const std::size_t separator = path.find_last_of(kSeparators);
    std::string folderPath = ".";
    if (separator != std::string::npos) {
        // The root of a drive or of the system keeps its separator: "C:\a.pak" lies in "C:\".
        const bool root = separator == 0 || (separator == 2 && path[1] == ':');
        folderPath = path.substr(0, root ? separator + 1 : separator);
    }
    const FileHandle folder = OpenFolder(folderPath);
    if (!folder.IsValid()) return;
    const auto leftovers = LeftoversIn(folder.Get());
    const auto [first, last] = leftovers.equal_range(path.substr(separator + 1));
    for (auto each = first; each != last; ++each) RemoveFileAt(folder.Get(), each->second);
}

}  // namespace zendrel
