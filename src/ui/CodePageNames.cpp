/*
 * Keeps one table of code page names with a Russian and an English description, and gives out
 * either the bare names or a caption for one of them. The names are the keys: a caption is found
 * by the name that CommonCodePages returned.
 */
#include "ui/CodePageNames.h"

namespace zendrel::ui {

namespace {

struct CodePageRow {
    const char* Name;
    const char* Russian;
    const char* English;
};

// The order here is the order in which CommonCodePages lists the names. The code page menu has its
// own table, so a new code page has to be added in both.
const CodePageRow kCodePages[] = {
    {"windows-1252", "западноевропейская", "Western European"},
    {"windows-1251", "кириллица", "Cyrillic"},
    {"windows-1250", "центральноевропейская", "Central European"},
    {"windows-1253", "греческая", "Greek"},
    {"windows-1254", "турецкая", "Turkish"},
    {"windows-1257", "балтийская", "Baltic"},
    {"CP866", "кириллица DOS", "Cyrillic DOS"},
    {"KOI8-R", "кириллица KOI8-R", "Cyrillic KOI8-R"},
    {"KOI8-U", "украинская KOI8-U", "Ukrainian KOI8-U"},
    {"CP437", "DOS, США", "DOS, United States"},
    {"CP850", "DOS, западноевропейская", "DOS, Western European"},
    {"Shift_JIS", "японская", "Japanese"},
    {"GBK", "китайская упрощённая", "Chinese Simplified"},
    {"Big5", "китайская традиционная", "Chinese Traditional"},
    {"EUC-KR", "корейская", "Korean"},
    {"UTF-8", "Юникод", "Unicode"},
};

}  // namespace

QStringList CommonCodePages() {
    QStringList names;
    for (const CodePageRow& row : kCodePages) names << row.Name;
    return names;
}

QString CodePageCaption(const QString& name, Language language) {
    for (const CodePageRow& row : kCodePages) {
        // The comparison is exact, case included: "cp866" finds no row and comes back as it is.
        if (name == row.Name) {
            // Any language other than English gets the Russian text.
            return QString("%1 — %2").arg(name,
                                          QString::fromUtf8(language == Language::English ? row.English : row.Russian));
        }
    }
    return name;
}

}  // namespace zendrel::ui
