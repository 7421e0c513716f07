/*
 * Reads and writes the window's settings through a QSettings object made afresh for each call.
 * Readers replace a missing or unusable value with a default, while writers store what they are
 * given unchecked. The game's folder comes from separate settings, which are only read.
 */
#include "ui/frame/WindowSettings.h"

#include <QSettings>

#include "ui/frame/InterfaceLanguage.h"

namespace zendrel::ui {

namespace {

// On Windows the values are in the key itself, where earlier versions keep
// them, not in a key of the application's name below it.
QSettings OwnSettings() {
#ifdef _WIN32
    return QSettings("HKEY_CURRENT_USER\\Software\\R3Zendrel", QSettings::NativeFormat);
#else
    return QSettings("R3Zendrel", "Zendrel");
#endif
}

}  // namespace

QString StoredLanguage() {
    const QVariant stored = OwnSettings().value("Language");
    if (stored.typeId() == QMetaType::QString && InterfaceLanguages().contains(stored.toString())) {
        return stored.toString();
    }
    return kRussian;
}

void StoreLanguage(const QString& code) { OwnSettings().setValue("Language", code); }

std::unique_ptr<CodePage> StoredCodePage() {
    const QString name = OwnSettings().value("CodePage", QString(DefaultCodePage())).toString();
    try {
        return std::make_unique<CodePage>(name.toStdString());
    } catch (const std::invalid_argument&) {
        // Only std::invalid_argument leads to the default page; another exception reaches the
        // caller.
        return std::make_unique<CodePage>();
    }
}

void StoreCodePage(const QString& name) { OwnSettings().setValue("CodePage", name); }

bool StoredKeepExisting() { return OwnSettings().value("KeepExisting", false).toBool(); }

void StoreKeepExisting(bool keep) { OwnSettings().setValue("KeepExisting", keep); }

std::optional<QString> GameInstallDir() {
    QSettings user(QSettings::UserScope, "Quenmark", "Ravnor III");
    // With fallbacks on, this object would also search the system settings, and a system value
    // would pass for the user's own.
    user.setFallbacksEnabled(false);
    QSettings system(QSettings::SystemScope, "Quenmark", "Ravnor III");
    // Presence decides, not content: an empty user value still wins and comes back as an empty
    // string.
    QSettings& source = user.contains("INSTALL_DIR") ? user : system;
    if (!source.contains("INSTALL_DIR")) return std::nullopt;
    return source.value("INSTALL_DIR").toString();
}

}  // namespace zendrel::ui
