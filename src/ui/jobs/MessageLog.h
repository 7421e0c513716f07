// The messages of the window's last operation, one line each with the prefix
// of its kind in the interface language of the moment it arrived, and the
// log window that shows them once the operation has ended.
#pragma once

#include <QStringList>
#include <string>

#include "volume/Operation.h"

class QWidget;

namespace zendrel::ui {

class TdlgLog;

class MessageLog {
public:
    // The log window is made at once, as a child of Owner.
    explicit MessageLog(QWidget& owner);

    // Text is UTF-8; control characters in it are escaped.
    void Add(TR3PakMessageKind kind, const std::string& text);
    void Reset() { lines_.clear(); }
    const QStringList& Lines() const { return lines_; }
    // Modal, and only when there is a line to show.
    void Show();

private:
    TdlgLog* dlgLog;
    QStringList lines_;
};

}  // namespace zendrel::ui
