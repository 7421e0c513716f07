// The 15 run-time strings: texts other parts of the window build into their
// output, in the interface language of the moment they are taken.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace zendrel::ui {

struct RunTimeStrings {
    Q_DECLARE_TR_FUNCTIONS(zendrel::ui::RunTimeStrings)

public:
    QString sDirectories, sFiles, sBytes;
    QString sError, sWarning, sHint;
    QString sRoot, sUnnamed;
    QString sNothingToDo, sNoDirectorySelected, sNoEntrySelected;
    QString sVersion, sCredits1, sCredits2, sRights;

    // The texts in the language installed now.
    static RunTimeStrings Current();
};

inline constexpr const char* kApplicationTitle = "Ravnor III - Zendrel";

// The About box's text, lines broken by CR LF; every word but the program's
// name in the language of Strings.
QString AboutText(const RunTimeStrings& strings);

}  // namespace zendrel::ui
