/*
 * Shows a text and its tooltip for 15 seconds, then clears both; a new text starts the time again.
 */
#include "ui/frame/DoneNote.h"

namespace zendrel::ui {

namespace {

constexpr int kDoneShownMs = 15000;

}  // namespace

DoneNote::DoneNote(QWidget* parent) : QLabel(parent) {
    setObjectName("lblDone");
    // An ignored width lets a long text be cut instead of widening its surroundings.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    shown_.setSingleShot(true);
    shown_.setInterval(kDoneShownMs);
    connect(&shown_, &QTimer::timeout, this, [this] {
        clear();
        setToolTip({});
    });
}

void DoneNote::Show(const QString& text) {
    setText(text);
    setToolTip(text);
    shown_.start();
}

}  // namespace zendrel::ui
