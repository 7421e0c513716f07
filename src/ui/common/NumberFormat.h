// Decimal numbers grouped as the user's locale groups them.
#pragma once

#include <QLocale>
#include <cstdint>
#include <string>

namespace zendrel::ui {

// Digits grouped by a grouping text as Windows writes it ("3;0" groups by
// threes, "3" only the last three, "3;2;0" like 12,34,567, "0" or "" not at
// all), with Separator between groups.
//   FormatNumber("1234567", "3;0", ",") -> "1,234,567";  with "3" -> "1234,567"
std::string FormatNumber(const std::string& digits, const std::string& grouping, const std::string& separator);

struct LocaleGrouping {
    std::string Grouping;   // as Windows writes it: "3;0", "3;2;0", "" for none
    std::string Separator;  // UTF-8
};

// What Qt knows of the locale's grouping, which needs no locale generated
// for the C library: en_US -> "3;0" and ","; en_IN -> "3;2;0"; ru_RU -> "3;0"
// and a no-break space.
LocaleGrouping GroupingOf(const QLocale& locale);

// The same with the grouping and separator of the user's locale.
std::string FormatNumber(std::uint64_t value);

}  // namespace zendrel::ui
