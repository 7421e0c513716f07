// What the window keeps between runs, and the game's install folder it reads:
// every setting the window touches goes through here.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/CodePage.h"

namespace zendrel::ui {

// The code of one of InterfaceLanguages, exactly ("EN", "RU"); anything
// else, a missing value included, is Russian.
QString StoredLanguage();
void StoreLanguage(const QString& code);

// The code page of names in volumes; the default one when the stored name is
// missing or unknown to the system.
std::unique_ptr<CodePage> StoredCodePage();
void StoreCodePage(const QString& name);

// Whether extraction keeps the files that stand at its targets; off when never set.
bool StoredKeepExisting();
void StoreKeepExisting(bool keep);

// INSTALL_DIR of the game, the user's value before the system's; none when
// neither has one.
std::optional<QString> GameInstallDir();

}  // namespace zendrel::ui
