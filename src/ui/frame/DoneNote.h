// What the last command did and where, beside the totals of the status bar
// for a while; cut where the room ends, its tooltip holding it whole.
#pragma once

#include <QLabel>
#include <QTimer>

namespace zendrel::ui {

class DoneNote : public QLabel {
    Q_OBJECT
public:
    explicit DoneNote(QWidget* parent);

    void Show(const QString& text);

private:
    QTimer shown_;
};

}  // namespace zendrel::ui
