/*
 * Holds the window's additional captions in Russian and English and puts access keys on its menus.
 * FeatureStringsOf hands out one of two constant sets by reference, while ApplyAccessKeys looks
 * menu items up by object name and overwrites their text.
 */
#include "ui/FeatureStrings.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zendrel::ui {

namespace {

// The strings fill the fields of FeatureStrings by position. A new caption has to go to the same
// place in the struct and in both sets; since the fields are all QString, one left out shifts the
// later ones without a compile error.
const FeatureStrings kRussian{
    "&Найти…",
    "&Просмотреть",
    "&Кодовая страница",
    "&Определить по именам",
    "&Извлечь",
    "Извлечь &в…",
    "&Копировать имя",
    "Сво&йства",
    "Поиск",
    "Имя или шаблон:",
    "часть имени или шаблон: *.dds, tex?_*",
    "Найдено: %1",
    "Ничего не найдено",
    "Просмотр: %1",
    "Показать как:",
    "Текст",
    "Изображение",
    "Шестнадцатеричный вид",
    "Показаны первые %1 из %2 байт.",
    "Пустой файл.",
    "Не удалось прочитать: %1",
    "Не изображение: %1",
    "Свойства: %1",
    "Имя",
    "Комментарий",
    "Атрибуты",
    "Смещение",
    "Размер в архиве",
    "Размер",
    "Сжат",
    "Помечен на удаление",
    "Создан",
    "Изменен",
    "Доступен",
    "Unknown0",
    "Элементов",
    "Подпапок",
    "Файлов",
    "Байт",
    "да",
    "нет",
    "Имена записаны в кодовой странице %1; она используется для этого архива.",
    "Кодовую страницу имён определить не удалось; остаётся %1.",
    "Имена состоят только из символов ASCII и одинаковы в любой кодовой странице; остаётся %1.",
    "Кодовая страница %1 недоступна.",
    "Копировать &всё",
    "&Сохранить как…",
    "(повторено раз: %1)",
    "Текст (*.txt)",
    "Не удалось сохранить %1: %2",
};

// Keeps the order of kRussian and its %1 and %2 places, so code that fills them in need not know
// the language.
const FeatureStrings kEnglish{
    "&Find…",
    "&Preview",
    "Co&de page",
    "&Detect from the names",
    "&Extract",
    "Extract &to…",
    "&Copy name",
    "P&roperties",
    "Find",
    "Name or pattern:",
    "part of a name, or a pattern: *.dds, tex?_*",
    "Found: %1",
    "Nothing found",
    "Preview: %1",
    "Show as:",
    "Text",
    "Image",
    "Hex",
    "Showing the first %1 of %2 bytes.",
    "Empty file.",
    "Cannot read: %1",
    "Not an image: %1",
    "Properties: %1",
    "Name",
    "Comment",
    "Attributes",
    "Offset",
    "Stored size",
    "Size",
    "Compressed",
    "Marked for deletion",
    "Created",
    "Modified",
    "Accessed",
    "Unknown0",
    "Entries",
    "Directories",
    "Files",
    "Bytes",
    "yes",
    "no",
    "The names are written in code page %1; it is now in use for this volume.",
    "The code page of the names could not be told; %1 stays.",
    "The names are plain ASCII and read the same in every code page; %1 stays.",
    "Code page %1 is not available.",
    "Copy &all",
    "&Save as…",
    "(repeated %1 times)",
    "Text (*.txt)",
    "Cannot save %1: %2",
};

}  // namespace

const FeatureStrings& FeatureStringsOf(Language language) {
    return language == Language::English ? kEnglish : kRussian;
}

// The language menu and its two items read the same in both columns, so they can be found
// whichever language is set. Keys must differ within a menu: "C&reate" takes R because "&Close"
// has C. The number of rows has to equal kAccessKeyRows, or the rest would hold null pointers.
const AccessKeyRow kAccessKeys[kAccessKeyRows] = {
    {"mmiFile", "&Файл", "&File"},          {"mmiOpen", "&Открыть", "&Open"},
    {"mmiClose", "&Закрыть", "&Close"},     {"mmiCreate", "&Создать", "C&reate"},
    {"mmiExit", "В&ыход", "E&xit"},         {"mmiViewMode", "[&Просмотр]", "[&View]"},
    {"mmiCreateMode", "[&Создание]", "[&Create]"},     {"mmiHelp", "П&омощь", "&Help"},
    {"mmiAbout", "&О программе", "&About"}, {"mmiLanguage", "Язык [&Language]", "Язык [&Language]"},
    {"mmiRussian", "&Русский", "&Русский"},         {"mmiEnglish", "&English", "&English"},
};

// Has to run after the menus exist and after plain captions are set, as the last text wins. A name
// that finds no object gives null in both casts, and its row is skipped.
void ApplyAccessKeys(QWidget& window, Language language) {
    for (const AccessKeyRow& row : kAccessKeys) {
        const char* text = language == Language::English ? row.English : row.Russian;
        QObject* target = window.findChild<QObject*>(row.ObjectName);
        if (auto* item = qobject_cast<QAction*>(target)) item->setText(QString::fromUtf8(text));
        if (auto* menu = qobject_cast<QMenu*>(target)) menu->setTitle(QString::fromUtf8(text));
    }
}

}  // namespace zendrel::ui
