// The dialog of the patch command: the folder, the base volume, and the
// patch to write, by default the next number beside the base.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>

#include "builder/PatchPlan.h"

namespace zendrel::ui {

struct PatchRequest {
    QString Folder;
    QString Base;
    QString Target;
};

class TdlgPatch : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPatch(const QString& folder, QWidget* parent = nullptr);

    PatchRequest Request() const;
    // What the message box says once the patch Target is written.
    static QString SummaryText(const QString& target, const PatchSummary& summary);

    QLineEdit* edtFolder;
    QLineEdit* edtBase;
    QLineEdit* edtTarget;
    QLabel* lblChain;  // the base and the patches beside it
    QDialogButtonBox* buttons;

private:
    void BaseChanged();
    void UpdateOk();

    bool targetEdited_ = false;  // a target the user typed or chose is kept
};

}  // namespace zendrel::ui
