/*
 * Ties the form to a file system model that feeds the folder tree, and reads the build's settings
 * straight from the widgets when asked. The panel keeps no copy of them and starts no build: a
 * click on the button is only passed on as CreateClicked.
 */
#include "ui/creation/CreationModePanel.h"

#include <QEvent>
#include <QFileSystemModel>

#include "ui_CreationModePanel.h"

namespace zendrel::ui {

CreationModePanel::CreationModePanel(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CreationModePanel>()), folderModel_(new QFileSystemModel(this)) {
    // Creates the form's widgets, so it comes before any use of them.
    ui_->setupUi(this);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The model reads directories only once a root path is set.
    folderModel_->setRootPath("/");
    ui_->trvFolders->setModel(folderModel_);
    // Column 0 holds the name; size, type and date are hidden.
    for (int column = 1; column < folderModel_->columnCount(); ++column) ui_->trvFolders->hideColumn(column);
    ui_->prbCreate->hide();
    connect(ui_->btnCreate, &QPushButton::clicked, this, &CreationModePanel::CreateClicked);
}

// Defined here, where Ui::CreationModePanel is a complete type, as unique_ptr needs to delete it.
CreationModePanel::~CreationModePanel() = default;

void CreationModePanel::SelectFolder(const QString& path) {
    // A path the model cannot find gives an invalid index, which leaves no folder current, and
    // SelectedFolder then returns an empty text.
    ui_->trvFolders->setCurrentIndex(folderModel_->index(path));
}

QString CreationModePanel::SelectedFolder() const {
    const QModelIndex selected = ui_->trvFolders->currentIndex();
    return selected.isValid() ? folderModel_->filePath(selected) : QString();
}

BuildOptions CreationModePanel::Options() const {
    BuildOptions options;
    options.NoCompression = ui_->cbNoCompression->isChecked();
    options.NoComments = ui_->cbNoComments->isChecked();
    return options;
}

CodePageBox& CreationModePanel::CodePages() const { return *ui_->cbCreateCodePage; }

QProgressBar& CreationModePanel::Bar() const { return *ui_->prbCreate; }

void CreationModePanel::EnableControls(bool enabled) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui_->trvFolders, ui_->cbNoComments, ui_->cbNoCompression,
                                         ui_->lblCreateCodePage, ui_->cbCreateCodePage, ui_->btnCreate}) {
        control->setEnabled(enabled);
    }
}

void CreationModePanel::changeEvent(QEvent* event) {
    // Sets the form's texts again from the translation now installed; the event still goes on to
    // QWidget.
    if (event->type() == QEvent::LanguageChange) ui_->retranslateUi(this);
    QWidget::changeEvent(event);
}

}  // namespace zendrel::ui
