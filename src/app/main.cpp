#include <QApplication>
#include <cstdio>

#include "platform/HugePageHeap.h"

#include "app/TerminalAnswers.h"
#include "ui/frame/MainForm.h"

int main(int argc, char** argv) {
    zendrel::AdviseHugePagesForHeap();
    if (const auto status = zendrel::app::AnswerOnTerminal(argc, argv, stdout)) return *status;
#ifndef _WIN32
    // Qt would abort (status 134) with a page of advice; Windows always has its desktop.
    if (!zendrel::app::DisplayAvailable()) {
        std::fputs("zendrel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
        return 2;
    }
#endif
    QApplication application(argc, argv);
    // No display name: Qt would append it to every window's caption ("Log — ..."),
    // where each window's caption is to be exactly its own.
    application.setApplicationName("Zendrel");
    // The desktop entry's name, which Wayland compositors and docks match the window with.
    QGuiApplication::setDesktopFileName(ZENDREL_APP_ID);
    zendrel::ui::TfrmMain window(application.arguments().mid(1));
    window.show();
    return application.exec();
}
