// What the window keeps between runs, and the game's install folder it reads:
// every setting the window touches goes through here.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/CodePage.h"
#include "ui/RunTimeStrings.h"

namespace zendrel::ui {

// "EN" is English; anything else, a missing value included, is Russian.
Language StoredLanguage();
void StoreLanguage(Language language);

// The code page of names in volumes; the default one when the stored name is
// missing or unknown to the system.
std::unique_ptr<CodePage> StoredCodePage();
void StoreCodePage(const QString& name);

// INSTALL_DIR of the game, the user's value before the system's; none when
// neither has one.
std::optional<QString> GameInstallDir();

}  // namespace zendrel::ui
