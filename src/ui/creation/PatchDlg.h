// The dialog of the patch command: the folder, the base volume, the patch to
// write, by default the next number beside the base, and the code page of
// names, by default the one the base is read in.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "builder/PatchPlan.h"
#include "ui/codepages/CodePageBox.h"

namespace zendrel::ui {

struct PatchRequest {
    QString Folder;
    QString Base;
    QString Target;
    // Names of the base are read and those of the patch written in it; empty
    // for the code page the window reads the base in.
    QString CodePage;
};

class TdlgPatch : public QDialog {
    Q_OBJECT
public:
    // CodePageOf names the code page a base volume is read in.
    TdlgPatch(const QString& folder, std::function<QString(const QString& base)> codePageOf,
              QWidget* parent = nullptr);

    PatchRequest Request() const;
    // What the message box says once the patch Target is written.
    static QString SummaryText(const QString& target, const PatchSummary& summary);

    QLineEdit* edtFolder;
    QLineEdit* edtBase;
    QLineEdit* edtTarget;
    CodePageBox* cbPatchCodePage;
    QLabel* lblChain;  // the base and the patches beside it
    QDialogButtonBox* buttons;

private:
    void BaseChanged();
    void UpdateOk();

    std::function<QString(const QString& base)> codePageOf_;
    bool targetEdited_ = false;    // a target the user typed or chose is kept
    bool codePageChosen_ = false;  // and so is a code page
};

}  // namespace zendrel::ui
