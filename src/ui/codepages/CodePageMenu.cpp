/*
 * Builds a submenu of mutually exclusive code page items, followed by a separator and the detect
 * action. Each item carries its code page name as data, which is what gets compared, reported and
 * turned into a caption. The constructor creates the actions first and calls Retranslate last,
 * because that sets the text of detect_.
 */
#include "ui/codepages/CodePageMenu.h"

#include <QEvent>
#include <QActionGroup>

#include "ui/codepages/CodePageNames.h"

namespace zendrel::ui {

CodePageMenu::CodePageMenu(QWidget* parent) : QMenu(parent) {
    setObjectName("mmiCodePage");
    group_ = new QActionGroup(this);
    group_->setExclusive(true);
    for (const QString& name : CommonCodePages()) AddItem(name);
    separator_ = addSeparator();
    detect_ = addAction(QString());
    detect_->setObjectName("mmiDetectCodePage");
    connect(detect_, &QAction::triggered, this, &CodePageMenu::DetectRequested);
    // The group's triggered signal answers the user's choice and not setChecked, so SetCurrent
    // does not emit CodePageChosen.
    connect(group_, &QActionGroup::triggered, this,
            [this](QAction* item) { emit CodePageChosen(item->data().toString()); });
    Retranslate();
}

QAction* CodePageMenu::AddItem(const QString& name) {
    auto* item = new QAction(name, this);
    item->setCheckable(true);
    item->setData(name);
    item->setObjectName("mmiCodePage_" + name);
    group_->addAction(item);
    // While the constructor runs separator_ is still null and the item goes to the end; later
    // additions land above the separator.
    insertAction(separator_, item);
    return item;
}

void CodePageMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMenu::changeEvent(event);
}

void CodePageMenu::Retranslate() {
    setTitle(tr("Co&de page"));
    detect_->setText(tr("&Detect from the names"));
    for (QAction* item : group_->actions()) item->setText(CodePageCaption(item->data().toString()));
}

void CodePageMenu::SetCurrent(const QString& name) {
    for (QAction* item : group_->actions()) {
        if (item->data().toString().compare(name, Qt::CaseInsensitive) == 0) {
            item->setChecked(true);
            return;
        }
    }
    // The item is already in the exclusive group, so checking it unchecks the previous one.
    AddItem(name)->setChecked(true);
}

QString CodePageMenu::Current() const {
    const QAction* checked = group_->checkedAction();
    return checked != nullptr ? checked->data().toString() : QString();
}

}  // namespace zendrel::ui
