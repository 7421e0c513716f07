// Qt's own texts (file dialogs, standard buttons, text edit menus) in the
// interface language, from Qt's translation files (Debian's
// qt6-translations-l10n).
#pragma once

#include <QString>

namespace zendrel::ui {

// Installs Qt's translation of the language (a code of InterfaceLanguages)
// for the whole program; English removes it. Without the translation files
// Qt stays English.
void UseQtTranslations(const QString& code);

}  // namespace zendrel::ui
