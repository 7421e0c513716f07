// Tooltips with the whole text of a cell that the view shows cut short.
#pragma once

#include <QObject>

class QAbstractItemView;

namespace zendrel::ui {

class CutTextToolTips : public QObject {
    Q_OBJECT
public:
    // Watches the view's viewport; a cell whose text fits gets no tooltip.
    explicit CutTextToolTips(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& view_;
};

}  // namespace zendrel::ui
