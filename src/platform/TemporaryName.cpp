#include "platform/TemporaryName.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>

#include <fmt/format.h>

namespace zendrel {

namespace {

constexpr std::string_view kMark = ".zendrel-";

// A whole decimal number, nothing before or after it.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view digits) {
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string TemporaryNameFor(std::string_view target, pid_t pid, std::uint64_t number) {
    return fmt::format(".{}{}{}-{}", target, kMark, pid, number);
}

std::optional<TemporaryName> ParseTemporaryName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    const std::string_view numbers = name.substr(mark + kMark.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<pid_t> pid = ParseNumber<pid_t>(numbers.substr(0, dash));
    if (!pid || *pid <= 0 || !ParseNumber<std::uint64_t>(numbers.substr(dash + 1))) return std::nullopt;
    return TemporaryName{std::string(name.substr(1, mark - 1)), *pid};
}

// A process of another user answers EPERM: it is there all the same.
bool WriterIsGone(const TemporaryName& name) { return ::kill(name.Pid, 0) != 0 && errno == ESRCH; }

std::unordered_multimap<std::string, std::string> LeftoversIn(int folder) {
    std::unordered_multimap<std::string, std::string> leftovers;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return leftovers;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return leftovers;
    }
    while (const struct dirent* entry = ::readdir(entries)) {
        if (entry->d_name[0] != '.') continue;
        const std::optional<TemporaryName> temporary = ParseTemporaryName(entry->d_name);
        if (temporary && WriterIsGone(*temporary)) leftovers.emplace(temporary->Target, entry->d_name);
    }
    ::closedir(entries);
    return leftovers;
}

void RemoveLeftoversBeside(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string folderPath = target.has_parent_path() ? target.parent_path().string() : ".";
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    const auto leftovers = LeftoversIn(folder);
    const auto [first, last] = leftovers.equal_range(target.filename().string());
    for (auto each = first; each != last; ++each) ::unlinkat(folder, each->second.c_str(), 0);
    ::close(folder);
}

}  // namespace zendrel
