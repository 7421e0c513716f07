#include "ui/browser/VolumeDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace zendrel::ui {

namespace {

// The path of the one local file the drag carries, or an empty text.
QString DroppedFile(const QMimeData* data) {
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    const QString path = data->urls().front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

VolumeDrop::VolumeDrop(QWidget& window, std::function<bool()> canOpen, std::function<void(const QString&)> open)
    : QObject(&window), canOpen_(std::move(canOpen)), open_(std::move(open)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool VolumeDrop::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (canOpen_() && !DroppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DroppedFile(drop->mimeData());
            if (path.isEmpty() || !canOpen_()) return true;
            drop->acceptProposedAction();
            // After the drop has ended, so that the source does not wait on the open and its log.
            QMetaObject::invokeMethod(
                this, [this, path] { open_(path); }, Qt::QueuedConnection);
            return true;
        }
        default: return false;
    }
}

}  // namespace zendrel::ui
