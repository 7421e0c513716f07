// Qt models over the reader's entry tree: the directories as a tree, and the
// entries of one directory as the rows of a list. Items point into the tree.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

#include "platform/CodePage.h"
#include "ui/common/RunTimeStrings.h"
#include "volume/R3PakCls.h"

namespace zendrel::ui {

class StagedTree;

class DirectoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DirectoryTreeModel(QObject* parent = nullptr);

    // A node for Root if it is a directory, and below it every directory of
    // the tree, captioned with the strings of the moment.
    void Fill(const TR3PakEntry& root, const RunTimeStrings& strings, const CodePage& codes);
    void Clear();

    const TR3PakEntry* EntryAt(const QModelIndex& index) const;
    // The entries of Staged, when it is what is filled, show what is staged of them.
    void SetStaged(const StagedTree* staged) { staged_ = staged; }
    // The first node that carries Entry, or an invalid index.
    QModelIndex IndexOf(const TR3PakEntry* entry) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Node {
        const TR3PakEntry* Entry;
        int Parent;  // -1 for the top level
        int Row;
        std::vector<int> Children;
        QString Caption;
    };
    std::vector<Node> nodes_;
    std::vector<int> topLevel_;
    QIcon folderIcon_;
    const StagedTree* staged_ = nullptr;
};

// Columns: name, size, attributes, created, modified, accessed, comment.
class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 7;
    explicit EntryListModel(QObject* parent = nullptr);

    // Rows for the children of Directory; Step is called after each row.
    void Fill(const TR3PakEntry& directory, const RunTimeStrings& strings, const CodePage& codes,
              const std::function<void()>& step);
    void Clear();
    const TR3PakEntry* EntryAt(int row) const;
    void SetStaged(const StagedTree* staged) { staged_ = staged; }
    // The row that shows Entry, or -1.
    int RowOf(const TR3PakEntry* entry) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    // Rows in the order of a column, directories before files, as a click on
    // its header asks; until then, and for a column of -1, in the
    // directory's order. Later fills keep the order asked for.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Row {
        const TR3PakEntry* Entry;
        QString Caption;
        QString Size;
        QString Comment;
        std::uint64_t SizeValue;  // a directory's file count, a file's size
        std::int32_t Position;    // in the directory
    };
    // The permutation that puts the rows in the asked order: element k is
    // the current row that goes to row k.
    std::vector<int> SortedOrder() const;
    void Reorder(const std::vector<int>& order);

    std::vector<Row> rows_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString headers_[kColumns];
    QIcon folderIcon_;
    QIcon fileIcon_;
    const StagedTree* staged_ = nullptr;
};

// The caption of an entry below a directory: its name without a final "/"
// and without the parent's name where that is a prefix of it.
//   "textures/ui/" below "textures/" -> "ui"
std::string EntryCaption(const std::string& name, const std::string* parentName, bool isDirectory);

}  // namespace zendrel::ui
