/*
 * Holds the interface texts in Russian and English and puts together those that need more than a
 * lookup. StringsOf picks a whole table of run-time strings, while CaptionText works on one row of
 * the caption table and adds file patterns where the row is a dialog filter. The question and
 * About functions build complete messages from a language or from a chosen table. Nothing here
 * changes after start-up, so a change of language means asking again for each text.
 */
#include "ui/RunTimeStrings.h"

#include <QStringList>

namespace zendrel::ui {

namespace {

// Filled by position: the order must follow the fields of RunTimeStrings and match the English
// table. Since the fields are all QString, a swapped pair would still compile. The trailing spaces
// matter, as sRights shows: AboutText puts the name straight after it.
const RunTimeStrings kRussian{
    "Подпапок: ",
    "Файлов: ",
    "Байт: ",
    "Ошибка: ",
    "Предупреждение: ",
    "Подсказка: ",
    "<корень>",
    "<без имени>",
    "Нечего извлекать.",
    "Нет выделенных папок.",
    "Нет выделенных файлов.",
    "Версия 1.1 ",
    "Программа для просмотра, распаковки и создания",
    "архивов игры Ravnor III.",
    "Все права принадлежат разработчикам программы ",
};

const RunTimeStrings kEnglish{
    "Directories: ",
    "Files: ",
    "Bytes: ",
    "Error: ",
    "Warning: ",
    "Hint: ",
    "<root>",
    "<unnamed>",
    "Nothing to do.",
    "No directory selected.",
    "No entry selected.",
    "Version 1.1 ",
    "A tool to browse, extract and build",
    "the archive volumes of Ravnor III.",
    "All rights belong to the developers of ",
};

// Ten patterns, one for each first digit after the p, which together take in .p00 to .p99. The
// question mark stands for any character, so .p1a matches as well.
constexpr const char* kPatchPatterns = "*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?";

}  // namespace

// Anything other than English gets the Russian table.
const RunTimeStrings& StringsOf(Language language) { return language == Language::English ? kEnglish : kRussian; }

QString StopQuestion(Language language) {
    return language == Language::English ? "Stop the running operation? What is done so far stays."
                                         : "Остановить текущую операцию? Уже сделанное сохранится.";
}

QString ReplaceQuestion(Language language, const QString& path, bool isVolume) {
    if (language == Language::English) {
        // The path goes in through a single arg call, so a path that itself contains %1 is
        // inserted unchanged.
        return isVolume ? QString("%1 already exists. Replace it?").arg(path)
                        : QString("%1 already exists and is not a Ravnor III volume: its content will be lost. "
                                  "Replace it?")
                              .arg(path);
    }
    return isVolume ? QString("%1 уже существует. Заменить его?").arg(path)
                    : QString("%1 уже существует и не является архивом Ravnor III: его содержимое будет потеряно. "
                              "Заменить его?")
                          .arg(path);
}

// Each row names an object and the place its text goes. Rows for the list share one object name
// and differ by Column, from 0 to 6. A new row needs kCaptionRows raised with it: too small a
// count does not compile, and too large a one leaves trailing rows with null pointers.
const CaptionRow kCaptionTable[kCaptionRows] = {
    {"mmiFile", CaptionTarget::Text, 0, "Файл", "File"},
    {"mmiOpen", CaptionTarget::Text, 0, "Открыть", "Open"},
    {"mmiClose", CaptionTarget::Text, 0, "Закрыть", "Close"},
    {"mmiCreate", CaptionTarget::Text, 0, "Создать", "Create"},
    {"mmiExit", CaptionTarget::Text, 0, "Выход", "Exit"},
    {"mmiViewMode", CaptionTarget::Text, 0, "[Просмотр]", "[View]"},
    {"mmiCreateMode", CaptionTarget::Text, 0, "[Создание]", "[Create]"},
    {"mmiHelp", CaptionTarget::Text, 0, "Помощь", "Help"},
    {"mmiAbout", CaptionTarget::Text, 0, "О программе", "About"},
    {"lblFileName", CaptionTarget::Text, 0, "Имя файла:", "File name:"},
    {"lblRootPath", CaptionTarget::Text, 0, "Корневой путь:", "Root path:"},
    {"btnExtractAll", CaptionTarget::Text, 0, "Извлечь все", "Extract All"},
    {"btnExtractDir", CaptionTarget::Text, 0, "Извлечь папку", "Extract Dir"},
    {"btnExtractSel", CaptionTarget::Text, 0, "Извлечь", "Extract"},
    {"livFileView", CaptionTarget::ListColumn, 0, "Имя", "Name"},
    {"livFileView", CaptionTarget::ListColumn, 1, "Размер", "Size"},
    {"livFileView", CaptionTarget::ListColumn, 2, "Атрибуты", "Attributes"},
    {"livFileView", CaptionTarget::ListColumn, 3, "Создан", "Created"},
    {"livFileView", CaptionTarget::ListColumn, 4, "Изменен", "Modified"},
    {"livFileView", CaptionTarget::ListColumn, 5, "Доступен", "Accessed"},
    {"livFileView", CaptionTarget::ListColumn, 6, "Комментарии", "Comment"},
    {"cbNoCompression", CaptionTarget::Text, 0, "Без сжатия", "No compress"},
    {"cbNoComments", CaptionTarget::Text, 0, "Без комментариев", "No comments"},
    {"btnCreate", CaptionTarget::Text, 0, "Создать", "Create"},
    {"dlgFileName", CaptionTarget::OpenFilter, 0,
     "Ravnor 3 архивы и патчи|Ravnor 3 архивы|Ravnor 3 патчи|Все файлы (*.*)",
     "Ravnor 3 Volumes and Patches|Ravnor 3 Volumes|Ravnor 3 Patches|All Files (*.*)"},
    {"dlgSaveVolume", CaptionTarget::SaveFilter, 0, "Ravnor 3 архивы", "Ravnor 3 Volumes"},
    {"mmiStop", CaptionTarget::Text, 0, "Остановить", "Stop"},
    {"mmiVerify", CaptionTarget::Text, 0, "Проверить данные", "Verify data"},
    {"lblCreateCodePage", CaptionTarget::Text, 0, "Кодовая страница имён:", "Code page of names:"},
};

QString CaptionText(const CaptionRow& row, Language language) {
    const QString text = QString::fromUtf8(language == Language::English ? row.English : row.Russian);
    // The row holds only a label, so the English one becomes "Ravnor 3 Volumes|*.pak;".
    if (row.Target == CaptionTarget::SaveFilter) return text + "|*.pak;";
    if (row.Target != CaptionTarget::OpenFilter) return text;
    // The row of an open filter must hold exactly four labels in this order: volumes and patches,
    // volumes, patches, all files. They are indexed without a check, so a translation with fewer
    // parts would read past the end of the list.
    const QStringList labels = text.split('|');
    const QString patches = kPatchPatterns;
    // Labels and patterns alternate, so four labels give eight parts. The second part joins both
    // kinds, "*.pak;*.p0?;" and so on, while the fourth is "*.pak" alone.
    return QStringList{labels[0], "*.pak;" + patches, labels[1], "*.pak", labels[2], patches, labels[3], "*.*"}.join(
        '|');
}

// The project has no mail or messenger address to give, so the contact block
// is left out; the rights holder is named by the program's name alone, which
// reads the same in both languages.
QString AboutText(const RunTimeStrings& strings) {
    const QString crlf = "\r\n";
    // The first operand is made a QString because two plain character pointers cannot be added.
    // Each doubled line break leaves a blank line, which parts the version, the credits and the
    // rights into blocks.
    return QString(kApplicationTitle) + crlf + strings.sVersion + crlf + crlf + strings.sCredits1 + crlf +
           strings.sCredits2 + crlf + crlf + strings.sRights + "Zendrel.";
}

}  // namespace zendrel::ui
