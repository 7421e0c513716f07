#include "ui/common/NumberFormat.h"

#include <QStringList>
#include <algorithm>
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

}  // namespace

std::string FormatNumber(const std::string& digits, const std::string& grouping, const std::string& separator) {
    return Group(digits, GroupingNumber(grouping), separator);
}

LocaleGrouping GroupingOf(const QLocale& locale) {
    // The groups of a long number, read from the right; the leftmost holds
    // only what is left over.
    const QString separator = locale.groupSeparator();
    if (separator.isEmpty()) return {};
    const QStringList groups = locale.toString(Q_UINT64_C(1234567890123456789)).split(separator);
    if (groups.size() < 3) return {};
    const qsizetype last = groups[groups.size() - 1].size();
    const qsizetype before = groups[groups.size() - 2].size();
    if (last < 1 || last > 9 || before < 1 || before > 9) return {};
    std::string grouping = std::to_string(last);
    if (before != last) grouping.append(";").append(std::to_string(before));
    return {grouping.append(";0"), separator.toStdString()};
}

std::string FormatNumber(std::uint64_t value) {
    // The user's locale does not change while the program runs.
    static const LocaleGrouping user = GroupingOf(QLocale());
    return FormatNumber(std::to_string(value), user.Grouping, user.Separator);
}

}  // namespace zendrel::ui
