#include "cli/EntryPatterns.h"

#include <algorithm>

#include "cli/GlobMatch.h"

namespace zendrel::cli {

namespace {

// "textures\walls/" -> "textures/walls"
std::string Normalized(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    while (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

// The pattern that matches Text and nothing else: each wildcard in brackets.
//   "a[1].txt" -> "a[[]1].txt"
std::string LiteralPattern(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        if (c == '[' || c == '*' || c == '?') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

}  // namespace

EntryPatterns::EntryPatterns(std::vector<std::string> includes, std::vector<std::string> excludes, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
    for (std::string& text : includes) includes_.push_back({std::move(text)});
    for (std::string& text : excludes) excludes_.push_back({std::move(text)});
}

bool EntryPatterns::Matches(std::string_view pattern, std::string_view name, bool caseSensitive) {
    const std::string wanted = Normalized(pattern);
    const std::string path = Normalized(name);
    if (GlobMatches(wanted, path, caseSensitive)) return true;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (GlobMatches(wanted, path.substr(0, slash), caseSensitive)) return true;
    }
    return false;
}

void EntryPatterns::NoteName(std::string_view name) {
    NoteNameFor(includes_, name);
    NoteNameFor(excludes_, name);
}

void EntryPatterns::NoteNameFor(std::vector<Pattern>& patterns, std::string_view name) const {
    const std::string path = Normalized(name);
    for (Pattern& pattern : patterns) {
        if (pattern.Literal) continue;
        const std::string wanted = Normalized(pattern.Text);
        // The name itself, or a folder above it.
        pattern.Literal = path == wanted || (path.size() > wanted.size() && path.starts_with(wanted) &&
                                             path[wanted.size()] == '/');
    }
}

bool EntryPatterns::Matches(const Pattern& pattern, std::string_view name) const {
    if (pattern.Literal) return Matches(LiteralPattern(pattern.Text), name, true);
    return Matches(pattern.Text, name, caseSensitive_);
}

bool EntryPatterns::Selects(std::string_view name) {
    bool included = includes_.empty();
    for (Pattern& include : includes_) {
        if (Matches(include, name)) {
            include.Used = true;
            included = true;
        }
    }
    return !Excluded(name) && included;
}

bool EntryPatterns::SelectsFor(std::size_t index, std::string_view name) {
    Pattern& include = includes_.at(index);
    if (!Matches(include, name)) return false;
    include.Used = true;
    return !Excluded(name);
}

bool EntryPatterns::Excluded(std::string_view name) {
    bool excluded = false;
    for (Pattern& exclude : excludes_) {
        if (Matches(exclude, name)) {
            exclude.Used = true;
            excluded = true;
        }
    }
    return excluded;
}

std::vector<std::string> EntryPatterns::Unmatched(const std::vector<Pattern>& patterns) {
    std::vector<std::string> unmatched;
    for (const Pattern& pattern : patterns) {
        const bool listed = std::find(unmatched.begin(), unmatched.end(), pattern.Text) != unmatched.end();
        if (!pattern.Used && !listed) unmatched.push_back(pattern.Text);
    }
    return unmatched;
}

}  // namespace zendrel::cli
