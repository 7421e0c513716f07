// Runs the window tests offscreen, with settings in a temporary folder so the
// user's own are never read or written. Windows keeps them in the registry
// instead, and its Qt has no offscreen platform: there the tests run in a
// Wine prefix of their own, on a display of their own, one at a time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
#ifndef _WIN32
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path() + "/user");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.path() + "/system");
#ifdef _WIN32
    // Qt's own dialogs, whose widgets the tests reach, where Windows' would hold them in a loop of its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
#endif
    QApplication application(argc, argv);
    // Numbers without grouping, whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
