/*
 * Sizes a tree's column to its contents and ties the header's minimum section size to the
 * viewport's width, through an event filter that acts on each resize.
 */
#include "ui/browser/SidewaysTree.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

namespace zendrel::ui {

namespace {

// Keeps the column's least width at the viewport's width.
class ViewportWidth : public QObject {
public:
    explicit ViewportWidth(QTreeView& tree) : QObject(&tree), tree_(tree) { tree.viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) tree_.header()->setMinimumSectionSize(tree_.viewport()->width());
        // False lets the viewport go on to handle the resize itself.
        return false;
    }

private:
    QTreeView& tree_;
};

}  // namespace

void LetTreeScrollSideways(QTreeView& tree) {
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The tree is the filter's parent and deletes it.
    new ViewportWidth(tree);
}

}  // namespace zendrel::ui
