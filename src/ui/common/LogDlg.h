// The modal window that shows the messages of the last operation.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

namespace zendrel::ui {

class TdlgLog : public QDialog {
    Q_OBJECT
public:
    explicit TdlgLog(QWidget* parent = nullptr);

    QPlainTextEdit* redLog;

    // The lines as the text, repeated lines counted.
    void ShowLines(const QStringList& lines);
    // The file to save the text in; an empty answer is a cancel. Tests answer it.
    std::function<QString()> ChooseSaveFile;

    void CopyAll();
    // Writes the text as shown, in UTF-8; a failure is said in a message box.
    void SaveAs();

private:
    void WidenToText();
    void ShowContextMenu(const QPoint& position);
};

}  // namespace zendrel::ui
