/*
 * A menu of code pages of which one at a time is checked, with an item below them that asks for
 * detection. Each item keeps its code page name as data; choosing, finding and translating go by
 * that name, while the visible text may change with the language. Names outside the table are
 * added when they are set and stay in the menu.
 */
#include "ui/CodePageMenu.h"

#include <QEvent>
#include <QActionGroup>

namespace zendrel::ui {

namespace {

struct CodePageRow {
    const char* Name;         // as iconv knows it, and as the CodePage setting holds it
    const char* Description;  // with the item's access key, unique in the menu
};

// QT_TRANSLATE_NOOP only marks the texts for translation; Retranslate looks them up with tr, so
// the context given here must stay the class name. CodePageNames.cpp holds the same names in the
// same order for the boxes.
const CodePageRow kCodePages[] = {
    {"windows-1252", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Western European")},
    {"windows-1251", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "C&yrillic")},
    {"windows-1250", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Central European")},
    {"windows-1253", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Greek")},
    {"windows-1254", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Turkish")},
    {"windows-1257", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Baltic")},
    {"CP866", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Cyr&illic DOS")},
    {"KOI8-R", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Cyrillic KOI&8-R")},
    {"KOI8-U", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Ukrainian KOI8-U")},
    {"CP437", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "DOS, United &States")},
    {"CP850", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "DOS, Western &European")},
    {"Shift_JIS", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "&Japanese")},
    {"GBK", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Chinese Si&mplified")},
    {"Big5", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "Chinese T&raditional")},
    {"EUC-KR", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "K&orean")},
    {"UTF-8", QT_TRANSLATE_NOOP("zendrel::ui::CodePageMenu", "U&nicode")},
};

}  // namespace

CodePageMenu::CodePageMenu(QWidget* parent) : QMenu(parent) {
    setObjectName("mmiCodePage");
    group_ = new QActionGroup(this);
    group_->setExclusive(true);
    for (const CodePageRow& row : kCodePages) AddItem(row.Name);
    separator_ = addSeparator();
    detect_ = addAction(QString());
    detect_->setObjectName("mmiDetectCodePage");
    connect(detect_, &QAction::triggered, this, &CodePageMenu::DetectRequested);
    // triggered comes from the user's choice, not from setChecked, so SetCurrent doesn't send
    // CodePageChosen back to its caller.
    connect(group_, &QActionGroup::triggered, this,
            [this](QAction* item) { emit CodePageChosen(item->data().toString()); });
    // Comes last because it fills in the text of the detect item and the captions of the items
    // made above.
    Retranslate();
}

QAction* CodePageMenu::AddItem(const QString& name) {
    auto* item = new QAction(name, this);
    item->setCheckable(true);
    item->setData(name);
    item->setObjectName("mmiCodePage_" + name);
    group_->addAction(item);
    // An item added after construction lands above the separator, with the other code pages and
    // not below the detect item.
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
    for (QAction* item : group_->actions()) {
        for (const CodePageRow& row : kCodePages) {
            // An item added by SetCurrent for an unlisted name matches no row and keeps that bare
            // name in every language.
            if (item->data().toString() != row.Name) continue;
            item->setText(QString("%1 — %2").arg(row.Name, tr(row.Description)));
        }
    }
}

// Checks the item for a name whatever its case: "utf-8" checks "UTF-8", and Current then answers
// "UTF-8". The exclusive group unchecks the item that was checked before.
void CodePageMenu::SetCurrent(const QString& name) {
    for (QAction* item : group_->actions()) {
        if (item->data().toString().compare(name, Qt::CaseInsensitive) == 0) {
            item->setChecked(true);
            return;
        }
    }
    AddItem(name)->setChecked(true);
}

QString CodePageMenu::Current() const {
    // Null as long as nothing has been checked, which gives an empty name.
    const QAction* checked = group_->checkedAction();
    return checked != nullptr ? checked->data().toString() : QString();
}

}  // namespace zendrel::ui
