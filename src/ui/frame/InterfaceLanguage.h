// The interface's languages, by the codes the Language setting holds: "EN",
// the language the program's texts are written in, and one for each
// translation built into the program ("RU" from translations/zendrel_ru.ts).
#pragma once

#include <QString>
#include <QStringList>

namespace zendrel::ui {

inline constexpr const char* kEnglish = "EN";
// The language of a start without a valid setting.
inline constexpr const char* kRussian = "RU";

// The order of the language menu: Russian, English, then any other
// translation by its code.
QStringList InterfaceLanguages();

// How the language menu names the language, in that language ("&Русский").
QString LanguageName(const QString& code);

// The program's own texts and Qt's in the language; widgets are told of the
// change at once (QEvent::LanguageChange).
void UseLanguage(const QString& code);

}  // namespace zendrel::ui
