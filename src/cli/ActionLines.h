// The lines extract prints for -v and --dry-run, one an entry:
//   "create a.txt", "replace b.txt", "unchanged d.txt", "delete old.txt",
//   "skip c.txt (exists)"
// and, after a plan, its totals:
//   "total: 1 create, 1 replace, 1 unchanged, 1 delete, 1 skip".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "extract/EntryExtractor.h"

namespace zendrel::cli {

class ActionLines {
public:
    // -v shows what was written, kept unchanged or deleted; a plan shows every entry.
    enum class Show { Changes, Everything };
    ActionLines(Show show, std::FILE* stream);

    void Add(ExtractAction action, const std::string& name);
    void PrintTotals() const;

private:
    Show show_;
    std::FILE* stream_;
    std::uint64_t created_ = 0;
    std::uint64_t replaced_ = 0;
    std::uint64_t unchanged_ = 0;
    std::uint64_t deleted_ = 0;
    std::uint64_t skipped_ = 0;
};

}  // namespace zendrel::cli
