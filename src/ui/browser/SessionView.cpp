/*
 * Carries the session's models into the view panel. The tree is filled first, then its first node
 * is selected, and showing a node's directory refills the list and the totals text. The same
 * progress bar and list serve each fill, so they are put back into their resting state afterwards,
 * also when filling throws. For a chain of volumes the list can switch to another model with one
 * more column.
 */
#include "ui/browser/SessionView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "ui/browser/ViewModePanel.h"
#include "ui/common/NumberFormat.h"
#include "ui/common/RunTimeStrings.h"
#include "ui/session/Session.h"
#include "volume/EntryWalk.h"

namespace zendrel::ui {

namespace {

// Directories with fewer entries than this are listed without touching the progress bar.
constexpr int kListProgressThreshold = 1000;

}  // namespace

SessionView::SessionView(Session& session, ViewModePanel& panel, const RunTimeStrings& strings, QLabel& totals)
    : session_(session), panel_(panel), strings_(strings), totals_(totals) {}

void SessionView::FillTree() { session_.TreeModel().Fill(session_.Root(), strings_, session_.Codes()); }

void SessionView::SelectFirstNode() {
    const QModelIndex first = session_.TreeModel().index(0, 0);
    if (!first.isValid()) return;
    panel_.Tree().expandRecursively(first);
    // Making the node current also sends the panel's DirectoryChanged, if it was not current
    // before.
    panel_.Tree().setCurrentIndex(first);
}

void SessionView::ShowDirectory(const QModelIndex& node) {
    // Cleared before the node is examined, so no rows of the previous directory remain when there
    // is no entry.
    session_.ListModel().Clear();
    const TR3PakEntry* entry = session_.TreeModel().EntryAt(node);
    if (entry == nullptr) {
        totals_.clear();
        return;
    }
    const EntryTotals totals = CountEntries(*entry);
    // CountEntries includes the directory itself, which the minus one takes out again.
    totals_.setText(strings_.sDirectories +
                    QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Directories - 1))) + " | " +
                    strings_.sFiles + QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Files))) +
                    " | " + strings_.sBytes + QString::fromStdString(FormatNumber(totals.Bytes)) + StagedCount());
    FillList(*entry);
}

QString SessionView::StagedCount() const {
#if ZENDREL_STAGING
    // Checked first, because the changes are dereferenced below; the empty text lets the caller
    // append the result without a test.
    if (!session_.Staged()) return {};
    const std::size_t count = session_.Changes()->Changes().size();
    return " | " + QCoreApplication::translate("zendrel::ui::SessionView", "Staged: %1 (Ctrl+Z undoes the last)")
                       .arg(QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(count))));
#else
    return {};
#endif
}

void SessionView::FillList(const TR3PakEntry& directory) {
    QProgressBar& bar = panel_.Bar();
    QTreeView& list = panel_.List();
    const int count = directory.Count();
    const bool showProgress = count >= kListProgressThreshold;
    if (showProgress) {
        bar.setValue(0);
        bar.setMaximum(count);
    }
    // The list does not repaint while its rows are being added; both ways out below must switch
    // updates on again, or it would stay frozen.
    list.setUpdatesEnabled(false);
    std::function<void()> step;
    if (showProgress) {
        // The bar counts every row; repainting it for each would cost more than the rows.
        const int repaintEvery = std::max(1, count / 50);
        step = [&bar, repaintEvery] {
            bar.setValue(bar.value() + 1);
            if (bar.value() % repaintEvery == 0) bar.repaint();
        };
    }
    try {
        session_.ListModel().Fill(directory, strings_, session_.Codes(), step);
    } catch (...) {
        // The error goes on to the caller, but the view has to be usable again by then.
        list.setUpdatesEnabled(true);
        if (showProgress) bar.setValue(0);
        throw;
    }
    list.setUpdatesEnabled(true);
    if (showProgress) bar.setValue(0);
}

void SessionView::ShowChainColumns() {
    if (!session_.Patched()) return;
    ShowListModel(panel_.List(), session_.ChainModel());
    // Beside the name rather than beyond the wide comment column.
    panel_.List().header()->moveSection(ChainListModel::kVolumeColumn, 1);
}

void SessionView::ShowVolumeColumns() { ShowListModel(panel_.List(), session_.ListModel()); }

}  // namespace zendrel::ui
