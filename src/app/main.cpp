#include <QApplication>

#include "app/QuitWhenPainted.h"
#include "app/TerminalAnswers.h"
#include "platform/HugePageHeap.h"
#include "ui/MainForm.h"

int main(int argc, char** argv) {
    if (const auto status = zendrel::app::AnswerOnTerminal(argc, argv, stdout)) return *status;
    zendrel::AdviseHugePagesForHeap();
    QApplication application(argc, argv);
    // No display name: Qt would append it to every window's caption ("Log — ..."),
    // where each window's caption is to be exactly its own.
    application.setApplicationName("Zendrel");
    zendrel::ui::TfrmMain window(application.arguments().mid(1));
    zendrel::app::QuitWhenPaintedIfAsked(window);
    window.show();
    return application.exec();
}
