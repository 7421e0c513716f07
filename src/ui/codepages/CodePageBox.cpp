/*
 * Fills a combo box with the common code pages, keeping each name as item data while the visible
 * text is a translated caption. Lookups and retranslation go by the data, so they do not depend on
 * the language.
 */
#include "ui/codepages/CodePageBox.h"

#include <QEvent>

#include "ui/codepages/CodePageNames.h"

namespace zendrel::ui {

CodePageBox::CodePageBox(QWidget* parent) : QComboBox(parent) {
    for (const QString& name : CommonCodePages()) addItem(name, name);
    Retranslate();
}

void CodePageBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QComboBox::changeEvent(event);
}

// The menu's captions, less their access keys, which a box has no use for.
void CodePageBox::Retranslate() {
    for (int item = 0; item < count(); ++item) {
        setItemText(item, CodePageCaption(itemData(item).toString()).remove('&'));
    }
}

void CodePageBox::SetCurrent(const QString& name) {
    // MatchFixedString ignores case, so "cp866" finds the item "CP866" and adds no second one.
    int item = findData(name, Qt::UserRole, Qt::MatchFixedString);
    if (item < 0) {
        addItem(name, name);
        item = count() - 1;
    }
    setCurrentIndex(item);
}

}  // namespace zendrel::ui
