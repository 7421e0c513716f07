// The window's own settings where it keeps them: on Windows the registry key
// itself, elsewhere the application's settings file.
#pragma once

#include <QSettings>

namespace zendrel::ui::test {

inline QSettings OwnSettings() {
#ifdef _WIN32
    return QSettings("HKEY_CURRENT_USER\\Software\\R3Zendrel", QSettings::NativeFormat);
#else
    return QSettings("R3Zendrel", "Zendrel");
#endif
}

}  // namespace zendrel::ui::test
