// The code pages names in volumes are commonly written in, as the Code page
// menu and the boxes that choose one for a build offer them.
#pragma once

#include <QString>
#include <QStringList>

namespace zendrel::ui {

// Names as iconv knows them and as the CodePage setting holds them.
QStringList CommonCodePages();

// "windows-1251 — C&yrillic" in the interface language, with the item's
// access key, unique in the menu; a name the list does not hold stays bare.
QString CodePageCaption(const QString& name);

}  // namespace zendrel::ui
