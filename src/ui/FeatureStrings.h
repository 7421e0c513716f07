// Captions of what the window offers besides its fixed layout (find, preview,
// code pages, context menus, properties, the log's commands) in both
// languages, and the access keys of the menus.
#pragma once

#include <QString>

#include "ui/RunTimeStrings.h"

class QWidget;

namespace zendrel::ui {

struct FeatureStrings {
    QString Find, Preview, CodePage, Detect, Extract, ExtractTo, CopyName, Properties;
    // Find dialog
    QString FindTitle, FindLabel, FindHint, FoundCount, NothingFound;
    // Preview dialog
    QString PreviewTitle, ShowAs, AsText, AsImage, AsHex, HeadNote, EmptyFile, CannotRead, NoImage;
    // Properties dialog
    QString PropertiesTitle, FieldName, FieldComment, FieldAttributes, FieldOffset, FieldStoredSize, FieldSize,
        FieldCompressed, FieldDeleted, FieldCreated, FieldModified, FieldAccessed, FieldUnknown0, FieldEntries,
        FieldDirectories, FieldFiles, FieldBytes, Yes, No;
    // Code page menu
    QString Detected, DetectedNothing, DetectedAscii, UnknownCodePage;
    // Log window
    QString CopyAll, SaveAs, Repeated, TextFiles, CannotSave;
};

const FeatureStrings& FeatureStringsOf(Language language);

// The menu captions of the caption table with an access key marked ("&Файл",
// "&File"); the same text once the "&" is taken out. Menu items of the
// window that the table does not name keep their text.
struct AccessKeyRow {
    const char* ObjectName;
    const char* Russian;
    const char* English;
};
inline constexpr int kAccessKeyRows = 12;
extern const AccessKeyRow kAccessKeys[kAccessKeyRows];

// Marks the access keys of the window's menus in the language.
void ApplyAccessKeys(QWidget& window, Language language);

}  // namespace zendrel::ui
