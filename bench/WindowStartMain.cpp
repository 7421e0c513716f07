// The window as it ships, ending as soon as it has painted the volume named
// on its command line: bench/compare times it from outside.
#include <QApplication>

#include "platform/HugePageHeap.h"

#include "QuitWhenPainted.h"
#include "ui/frame/MainForm.h"

int main(int argc, char** argv) {
    zendrel::AdviseHugePagesForHeap();
    QApplication application(argc, argv);
    application.setApplicationName("Zendrel");
    zendrel::ui::TfrmMain window(application.arguments().mid(1));
    zendrel::bench::QuitWhenPainted(window);
    window.show();
    return application.exec();
}
