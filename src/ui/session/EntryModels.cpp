/*
 * Turns the entry tree into what Qt views can show: the directories as a tree, and the children of
 * one directory as sortable rows. Fill runs inside a model reset, decodes and shortens the names,
 * and stores the texts beside pointers to the entries. When a view asks for data, the staged
 * changes are asked first, so their look overrides the usual one. The entries are not owned, so
 * Clear or Fill has to run before the tree behind them is freed. Sorting moves the stored rows
 * themselves and keeps persistent indexes on the same entries.
 */
#include "ui/session/EntryModels.h"

#include <QApplication>
#include <QBrush>
#include <QCollator>
#include <QStyle>
#include <algorithm>
#include <numeric>

#include "platform/FileTime.h"
#include "ui/common/EntryColours.h"
#include "ui/common/NumberFormat.h"
#if ZENDREL_STAGING
#include "ui/staging/StagedLook.h"
#include "ui/staging/StagedTree.h"
#endif
#include "volume/AttributeLetters.h"
#include "volume/EntryWalk.h"

namespace zendrel::ui {

namespace {

// What staged changes show of Entry in Role; nothing where none are staged.
QVariant StagedData([[maybe_unused]] const StagedTree* staged, [[maybe_unused]] const TR3PakEntry& entry,
                    [[maybe_unused]] int role, [[maybe_unused]] bool first, [[maybe_unused]] const QString& caption) {
#if ZENDREL_STAGING
    // Null both without staged changes and for an entry they say nothing about; the invalid
    // QVariant returned then tells data to go on with its usual look.
    if (const StagedTree::Staged* of = staged != nullptr ? staged->Of(entry) : nullptr) {
        return StagedLook::Data(*of, role, first, caption);
    }
#endif
    return {};
}

QString Decode(const std::string& bytes, const CodePage& codes) {
    return QString::fromStdString(codes.ToUtf8Lossy(bytes));
}

// A deleted entry shows a blank time, whatever time it still stores.
QString Time(const TR3PakEntry& entry, FILETIME time) {
    return entry.IsDeleted() ? QString() : QString::fromStdString(FormatFileTime(time));
}

}  // namespace

std::string EntryCaption(const std::string& name, const std::string* parentName, bool isDirectory) {
    std::string caption = name;
    // The slash goes before the prefix is compared: "textures/ui/" becomes "textures/ui", and the
    // 9 characters of "textures/" then leave "ui". A directory named exactly like its parent
    // becomes "textures", no longer matches "textures/", and so keeps a caption instead of ending
    // up empty.
    if (isDirectory && !caption.empty() && caption.back() == '/') caption.pop_back();
    // An empty parent name matches and removes nothing; a name that does not start with the
    // parent's stays whole.
    if (parentName != nullptr && caption.compare(0, parentName->size(), *parentName) == 0) {
        caption.erase(0, parentName->size());
    }
    return caption;
}

DirectoryTreeModel::DirectoryTreeModel(QObject* parent) : QAbstractItemModel(parent) {
    folderIcon_.addPixmap(QApplication::style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    // Views ask for the Selected pixmap on a selected item, so the folder there looks open without
    // any code in data.
    folderIcon_.addPixmap(QApplication::style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
}

// Numbers the directories depth first: a node's position in nodes_ is its id, which the model
// indexes carry as internalId. A parent gets its id before its children are queued, so Parent
// refers to a node that already exists.
void DirectoryTreeModel::Fill(const TR3PakEntry& root, const RunTimeStrings& strings, const CodePage& codes) {
    beginResetModel();
    nodes_.clear();
    topLevel_.clear();
    if (root.IsDirectory()) {
        // Pending (entry, parent node) pairs, so any depth is safe.
        std::vector<std::pair<const TR3PakEntry*, int>> pending{{&root, -1}};
        while (!pending.empty()) {
            // A copy, not a reference, since pop_back destroys the element on the next line.
            const auto [entry, parent] = pending.back();
            pending.pop_back();
            Node node{entry, parent, 0, {}, {}};
            if (entry->Name.empty()) {
                node.Caption = parent < 0 ? strings.sRoot : strings.sUnnamed;
            } else {
                const std::string* parentName =
                    parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(parent)].Entry->Name;
                node.Caption = Decode(EntryCaption(entry->Name, parentName, true), codes);
            }
            const int id = static_cast<int>(nodes_.size());
            // This may refer into an element of nodes_, which push_back below can reallocate, so
            // siblings must be used up before the node is added.
            std::vector<int>& siblings = parent < 0 ? topLevel_ : nodes_[static_cast<std::size_t>(parent)].Children;
            // Taken before the id is appended, so the first child gets row 0.
            node.Row = static_cast<int>(siblings.size());
            siblings.push_back(id);
            nodes_.push_back(std::move(node));
            // Backwards because pending is a stack: children A, B, C are pushed as C, B, A, so A
            // is popped first and gets row 0, which keeps the directory's order.
            for (std::int32_t i = entry->Count() - 1; i >= 0; --i) {
                const TR3PakEntry& child = entry->Items(i);
                if (child.IsDirectory()) pending.emplace_back(&child, id);
            }
        }
    }
    endResetModel();
}

void DirectoryTreeModel::Clear() {
    beginResetModel();
    nodes_.clear();
    topLevel_.clear();
    endResetModel();
}

// Trusts internalId to be a position in nodes_, which holds only for indexes made since the last
// Fill or Clear; the reset tells views to drop older ones.
const TR3PakEntry* DirectoryTreeModel::EntryAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    return nodes_[static_cast<std::size_t>(index.internalId())].Entry;
}

// Looks through the nodes one by one, so the cost grows with the number of directories. Files have
// no node and give an invalid index.
QModelIndex DirectoryTreeModel::IndexOf(const TR3PakEntry* entry) const {
    for (std::size_t id = 0; id < nodes_.size(); ++id) {
        if (nodes_[id].Entry == entry) return createIndex(nodes_[id].Row, 0, static_cast<quintptr>(id));
    }
    return {};
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const std::vector<int>& siblings =
        parent.isValid() ? nodes_[static_cast<std::size_t>(parent.internalId())].Children : topLevel_;
    if (column != 0 || row < 0 || row >= static_cast<int>(siblings.size())) return {};
    // The id, not the row, identifies the node: rows repeat under different parents.
    return createIndex(row, 0, static_cast<quintptr>(siblings[static_cast<std::size_t>(row)]));
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int parent = nodes_[static_cast<std::size_t>(child.internalId())].Parent;
    if (parent < 0) return {};
    // The index needs the parent's own row among its siblings, so that it equals the one index()
    // makes for the same node.
    return createIndex(nodes_[static_cast<std::size_t>(parent)].Row, 0, static_cast<quintptr>(parent));
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt expects of tree models.
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return static_cast<int>(topLevel_.size());
    return static_cast<int>(nodes_[static_cast<std::size_t>(parent.internalId())].Children.size());
}

int DirectoryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node& node = nodes_[static_cast<std::size_t>(index.internalId())];
    if (const QVariant look = StagedData(staged_, *node.Entry, role, true, node.Caption); look.isValid()) return look;
    if (role == Qt::DisplayRole) return node.Caption;
    if (role == Qt::DecorationRole) return folderIcon_;
    return {};
}

EntryListModel::EntryListModel(QObject* parent) : QAbstractTableModel(parent) {
    folderIcon_ = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    fileIcon_ = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// Step runs before endResetModel, while rows_ holds only the rows made so far.
void EntryListModel::Fill(const TR3PakEntry& directory, const RunTimeStrings& strings, const CodePage& codes,
                          const std::function<void()>& step) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(directory.Count()));
    for (std::int32_t i = 0; i < directory.Count(); ++i) {
        const TR3PakEntry& child = directory.Items(i);
        // Position keeps the place in the directory, so that the original order can be found again
        // after any number of sorts.
        Row row{&child, {}, {}, Decode(child.Comment, codes), child.Size, i};
        row.Caption = child.Name.empty()
                          ? strings.sUnnamed
                          : Decode(EntryCaption(child.Name, &directory.Name, child.IsDirectory()), codes);
        if (child.IsDirectory()) {
            // A directory shows and sorts by its number of files, a file by its bytes. The two
            // units are never compared, since sorting keeps directories and files apart.
            row.SizeValue = static_cast<std::uint64_t>(CountEntries(child).Files);
            row.Size = QString::fromStdString(FormatNumber(row.SizeValue)) + " файла(ов)";
        } else {
            row.Size = QString::fromStdString(FormatNumber(child.Size)) + " байт";
        }
        rows_.push_back(std::move(row));
        if (step) step();
    }
    // A fresh fill is in directory order, so an order asked for earlier is applied again. No
    // persistent indexes need moving here, because the reset invalidates them.
    if (sortColumn_ >= 0) Reorder(SortedOrder());
    endResetModel();
}

void EntryListModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

const TR3PakEntry* EntryListModel::EntryAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)].Entry;
}

int EntryListModel::RowOf(const TR3PakEntry* entry) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].Entry == entry) return static_cast<int>(row);
    }
    return -1;
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a cell; only the invalid root index has any.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const TR3PakEntry& entry = *row.Entry;
    if (const QVariant look = StagedData(staged_, entry, role, index.column() == 0, row.Caption); look.isValid()) {
        return look;
    }
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0: return row.Caption;
                case 1: return row.Size;
                case 2: return QString::fromStdString(AttributeLetters(entry.Attributes));
                case 3: return Time(entry, entry.CreationTime);
                case 4: return Time(entry, entry.LastWriteTime);
                case 5: return Time(entry, entry.LastAccessTime);
                // Reached by column 6, the comment.
                default: return row.Comment;
            }
        case Qt::DecorationRole:
            if (index.column() != 0) return {};
            return entry.IsDirectory() ? folderIcon_ : fileIcon_;
        case Qt::TextAlignmentRole:
            if (index.column() == 1) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case Qt::ForegroundRole:
            // Deleted wins over compressed.
            if (entry.IsDeleted()) return QBrush(DeletedColour());
            if (entry.IsCompressed()) return QBrush(CompressedColour());
            return {};
        default: return {};
    }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    if (role == Qt::TextAlignmentRole && section == 1) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void EntryListModel::sort(int column, Qt::SortOrder order) {
    // A column beyond its own (a proxy's) keeps the directory's order.
    sortColumn_ = column < kColumns ? column : -1;
    sortOrder_ = order;
    // Must come before any row moves, so that views and proxies can save their state against the
    // old order.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> sorted = SortedOrder();
    // The inverse of sorted: with sorted {2, 0, 1}, old row 2 goes to row 0, so newRow is {1, 2,
    // 0}.
    std::vector<int> newRow(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) newRow[static_cast<std::size_t>(sorted[k])] = static_cast<int>(k);
    Reorder(sorted);
    // These indexes still carry the old row numbers, which is what newRow is looked up by.
    QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& index : from) {
        to << index.sibling(newRow[static_cast<std::size_t>(index.row())], index.column());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<int> EntryListModel::SortedOrder() const {
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // Brings back the directory's order, whatever sort rows_ is in now. Positions are unique, so a
    // plain sort is enough; the stable sort below builds on this order for ties.
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return rows_[static_cast<std::size_t>(a)].Position < rows_[static_cast<std::size_t>(b)].Position;
    });
    if (sortColumn_ < 0) return order;
    // Texts compare by sort keys made once, not by the collator at each comparison.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers: "file2" goes before "file10".
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> keys;
    // Keys are indexed by the row's current place in rows_, the same number that order holds, so
    // they stay right while order is being sorted.
    if (sortColumn_ == 0 || sortColumn_ == 6) {
        keys.reserve(rows_.size());
        for (const Row& row : rows_) keys.push_back(collator.sortKey(sortColumn_ == 0 ? row.Caption : row.Comment));
    }
    const auto time = [this](const TR3PakEntry& entry) -> FILETIME {
        // Counts as 0 to agree with the blank cell shown for a deleted entry.
        if (entry.IsDeleted()) return 0;
        return sortColumn_ == 3 ? entry.CreationTime : sortColumn_ == 4 ? entry.LastWriteTime : entry.LastAccessTime;
    };
    // Negative, zero or positive as row A goes before, with or after row B
    // in the column's ascending order.
    const auto compare = [&](int a, int b) -> int {
        const Row& first = rows_[static_cast<std::size_t>(a)];
        const Row& second = rows_[static_cast<std::size_t>(b)];
        switch (sortColumn_) {
            case 0:
            case 6: return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
            case 1: return first.SizeValue < second.SizeValue ? -1 : first.SizeValue > second.SizeValue ? 1 : 0;
            case 2:
                // Sorts by the letters the user sees, not by the attribute bits.
                return AttributeLetters(first.Entry->Attributes).compare(AttributeLetters(second.Entry->Attributes));
            default: {
                const FILETIME x = time(*first.Entry);
                const FILETIME y = time(*second.Entry);
                return x < y ? -1 : x > y ? 1 : 0;
            }
        }
    };
    // Directories stay above files either way; equal rows keep the directory's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool aIsDirectory = rows_[static_cast<std::size_t>(a)].Entry->IsDirectory();
        // Decided before the sort direction is looked at, so a descending sort does not put files
        // on top.
        if (aIsDirectory != rows_[static_cast<std::size_t>(b)].Entry->IsDirectory()) return aIsDirectory;
        // Descending swaps the arguments instead of negating the result. Equal rows then give
        // false both ways, which the sort requires and which leaves them in directory order.
        return sortOrder_ == Qt::AscendingOrder ? compare(a, b) < 0 : compare(b, a) < 0;
    });
    return order;
}

void EntryListModel::Reorder(const std::vector<int>& order) {
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    // Moves each row out, so order must name every row exactly once; a repeated number would give
    // an emptied row.
    for (const int row : order) sorted.push_back(std::move(rows_[static_cast<std::size_t>(row)]));
    rows_ = std::move(sorted);
}

bool EntryListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // Only horizontal display texts can be set; any other request changes nothing and returns
    // false.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace zendrel::ui
