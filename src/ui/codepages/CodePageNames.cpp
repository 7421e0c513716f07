/*
 * Holds the table of code pages behind both the menu and the box, and builds their captions from
 * it. CommonCodePages gives the names in table order; CodePageCaption finds a row by name and
 * translates its description at the moment of the call, so callers ask again after a language
 * change.
 */
#include "ui/codepages/CodePageNames.h"

#include <QCoreApplication>

namespace zendrel::ui {

namespace {

struct CodePageRow {
    const char* Name;
    const char* Description;
};

// Row order is the order of the items offered. A new row needs an access key that no other row
// uses. The context string must stay the same as the one given to translate below, or the
// translations are not found.
const CodePageRow kCodePages[] = {
    {"windows-1252", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Western European")},
    {"windows-1251", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "C&yrillic")},
    {"windows-1250", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Central European")},
    {"windows-1253", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Greek")},
    {"windows-1254", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Turkish")},
    {"windows-1257", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Baltic")},
    {"CP866", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Cyr&illic DOS")},
    {"KOI8-R", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Cyrillic KOI&8-R")},
    {"KOI8-U", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Ukrainian KOI8-U")},
    {"CP437", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "DOS, United &States")},
    {"CP850", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "DOS, Western &European")},
    {"Shift_JIS", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Japanese")},
    {"GBK", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Chinese Si&mplified")},
    {"Big5", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Chinese T&raditional")},
    {"EUC-KR", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "K&orean")},
    {"UTF-8", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "U&nicode")},
};

}  // namespace

QStringList CommonCodePages() {
    QStringList names;
    for (const CodePageRow& row : kCodePages) names << row.Name;
    return names;
}

QString CodePageCaption(const QString& name) {
    for (const CodePageRow& row : kCodePages) {
        // The comparison is case-sensitive: "CP866" gives "CP866 — Cyr&illic DOS", while "cp866"
        // comes back bare.
        if (name == row.Name) {
            return QString("%1 — %2").arg(name, QCoreApplication::translate("zendrel::ui::CodePageMenu", row.Description));
        }
    }
    return name;
}

}  // namespace zendrel::ui
