/*
 * Shows modal boxes, or answers them from a queue when one has been filled. ShowNote, ShowError
 * and RunGuarded all end in MessageBox::Show, so queued answers reach them too. The queue and the
 * note of answered boxes are shared by the whole process and outlast a single box.
 */
#include "ui/common/MessageBox.h"

#include <deque>
#include <exception>

#include "platform/ControlEscape.h"
#include "ui/common/RunTimeStrings.h"

namespace zendrel::ui {

namespace {

std::deque<QMessageBox::StandardButton>& NextAnswers() {
    static std::deque<QMessageBox::StandardButton> answers;
    return answers;
}

QStringList& Answered() {
    static QStringList answered;
    return answered;
}

}  // namespace

QMessageBox::StandardButton MessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             const std::function<void(QMessageBox& box)>& prepare) {
    // Answers are taken in the order they were queued. On this path no box is built, so prepare is
    // not called and the answer is not compared with buttons.
    if (!NextAnswers().empty()) {
        const QMessageBox::StandardButton answer = NextAnswers().front();
        NextAnswers().pop_front();
        Answered().append(title + "|" + text);
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (prepare) prepare(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton answer) { NextAnswers().push_back(answer); }

QStringList MessageBox::TakeAnswered() {
    QStringList answered;
    // The swap hands the notes over and leaves the shared list empty for the next call.
    answered.swap(Answered());
    return answered;
}

int MessageBox::ForgetAnswers() {
    // Counted before the queue is cleared, or the result would be 0 every time.
    const int left = static_cast<int>(NextAnswers().size());
    NextAnswers().clear();
    Answered().clear();
    return left;
}

// With the empty title, an answered note is recorded as "|text".
void ShowNote(QWidget& parent, const QString& text) { MessageBox::Show(&parent, QMessageBox::NoIcon, QString(), text); }

void ShowError(QWidget& parent, const QString& text) {
    MessageBox::Show(&parent, QMessageBox::Critical, kApplicationTitle, text);
}

// Only exceptions derived from std::exception are caught; others pass on to the caller. On failure
// it returns after the error box has been answered.
bool RunGuarded(QWidget& parent, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& failure) {
        ShowError(parent, QString::fromStdString(EscapeControls(failure.what())));
        return false;
    }
}

}  // namespace zendrel::ui
