/*
 * Collects what a patch build needs: a folder, a base volume, a target path and a code page. The
 * base drives the rest: a change of it lists the chain and proposes a target and a code page, each
 * until the user has set it by hand. Two flags remember that, and they depend on which Qt signals
 * fire for the user and which for code. Changes to the folder, base or target end in a new check
 * of the Ok button, and the caller then reads the fields as one request.
 */
#include "ui/creation/PatchDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "ui/common/LocalPath.h"
#include "volume/PatchNames.h"

namespace zendrel::ui {

TdlgPatch::TdlgPatch(const QString& folder, std::function<QString(const QString& base)> codePageOf, QWidget* parent)
    : QDialog(parent), codePageOf_(std::move(codePageOf)) {
    setObjectName("dlgPatch");
    setWindowTitle(tr("Create Patch"));
    setModal(true);
    setMinimumWidth(480);
    auto* grid = new QGridLayout(this);
    // The button's accessible name says what it chooses, as "..." says nothing.
    const auto row = [this, grid](int at, const char* name, const QString& caption, const QString& chooser,
                                  QLineEdit*& edit, const std::function<QString()>& choose) {
        auto* label = new QLabel(caption, this);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        label->setBuddy(edit);
        auto* button = new QPushButton("...", this);
        button->setFixedWidth(25);
        button->setAccessibleName(chooser);
        // The click handler outlives this call, so it holds its own copy of the field's pointer.
        QLineEdit* target = edit;
        connect(button, &QPushButton::clicked, this, [target, choose] {
            const QString chosen = choose();
            // A cancelled file dialog returns an empty string, which must not wipe the text
            // already there.
            if (!chosen.isEmpty()) target->setText(chosen);
        });
        grid->addWidget(label, at, 0);
        grid->addWidget(edit, at, 1);
        grid->addWidget(button, at, 2);
    };
    row(0, "edtFolder", tr("Folder:"), tr("Choose the folder"), edtFolder,
        [this] { return QFileDialog::getExistingDirectory(this, QString(), edtFolder->text()); });
    row(1, "edtBase", tr("Base volume:"), tr("Choose the base volume"), edtBase, [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), edtBase->text(),
            "Ravnor 3 (*.pak *.p0? *.p1? *.p2? *.p3? *.p4? *.p5? *.p6? *.p7? *.p8? *.p9?)");
    });
    row(2, "edtTarget", tr("Patch:"), tr("Choose the patch"), edtTarget,
        [this] { return QFileDialog::getSaveFileName(this, QString(), edtTarget->text()); });
    auto* codePageLabel = new QLabel(tr("Code page of names:"), this);
    cbPatchCodePage = new CodePageBox(this);
    cbPatchCodePage->setObjectName("cbPatchCodePage");
    codePageLabel->setBuddy(cbPatchCodePage);
    grid->addWidget(codePageLabel, 3, 0);
    // Left alignment keeps the box at its own width instead of stretching it over the column.
    grid->addWidget(cbPatchCodePage, 3, 1, Qt::AlignLeft);
    lblChain = new QLabel(this);
    lblChain->setObjectName("lblChain");
    lblChain->setWordWrap(true);
    grid->addWidget(lblChain, 4, 0, 1, 3);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 5, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(edtFolder, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(edtBase, &QLineEdit::textChanged, this, [this] { BaseChanged(); });
    // setText emits textChanged but not textEdited, so the proposal written by BaseChanged does
    // not count as the user's own text.
    connect(edtTarget, &QLineEdit::textEdited, this, [this] { targetEdited_ = true; });
    connect(edtTarget, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // activated comes from a choice by the user, not from a change made in code, so SetCurrent
    // leaves the flag alone.
    connect(cbPatchCodePage, &QComboBox::activated, this, [this] { codePageChosen_ = true; });
    cbPatchCodePage->SetCurrent(codePageOf_(QString()));
    edtFolder->setText(QDir::toNativeSeparators(folder));
    // An empty folder leaves the field unchanged and emits no signal, so the first state of Ok is
    // set directly.
    UpdateOk();
}

// The chain is the base and the patches beside it; the target and the code
// page follow it until the user sets ones of his own.
void TdlgPatch::BaseChanged() {
    const std::string base = LocalPath(edtBase->text());
    QStringList chain;
    // The chain stays empty until the text names an existing file. With a.pak as the base and
    // a.p01 and a.p02 found beside it, the label reads "Patch of: a.pak, a.p01, a.p02".
    if (QFileInfo(edtBase->text()).isFile()) {
        chain << QFileInfo(edtBase->text()).fileName();
        for (const std::string& patch : PatchesBeside(base)) chain << QFileInfo(WindowPath(patch)).fileName();
    }
    // Asked for any text that is not empty, so a target is proposed even before the base exists as
    // a file.
    const std::optional<std::string> next = edtBase->text().isEmpty() ? std::nullopt : NextPatchPath(base);
    lblChain->setText(chain.isEmpty() ? QString() : tr("Patch of: ") + chain.join(", "));
    if (!edtBase->text().isEmpty() && !next)
        lblChain->setText(lblChain->text() + "\n" + tr("Every patch number up to .p99 is taken."));
    // Without a free number the proposal is empty, which keeps Ok disabled until a target is
    // entered.
    if (!targetEdited_) edtTarget->setText(next ? WindowPath(*next) : QString());
    if (!codePageChosen_) cbPatchCodePage->SetCurrent(codePageOf_(edtBase->text()));
    // Needed even though setText on the target may already have checked: a target the user edited
    // is not written, and then no signal comes.
    UpdateOk();
}

// Only the base is looked up on the disk; the folder and the target just have to hold some text.
void TdlgPatch::UpdateOk() {
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!edtFolder->text().isEmpty() && QFileInfo(edtBase->text()).isFile() &&
                     !edtTarget->text().isEmpty());
}

// The values follow the field order of PatchRequest. All four are strings, so the compiler would
// not notice two of them swapped.
PatchRequest TdlgPatch::Request() const {
    return {edtFolder->text(), edtBase->text(), edtTarget->text(), cbPatchCodePage->Current()};
}

// Static, since CreatePatch words the result after its job, without a dialog. With 12 written and
// 3 deleted it gives "12 added or changed, 3 deleted" after the target's name.
QString TdlgPatch::SummaryText(const QString& target, const PatchSummary& summary) {
    if (summary.Empty()) return tr("%1: the folder matches the volumes; no patch is written.").arg(target);
    return tr("%1: %2 added or changed, %3 deleted.").arg(target).arg(summary.Written).arg(summary.Deleted);
}

}  // namespace zendrel::ui
