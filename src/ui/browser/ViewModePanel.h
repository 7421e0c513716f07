// The view mode's panel: the open volume's name, its directories as a tree
// beside the selected one's entries, the root folder and the three
// extraction buttons with their progress bar. Its layout is ViewModePanel.ui;
// the window puts the texts on it and answers its buttons.
#pragma once

#include <QModelIndexList>
#include <QWidget>
#include <memory>

class QProgressBar;
class QTreeView;

namespace Ui {
class ViewModePanel;
}

namespace zendrel::ui {

class DirectoryTreeModel;
class EntryListModel;

class ViewModePanel : public QWidget {
    Q_OBJECT
public:
    ViewModePanel(DirectoryTreeModel& treeModel, EntryListModel& listModel, QWidget* parent);
    ~ViewModePanel() override;

    QTreeView& Tree() const;
    QTreeView& List() const;
    QProgressBar& Bar() const;
    QString FileName() const;
    void SetFileName(const QString& path);
    QString RootPath() const;
    void SetRootPath(const QString& path);
    // The eight controls an extraction keeps out of reach. Enabled again,
    // the focus is back on the view that had it, else on the list.
    void EnableControls(bool enabled);
    // The bar at 0, telling the count of a job while one runs, and no text
    // otherwise, as when it shows a long directory being listed.
    void ShowJobProgress(bool running);
    // Both views stop painting while they are refilled.
    void SetViewsUpdating(bool updating);
    // The list's selected rows, top to bottom.
    QModelIndexList SelectedRows() const;

signals:
    void FileNameClicked();
    void RootPathClicked();
    void ExtractAllClicked();
    void ExtractDirClicked();
    void ExtractSelClicked();
    void DirectoryChanged(const QModelIndex& node);
    void ListDoubleClicked();

protected:
    // The captions of the form follow the interface language.
    void changeEvent(QEvent* event) override;

private:
    void WidenColumnsToText();

    std::unique_ptr<Ui::ViewModePanel> ui_;
    bool treeHadFocus_ = false;
};

}  // namespace zendrel::ui
