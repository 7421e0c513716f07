// Which entries a command takes, chosen by shell patterns as tar chooses
// members: an entry is taken when an include pattern matches it (or there
// is none) and no exclude pattern does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zendrel::cli {

class EntryPatterns {
public:
    EntryPatterns(std::vector<std::string> includes, std::vector<std::string> excludes, bool caseSensitive);

    // A pattern that is exactly Name (UTF-8), or a folder above it, letter
    // case included, stands for that name alone from now on, "[", "*" and
    // "?" included: call it for every name before selecting.
    //   "a[1].txt" then takes a[1].txt, not a1.txt;  "Index.html" not index.html
    void NoteName(std::string_view name);
    // Whether NoteName can change anything: there is a pattern.
    bool WantsNames() const { return !includes_.empty() || !excludes_.empty(); }

    // Name is the entry's name in UTF-8. Every pattern that matches it is
    // remembered as used.
    bool Selects(std::string_view name);
    // The same with only the include pattern at Index.
    bool SelectsFor(std::size_t index, std::string_view name);

    std::size_t IncludeCount() const { return includes_.size(); }
    const std::string& Include(std::size_t index) const { return includes_[index].Text; }
    // The patterns that have matched no name so far, each once, in the
    // order given.
    std::vector<std::string> UnmatchedIncludes() const { return Unmatched(includes_); }
    std::vector<std::string> UnmatchedExcludes() const { return Unmatched(excludes_); }

    // A pattern matches a name or any folder above it, so "scripts" and
    // "scripts/" take the whole folder: "scr*" matches "scripts/ai/boss.lua".
    // "\" separates folders like "/"; without CaseSensitive, case is ignored
    // (the names are Windows names).
    static bool Matches(std::string_view pattern, std::string_view name, bool caseSensitive);

private:
    struct Pattern {
        std::string Text;
        bool Used = false;
        bool Literal = false;
    };

    bool Matches(const Pattern& pattern, std::string_view name) const;
    void NoteNameFor(std::vector<Pattern>& patterns, std::string_view name) const;

    bool Excluded(std::string_view name);
    static std::vector<std::string> Unmatched(const std::vector<Pattern>& patterns);

    std::vector<Pattern> includes_;
    std::vector<Pattern> excludes_;
    bool caseSensitive_;
};

}  // namespace zendrel::cli
