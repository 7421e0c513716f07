// The text colours of deleted (red) and compressed (blue) entries: RGB
// 255,0,0 and 0,0,255 exactly on a light base, and on a dark one lighter
// tones of the same hues that read against it at 4.5:1 at least.
#pragma once

#include <QColor>

namespace zendrel::ui {

QColor DeletedColour(const QColor& base);
QColor CompressedColour(const QColor& base);
// The same, against the base colour of the application's palette.
QColor DeletedColour();
QColor CompressedColour();
// Any other hue for text, as exact or as readable as those.
QColor ReadableColour(const QColor& hue);

// The contrast ratio of two colours, 1 to 21, as WCAG defines it.
double ContrastRatio(const QColor& first, const QColor& second);

}  // namespace zendrel::ui
