// The modal window that shows the messages of the last operation.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>

namespace zendrel::ui {

class TdlgLog : public QDialog {
    Q_OBJECT
public:
    explicit TdlgLog(QWidget* parent = nullptr);

    QPlainTextEdit* redLog;
};

}  // namespace zendrel::ui
