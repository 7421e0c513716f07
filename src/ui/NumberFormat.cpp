#include "ui/NumberFormat.h"

#include <algorithm>
#include <locale>
#include <stdexcept>
#include <vector>

namespace zendrel::ui {

namespace {

// The grouping number of NUMBERFMT from the grouping text: 3;0 gives 3,
// 3;2;0 gives 32, 3 gives 30, 0, 12;0 and the empty text give 0.
unsigned GroupingNumber(const std::string& text) {
    unsigned number = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i % 2 == 0) {
            if (c >= '1' && c <= '9') {
                number = number * 10 + static_cast<unsigned>(c - '0');
            } else if (!(c == '0' && i + 1 == text.size())) {
                return 0;
            }
        } else if (c != ';') {
            return 0;
        }
    }
    if (number != 0 && text.back() != '0') number *= 10;
    return number;
}

// Group sizes from the least significant group on; a final 0 stops the
// grouping, otherwise the last size repeats.
std::string Group(const std::string& digits, unsigned number, const std::string& separator) {
    if (number == 0) return digits;
    std::vector<unsigned> sizes;
    for (const char c : std::to_string(number)) sizes.push_back(static_cast<unsigned>(c - '0'));
    const bool repeatLast = sizes.back() != 0;
    if (!repeatLast) sizes.pop_back();

    std::vector<std::string> groups;
    std::size_t end = digits.size();
    std::size_t index = 0;
    while (end > 0) {
        if (index >= sizes.size() && !repeatLast) {
            groups.push_back(digits.substr(0, end));
            break;
        }
        const std::size_t size = sizes[std::min(index, sizes.size() - 1)];
        const std::size_t start = end > size ? end - size : 0;
        groups.push_back(digits.substr(start, end - start));
        end = start;
        ++index;
    }
    std::string result;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!result.empty()) result += separator;
        result += *it;
    }
    return result;
}

// The separator may be any character, such as a no-break space.
std::string Utf8(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

}  // namespace

std::string FormatNumber(const std::string& digits, const std::string& grouping, const std::string& separator) {
    return Group(digits, GroupingNumber(grouping), separator);
}

std::string FormatNumber(std::uint64_t value) {
    // The user's locale does not change while the program runs.
    static const auto [grouping, separator] = [] {
        std::locale locale;
        try {
            locale = std::locale("");
        } catch (const std::runtime_error&) {
            locale = std::locale::classic();
        }
        // The locale's grouping repeats its last size; as a grouping text that is "3;0".
        std::string text;
        for (const char size : std::use_facet<std::numpunct<char>>(locale).grouping()) {
            if (size <= 0 || size > 9) break;
            if (!text.empty()) text += ';';
            text += static_cast<char>('0' + size);
        }
        if (!text.empty()) text += ";0";
        return std::pair{text, Utf8(std::use_facet<std::numpunct<wchar_t>>(locale).thousands_sep())};
    }();
    return FormatNumber(std::to_string(value), grouping, separator);
}

}  // namespace zendrel::ui
