/*
 * Keeps a mount's changes on disk in one folder: new and changed items under "upper", half-made
 * copies under "work", and the hidden paths of the chain in an append-only list. The constructor
 * locks that list and loads it into whiteouts_; Hide extends file and set together, and Clear
 * empties both along with the two folders.
 */
#include "extract/Overlay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "platform/IoError.h"

namespace zendrel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kWhiteouts = "whiteouts";

void MakeFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) throw IoError(path, "cannot make the folder", error.value());
}

// Enough to tell two bases apart that share a name.
std::uint64_t Fnv1a(const std::string& text) {
    // The 64-bit FNV-1a start value and prime, with the product wrapping at 64 bits. The result is
    // part of a folder name on disk, so another hash would no longer find existing overlays.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

Overlay::Overlay(std::string folder) : folder_(std::move(folder)) {
    MakeFolder(UpperPath(""));
    MakeFolder(folder_ + "/work");
    const std::string list = folder_ + "/" + kWhiteouts;
    whiteoutFile_ = FileHandle(::open(list.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!whiteoutFile_.IsValid()) throw IoError(list, "cannot open", errno);
    // Two mounts changing one overlay would each miss the other's changes.
    if (::flock(whiteoutFile_.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) throw IoError(folder_, "cannot keep the changes", "another mount is using it");
        throw IoError(list, "cannot lock", errno);
    }
    // Each path ends with a NUL; a record cut short by a kill is no record.
    std::string bytes;
    char buffer[65536];
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = ReadAt(whiteoutFile_.Get(), buffer, sizeof buffer, offset, list);
        if (got == 0) break;
        bytes.append(buffer, got);
        offset += got;
    }
    // For "a/b" and "c/d", each with its NUL, start and end are 0 and 3, then 4 and 7; no NUL
    // follows from 8 on, which ends the loop.
    for (std::size_t start = 0, end = bytes.find('\0'); end != std::string::npos;
         start = end + 1, end = bytes.find('\0', start)) {
        whiteouts_.insert(bytes.substr(start, end - start));
    }
}

std::string Overlay::DefaultFolder(const std::string& basePath) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string root;
    if (cache != nullptr && cache[0] == '/') {
        root = cache;
    } else {
        const char* home = std::getenv("HOME");
        root = std::string(home != nullptr ? home : "") + "/.cache";
    }
    // Made absolute and normal, so "x/../base" and "base" share one overlay. Links are not
    // resolved: a base reached through a link gets another.
    const fs::path base = fs::absolute(basePath).lexically_normal();
    return fmt::format("{}/zendrel/overlays/{}-{:016x}", root, base.filename().string(), Fnv1a(base.string()));
}

std::string Overlay::UpperPath(const std::string& path) const {
    return path.empty() ? folder_ + "/upper" : folder_ + "/upper/" + path;
}

std::string Overlay::WorkName() { return fmt::format("{}/work/{}-{}", folder_, ::getpid(), ++workCount_); }

// Written whole in one call, which a killed process either made or not; the
// system's cache outlives the process, so no flush is needed for that.
void Overlay::Hide(const std::vector<std::string>& paths) {
    std::string record;
    for (const std::string& path : paths) {
        if (whiteouts_.count(path) != 0) continue;
        record += path;
        record += '\0';
    }
    if (record.empty()) return;
    const std::string list = folder_ + "/" + kWhiteouts;
    const ssize_t written = ::write(whiteoutFile_.Get(), record.data(), record.size());
    if (written != static_cast<ssize_t>(record.size()))
        throw IoError(list, "cannot write", written < 0 ? errno : ENOSPC);
    // The set follows the file: after a failed write it does not claim paths that the next load
    // might not find.
    for (const std::string& path : paths) whiteouts_.insert(path);
}

bool Overlay::Empty() const { return whiteouts_.empty() && fs::is_empty(UpperPath("")); }

void Overlay::Clear() {
    for (const std::string& folder : {UpperPath(""), folder_ + "/work"}) {
        std::error_code error;
        for (const auto& item : fs::directory_iterator(folder)) {
            fs::remove_all(item.path(), error);
            if (error) throw IoError(item.path().string(), "cannot remove", error.value());
        }
    }
    // The list is cut to nothing, not removed, because the open descriptor holds the lock; with
    // O_APPEND the next record starts at 0.
    if (::ftruncate(whiteoutFile_.Get(), 0) != 0) throw IoError(folder_ + "/" + kWhiteouts, "cannot empty", errno);
    whiteouts_.clear();
}

}  // namespace zendrel
