/*
 * A combo box whose items carry the bare code page name as data and a caption in the chosen
 * language as text. Lookups and captions go by the data, so switching the language never loses the
 * name.
 */
#include "ui/CodePageBox.h"

#include "ui/CodePageNames.h"

namespace zendrel::ui {

CodePageBox::CodePageBox(QWidget* parent) : QComboBox(parent) {
    for (const QString& name : CommonCodePages()) addItem(name, name);
}

void CodePageBox::ApplyLanguage(Language language) {
    for (int item = 0; item < count(); ++item) setItemText(item, CodePageCaption(itemData(item).toString(), language));
}

void CodePageBox::SetCurrent(const QString& name) {
    // MatchFixedString ignores case: "cp866" selects "CP866" instead of adding a second item.
    int item = findData(name, Qt::UserRole, Qt::MatchFixedString);
    if (item < 0) {
        addItem(name, name);
        item = count() - 1;
    }
    setCurrentIndex(item);
}

}  // namespace zendrel::ui
