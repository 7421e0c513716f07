// Entries dragged out of the list to a file manager: they are extracted into
// a folder of the session first (with the window's progress and Stop), and
// the drag starts once they are there; the drop then copies them from there.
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
    // Extract is the window's extraction into a root folder; Ended hears
    // whether it ended without an error.
    using Extraction = std::function<void(const std::vector<const TR3PakEntry*>& entries, const QString& rootPath,
                                          const std::function<void(bool withoutError)>& ended)>;
    DragOut(Session& session, QTreeView& list, Extraction extract);

    // Extracts the list's selected entries and hands Ready their description
    // as files for a drop, which it then owns; null when nothing could be
    // extracted. Called as a drag starts.
    void PrepareDrop(const std::function<void(QMimeData* files)>& ready);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMimeData* DescribeFiles(const std::vector<const TR3PakEntry*>& entries) const;

    Session& session_;
    Extraction extract_;
    QTreeView& list_;
    QPoint pressedAt_;
    bool pressed_ = false;
    std::unique_ptr<QTemporaryDir> folder_;  // lives as long as the window, so a slow drop still finds its files
};

}  // namespace zendrel::ui
