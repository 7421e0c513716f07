// A volume file dropped onto the window is opened as if chosen in the open dialog.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace zendrel::ui {

class VolumeDrop : public QObject {
    Q_OBJECT
public:
    // Accepts the drop of one local file while CanOpen says so, and hands its path to Open.
    VolumeDrop(QWidget& window, std::function<bool()> canOpen, std::function<void(const QString&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> canOpen_;
    std::function<void(const QString&)> open_;
};

}  // namespace zendrel::ui
