/*
 * Puts a volume column beside the entry list's columns without holding rows of its own. Rows and
 * the other columns are read from the entry list, row for row, and its signals are passed on so
 * that resets, sorting and changes reach this model's views. The last column looks up the entry's
 * volume in the chain given by SetChain.
 */
#include "ui/session/ChainListModel.h"

#include <QFileInfo>
#include <QHeaderView>
#include <vector>

namespace zendrel::ui {

ChainListModel::ChainListModel(EntryListModel& entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(entries) {
    // The begin and end calls must bracket the entry list's own reset, because rowCount reads
    // straight from it.
    connect(&entries_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&entries_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Passed on unchanged, since shared columns have the same section numbers in both models.
    connect(&entries_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(&entries_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { EntriesLayoutAboutToChange(); });
    connect(&entries_, &QAbstractItemModel::layoutChanged, this, [this] { EntriesLayoutChanged(); });
    connect(&entries_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Widened to the volume column, whose text colour is taken from the entry list.
                emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), kVolumeColumn));
            });
}

void ChainListModel::EntriesLayoutAboutToChange() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    moving_ = persistentIndexList();
    movingRows_.clear();
    // The entry list's sort moves these indexes along with their entries, which tells where each
    // row went. Column 0 will do, as only the row is read back.
    for (const QModelIndex& moving : moving_) movingRows_ << QPersistentModelIndex(entries_.index(moving.row(), 0));
}

void ChainListModel::EntriesLayoutChanged() {
    QModelIndexList moved;
    // An index at row 3, column 2 whose entry moved to row 0 becomes row 0, column 2. Both lists
    // must keep the same order.
    for (qsizetype i = 0; i < moving_.size(); ++i) moved << index(movingRows_[i].row(), moving_[i].column());
    changePersistentIndexList(moving_, moved);
    moving_.clear();
    movingRows_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The chain is kept as a pointer and not owned, so it must stay alive until another one or null is
// set.
void ChainListModel::SetChain(const VolumeChain* chain, VolumeOfEntry volumeOf) {
    beginResetModel();
    chain_ = chain;
    volumeOf_ = std::move(volumeOf);
    endResetModel();
}

int ChainListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : entries_.rowCount(); }

int ChainListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kVolumeColumn + 1; }

QVariant ChainListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.column() < kVolumeColumn) return entries_.data(entries_.index(index.row(), index.column()), role);
    const TR3PakEntry* entry = entries_.EntryAt(index.row());
    if (entry == nullptr || chain_ == nullptr) return {};
    // A lookup given to SetChain takes precedence over the chain's own.
    const std::optional<std::size_t> volume = volumeOf_ ? volumeOf_(*entry) : chain_->VolumeOf(*entry);
    if (!volume) return {};
    const QString path = QString::fromStdString(chain_->PathOf(*volume));
    switch (role) {
        case Qt::DisplayRole: return QFileInfo(path).fileName();
        case Qt::ToolTipRole: return path;
        // Takes the colour of column 0, so the volume name matches its row.
        case Qt::ForegroundRole: return entries_.data(entries_.index(index.row(), 0), role);
        default: return {};
    }
}

QVariant ChainListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == kVolumeColumn) {
        return role == Qt::DisplayRole ? QVariant(volumeHeader_) : QVariant();
    }
    return entries_.headerData(section, orientation, role);
}

bool ChainListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != kVolumeColumn) {
        return entries_.setHeaderData(section, orientation, value, role);
    }
    volumeHeader_ = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ShowListModel(QTreeView& view, QAbstractItemModel& model) {
    if (view.model() == &model) return;
    QHeaderView& header = *view.header();
    std::vector<int> widths;
    for (int column = 0; column < header.count(); ++column) widths.push_back(header.sectionSize(column));
    // Fetched before setModel, which gives the view a new selection model.
    QItemSelectionModel* old = view.selectionModel();
    view.setModel(&model);
    // The view does not delete a selection model it made itself.
    delete old;
    // The models differ by one column: going back to the entry list drops the last width, and
    // going to the chain list leaves the new column at the header's own width.
    for (int column = 0; column < static_cast<int>(widths.size()) && column < header.count(); ++column) {
        header.resizeSection(column, widths[static_cast<std::size_t>(column)]);
    }
}

}  // namespace zendrel::ui
