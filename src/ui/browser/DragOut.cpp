/*
 * Turns a left-button drag in the list into a file drop for another program. An event filter on
 * the list's viewport notes the press and waits until the mouse has moved far enough; the selected
 * entries are then extracted into a temporary folder, and the drag starts from the callback that
 * reports the end of that extraction. The state between events is the press position, a flag and
 * the folder, which must outlast the drop that copies from it.
 */
#include "ui/browser/DragOut.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "volume/TargetPath.h"
#include "ui/session/Session.h"

namespace zendrel::ui {

DragOut::DragOut(Session& session, QTreeView& list, Extraction extract)
    : QObject(&list), session_(session), extract_(std::move(extract)), list_(list) {
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss them.
    list_.viewport()->installEventFilter(this);
}

bool DragOut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // A press on the empty area below the rows has no valid index and so cannot begin a drag.
        pressed_ = press->button() == Qt::LeftButton && list_.indexAt(press->position().toPoint()).isValid();
        pressedAt_ = press->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        pressed_ = false;
    } else if (event->type() == QEvent::MouseMove && pressed_) {
        auto* move = static_cast<QMouseEvent*>(event);
        if ((move->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the extraction starts, so further moves of the same press do not
            // start a second one.
            pressed_ = false;
            PrepareDrop([this](QMimeData* files) {
                if (files == nullptr) return;
                auto* drag = new QDrag(&list_);
                drag->setMimeData(files);
                drag->exec(Qt::CopyAction);
            });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DragOut::PrepareDrop(const std::function<void(QMimeData* files)>& ready) {
    // Staged entries are not in the volumes yet: nothing to extract for the drop.
    if (session_.Staged()) return ready(nullptr);
    std::vector<const TR3PakEntry*> selected;
    QModelIndexList rows = list_.selectionModel()->selectedRows();
    // The selection model promises no order, so the rows are sorted to give the files in the order
    // the list shows.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        if (const TR3PakEntry* entry = session_.ListModel().EntryAt(row.row())) selected.push_back(entry);
    }
    if (selected.empty()) return ready(nullptr);
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) return ready(nullptr);
    // The entries are captured as pointers, so they must stay alive until the extraction reports
    // its end.
    extract_(selected, folder_->path(),
             [this, selected, ready](bool withoutError) { ready(withoutError ? DescribeFiles(selected) : nullptr); });
}

QMimeData* DragOut::DescribeFiles(const std::vector<const TR3PakEntry*>& entries) const {
    QList<QUrl> urls;
    for (const TR3PakEntry* entry : entries) {
        std::string relative = RelativeTargetPath(session_.Codes().ToUtf8Lossy(entry->Name));
        while (!relative.empty() && relative.back() == '/') relative.pop_back();
        const QString path = folder_->filePath(QString::fromStdString(relative));
        // An entry with no file or folder at its target is left out, since a drop cannot copy a
        // path that does not exist.
        if (QFileInfo::exists(path)) urls << QUrl::fromLocalFile(path);
    }
    if (urls.isEmpty()) return nullptr;
    auto* files = new QMimeData;
    files->setUrls(urls);
    return files;
}

}  // namespace zendrel::ui
