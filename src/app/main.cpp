#include <QApplication>

#include "app/TerminalAnswers.h"
#include "platform/HugePageHeap.h"
#include "ui/MainForm.h"
#include "ui/RunTimeStrings.h"

int main(int argc, char** argv) {
    if (const auto status = zendrel::app::AnswerOnTerminal(argc, argv, stdout)) return *status;
    zendrel::AdviseHugePagesForHeap();
    QApplication application(argc, argv);
    application.setApplicationName("Zendrel");
    application.setApplicationDisplayName(zendrel::ui::kApplicationTitle);
    zendrel::ui::TfrmMain window(application.arguments().mid(1));
    window.show();
    return application.exec();
}
