/*
 * Wires the form of the view mode: buttons and views become signals of the panel, and accessors
 * hand out the tree, the list and the bar for others to fill. The models come from outside and are
 * attached in the constructor. Sorting goes from the header straight to the list model, and a
 * change of its captions leads to wider columns. Around a job the controls are disabled and
 * enabled again, with the focus returned to one of the two views.
 */
#include "ui/browser/ViewModePanel.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QProgressBar>
#include <algorithm>

#include "ui/common/CutTextToolTips.h"
#include "ui/session/EntryModels.h"
#include "ui/browser/SidewaysTree.h"
#include "ui_ViewModePanel.h"

namespace zendrel::ui {

ViewModePanel::ViewModePanel(DirectoryTreeModel& treeModel, EntryListModel& listModel, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ViewModePanel>()) {
    ui_->setupUi(this);
    connect(ui_->btnFileName, &QPushButton::clicked, this, &ViewModePanel::FileNameClicked);
    connect(ui_->btnRootPath, &QPushButton::clicked, this, &ViewModePanel::RootPathClicked);
    connect(ui_->btnExtractAll, &QPushButton::clicked, this, &ViewModePanel::ExtractAllClicked);
    connect(ui_->btnExtractDir, &QPushButton::clicked, this, &ViewModePanel::ExtractDirClicked);
    connect(ui_->btnExtractSel, &QPushButton::clicked, this, &ViewModePanel::ExtractSelClicked);

    QTreeView* tree = ui_->trvFileView;
    tree->setModel(&treeModel);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &ViewModePanel::DirectoryChanged);
    LetTreeScrollSideways(*tree);
    new CutTextToolTips(*tree);

    QTreeView* list = ui_->livFileView;
    list->setModel(&listModel);
    // The directory's order until a header is clicked; then that column's.
    QHeaderView* header = list->header();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [header] { header->setSortIndicatorShown(true); });
    // Connected by hand because setSortingEnabled would sort at once and lose the directory's own
    // order.
    connect(header, &QHeaderView::sortIndicatorChanged, &listModel, &EntryListModel::sort);
    // One width for each column in the model's order; a column added to the model without a width
    // here would get 0.
    const int widths[EntryListModel::kColumns] = {250, 100, 60, 150, 150, 150, 500};
    for (int column = 0; column < EntryListModel::kColumns; ++column) header->resizeSection(column, widths[column]);
    // New captions, as after a change of language, may need more room, so the widths are checked
    // again each time the model announces them.
    connect(&listModel, &QAbstractItemModel::headerDataChanged, this, &ViewModePanel::WidenColumnsToText);
    connect(list, &QTreeView::doubleClicked, this, &ViewModePanel::ListDoubleClicked);
    new CutTextToolTips(*list);

    ui_->splFileView->setSizes({225, 392});
}

// Defined here because the unique_ptr needs the complete Ui::ViewModePanel to delete it, and the
// header it comes from is included in this file.
ViewModePanel::~ViewModePanel() = default;

// The widths above are for a smaller font than most desktops have: a column
// is widened to its caption, with room for the sort mark, and the time
// columns to a time, so that none starts cut. Wider ones stay.
void ViewModePanel::WidenColumnsToText() {
    QTreeView& list = *ui_->livFileView;
    QHeaderView& header = *list.header();
    const QStyle& style = *list.style();
    const int markRoom = style.pixelMetric(QStyle::PM_HeaderMarkSize) + style.pixelMetric(QStyle::PM_HeaderMargin);
    // The space a cell keeps free on both sides of its text, which the bare text width lacks.
    const int cellMargins = 2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 2;
    // The sample has the shape of a full time with milliseconds, so its width in the current font
    // stands for that of a real one.
    const int time = list.fontMetrics().horizontalAdvance("0000-00-00 00:00:00,000") + cellMargins;
    for (int column = 0; column < EntryListModel::kColumns; ++column) {
        int wanted = header.sectionSizeHint(column) + markRoom;
        // Columns 3 to 5 hold the times; if the model's columns are reordered, these numbers must
        // follow.
        if (column >= 3 && column <= 5) wanted = std::max(wanted, time);
        // Widths only grow here: if a time needs 170, a column of 150 is set to 170, while one of
        // 250 keeps its width.
        if (header.sectionSize(column) < wanted) header.resizeSection(column, wanted);
    }
}

QTreeView& ViewModePanel::Tree() const { return *ui_->trvFileView; }
QTreeView& ViewModePanel::List() const { return *ui_->livFileView; }
QProgressBar& ViewModePanel::Bar() const { return *ui_->prbExtract; }
QString ViewModePanel::FileName() const { return ui_->edtFileName->text(); }
// Paths as the system writes them, whatever the dialog or the drop gave.
void ViewModePanel::SetFileName(const QString& path) { ui_->edtFileName->setText(QDir::toNativeSeparators(path)); }
QString ViewModePanel::RootPath() const { return ui_->edtRootPath->text(); }
void ViewModePanel::SetRootPath(const QString& path) { ui_->edtRootPath->setText(QDir::toNativeSeparators(path)); }

void ViewModePanel::EnableControls(bool enabled) {
    // A disabled focused view hands the focus on for good, and the keys of
    // the list and the tree would reach neither once it is enabled again.
    if (!enabled) treeHadFocus_ = ui_->trvFileView->hasFocus();
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->btnFileName, ui_->trvFileView, ui_->livFileView,
                                                            ui_->edtRootPath, ui_->btnRootPath, ui_->btnExtractAll,
                                                            ui_->btnExtractDir, ui_->btnExtractSel}) {
        control->setEnabled(enabled);
    }
    // Comes after the loop because a disabled widget cannot take the focus. The list gets it
    // unless the tree had it, even if the focus was on a button or the root path.
    if (enabled) (treeHadFocus_ ? ui_->trvFileView : ui_->livFileView)->setFocus();
}

// The value returns to 0 at the start and at the end of a job, so nothing of the last run remains;
// the percentage is visible only during one.
void ViewModePanel::ShowJobProgress(bool running) {
    QProgressBar& bar = *ui_->prbExtract;
    bar.setTextVisible(running);
    bar.setFormat("%p%");
    bar.setValue(0);
}

// A call with false needs a later one with true, or both views stop repainting.
void ViewModePanel::SetViewsUpdating(bool updating) {
    ui_->trvFileView->setUpdatesEnabled(updating);
    ui_->livFileView->setUpdatesEnabled(updating);
}

QModelIndexList ViewModePanel::SelectedRows() const {
    QModelIndexList rows = ui_->livFileView->selectionModel()->selectedRows();
    // selectedRows gives no guaranteed order, so the rows are sorted from top to bottom for the
    // caller.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

void ViewModePanel::changeEvent(QEvent* event) {
    // Sets the form's own texts again in the new language; the event still goes on to QWidget.
    if (event->type() == QEvent::LanguageChange) ui_->retranslateUi(this);
    QWidget::changeEvent(event);
}

}  // namespace zendrel::ui
