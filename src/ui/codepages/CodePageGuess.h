// Which code page a volume's names are written in, guessed by uchardet from
// the bytes of the names. No Qt here.
#pragma once

#include <string>

#include "volume/R3PakCls.h"

namespace zendrel::ui {

struct CodePageGuess {
    bool Ascii = false;  // the names read the same in every code page
    // A name iconv knows, spelled as the Code page menu spells it where it has
    // the code page ("windows-1251", "CP866", "KOI8-R"); empty when the names
    // are ASCII or the detector cannot tell.
    std::string Name;
};

CodePageGuess GuessNamesCodePage(const TR3PakEntry& root);

// The detector's own name for a code page in the menu's spelling:
// "IBM866" -> "CP866", "ISO-8859-1" -> "windows-1252" (a subset of it).
std::string MenuCodePageName(const std::string& detected);

}  // namespace zendrel::ui
