/*
 * Builds the log window, a read-only text box that fills the dialog.
 */
#include "ui/LogDlg.h"

#include <QVBoxLayout>

namespace zendrel::ui {

TdlgLog::TdlgLog(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgLog");
    setWindowTitle("Log");
    setModal(true);
    setMinimumSize(320, 240);
    resize(384, 208);
    redLog = new QPlainTextEdit(this);
    redLog->setObjectName("redLog");
    redLog->setReadOnly(true);
    // Each message keeps to its own lines; long ones are reached with the horizontal bar.
    redLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    redLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    redLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    redLog->setBackgroundVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(redLog);
    // Focus given to the dialog goes to the text, so keys scroll it.
    setFocusProxy(redLog);
}

}  // namespace zendrel::ui
