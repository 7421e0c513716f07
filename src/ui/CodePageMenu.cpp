#include "ui/CodePageMenu.h"

#include <QActionGroup>

namespace zendrel::ui {

namespace {

struct CodePageRow {
    const char* Name;  // as iconv knows it, and as the CodePage setting holds it
    const char* Russian;
    const char* English;
};

const CodePageRow kCodePages[] = {
    {"windows-1252", "западноевропейская", "Western European"},
    {"windows-1251", "кириллица", "Cyrillic"},
    {"windows-1250", "центральноевропейская", "Central European"},
    {"windows-1253", "греческая", "Greek"},
    {"windows-1254", "турецкая", "Turkish"},
    {"windows-1257", "балтийская", "Baltic"},
    {"CP866", "кириллица DOS", "Cyrillic DOS"},
    {"KOI8-R", "кириллица KOI8-R", "Cyrillic KOI8-R"},
    {"KOI8-U", "украинская KOI8-U", "Ukrainian KOI8-U"},
    {"CP437", "DOS, США", "DOS, United States"},
    {"CP850", "DOS, западноевропейская", "DOS, Western European"},
    {"Shift_JIS", "японская", "Japanese"},
    {"GBK", "китайская упрощённая", "Chinese Simplified"},
    {"Big5", "китайская традиционная", "Chinese Traditional"},
    {"EUC-KR", "корейская", "Korean"},
    {"UTF-8", "Юникод", "Unicode"},
};

QString Caption(const CodePageRow& row, Language language) {
    return QString("%1 — %2").arg(row.Name,
                                  QString::fromUtf8(language == Language::English ? row.English : row.Russian));
}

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
    connect(group_, &QActionGroup::triggered, this,
            [this](QAction* item) { emit CodePageChosen(item->data().toString()); });
}

QAction* CodePageMenu::AddItem(const QString& name) {
    auto* item = new QAction(name, this);
    item->setCheckable(true);
    item->setData(name);
    item->setObjectName("mmiCodePage_" + name);
    group_->addAction(item);
    insertAction(separator_, item);
    return item;
}

void CodePageMenu::ApplyLanguage(Language language) {
    const FeatureStrings& strings = FeatureStringsOf(language);
    setTitle(strings.CodePage);
    detect_->setText(strings.Detect);
    for (QAction* item : group_->actions()) {
        for (const CodePageRow& row : kCodePages) {
            if (item->data().toString() == row.Name) item->setText(Caption(row, language));
        }
    }
}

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
    const QAction* checked = group_->checkedAction();
    return checked != nullptr ? checked->data().toString() : QString();
}

}  // namespace zendrel::ui
