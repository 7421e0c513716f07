#include "ui/common/CutTextToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace zendrel::ui {

CutTextToolTips::CutTextToolTips(QAbstractItemView& view) : QObject(&view), view_(view) {
    view.viewport()->installEventFilter(this);
}

bool CutTextToolTips::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a view being destroyed still filters its viewport's
    // last events, and is no scroll area any more by then.
    if (event->type() != QEvent::ToolTip || watched != view_.viewport()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_.indexAt(help->pos());
    const QString text = index.data(Qt::DisplayRole).toString();
    // What the viewport shows of the cell, against the room the whole text
    // needs by the delegate's size hint, icon and margins included.
    const QRect cell = view_.visualRect(index).intersected(view_.viewport()->rect());
    if (!index.isValid() || text.isEmpty() || view_.sizeHintForIndex(index).width() <= cell.width()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), text, view_.viewport(), cell);
    return true;
}

}  // namespace zendrel::ui
