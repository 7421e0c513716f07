// The view panel showing the session: its tree and list filled from the
// session's models in the strings and code page of the moment, the totals of
// the directory shown, and the list's columns for one volume or a chain.
#pragma once

#include <QModelIndex>

#include "volume/R3PakCls.h"

class QLabel;

namespace zendrel::ui {

class Session;
class ViewModePanel;
struct RunTimeStrings;

class SessionView {
public:
    SessionView(Session& session, ViewModePanel& panel, const RunTimeStrings& strings, QLabel& totals);

    void FillTree();
    // The first node, expanded and selected.
    void SelectFirstNode();
    // The list of the node's directory and its totals; none for no node.
    void ShowDirectory(const QModelIndex& node);
    // The list with the column of the volumes while the session is a chain.
    void ShowChainColumns();
    void ShowVolumeColumns();

private:
    void FillList(const TR3PakEntry& directory);
    // " | Staged: 3 …" while changes are staged.
    QString StagedCount() const;

    Session& session_;
    ViewModePanel& panel_;
    const RunTimeStrings& strings_;
    QLabel& totals_;
};

}  // namespace zendrel::ui
