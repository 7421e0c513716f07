// The code pages names in volumes are commonly written in, as the Code page
// menu and the boxes that choose one for a build offer them.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/RunTimeStrings.h"

namespace zendrel::ui {

// Names as iconv knows them and as the CodePage setting holds them.
QStringList CommonCodePages();

// "windows-1251 — Cyrillic"; a name the list does not hold stays bare.
QString CodePageCaption(const QString& name, Language language);

}  // namespace zendrel::ui
