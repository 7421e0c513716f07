// The list of a directory of a chain's merged tree: the columns of the entry
// list and one more that names the volume giving each entry. Shown only while
// a base is open with its patches.
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>
#include <functional>
#include <optional>

#include "ui/session/EntryModels.h"
#include "volume/VolumeChain.h"

namespace zendrel::ui {

class ChainListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kVolumeColumn = EntryListModel::kColumns;

    // Follows Entries: its rows, its resets, its sorting and its headers.
    explicit ChainListModel(EntryListModel& entries, QObject* parent = nullptr);

    // Which volume of a chain gives an entry; none for an entry no volume gives.
    using VolumeOfEntry = std::function<std::optional<std::size_t>(const TR3PakEntry& entry)>;
    // The chain whose volumes the last column names, as VolumeOf tells; none leaves it empty.
    void SetChain(const VolumeChain* chain, VolumeOfEntry volumeOf = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The entry list's sections go to it.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    void EntriesLayoutAboutToChange();
    void EntriesLayoutChanged();

    EntryListModel& entries_;
    // While the entry list sorts: this model's persistent indexes, and where
    // their rows stand in the entry list, followed through its sort.
    QModelIndexList moving_;
    QList<QPersistentModelIndex> movingRows_;
    const VolumeChain* chain_ = nullptr;
    VolumeOfEntry volumeOf_;
    QString volumeHeader_;
};

// Shows Model in View, keeping the widths the view's columns have.
void ShowListModel(QTreeView& view, QAbstractItemModel& model);

}  // namespace zendrel::ui
