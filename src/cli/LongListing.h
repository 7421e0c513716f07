// list --long: a header line, one line per entry, and a totals line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "volume/R3PakCls.h"

namespace zendrel::cli {

class LongListing {
public:
    // With a VolumeWidth, a column that wide before the name tells which
    // volume gives each entry: several volumes listed as one.
    explicit LongListing(std::size_t volumeWidth = 0) : volumeWidth_(volumeWidth) {}

    std::string Header() const;
    // Name is the entry's name for display; the entry counts in the totals.
    std::string Line(const TR3PakEntry& entry, const std::string& name, const std::string& volume = {});
    // "Total  7  7  4 entries, 2 files" under the size columns, with
    // ", 1 deletion mark" when a patch's marks were listed.
    std::string Totals() const;
    // What the letters of the attribute column stand for, for --help.
    static std::string AttributeLettersHelp();

private:
    std::string Named(const std::string& volume, const std::string& name) const;

    std::size_t volumeWidth_;
    std::int64_t entries_ = 0;
    std::int64_t files_ = 0;
    std::int64_t deletionMarks_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t storedBytes_ = 0;
};

}  // namespace zendrel::cli
