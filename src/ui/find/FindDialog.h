// Find: the entries of the whole volume whose names hold a text or match a
// pattern, as a list; choosing one shows it in the window's tree and list.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

#include "ui/find/NameIndex.h"

class QLabel;
class QLineEdit;
class QTreeView;

namespace zendrel::ui {

class FoundModel;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    // Build fills the index from the open volume when a search needs it;
    // VolumeOf names the volume an entry of it lies in.
    FindDialog(QWidget* parent, std::function<void(NameIndex&)> build,
               std::function<QString(const TR3PakEntry&)> volumeOf);

    // The volume or the code page of its names changed: the results go, and
    // the next search reads the names anew.
    void Invalidate();
    // Another volume is shown, or none: the text and the results go, and the
    // field takes the focus while the dialog is shown.
    void Restart();
    // The field, ready for a new text.
    void FocusQuery();
    // Runs the search for the text now, without waiting for typing to pause.
    void Search();

signals:
    void EntryChosen(const TR3PakEntry* entry, const TR3PakEntry* directory);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void ShowChosen(const QModelIndex& index);
    void ShowCount();

    std::function<void(NameIndex&)> build_;
    NameIndex index_;
    QLabel* label_;
    QLineEdit* query_;
    QTreeView* results_;
    QLabel* count_;
    FoundModel* model_;
    QTimer typing_;
};

}  // namespace zendrel::ui
