// An action of one view, owned by Owner, that its shortcut reaches only while
// that view has the focus; context menus show it too.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace zendrel::ui {

inline QAction* AddViewAction(QObject& owner, QWidget& view, const QKeySequence& shortcut) {
    auto* action = new QAction(&owner);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    view.addAction(action);
    return action;
}

}  // namespace zendrel::ui
