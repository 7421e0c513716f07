// The window's chain view ("Open with Patches…") and its patch command.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QSettings>
#include <QTreeView>
#include <QtTest/QTest>

#include "OwnSettings.h"
#include "JobWait.h"
#include "ModalWatcher.h"
#include "TestSupport.h"
#include "builder/VolumeBuild.h"
#include "ui/frame/InterfaceLanguage.h"
#include "ui/codepages/CodePageBox.h"
#include "ui/common/MessageBox.h"
#include "ui/frame/MainForm.h"
#include "ui/session/Session.h"
#include "ui/browser/BrowserActions.h"
#include "ui/common/EntryColours.h"
#include "ui/find/FindDialog.h"
#include "ui/preview/PreviewDialog.h"
#include <QBrush>
#include <map>

namespace zendrel::ui {
namespace {

using zendrel::test::VolumeFile;

// Drives a real main window through its actions, buttons and models over small volumes written to
// a temporary folder, then compares what the list shows, what lands on disk and what the user is
// told. The fixture clears the stored settings, writes a base with one patch and starts the
// window, while functions set on the window stand in for its file choosers. An answer to a message
// box is queued before the command that raises the box, and its text is taken back afterwards;
// boxes that open for real are recorded by the modal watcher instead. Captions are expected in
// Russian until a test switches to English.
constexpr std::uint32_t kDeleted = AttrVirtual | AttrArchive | AttrDeleted;

// The window is a local of each test, so it is destroyed before the fixture's members, and the
// temporary folder, declared first, goes last. Keep that order: a window may still refer to
// volumes in the folder.
class PatchWindowTest : public ::testing::Test {
protected:
    // Language, code page and the like could otherwise carry over from an earlier run. The tests
    // count on a fresh start: the first captions are compared in Russian, and a volume opened
    // without detection is expected in windows-1252.
    void SetUp() override {
        test::OwnSettings().clear();
        QSettings(QSettings::UserScope, "Quenmark", "Ravnor III").clear();
        QSettings(QSettings::SystemScope, "Quenmark", "Ravnor III").clear();
    }
    // An answer that no box used up fails the test here, so a queued answer also asserts that its
    // box was raised.
    void TearDown() override { EXPECT_EQ(MessageBox::ForgetAnswers(), 0) << "answers left for boxes not shown"; }

    std::unique_ptr<TfrmMain> Start() {
        auto window = std::make_unique<TfrmMain>(QStringList{});
        window->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return window;
    }

    // g.pak with textures/a.dds, b.txt and gone.txt; g.p00 replaces b.txt,
    // deletes gone.txt and adds new.txt.
    QString Chain() {
        // The sizes differ on purpose: b.txt grows from one byte to two in the patch, so the size
        // column and the extracted text both show which volume an entry came from.
        zendrel::test::WriteFile(dir_ / "g.pak", zendrel::test::VolumeOfFiles(
                                                     {{"textures/a.dds", "ddddd"}, {"b.txt", "b"}, {"gone.txt", "g"}}));
        // A deletion is itself an entry of the patch, with the deleted attribute and no data. That
        // is why gone.txt keeps a row in the merged list, with a size of 0, yet is never
        // extracted.
        zendrel::test::WriteFile(dir_ / "g.p00", zendrel::test::VolumeOfFiles(
                                                     {{"b.txt", "BB"}, {"gone.txt", "", kDeleted}, {"new.txt", "n"}}));
        return Path("g.pak");
    }

    QString Path(const std::string& name) const { return QString::fromStdString((dir_ / name).string()); }

    // The view is looked up by its object name, so renaming the widget breaks the tests at run
    // time and not when they are built. Ask for its model anew after a command, since opening a
    // chain and opening a volume put different models on the view.
    static QTreeView& List(TfrmMain& window) { return *window.findChild<QTreeView*>("livFileView"); }

    // The user's ways to the window's commands: a menu item, a button; a
    // job the command starts has ended by the time they return.
    static void Trigger(TfrmMain& window, const char* action) {
        window.findChild<QAction*>(action)->trigger();
        test::WaitForJob(window);
    }
    static void Click(TfrmMain& window, const char* button) {
        QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
        test::WaitForJob(window);
    }

    // Reads the top level of whichever model is on view at the moment of the call. A cell without
    // data for the role becomes an empty string.
    static QStringList Column(TfrmMain& window, int column, int role = Qt::DisplayRole) {
        QAbstractItemModel& model = *List(window).model();
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row) cells << model.data(model.index(row, column), role).toString();
        return cells;
    }

    zendrel::test::TempDir dir_;
    test::ModalWatcher modals_;
};

TEST_F(PatchWindowTest, OpenWithPatchesShowsTheMergedTreeWithAVolumeColumn) {
    const QString base = Chain();
    auto window = Start();
    // The function stands in for the file dialog and holds base by reference, so base has to be
    // declared before the window that keeps the function.
    window->SetChooseVolumeFile([&] { return base; });
    auto* open = window->findChild<QAction*>("mmiOpenWithPatches");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(List(*window).model()->columnCount(), 7);
    // Triggered directly, without waiting for a job: the chain has to be open by the time trigger
    // returns, as the checks that follow run at once.
    open->trigger();

    EXPECT_TRUE(modals_.Seen.isEmpty());
    EXPECT_EQ(window->findChild<QLineEdit*>("edtFileName")->text(), base);
    EXPECT_EQ(List(*window).model(), &window->Shown().ChainModel());
    EXPECT_EQ(List(*window).model()->columnCount(), 8);
    // The folder comes first and the files follow by name. All four names of the two volumes are
    // there, the deleted one included.
    EXPECT_EQ(Column(*window, 0), (QStringList{"textures", "b.txt", "gone.txt", "new.txt"}));
    EXPECT_EQ(Column(*window, 1), (QStringList{QString::fromUtf8("1 файла(ов)"), QString::fromUtf8("2 байт"),
                                               QString::fromUtf8("0 байт"), QString::fromUtf8("1 байт")}));
    // The folder exists in the base alone and so names g.pak. The three files name g.p00, the last
    // volume to say anything about them, whether it replaces, deletes or adds.
    EXPECT_EQ(Column(*window, 7), (QStringList{"g.pak", "g.p00", "g.p00", "g.p00"}));
    EXPECT_EQ(Column(*window, 7, Qt::ToolTipRole)[0], base);
    const auto colour = [&](int row, int column) {
        return List(*window).model()->data(List(*window).model()->index(row, column), Qt::ForegroundRole);
    };
    EXPECT_EQ(colour(2, 0).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(colour(2, 7).value<QBrush>().color(), QColor(255, 0, 0));
    // Coming from a patch is no reason for a colour: b.txt is replaced by g.p00 and stays plain,
    // and just the deleted row above is red.
    EXPECT_FALSE(colour(1, 7).isValid());
    EXPECT_EQ(List(*window).model()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8("Том"));
    // The language changes while the chain is on view, so the headings have to be translated in
    // place, without opening the volumes again.
    Trigger(*window, "mmiEnglish");
    EXPECT_EQ(List(*window).model()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), "Volume");
    EXPECT_EQ(List(*window).model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");

    // The three commands extract what the chain gives.
    const auto out = dir_ / "out";
    window->findChild<QLineEdit*>("edtRootPath")->setText(QString::fromStdString(out.string()));
    Click(*window, "btnExtractAll");
    EXPECT_TRUE(modals_.Seen.isEmpty());
    // a.dds comes from the base, b.txt has the patch's two bytes, and gone.txt is absent although
    // the base still holds its data.
    EXPECT_EQ(zendrel::test::FilesBelow(out),
              (zendrel::test::FileTree{
                  {"textures/a.dds", {"ddddd", false}}, {"b.txt", {"BB", false}}, {"new.txt", {"n", false}}}));
    // Clears the first extraction away, so that the files found next can come from the selection
    // alone.
    std::filesystem::remove_all(out);
    List(*window).selectionModel()->select(List(*window).model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 2 is gone.txt. Selecting a deleted entry together with a real file neither fails nor
    // writes an empty file; it is passed over without a message.
    List(*window).selectionModel()->select(List(*window).model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(*window, "btnExtractSel");
    EXPECT_EQ(zendrel::test::FilesBelow(out), (zendrel::test::FileTree{{"b.txt", {"BB", false}}}));
    EXPECT_TRUE(modals_.Seen.isEmpty());

    Trigger(*window, "mmiClose");
    EXPECT_EQ(List(*window).model(), &window->Shown().ListModel());
    EXPECT_EQ(List(*window).model()->columnCount(), 7);
    // The same chooser gives the same base, now opened without patches: gone.txt is back as an
    // ordinary file and new.txt is missing, so nothing of the chain is left over.
    Trigger(*window, "mmiOpen");
    EXPECT_EQ(List(*window).model(), &window->Shown().ListModel());
    EXPECT_EQ(Column(*window, 0), (QStringList{"textures", "b.txt", "gone.txt"}));
}

TEST_F(PatchWindowTest, TheChainModelKeepsItsContractThroughOpenBrowseAndClose) {
    const QString base = Chain();
    auto window = Start();
    // The tester watches the chain model from before it has any rows, and in Fatal mode a broken
    // rule of the model contract ends the program at the faulty signal. It is declared after the
    // window so that it is destroyed before the model it watches.
    QAbstractItemModelTester tester(&window->Shown().ChainModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    window->SetChooseVolumeFile([&] { return base; });
    Trigger(*window, "mmiOpenWithPatches");
    auto* tree = window->findChild<QTreeView*>("trvFileView");
    // A plain QModelIndex does not survive a reset of its model. This one is used just for
    // browsing, and not after the commands below that open volumes again.
    const QModelIndex root = window->Shown().TreeModel().index(0, 0);
    tree->setCurrentIndex(window->Shown().TreeModel().index(0, 0, root));
    EXPECT_EQ(Column(*window, 7), QStringList{"g.pak"});
    tree->setCurrentIndex(root);
    Trigger(*window, "mmiEnglish");
    // Leaves the chain for a plain volume, returns to it and closes, so the model is emptied,
    // filled and emptied again under the tester's eyes.
    Trigger(*window, "mmiOpen");
    Trigger(*window, "mmiOpenWithPatches");
    Trigger(*window, "mmiClose");
    EXPECT_EQ(window->Shown().ChainModel().rowCount(), 0);
}

TEST_F(PatchWindowTest, SortingAndPreviewFollowTheVolumeOfEachEntry) {
    const QString base = Chain();
    auto window = Start();
    window->SetChooseVolumeFile([&] { return base; });
    Trigger(*window, "mmiOpenWithPatches");
    // Data lies where the volume that gives the entry keeps it.
    EXPECT_EQ(window->Shown().VolumePathOf(*window->Shown().ListModel().EntryAt(0)), base);
    EXPECT_EQ(window->Shown().VolumePathOf(*window->Shown().ListModel().EntryAt(1)), Path("g.p00"));

    QTreeView& list = List(*window);
    // Row 3 is new.txt, and the current cell is put in the volume column to see that both the
    // entry and the column survive the sorting.
    list.setCurrentIndex(list.model()->index(3, ChainListModel::kVolumeColumn));  // new.txt
    list.header()->setSortIndicator(1, Qt::DescendingOrder);
    // By size downwards the files go 2, 1, 0 bytes: b.txt, new.txt, gone.txt. The folder stays on
    // top whatever the direction.
    EXPECT_EQ(Column(*window, 0), (QStringList{"textures", "b.txt", "new.txt", "gone.txt"}));
    EXPECT_EQ(Column(*window, 7), (QStringList{"g.pak", "g.p00", "g.p00", "g.p00"}));
    // The current index follows its entry, from row 3 to row 2, and does not stay on the row
    // number, where gone.txt now is.
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_EQ(list.currentIndex().column(), ChainListModel::kVolumeColumn);
    // The volume column has no order of its own: the directory's stays.
    list.header()->setSortIndicator(ChainListModel::kVolumeColumn, Qt::AscendingOrder);
    EXPECT_EQ(Column(*window, 0), (QStringList{"textures", "b.txt", "gone.txt", "new.txt"}));
}

TEST_F(PatchWindowTest, TheListKeepsItsColumnWidthsAcrossModes) {
    const QString base = Chain();
    auto window = Start();
    window->SetChooseVolumeFile([&] { return base; });
    Trigger(*window, "mmiOpen");
    List(*window).header()->resizeSection(0, 321);
    Trigger(*window, "mmiOpenWithPatches");
    // One reference serves to the end of the test because the header outlives the change of model;
    // its sections are what gets rebuilt.
    QHeaderView& header = *List(*window).header();
    EXPECT_EQ(header.sectionSize(0), 321);
    EXPECT_EQ(header.sectionSize(6), 500);
    // The volume column is the model's last but is shown second, beside the name. Opening a chain
    // again must not move it a second time, which the next check covers.
    EXPECT_EQ(header.visualIndex(ChainListModel::kVolumeColumn), 1);
    Trigger(*window, "mmiOpenWithPatches");
    EXPECT_EQ(header.visualIndex(ChainListModel::kVolumeColumn), 1);
    Trigger(*window, "mmiOpen");
    EXPECT_EQ(header.sectionSize(0), 321);
    EXPECT_EQ(header.count(), 7);
    // With the volume column gone, the remaining columns have to stand in model order again. A
    // move left in place would show here as a visual index that differs from the logical one.
    for (int column = 0; column < header.count(); ++column) EXPECT_EQ(header.visualIndex(column), column);
}

TEST_F(PatchWindowTest, CreatePatchBuildsAgainstTheBaseAndThePatchesBesideIt) {
    zendrel::test::WriteFile(dir_ / "src" / "a.txt", "a");
    zendrel::test::WriteFile(dir_ / "src" / "b.txt", "b");
    CodePage codes;
    SilentSink silent;
    BuildVolumeFromFolder((dir_ / "src").string(), (dir_ / "g.pak").string(), {}, codes, silent);
    // Has to come after the base is built: the folder then differs from g.pak in a.txt alone,
    // which gives the counts of one changed and none deleted below.
    zendrel::test::WriteFile(dir_ / "src" / "a.txt", "changed");

    auto window = Start();
    auto* create = window->findChild<QAction*>("mmiCreatePatch");
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->isEnabled());
    int asked = 0;
    // Stands in for the patch dialog and counts how often it is asked for. The first request
    // writes g.p00 and later ones aim at g.p01, while the base named is g.pak both times.
    window->SetChoosePatch([&](const QString&) -> std::optional<PatchRequest> {
        ++asked;
        return PatchRequest{Path("src"), Path("g.pak"), Path(asked == 1 ? "g.p00" : "g.p01"), {}};
    });
    // A disabled action ignores trigger, so the request function must not run in view mode.
    Trigger(*window, "mmiCreatePatch");
    EXPECT_EQ(asked, 0);

    Trigger(*window, "mmiCreateMode");
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(window->findChild<QAction*>("mmiOpenWithPatches")->isEnabled());
    window->findChild<QCheckBox*>("cbNoComments")->setChecked(true);
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Trigger(*window, "mmiCreatePatch");
    EXPECT_TRUE(modals_.Seen.isEmpty());
    // The recorded text is the box's title and its message with a bar between them. The title is
    // empty here, hence the leading bar.
    EXPECT_EQ(MessageBox::TakeAnswered(),
              QStringList{"|" + Path("g.p00") + QString::fromUtf8(": добавлено или изменено: 1, удалено: 0.")});
    TR3PakVolume patch;
    ASSERT_EQ(zendrel::test::Render(zendrel::test::OpenAndCollect(patch, (dir_ / "g.p00").string())), "");
    // b.txt is the same in the folder and the base, so a patch with one entry shows that unchanged
    // files are left out. It is asserted, because the next lines read item 0.
    ASSERT_EQ(patch.Root().Count(), 1);
    EXPECT_EQ(patch.Root().Items(0).Name, "a.txt");
    EXPECT_EQ(patch.Root().Items(0).Comment, "");

    Trigger(*window, "mmiEnglish");
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    // The request still names g.pak alone, but g.p00 now lies beside it and already holds the
    // changed a.txt. Base and patch together equal the folder, so there is nothing to write; a
    // comparison with g.pak alone would have written g.p01.
    Trigger(*window, "mmiCreatePatch");
    EXPECT_EQ(MessageBox::TakeAnswered(),
              QStringList{"|" + Path("g.p01") + ": the folder matches the volumes; no patch is written."});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "g.p01"));

    // A patch given as the base is named for the base it belongs to.
    window->SetChoosePatch([&](const QString&) -> std::optional<PatchRequest> {
        return PatchRequest{Path("src"), Path("g.p00"), Path("g.p05"), {}};
    });
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Trigger(*window, "mmiCreatePatch");
    EXPECT_EQ(MessageBox::TakeAnswered(),
              QStringList{QString(kApplicationTitle) + "|" + Path("g.p00") +
                          " is a patch, not a base: give the base it belongs to, " + Path("g") + ".pak"});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "g.p05"));

    // A target that is no volume is asked about first; No leaves it.
    zendrel::test::WriteFile(dir_ / "notes.txt", "my notes");
    window->SetChoosePatch([&](const QString&) -> std::optional<PatchRequest> {
        return PatchRequest{Path("src"), Path("g.pak"), Path("notes.txt"), {}};
    });
    MessageBox::SetNextAnswer(QMessageBox::No);
    Trigger(*window, "mmiCreatePatch");
    const QStringList question = MessageBox::TakeAnswered();
    ASSERT_EQ(question.size(), 1);
    EXPECT_TRUE(question[0].contains("notes.txt already exists and is not a Ravnor III volume"))
        << question[0].toStdString();
    EXPECT_EQ(zendrel::test::ReadFile(dir_ / "notes.txt"), "my notes");

    // An empty request means that the dialog was cancelled: the command ends without a box and
    // without a file.
    window->SetChoosePatch([](const QString&) { return std::nullopt; });
    Trigger(*window, "mmiCreatePatch");
    EXPECT_TRUE(MessageBox::TakeAnswered().isEmpty());
    EXPECT_TRUE(modals_.Seen.isEmpty());
    Trigger(*window, "mmiViewMode");
    EXPECT_FALSE(create->isEnabled());
}

// A code page detected for one volume holds for that one only: the next is
// read, and patched, in the stored one, which the builds also show.
TEST_F(PatchWindowTest, APatchIsWrittenInTheCodePageItsBaseIsReadIn) {
    SilentSink silent;
    zendrel::test::WriteFile(dir_ / "src" / PathOfUtf8("café.txt"), "c");
    BuildVolumeFromFolder((dir_ / "src").string(), (dir_ / "base.pak").string(), {}, CodePage("windows-1252"), silent);
    // The names have two or more letters outside ASCII apiece, which gives the detection several
    // multi-byte sequences to go by.
    for (const char* name : {"résumé_déjà_vu.txt", "naïve_façade.txt", "über_straße.txt", "crème_brûlée.txt"}) {
        zendrel::test::WriteFile(dir_ / "unicode" / PathOfUtf8(name), "u");
    }
    BuildVolumeFromFolder((dir_ / "unicode").string(), (dir_ / "unicode.pak").string(), {}, CodePage("UTF-8"), silent);

    auto window = Start();
    // The chooser reads this variable when it is called, so setting it before a command decides
    // which volume that command opens.
    QString chosen;
    window->SetChooseVolumeFile([&] { return chosen; });
    chosen = Path("unicode.pak");
    Trigger(*window, "mmiOpen");
    Trigger(*window, "mmiDetectCodePage");
    EXPECT_EQ(window->Shown().Codes().Name(), "UTF-8");
    // Detection changes the session's code page but must not write it to the settings, or the next
    // volume would be read as UTF-8 too.
    EXPECT_FALSE(test::OwnSettings().contains("CodePage"));
    chosen = Path("base.pak");
    Trigger(*window, "mmiOpen");
    EXPECT_EQ(window->Shown().Codes().Name(), "windows-1252");
    EXPECT_TRUE(window->findChild<QAction*>("mmiCodePage_windows-1252")->isChecked());
    // In windows-1252 the é is a single byte that is not valid UTF-8 by itself, so a caption that
    // reads correctly shows that the volume really was decoded in the restored code page.
    EXPECT_EQ(Column(*window, 0), QStringList{QString::fromUtf8("café.txt")});

    Trigger(*window, "mmiCreateMode");
    EXPECT_EQ(window->findChild<CodePageBox*>("cbCreateCodePage")->Current(), "windows-1252");
    QString proposed;
    modals_.Seen.clear();
    // Runs while a modal window is up. The patch dialog is filled in and accepted; the message box
    // that ends the command is modal as well, and for that the cast gives null and nothing is
    // done.
    modals_.OnModal = [&] {
        auto* dialog = qobject_cast<TdlgPatch*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->edtFolder->setText(Path("src"));
        dialog->edtBase->setText(Path("base.pak"));
        // Read after the base is set, because the code page proposed depends on the base.
        proposed = dialog->cbPatchCodePage->Current();
        dialog->accept();
    };
    Trigger(*window, "mmiCreatePatch");
    EXPECT_EQ(proposed, "windows-1252");
    // The folder can match the base only if café.txt is compared in the base's own code page, so
    // this message also proves that windows-1252 was used.
    EXPECT_EQ(modals_.Seen, QStringList{"|" + Path("base.p00") +
                                        QString::fromUtf8(": папка совпадает с архивами, патч не записан.")});

    // The panel's code page is the one Create writes names in.
    modals_.OnModal = nullptr;
    auto* folders = window->findChild<QTreeView*>("trvFolders");
    folders->setCurrentIndex(qobject_cast<QFileSystemModel*>(folders->model())->index(Path("src")));
    // Differs from the windows-1252 that the panel proposed, so the result shows whether the
    // panel's choice or the session's code page is used.
    window->findChild<CodePageBox*>("cbCreateCodePage")->SetCurrent("UTF-8");
    window->SetChooseSaveFile([&] { return Path("unicode-names.pak"); });
    Trigger(*window, "mmiCreate");
    TR3PakVolume built;
    ASSERT_EQ(zendrel::test::Render(zendrel::test::OpenAndCollect(built, (dir_ / "unicode-names.pak").string())), "");
    ASSERT_EQ(built.Root().Count(), 1);
    // The volume is opened without a code page being given, and its name is compared with the
    // UTF-8 literal.
    EXPECT_EQ(built.Root().Items(0).Name, "café.txt");
}

TEST_F(PatchWindowTest, ThePatchDialogProposesTheNextNumber) {
    const QString base = Chain();
    // No window is started here that could switch the language, so it is set directly, before the
    // dialog takes its texts.
    UseLanguage(kEnglish);
    // The function maps a base to its code page. It gives a different answer for g.p00, so the
    // test can tell whether the dialog asks again when the base changes.
    TdlgPatch dialog("/some/folder",
                     [](const QString& base) { return base.endsWith("g.p00") ? "windows-1251" : "windows-1252"; });
    EXPECT_EQ(dialog.cbPatchCodePage->Current(), "windows-1252");
    EXPECT_EQ(dialog.edtFolder->text(), QDir::toNativeSeparators("/some/folder"));
    QPushButton* ok = dialog.buttons->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    dialog.edtBase->setText(base);
    // g.p00 already exists beside the base, so the next free number is 01.
    EXPECT_EQ(dialog.edtTarget->text(), Path("g.p01"));
    EXPECT_EQ(dialog.lblChain->text(), "Patch of: g.pak, g.p00");
    EXPECT_TRUE(ok->isEnabled());

    dialog.edtTarget->setText("/mine.p00");
    // QLineEdit emits textEdited for typing but not for setText. The signal is sent by hand so
    // that the dialog takes the target as the user's own and stops proposing one.
    emit dialog.edtTarget->textEdited("/mine.p00");
    dialog.edtBase->setText(Path("g.p00"));
    EXPECT_EQ(dialog.edtTarget->text(), "/mine.p00");
    EXPECT_EQ(dialog.cbPatchCodePage->Current(), "windows-1251");
    EXPECT_EQ(dialog.lblChain->text(), "Patch of: g.p00");
    const PatchRequest request = dialog.Request();
    EXPECT_EQ(request.Base, Path("g.p00"));
    EXPECT_EQ(request.Target, "/mine.p00");
    EXPECT_EQ(request.CodePage, "windows-1251");

    dialog.edtBase->setText(Path("none.pak"));
    EXPECT_FALSE(ok->isEnabled());
}

// The window's command line names a chain as r3pak does, and a misnamed one
// opens and extracts nothing.
TEST_F(PatchWindowTest, TheCommandLineTakesAChainAsTheCommandsDo) {
    Chain();
    // Whether the window closed by itself, its work done.
    const auto run = [](const QStringList& arguments) {
        auto window = std::make_unique<TfrmMain>(arguments);
        // The unique_ptr owns the window. Were it also deleted on close, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return QTest::qWaitFor([&] { return !window->isVisible(); }, 2000);
    };
    const QString out = Path("out");
    // The two spellings have to give the same files: volumes joined by a plus sign, and a base
    // whose patches are looked up beside it.
    for (const QStringList& arguments : {QStringList{"--extract-all", Path("g.pak") + "+" + Path("g.p00"), out},
                                         QStringList{"--extract-all", "--with-patches", Path("g.pak"), out}}) {
        std::filesystem::remove_all(dir_ / "out");
        EXPECT_TRUE(run(arguments));
        EXPECT_EQ(zendrel::test::ReadFile(dir_ / "out/b.txt"), "BB") << arguments.join(' ').toStdString();
        EXPECT_EQ(zendrel::test::ReadFile(dir_ / "out/new.txt"), "n");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out/gone.txt"));
    }

    std::filesystem::remove_all(dir_ / "out");
    modals_.Seen.clear();
    // The patch stands before its base. The order is refused before any extraction, so not even
    // the output folder is made.
    run({"--extract-all", Path("g.p00") + "+" + Path("g.pak"), out});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    ASSERT_FALSE(modals_.Seen.isEmpty());
    EXPECT_TRUE(modals_.Seen.front().contains(Path("g.pak") + " is a base volume after the patch " + Path("g.p00") +
                                              ": give the base first, then its patches in number order"))
        << modals_.Seen.front().toStdString();

    auto shown = std::make_unique<TfrmMain>(QStringList{Path("g.pak") + "+" + Path("g.p0")});
    shown->show();
    // Earlier runs have left messages in the list, so the wait is for its length to grow, not for
    // it to hold something.
    const qsizetype seen = modals_.Seen.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modals_.Seen.size() > seen; }, 5000));
    EXPECT_TRUE(modals_.Seen.back().contains(Path("g.p0") + ": cannot open the volume: No such file or directory"))
        << modals_.Seen.back().toStdString();
    EXPECT_EQ(List(*shown).model()->rowCount(), 0);

    // A patch whose table is damaged would apply in part: the chain is not shown.
    std::string damaged = zendrel::test::ReadFile(dir_ / "g.p00");
    damaged.resize(damaged.size() - 8);
    // Uses the length after the cut: a file of 200 bytes is shortened to 192 and gets 188 at
    // offset 40. With the two lines swapped the value would be based on the old length.
    zendrel::test::PatchU64(damaged, 40, damaged.size() - 4);
    zendrel::test::WriteFile(dir_ / "g.p00", damaged);
    auto torn = std::make_unique<TfrmMain>(QStringList{"--with-patches", Path("g.pak")});
    torn->show();
    const qsizetype before = modals_.Seen.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modals_.Seen.size() > before; }, 5000));
    EXPECT_TRUE(modals_.Seen.back().contains(Path("g.p00") + ": Failed to read")) << modals_.Seen.back().toStdString();
    EXPECT_TRUE(modals_.Seen.back().contains(Path("g.p00") + ": its file table is damaged"))
        << modals_.Seen.back().toStdString();
    EXPECT_EQ(List(*torn).model()->rowCount(), 0);
}

// An entry a patch deletes is no file of the chain: Find shows it in the
// list's red with the patch that deletes it, and Preview names that patch.
TEST_F(PatchWindowTest, FindAndPreviewSayWhichPatchDeletesAnEntry) {
    const QString base = Chain();
    auto window = Start();
    window->SetChooseVolumeFile([&] { return base; });
    Trigger(*window, "mmiOpenWithPatches");
    window->Browser().Find->trigger();
    FindDialog* find = window->Browser().FindWindow();
    ASSERT_NE(find, nullptr);
    find->findChild<QLineEdit*>("edtFind")->setText("*.txt");
    // The search is done when the call returns, as the rows are read straight away.
    find->Search();
    QAbstractItemModel& found = *find->findChild<QTreeView*>("livFound")->model();
    // Keyed by name, so the checks do not depend on the order in which the search finds the files.
    std::map<QString, std::pair<QString, QVariant>> rows;
    for (int row = 0; row < found.rowCount(); ++row) {
        rows[found.index(row, 0).data().toString()] = {found.index(row, 2).data().toString(),
                                                       found.index(row, 0).data(Qt::ForegroundRole)};
    }
    // The deleted gone.txt counts among the three matches; a.dds does not fit the pattern.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows["gone.txt"].first, "g.p00");
    EXPECT_EQ(rows["gone.txt"].second.value<QBrush>().color(), DeletedColour());
    EXPECT_EQ(rows["b.txt"].first, "g.p00");
    EXPECT_FALSE(rows["b.txt"].second.isValid());
    EXPECT_EQ(found.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Том"));

    QTreeView& list = List(*window);
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        if (list.model()->index(row, 0).data().toString() == "gone.txt") {
            list.setCurrentIndex(list.model()->index(row, 0));
        }
    }
    // Preview works on the list's current row, which the loop above has set to gone.txt.
    window->Browser().PreviewCurrent();
    ASSERT_NE(window->Browser().PreviewWindow(), nullptr);
    EXPECT_EQ(window->Browser().PreviewWindow()->Note(), QString::fromUtf8("Помечен на удаление в g.p00."));
}

}  // namespace
}  // namespace zendrel::ui
