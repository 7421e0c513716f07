// Closes every modal window the code under test opens, noting what it showed.
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace zendrel::ui::test {

class ModalWatcher {
public:
    ModalWatcher() { Arm(); }

    QStringList Seen;
    // Runs while the window is shown; one it leaves open is then closed.
    // While it runs, the windows that open over that one are closed too.
    std::function<void()> OnModal;

private:
    // Each look is a timer of its own, so that one comes while OnModal waits.
    void Arm() {
        QTimer::singleShot(5, &context_, [this] {
            Arm();
            Look();
        });
    }
    void Look() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == inHand_) return;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            Seen.push_back(box->windowTitle() + "|" + box->text());
        } else if (auto* log = dialog->findChild<QPlainTextEdit*>("redLog")) {
            Seen.push_back(dialog->windowTitle() + "|" + log->toPlainText());
        }
        QDialog* const outer = inHand_;
        inHand_ = dialog;
        if (OnModal) OnModal();
        inHand_ = outer;
        if (dialog->isVisible()) dialog->reject();
    }

    QObject context_;
    QDialog* inHand_ = nullptr;
};

}  // namespace zendrel::ui::test
