#include "ui/common/EntryColours.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace zendrel::ui {

namespace {

constexpr double kReadable = 4.5;
// A dark base starts the tones this far towards white: the pure hues glare
// (red) or sink (blue) on it even where the ratio would pass.
constexpr double kFirstTint = 0.2;
constexpr double kTintStep = 0.05;

double Linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

// Dark when white text reads better on it than black.
bool IsDark(const QColor& base) { return ContrastRatio(base, Qt::white) > ContrastRatio(base, Qt::black); }

QColor ToneOn(const QColor& hue, const QColor& base) {
    if (!IsDark(base)) return hue;
    for (double tint = kFirstTint; tint < 1.0; tint += kTintStep) {
        const auto mix = [tint](int channel) {
            return static_cast<int>(std::lround(channel + (255 - channel) * tint));
        };
        const QColor tone(mix(hue.red()), mix(hue.green()), mix(hue.blue()));
        if (ContrastRatio(tone, base) >= kReadable) return tone;
    }
    return Qt::white;
}

QColor ApplicationBase() { return QGuiApplication::palette().color(QPalette::Base); }

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor DeletedColour(const QColor& base) { return ToneOn(QColor(255, 0, 0), base); }
QColor CompressedColour(const QColor& base) { return ToneOn(QColor(0, 0, 255), base); }
QColor DeletedColour() { return DeletedColour(ApplicationBase()); }
QColor CompressedColour() { return CompressedColour(ApplicationBase()); }
QColor ReadableColour(const QColor& hue) { return ToneOn(hue, ApplicationBase()); }

}  // namespace zendrel::ui
