// Qt's own texts (file dialogs, standard buttons, text edit menus) in the
// interface language, from Qt's translation files (Debian's
// qt6-translations-l10n).
#pragma once

#include "ui/RunTimeStrings.h"

namespace zendrel::ui {

// Russian installs Qt's Russian translation for the whole program, English
// removes it; open widgets are told of the change at once. Without the
// translation files Qt stays English.
void UseQtTranslations(Language language);

}  // namespace zendrel::ui
