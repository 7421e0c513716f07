/*
 * Ends the process at the moment the window has shown what is being timed. An event filter on the
 * viewports of the tree and the list waits for the tree's first paint with rows; it then either
 * ends the process or selects the folder named in the environment and waits for the list to paint.
 * Both steps are put off through a zero timer, so that they run after the paint event and not
 * inside it. The window must already have its two views when the watcher is installed.
 */
#include "QuitWhenPainted.h"

#include <cstdlib>
#include <utility>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

namespace zendrel::bench {

namespace {

// The node of Path, one caption per level, below the shown tree's top nodes.
QModelIndex FindFolder(const QAbstractItemModel& model, const QModelIndex& parent, QStringList path) {
    // Each call takes one caption off its own copy of the path, so "maps/region_0001" looks for
    // "maps" and then for "region_0001" below it. A caption not found gives an invalid index.
    if (path.isEmpty()) return parent;
    const QString caption = path.takeFirst();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        if (child.data().toString() == caption) return FindFolder(model, child, path);
    }
    return {};
}

class PaintWatcher : public QObject {
public:
    PaintWatcher(QTreeView& tree, QTreeView& list, QString folder)
        : QObject(&tree), tree_(tree), list_(list), folder_(std::move(folder)) {
        // A scrolling view paints on its viewport, so that is where the paint events arrive.
        tree_.viewport()->installEventFilter(this);
        list_.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter returns false in every case, so the views still handle their events and
        // really paint.
        if (event->type() != QEvent::Paint) return false;
        // Paints of a still empty tree do not count, and treePainted_ keeps later repaints from
        // selecting or ending again.
        if (watched == tree_.viewport() && !treePainted_ && HasRows(tree_)) {
            treePainted_ = true;
            // Once this paint is done.
            QTimer::singleShot(0, this, [this] { folder_.isEmpty() ? EndNow() : Select(); });
        } else if (watched == list_.viewport() && selected_ && HasRows(list_)) {
            QTimer::singleShot(0, this, [] { EndNow(); });
        }
        return false;
    }

private:
    // Once the display has what was painted: taking down a tree of millions
    // of entries is not part of what the user waits for.
    static void EndNow() {
        // Waits until the window system has handled what was sent; _Exit then leaves without
        // running destructors.
        QGuiApplication::sync();
        std::_Exit(0);
    }

    static bool HasRows(const QTreeView& view) { return view.model() != nullptr && view.model()->rowCount() > 0; }

    void Select() {
        const QAbstractItemModel& model = *tree_.model();
        QModelIndex node = FindFolder(model, {}, folder_.split('/', Qt::SkipEmptyParts));
        // The volume's root may be the one top node.
        if (!node.isValid() && model.rowCount() == 1) {
            node = FindFolder(model, model.index(0, 0), folder_.split('/', Qt::SkipEmptyParts));
        }
        if (!node.isValid()) {
            qWarning("ZENDREL_SELECT_WHEN_PAINTED: no folder %s in the tree", qPrintable(folder_));
            QCoreApplication::exit(1);
            return;
        }
        // Set before the selection, so that a list paint set off by it is not missed.
        selected_ = true;
        tree_.setCurrentIndex(node);
    }

    QTreeView& tree_;
    QTreeView& list_;
    QString folder_;
    bool treePainted_ = false;
    bool selected_ = false;
};

}  // namespace

void QuitWhenPainted(QMainWindow& window) {
    auto* tree = window.findChild<QTreeView*>("trvFileView");
    auto* list = window.findChild<QTreeView*>("livFileView");
    if (tree == nullptr || list == nullptr) qFatal("the window has no tree and list to watch");
    // The tree is the watcher's parent and deletes it.
    new PaintWatcher(*tree, *list, qEnvironmentVariable("ZENDREL_SELECT_WHEN_PAINTED"));
}

}  // namespace zendrel::bench
