/*
 * Formats the long listing and keeps its running totals. Header, Line and Totals all build their
 * row through Columns and Named, so a change of width there moves them together. Line also counts
 * what it formats, so it must be called once per listed entry, and Totals after the last one.
 */
#include "cli/LongListing.h"

#include <fmt/format.h>

#include "platform/FileTime.h"
#include "volume/AttributeLetters.h"

namespace zendrel::cli {

namespace {

std::string Columns(const std::string& attributes, const std::string& size, const std::string& stored,
                    const std::string& time, const std::string& name) {
    // These are minimum widths: a longer value pushes the rest of its row to the right and is not
    // cut.
    return fmt::format("{:<9} {:>12} {:>12} {:<23} {}\n", attributes, size, stored, time, name);
}

std::string Counted(std::int64_t count, const char* one, const char* many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

}  // namespace

std::string LongListing::Named(const std::string& volume, const std::string& name) const {
    // The inner braces take volumeWidth_ as the padding width. With a width of 0 the volume is
    // ignored.
    return volumeWidth_ == 0 ? name : fmt::format("{:<{}} {}", volume, volumeWidth_, name);
}

std::string LongListing::Header() const {
    return Columns("Attr", "Size", "Stored", "Last write (UTC)", Named("Volume", "Name"));
}

std::string LongListing::Line(const TR3PakEntry& entry, const std::string& name, const std::string& volume) {
    ++entries_;
    // Tested first, so a deleted entry adds no file and no bytes, even if it is a directory. One
    // directory, files of 3 and 4 bytes and one mark total 7 bytes, 4 entries, 2 files, 1 deletion
    // mark.
    if (entry.IsDeleted()) {
        ++deletionMarks_;
    } else if (!entry.IsDirectory()) {
        ++files_;
        bytes_ += entry.Size;
        storedBytes_ += entry.StoredSize;
    }
    return Columns(AttributeLetters(entry.Attributes), std::to_string(entry.Size), std::to_string(entry.StoredSize),
                   FormatFileTime(entry.LastWriteTime), Named(volume, name));
}

std::string LongListing::Totals() const {
    std::string counts = Counted(entries_, "entry", "entries") + ", " + Counted(files_, "file", "files");
    if (deletionMarks_ > 0) counts += ", " + Counted(deletionMarks_, "deletion mark", "deletion marks");
    // The empty volume keeps the column's padding, so the counts start under the names.
    return Columns("Total", std::to_string(bytes_), std::to_string(storedBytes_), "", Named("", counts));
}

std::string LongListing::AttributeLettersHelp() {
    return "Attribute letters (--long): - marked as deleted (patch volumes), V virtual (set\n"
           "on every entry), D directory, N stored raw because of its type (.dds .ogg\n"
           ".wav), R read-only, H hidden, S system, A archive, C compressed.\n"
           "Sizes are in bytes; Stored is what the file takes in the volume.\n";
}

}  // namespace zendrel::cli
