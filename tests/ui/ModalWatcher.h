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
    ModalWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                Seen.push_back(box->windowTitle() + "|" + box->text());
            } else if (auto* log = dialog->findChild<QPlainTextEdit*>("redLog")) {
                Seen.push_back(dialog->windowTitle() + "|" + log->toPlainText());
            }
            if (OnModal) OnModal();
            if (dialog->isVisible()) dialog->reject();
        });
        timer_.start(5);
    }

    QStringList Seen;
    // Runs while the window is shown; one it leaves open is then closed.
    std::function<void()> OnModal;

private:
    QTimer timer_;
};

}  // namespace zendrel::ui::test
