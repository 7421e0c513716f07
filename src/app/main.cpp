#include <QApplication>

#include "platform/HugePageHeap.h"

#include "app/TerminalAnswers.h"
#include "ui/frame/MainForm.h"

int main(int argc, char** argv) {
    zendrel::AdviseHugePagesForHeap();
    if (const auto status = zendrel::app::AnswerOnTerminal(argc, argv, stdout)) return *status;
    QApplication application(argc, argv);
    // No display name: Qt would append it to every window's caption ("Log — ..."),
    // where each window's caption is to be exactly its own.
    application.setApplicationName("Zendrel");
    zendrel::ui::TfrmMain window(application.arguments().mid(1));
    window.show();
    return application.exec();
}
