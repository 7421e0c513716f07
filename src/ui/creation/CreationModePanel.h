// The creation mode's panel: the folder tree to build a volume from, the two
// boxes that shape the build (no compression, no comments), the code page
// the build writes names in, the Create button and the bar a running build shows below it. Its layout is
// CreationModePanel.ui; the window puts the texts on it and answers Create.
#pragma once

#include <QWidget>
#include <memory>

#include "builder/R3PakDirEntry.h"

class QFileSystemModel;
class QProgressBar;

namespace Ui {
class CreationModePanel;
}

namespace zendrel::ui {

class CodePageBox;

class CreationModePanel : public QWidget {
    Q_OBJECT
public:
    explicit CreationModePanel(QWidget* parent);
    ~CreationModePanel() override;

    // Expands the tree down to Path and selects it.
    void SelectFolder(const QString& path);
    // Empty when no folder is selected.
    QString SelectedFolder() const;
    // NoCompression and NoComments as the boxes say.
    BuildOptions Options() const;
    // The code page a build from the panel writes names in.
    CodePageBox& CodePages() const;
    // Hidden unless a build runs.
    QProgressBar& Bar() const;
    // Everything but the bar, which a running build keeps drawn as enabled.
    void EnableControls(bool enabled);

signals:
    void CreateClicked();

protected:
    // The captions of the form follow the interface language.
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::CreationModePanel> ui_;
    QFileSystemModel* folderModel_;
};

}  // namespace zendrel::ui
