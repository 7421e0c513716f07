/*
 * Matches a whole name against a shell pattern with "*", "?" and bracket sets. Both strings become
 * UTF-16, lower-cased when case does not count, and Match walks them together, reading surrogate
 * pairs as one character and handing sets to MatchSet. A slash or a leading dot is matched like
 * other characters, and a backslash escapes nothing.
 */
#include "cli/GlobMatch.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace zendrel::cli {

namespace {

std::wstring Wide(const std::string& text, bool fold) {
    // UTF-8 never needs more UTF-16 units than it has bytes, so the byte count is room enough: a
    // Cyrillic letter takes two bytes and one unit, a character beyond 0xFFFF four bytes and two
    // units.
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    // Empty text makes the conversion return 0 as a failure does; both give an empty string.
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    if (fold && !wide.empty()) ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return wide;
}

// The character at Position, a surrogate pair as one.
char32_t CharacterAt(std::wstring_view text, std::size_t position, std::size_t& length) {
    const char32_t first = text[position];
    if (first >= 0xD800 && first < 0xDC00 && position + 1 < text.size() && text[position + 1] >= 0xDC00 &&
        text[position + 1] < 0xE000) {
        length = 2;
        // 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
        // partner is returned below as it is, with length 1.
        return 0x10000 + ((first - 0xD800) << 10) + (text[position + 1] - 0xDC00);
    }
    length = 1;
    return first;
}

bool InClass(std::wstring_view name, char32_t c) {
    // GetStringTypeW judges single UTF-16 units and cannot be asked about a pair, so these
    // characters count as letters.
    if (c > 0xFFFF) return name == L"alpha" || name == L"alnum" || name == L"print" || name == L"graph";
    WORD type = 0;
    const wchar_t unit = static_cast<wchar_t>(c);
    if (::GetStringTypeW(CT_CTYPE1, &unit, 1, &type) == 0) return false;
    if (name == L"alpha") return (type & C1_ALPHA) != 0;
    if (name == L"digit") return c >= '0' && c <= '9';
    if (name == L"alnum") return (type & (C1_ALPHA | C1_DIGIT)) != 0;
    if (name == L"upper") return (type & C1_UPPER) != 0;
    if (name == L"lower") return (type & C1_LOWER) != 0;
    if (name == L"space") return (type & C1_SPACE) != 0;
    if (name == L"blank") return (type & C1_BLANK) != 0;
    if (name == L"punct") return (type & C1_PUNCT) != 0;
    if (name == L"cntrl") return (type & C1_CNTRL) != 0;
    if (name == L"xdigit") return (type & C1_XDIGIT) != 0;
    if (name == L"print") return (type & C1_CNTRL) == 0;
    if (name == L"graph") return (type & (C1_CNTRL | C1_SPACE | C1_BLANK)) == 0;
    return false;
}

// Whether the set at Position ("[" already passed) holds C; where the set
// ends through End. Nothing when it never closes: the "[" is then itself.
std::optional<bool> MatchSet(std::wstring_view pattern, std::size_t position, char32_t c, std::size_t& end) {
    bool negated = false;
    if (position < pattern.size() && (pattern[position] == L'!' || pattern[position] == L'^')) {
        negated = true;
        ++position;
    }
    bool found = false;
    bool first = true;
    while (position < pattern.size()) {
        // A "]" that comes first is a member, not the end: "[]a]" holds "]" and "a", and "[!]]"
        // all but "]".
        if (pattern[position] == L']' && !first) {
            end = position + 1;
            return found != negated;
        }
        first = false;
        if (pattern.substr(position).starts_with(L"[:")) {
            const std::size_t close = pattern.find(L":]", position + 2);
            // Without a closing ":]" the "[" and ":" are read below as ordinary members.
            if (close != std::wstring_view::npos) {
                found = found || InClass(pattern.substr(position + 2, close - position - 2), c);
                position = close + 2;
                continue;
            }
        }
        std::size_t length = 0;
        const char32_t low = CharacterAt(pattern, position, length);
        position += length;
        char32_t high = low;
        // A "-" just before the closing "]" is a member itself: "[a-]" holds "a" and "-", while
        // "[a-c]" holds "b" too. A range whose ends are reversed holds nothing.
        if (position + 1 < pattern.size() && pattern[position] == L'-' && pattern[position + 1] != L']') {
            high = CharacterAt(pattern, position + 1, length);
            position += 1 + length;
        }
        found = found || (c >= low && c <= high);
    }
    return std::nullopt;
}

// One pass, going back to the last "*" on a mismatch.
bool Match(std::wstring_view pattern, std::wstring_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::optional<std::size_t> starPattern;
    std::size_t starName = 0;
    while (n < name.size()) {
        std::size_t length = 0;
        const char32_t c = CharacterAt(name, n, length);
        if (p < pattern.size()) {
            if (pattern[p] == L'*') {
                // The star takes no characters at first; each later mismatch gives it one more.
                starPattern = ++p;
                starName = n;
                continue;
            }
            if (pattern[p] == L'?') {
                ++p;
                n += length;
                continue;
            }
            if (pattern[p] == L'[') {
                std::size_t end = 0;
                if (const std::optional<bool> inSet = MatchSet(pattern, p + 1, c, end)) {
                    if (*inSet) {
                        p = end;
                        n += length;
                        continue;
                    }
                } else if (c == L'[') {
                    ++p;
                    n += length;
                    continue;
                }
            } else {
                std::size_t patternLength = 0;
                if (CharacterAt(pattern, p, patternLength) == c) {
                    p += patternLength;
                    n += length;
                    continue;
                }
            }
        }
        // Also reached when the pattern is used up but the name is not. With "*ab" and "aab", "b"
        // fails on the second "a", so the star takes the first "a" and "ab" is tried again from
        // index 1. Going back to the last star is enough, as a longer match for an earlier one
        // could gain nothing.
        if (!starPattern) return false;
        p = *starPattern;
        CharacterAt(name, starName, length);
        starName += length;
        n = starName;
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool GlobMatches(const std::string& pattern, const std::string& name, bool caseSensitive) {
    return Match(Wide(pattern, !caseSensitive), Wide(name, !caseSensitive));
}

}  // namespace zendrel::cli
