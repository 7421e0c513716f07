// Entries dragged out of the list to a file manager: they are extracted into
// a folder of the session first (with the window's progress and Stop), and
// the drop then copies them from there.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "volume/R3PakCls.h"

class QMimeData;
class QTreeView;

namespace zendrel::ui {

class Session;

class DragOut : public QObject {
    Q_OBJECT
public:
    // Extract is the window's extraction into a root folder; it answers
    // whether it ended without an error.
    using Extraction = std::function<bool(const std::vector<const TR3PakEntry*>& entries, const QString& rootPath)>;
    DragOut(Session& session, QTreeView& list, Extraction extract);

    // Extracts the list's selected entries and describes them as files for
    // a drop; null when nothing could be extracted. Called as a drag starts.
    QMimeData* PrepareDrop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    Extraction extract_;
    QTreeView& list_;
    QPoint pressedAt_;
    bool pressed_ = false;
    std::unique_ptr<QTemporaryDir> folder_;  // lives as long as the window, so a slow drop still finds its files
};

}  // namespace zendrel::ui
