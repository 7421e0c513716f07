/*
 * Shows a tree of folders with the build options, the start button and the progress bar, and
 * passes the button's click on as CreateClicked. It starts no build itself: others read the
 * selected folder and options and drive the bar, which stays hidden until then.
 */
#include "ui/CreationModePanel.h"

#include <QFileSystemModel>

#include "ui_CreationModePanel.h"

namespace zendrel::ui {

CreationModePanel::CreationModePanel(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CreationModePanel>()), folderModel_(new QFileSystemModel(this)) {
    ui_->setupUi(this);
    // Folders and drives only, so a file can't be selected.
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath("/");
    ui_->STV->setModel(folderModel_);
    // Column 0 holds the name; size, type and date are hidden.
    for (int column = 1; column < folderModel_->columnCount(); ++column) ui_->STV->hideColumn(column);
    ui_->prbCreate->hide();
    connect(ui_->Button1, &QPushButton::clicked, this, &CreationModePanel::CreateClicked);
}

// Defined here, where the generated Ui class is complete, as the unique_ptr needs to delete it.
CreationModePanel::~CreationModePanel() = default;

// A path the model can't find gives an invalid index, after which SelectedFolder answers an empty
// string.
void CreationModePanel::SelectFolder(const QString& path) { ui_->STV->setCurrentIndex(folderModel_->index(path)); }

QString CreationModePanel::SelectedFolder() const {
    const QModelIndex selected = ui_->STV->currentIndex();
    return selected.isValid() ? folderModel_->filePath(selected) : QString();
}

BuildOptions CreationModePanel::Options() const {
    BuildOptions options;
    options.NoCompression = ui_->cb_Szat->isChecked();
    options.NoComments = ui_->cb_Comment->isChecked();
    return options;
}

QProgressBar& CreationModePanel::Bar() const { return *ui_->prbCreate; }

}  // namespace zendrel::ui
