// The window's message boxes, each modal over its parent until answered.
// Tests answer them in place of the user: while answers are queued, a box
// takes the first of them without being shown, and what it said is noted.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

namespace zendrel::ui {

class MessageBox {
public:
    // Prepare, when given, sees the box before it is shown, to end it on a signal.
    static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            const std::function<void(QMessageBox& box)>& prepare = nullptr);

    static void SetNextAnswer(QMessageBox::StandardButton answer);
    // "title|text" of each box answered so far, emptied.
    static QStringList TakeAnswered();
    // How many answers no box took; they go, and so does the note of what
    // the boxes said.
    static int ForgetAnswers();
};

// A message without a title: what a command found and did not do.
void ShowNote(QWidget& parent, const QString& text);
// Under the program's title, as an error.
void ShowError(QWidget& parent, const QString& text);
// Runs Body; what it throws is shown as an error, and the answer is false.
bool RunGuarded(QWidget& parent, const std::function<void()>& body);

}  // namespace zendrel::ui
