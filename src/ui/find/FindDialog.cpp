/*
 * Searches the names of a volume while the user types and lists the hits in a flat table. A text
 * change starts a short timer, whose end runs Search; that fills the name index if it is not
 * built, and hands the model the index and the positions found in it. The model keeps a pointer
 * into the dialog's index, so it has to be detached before the index is cleared. Making a row
 * current or activating it emits EntryChosen with the entry and its directory.
 */
#include "ui/find/FindDialog.h"

#include <QBrush>
#include <QEvent>
#include <QFileInfo>
#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/common/CutTextToolTips.h"
#include "ui/common/EntryColours.h"
#include "ui/common/NumberFormat.h"

namespace zendrel::ui {

// The found items: name, size and the volume that gives the entry (for one
// marked as deleted, the volume that deletes it), as many rows as were
// found; texts are made only for the rows the view shows.
class FoundModel : public QAbstractTableModel {
public:
    FoundModel(QObject* parent, std::function<QString(const TR3PakEntry&)> volumeOf)
        : QAbstractTableModel(parent), volumeOf_(std::move(volumeOf)) {}

    // Found holds positions in the index, which is borrowed and not owned. A null index with an
    // empty list clears the table; the reset tells the view to drop all it knew of the old rows.
    void Show(const NameIndex* index, std::vector<int> found) {
        beginResetModel();
        index_ = index;
        found_ = std::move(found);
        endResetModel();
    }
    // Null for any row outside the results, including the -1 of an invalid model index, so callers
    // need no check of their own.
    const NameIndex::Item* ItemAt(int row) const {
        if (index_ == nullptr || row < 0 || row >= static_cast<int>(found_.size())) return nullptr;
        return &index_->At(found_[static_cast<std::size_t>(row)]);
    }
    void SetHeaders(const QString& name, const QString& size, const QString& volume) {
        headers_[0] = name;
        headers_[1] = size;
        headers_[2] = volume;
        emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
    }

    // Rows exist only below the invalid root index; 0 for any valid parent keeps the tree view
    // flat.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(found_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        const NameIndex::Item* item = ItemAt(index.row());
        if (item == nullptr) return {};
        if (role == Qt::DisplayRole) {
            // The index stores directory names without their final "/", so it is put back for
            // display.
            if (index.column() == 0) return item->Entry->IsDirectory() ? item->Name + '/' : item->Name;
            if (index.column() == 2) return QFileInfo(volumeOf_(*item->Entry)).fileName();
            // The size cell of a directory stays blank. This test comes after the volume column,
            // which directories do fill.
            if (item->Entry->IsDirectory()) return {};
            return QString::fromStdString(FormatNumber(item->Entry->Size)) + " байт";
        }
        if (role == Qt::ForegroundRole && item->Entry->IsDeleted()) return QBrush(DeletedColour());
        if (role == Qt::TextAlignmentRole && index.column() == 1) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
        return headers_[section];
    }

private:
    static constexpr int kColumns = 3;
    std::function<QString(const TR3PakEntry&)> volumeOf_;
    const NameIndex* index_ = nullptr;
    std::vector<int> found_;
    QString headers_[kColumns];
};

namespace {

// Typing waits this long for the next key before it searches.
constexpr int kTypingPauseMs = 150;

}  // namespace

// The widgets get no texts here; the closing call of Retranslate sets them, as it does after a
// change of language.
FindDialog::FindDialog(QWidget* parent, std::function<void(NameIndex&)> build,
                       std::function<QString(const TR3PakEntry&)> volumeOf)
    : QDialog(parent), build_(std::move(build)) {
    setObjectName("dlgFind");
    label_ = new QLabel(this);
    query_ = new QLineEdit(this);
    query_->setObjectName("edtFind");
    query_->setClearButtonEnabled(true);
    label_->setBuddy(query_);
    model_ = new FoundModel(this, std::move(volumeOf));
    results_ = new QTreeView(this);
    results_->setObjectName("livFound");
    results_->setModel(model_);
    results_->setRootIsDecorated(false);
    results_->setUniformRowHeights(true);
    results_->setAllColumnsShowFocus(true);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->header()->setStretchLastSection(false);
    results_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    results_->header()->resizeSection(1, 110);
    results_->header()->resizeSection(2, 110);
    new CutTextToolTips(*results_);
    count_ = new QLabel(this);
    count_->setObjectName("lblFound");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Enter in the field searches; as the default button Close would take it.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(query_);
    layout->addWidget(results_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(620, 400);

    typing_.setSingleShot(true);
    typing_.setInterval(kTypingPauseMs);
    connect(&typing_, &QTimer::timeout, this, &FindDialog::Search);
    // Each change starts the 150 ms anew: keys typed 100 ms apart give one search, 150 ms after
    // the last of them.
    connect(query_, &QLineEdit::textChanged, this, [this] { typing_.start(); });
    // Enter searches at once and moves on to the first hit. Making that row current also reports
    // it through currentChanged.
    connect(query_, &QLineEdit::returnPressed, this, [this] {
        Search();
        if (model_->rowCount() > 0) {
            results_->setFocus();
            results_->setCurrentIndex(model_->index(0, 0));
        }
    });
    // The selection model is the one setModel created, so this must come after it. currentChanged
    // follows the arrow keys and clicks; activated reports a row again that is already current.
    connect(results_->selectionModel(), &QItemSelectionModel::currentChanged, this, &FindDialog::ShowChosen);
    connect(results_, &QTreeView::activated, this, &FindDialog::ShowChosen);
    Retranslate();
}

void FindDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(event);
}

void FindDialog::Retranslate() {
    setWindowTitle(tr("Find"));
    label_->setText(tr("Name or pattern:"));
    query_->setPlaceholderText(tr("part of a name, or a pattern: *.dds, tex?_*"));
    model_->SetHeaders(tr("Name"), tr("Size"), tr("Volume"));
    // The count is text made earlier, so it has to be worded again in the new language; without a
    // query or a built index there is none to redo.
    if (!query_->text().isEmpty() && index_.IsBuilt()) ShowCount();
}

// Counts the model's rows, so it has to run after the model was given its results.
void FindDialog::ShowCount() {
    const int found = model_->rowCount();
    count_->setText(found > 0
                        ? tr("Found: %1").arg(QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(found))))
                        : tr("Nothing found"));
}

// The order matters: the timer stops so that no old search runs, and the model lets go of the
// index before its items are cleared. A visible dialog with a text then searches again through the
// timer, so several calls in a row cost one search; a hidden one stays empty.
void FindDialog::Invalidate() {
    typing_.stop();
    model_->Show(nullptr, {});
    index_.Clear();
    count_->clear();
    if (isVisible() && !query_->text().isEmpty()) typing_.start();
}

void FindDialog::Restart() {
    // Clearing first lets Invalidate see an empty query and start no search; its stop also ends
    // the timer that this change of text may have started.
    query_->clear();
    Invalidate();
    if (isVisible()) FocusQuery();
}

void FindDialog::FocusQuery() {
    query_->setFocus();
    // With the old text selected, the next key replaces it.
    query_->selectAll();
}

void FindDialog::Search() {
    // When Enter or a caller gets here first, the pending timer would otherwise run the same
    // search again.
    typing_.stop();
    const QString query = query_->text();
    if (query.isEmpty()) {
        model_->Show(nullptr, {});
        count_->clear();
        return;
    }
    // The names are read at the first search that needs them and kept for later ones until
    // Invalidate clears them.
    if (!index_.IsBuilt()) build_(index_);
    model_->Show(&index_, index_.Find(query));
    ShowCount();
}

void FindDialog::ShowChosen(const QModelIndex& index) {
    // An invalid index gives no item and so no signal. The entries passed on are plain pointers
    // into the volume's tree, valid only as long as that tree is.
    if (const NameIndex::Item* item = model_->ItemAt(index.row())) emit EntryChosen(item->Entry, item->Parent);
}

}  // namespace zendrel::ui
