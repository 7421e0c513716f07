// The interface's two languages: the 15 run-time strings and the 26 captions.
#pragma once

#include <QString>

namespace zendrel::ui {

enum class Language { Russian, English };

// Texts other parts of the window build into their output when they need them.
struct RunTimeStrings {
    QString sDirectories, sFiles, sBytes;
    QString sError, sWarning, sHint;
    QString sRoot, sUnnamed;
    QString sNothingToDo, sNoDirectorySelected, sNoEntrySelected;
    QString sVersion, sCredits1, sCredits2, sRights;
};

const RunTimeStrings& StringsOf(Language language);

// Where a caption goes: a widget's or action's text, a list column's header,
// or a dialog's filter.
enum class CaptionTarget { Text, ListColumn, OpenFilter, SaveFilter };

struct CaptionRow {
    const char* ObjectName;  // empty for the dialogs
    CaptionTarget Target;
    int Column;  // for ListColumn
    const char* Russian;
    const char* English;
};

inline constexpr int kCaptionRows = 29;
extern const CaptionRow kCaptionTable[kCaptionRows];

// "Label|patterns|Label|patterns" as the open and save dialogs are described.
QString CaptionText(const CaptionRow& row, Language language);

inline constexpr const char* kApplicationTitle = "Ravnor III - Zendrel";

// The question the close box and Exit ask while an operation runs.
QString StopQuestion(Language language);

// The question before a build replaces the file Path; one that is no
// volume is named as such, since its content is then lost for good.
QString ReplaceQuestion(Language language, const QString& path, bool isVolume);

// The About box's text in the current language, lines broken by CR LF; every
// word but the program's name in that language.
QString AboutText(const RunTimeStrings& strings);

}  // namespace zendrel::ui
