// What the window offers besides its fixed layout, driven through real
// widgets: keys, menus, dialogs, context menus, tooltips, drops.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "OwnSettings.h"
#include "WindowFixture.h"
#include "platform/CodePage.h"
#include "ui/browser/BrowserActions.h"
#include "ui/session/EntryModels.h"
#include "ui/codepages/CodePageBox.h"
#include "ui/codepages/CodePageMenu.h"
#include "ui/find/FindDialog.h"
#include "ui/common/LogDlg.h"
#include "ui/common/NumberFormat.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/browser/PropertiesDialog.h"

namespace zendrel::ui {
namespace {

using test::kFile;
using zendrel::test::ByteWriter;

// Helpers for tests that look at a window as a user does: by the text of its rows, the current
// node of the tree and the popup that is open. The names come from the models behind the views, in
// row order, so a comparison checks the order too.
class BrowserFeaturesTest : public test::WindowFixture {
protected:
    // The window in English, active, so that its shortcuts reach it.
    std::unique_ptr<TfrmMain> StartActive(const QStringList& arguments = {}, bool english = true) {
        // The language is stored before Start, so that the window comes up in it. Tests that call
        // Start directly see the Russian captions until they trigger mmiEnglish.
        test::OwnSettings().setValue("Language", english ? "EN" : "RU");
        auto window = Start(arguments);
        window->activateWindow();
        // EXPECT and not ASSERT, because a fatal check returns without a value and this function
        // has one to return.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    static QTreeView* Tree(TfrmMain& window) { return Find<QTreeView>(window, "trvFileView"); }
    static QTreeView* List(TfrmMain& window) { return Find<QTreeView>(window, "livFileView"); }

    static QStringList ListNames(TfrmMain& window) {
        QStringList names;
        for (int row = 0; row < window.Shown().ListModel().rowCount(); ++row) names << Cell(window, row, 0);
        return names;
    }

    static QString TreeCaption(TfrmMain& window) {
        return Tree(window)->currentIndex().data(Qt::DisplayRole).toString();
    }

    // Makes the named row the current one and the single selected one, and gives the list the
    // focus, since commands such as Copy name depend on which view has it. A missing name ends
    // this helper but not the test that called it.
    static void SetListCurrent(TfrmMain& window, const QString& name) {
        const int row = ListNames(window).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        List(window)->setFocus();
        List(window)->selectionModel()->setCurrentIndex(
            window.Shown().ListModel().index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Runs Open on the next popup menu shown, then closes it.
    void OnNextPopup(std::function<void(QMenu&)> open) {
        // Has to be armed before the menu is asked for: a context menu runs its own event loop,
        // and the timer fires inside it. Closing the menu ends that loop and lets the caller go
        // on. If no menu is up after 50 ms, open is not called, and a list it should have filled
        // stays empty.
        QTimer::singleShot(50, [open] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                open(*menu);
                menu->close();
            }
        });
    }
};

// The name filter holds back files and not folders: maps and mods.p00x are both listed, though
// neither ends in .pak, while notes.txt is left out.
TEST_F(BrowserFeaturesTest, TheOpenDialogListsEveryFolder) {
    std::filesystem::create_directories(dir_ / "browse" / "maps");
    std::filesystem::create_directories(dir_ / "browse" / "mods.p00x");
    zendrel::test::WriteFile(dir_ / "browse" / "templates.pak", zendrel::test::EmptyVolume());
    zendrel::test::WriteFile(dir_ / "browse" / "notes.txt", "x");
    auto window = Start();
    auto* dialog = Find<QFileDialog>(*window, "dlgFileName");
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The spy is there before the directory changes, so a signal sent early is still recorded.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(QString::fromStdString((dir_ / "browse").string()));
    dialog->show();
    // wait reports only a signal that arrives while it waits. The second half accepts one that
    // came before, during setDirectory or show.
    ASSERT_TRUE(loaded.wait(5000) || !loaded.isEmpty());
    QTest::qWait(50);
    auto* view = dialog->findChild<QListView*>("listView");
    ASSERT_NE(view, nullptr);
    QStringList shown;
    // The rows are read from the model of the view and below its root index, so they are what the
    // user sees after filtering and not what the file system model has loaded.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    // Sorted here, so that the test does not depend on the order the dialog uses.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"maps", "mods.p00x", "templates.pak"}));
    dialog->reject();

    const QStringList filters = dialog->nameFilters();
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[1], QString::fromUtf8("Ravnor 3 архивы (*.pak)"));
    EXPECT_EQ(filters[3], QString::fromUtf8("Все файлы (*.*)"));
    // The dialog already exists when the language changes, so its filters have to be replaced in
    // place.
    Trigger(*window, "mmiEnglish");
    EXPECT_EQ(dialog->nameFilters()[3], "All Files (*.*)");
}

// Three ways into the menu bar: Alt pressed and released alone selects the first menu without
// opening it, F10 opens it, and Alt with a letter opens the menu that has this letter as its
// mnemonic.
TEST_F(BrowserFeaturesTest, TheKeyboardReachesTheMenuBar) {
    auto window = StartActive();
    QMenuBar* bar = window->menuBar();
    auto* file = Find<QMenu>(*window, "mmiFile");
    auto* help = Find<QMenu>(*window, "mmiHelp");

    QTest::keyPress(window.get(), Qt::Key_Alt);
    // The release still carries the Alt modifier, as it does on a real keyboard, where the
    // modifier state is that from before the key went up.
    QTest::keyRelease(window.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    QTest::keyClick(bar, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);

    QTest::keyClick(window.get(), Qt::Key_F10);
    // The menu may open in a later event, so its visibility is waited for and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 1000));
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 1000));

    QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 1000));
    QTest::keyClick(help, Qt::Key_Escape);

    Trigger(*window, "mmiRussian");
    // The ampersand marks the mnemonic, so comparing the raw text also checks that the Russian
    // captions have their own letters.
    EXPECT_EQ(file->title(), QString::fromUtf8("&Файл"));
    EXPECT_EQ(Find<QAction>(*window, "mmiExit")->text(), QString::fromUtf8("В&ыход"));
}

TEST_F(BrowserFeaturesTest, EnterOpensARowAndBackspaceOrAltUpGoUp) {
    auto window = StartActive({SampleVolume()});
    QTreeView* list = List(*window);
    SetListCurrent(*window, "textures");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(TreeCaption(*window), "textures");
    EXPECT_EQ(ListNames(*window), (QStringList{"ui", "a.dds"}));

    SetListCurrent(*window, "ui");
    // Key_Enter is the key of the number pad, Key_Return the one of the main block; both have to
    // open a row.
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(TreeCaption(*window), "ui");

    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(TreeCaption(*window), "textures");
    EXPECT_EQ(Cell(*window, list->currentIndex().row(), 0), "ui");  // the row of the folder left
    // Backspace does the same as Alt+Up. Going up makes the folder just left the current row, so
    // Enter would lead straight back into it.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(TreeCaption(*window), "<root>");
    EXPECT_EQ(Cell(*window, list->currentIndex().row(), 0), "textures");
    QTest::keyClick(list, Qt::Key_Backspace);  // the root has no parent
    EXPECT_EQ(TreeCaption(*window), "<root>");

    Tree(*window)->setFocus();
    // The inner index is the root node and the outer one its first child, textures. Backspace is
    // tried here with the focus in the tree, where it goes up as well.
    Tree(*window)->setCurrentIndex(window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)));
    QTest::keyClick(Tree(*window), Qt::Key_Backspace);
    EXPECT_EQ(TreeCaption(*window), "<root>");

    SetListCurrent(*window, "packed.txt");
    // Enter on a file opens the preview and does not change the directory. The entry is stored
    // compressed, so finding its 2000 letters shows that the preview unpacks it.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(window->Browser().PreviewWindow(), nullptr);
    EXPECT_TRUE(window->Browser().PreviewWindow()->isVisible());
    EXPECT_EQ(window->Browser().PreviewWindow()->Text(), QString(2000, 'p'));
}

// Keys reach the list at once after File > Open through the real dialog.
TEST_F(BrowserFeaturesTest, TheListHasTheFocusAfterTheOpenDialog) {
    const QString volume = SampleVolume();
    auto window = StartActive();
    // Trigger does not return while the dialog is open, so the dialog is filled in from this hook,
    // which has to be set first. Modal windows of other kinds are passed over.
    modals_.OnModal = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        Find<QLineEdit>(*dialog, "fileNameEdit")->setText(volume);
        // accept is a protected member of QFileDialog; as a slot it can still be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    };
    Trigger(*window, "mmiOpen");
    // The hook refers to locals of this test and has done its work.
    modals_.OnModal = nullptr;
    ASSERT_EQ(Find<QLineEdit>(*window, "edtFileName")->text(), volume);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // What a window manager does once the dialog is gone; offscreen there is none.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    ASSERT_EQ(QApplication::focusWidget(), List(*window));

    // The keys go to whichever widget has the focus and not to the list by name; sent to the list
    // directly, they would work even if the focus were elsewhere.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(Cell(*window, List(*window)->currentIndex().row(), 0), "textures");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(TreeCaption(*window), "textures");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(TreeCaption(*window), "<root>");
}

TEST_F(BrowserFeaturesTest, TheLogIsCaptionedLogAndCentredOverTheWindow) {
    QRect logFrame;
    QString logTitle;
    // The geometry has to be taken while the log is up; when Start returns, it has been closed.
    // The hook is set before Start, because the bad volume is opened on the way and brings the log
    // up.
    modals_.OnModal = [&] {
        logFrame = QApplication::activeModalWidget()->frameGeometry();
        logTitle = QApplication::activeModalWidget()->windowTitle();
    };
    // Ten digits do not make a volume, so opening this file fails and logs an error.
    auto window = Start({Write("bad.pak", "0123456789")});
    ASSERT_EQ(modals_.Seen.size(), 1);
    EXPECT_EQ(logTitle, "Log");
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    // manhattanLength adds the two distances: 6 pixels across and 4 down make 10 and still pass.
    // The slack covers rounding and the frame.
    EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(), 10);
    // Wine's frames under a window manager have no side borders, and Qt then
    // guesses a dialog's frame as 10 by 40 pixels, which misplaces it by half.
    const bool framesKnown = !zendrel::test::UnderWine();
    if (framesKnown) {
        EXPECT_LE((logFrame.center() - window->frameGeometry().center()).manhattanLength(), 10);
    }
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    // The batch message box of an extraction with nothing to extract.
    modals_.Seen.clear();
    QRect boxFrame;
    modals_.OnModal = [&] { boxFrame = QApplication::activeModalWidget()->frameGeometry(); };
    auto batch = std::make_unique<TfrmMain>(QStringList{"--extract-all"});
    batch->show();
    // The box comes from a later event, so it is waited for. This works only because Seen was
    // emptied above; the log from the first part would end the wait at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modals_.Seen.isEmpty(); }, 5000));
    if (framesKnown) {
        // The box of a batch run is measured against the centre of the screen, where the log was
        // measured against its window.
        EXPECT_LE((boxFrame.center() - screenCentre).manhattanLength(), 10);
    }
}

TEST_F(BrowserFeaturesTest, ToolTipsShowTheWholeTextOfCutCells) {
    const std::string comment = "D:\\Projects\\Ravnor3\\Data\\textures\\a\\very\\long\\path\\to\\the\\source\\file.dds";
    ByteWriter table;
    // The root has no subdirectories and one file, whose last argument is the comment. That text
    // is far wider than the 60 pixels its column gets below.
    table.Directory("", 0).U32(1).File("short.dds", 48, 0, 0, kFile, 0, comment);
    auto window = Start({Write("tips.pak", zendrel::test::BuildVolume("", table.Bytes()))});
    QTreeView* list = List(*window);
    list->header()->resizeSection(6, 60);
    QCoreApplication::processEvents();
    // Asks for the tip of one cell of the first row and returns its text, or an empty string if
    // none comes up. A tip from the call before is hidden and waited out first, since it could be
    // taken for the new one.
    const auto tipAt = [&](int column) {
        QToolTip::hideText();
        static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QRect cell = list->visualRect(window->Shown().ListModel().index(0, column));
        // A view receives tool tip events through its viewport, so the cell's centre is in
        // viewport coordinates and the global position is mapped from there.
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(6), QString::fromStdString(comment));
    EXPECT_EQ(tipAt(0), "");  // the name fits
    // The same cell that had no tip gets one once its column is too narrow, so the width decides
    // and not the column.
    list->header()->resizeSection(0, 30);
    EXPECT_EQ(tipAt(0), "short.dds");
}

// Builds eight directories one inside the other, each with a long name, so that the indentation
// and the names together are wider than the tree.
TEST_F(BrowserFeaturesTest, TheTreeScrollsSidewaysForDeepNames) {
    ByteWriter table;
    std::string name;
    table.Directory("", 1);
    for (int level = 0; level < 8; ++level) {
        name += "a_rather_long_directory_name_" + std::to_string(level) + "/";
        // A directory is written with its full path and the number of its subdirectories: one at
        // levels 0 to 6, none at level 7, which ends the chain.
        table.Directory(name, level < 7 ? 1 : 0);
    }
    // The file count of a directory follows its subdirectories, so the counts come last here, from
    // the deepest level back to the root: eight levels and the root make nine.
    for (int level = 0; level < 9; ++level) table.U32(0);
    auto window = Start({Write("deep.pak", zendrel::test::BuildVolume("", table.Bytes()))});
    QCoreApplication::processEvents();
    QTreeView* tree = Tree(*window);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    // The column also fills the viewport, so widening it for long names must not leave it narrower
    // than the visible area.
    EXPECT_GE(tree->header()->sectionSize(0), tree->viewport()->width());
}

// These texts are Qt's own and not the program's: the caption of a standard button, and a label
// inside the file dialog. Going back to Russian at the end shows that the switch works in both
// directions.
TEST_F(BrowserFeaturesTest, QtsOwnDialogsSpeakTheInterfaceLanguage) {
    auto window = Start();
    auto* lookIn = Find<QFileDialog>(*window, "dlgFileName")->findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_EQ(lookIn->text(), QString::fromUtf8("Перейти к:"));
    Trigger(*window, "mmiEnglish");
    // Qt tells the widgets of a new language through posted events, so the label changes once
    // these are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(lookIn->text(), "Look in:");
    Trigger(*window, "mmiRussian");
    QCoreApplication::processEvents();
    EXPECT_EQ(lookIn->text(), QString::fromUtf8("Перейти к:"));
}

TEST_F(BrowserFeaturesTest, TheAboutBoxSpeaksOneLanguageAndHasNoPlaceholders) {
    auto window = Start();
    for (const bool english : {false, true}) {
        Trigger(*window, english ? "mmiEnglish" : "mmiRussian");
        // The answer has to be set before the command, which would otherwise wait for a user.
        // TakeAnswered then returns each answered box as its title, a bar and its text.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Trigger(*window, "mmiAbout");
        const QStringList asked = MessageBox::TakeAnswered();
        ASSERT_EQ(asked.size(), 1);
        QString text = asked[0];
        EXPECT_TRUE(text.startsWith("Ravnor III - Zendrel|Ravnor III - Zendrel\r\n")) << text.toStdString();
        EXPECT_FALSE(text.contains("Mail") || text.contains("Messenger"));
        // These names are in Latin letters in both languages and would fail the check of the
        // Russian text.
        text.remove("Ravnor III - Zendrel").remove("Ravnor III").remove("Zendrel");
        // The range from А to я does not include Ё and ё, which have code points outside it, so
        // they are listed by themselves.
        const QRegularExpression other(english ? "[А-Яа-яЁё]" : "[A-Za-z]");
        EXPECT_FALSE(text.contains(other)) << text.toStdString();
    }
}

class CodePageTest : public BrowserFeaturesTest {
protected:
    // A volume whose names are stored as windows-1251 bytes, with one directory of two files and
    // three files in the root. The files are empty, as the tests using it look at the names alone.
    QString CyrillicVolume() {
        const CodePage codes("windows-1251");
        // The result is dereferenced without a check, so a name added here must consist of
        // characters that windows-1251 has.
        const auto bytes = [&codes](const char* text) { return *codes.FromUtf8(text); };
        ByteWriter table;
        table.Directory("", 1).Directory(bytes("текстуры/"), 0).U32(2);
        table.File(bytes("текстуры/камень_серый.dds"), 48, 0, 0).File(bytes("текстуры/дерево_дуб.dds"), 48, 0, 0);
        table.U32(3).File(bytes("патрулирование_стражи.lua"), 48, 0, 0);
        table.File(bytes("торговец_оружием.lua"), 48, 0, 0).File(bytes("диалоги_северной_крепости.txt"), 48, 0, 0);
        return Write("cyrillic.pak", zendrel::test::BuildVolume("", table.Bytes()));
    }
};

TEST_F(CodePageTest, ChoosingACodePageDecodesTheNamesAtOnce) {
    const QString volume = CyrillicVolume();
    auto window = StartActive({volume});
    // Before the choice the bytes are read as windows-1252: the first letter, т, is stored as
    // 0xF2, which that code page shows as ò.
    EXPECT_EQ(window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)).data().toString(),
              QString::fromUtf8("òåêñòóðû"));
    // A row is made current before the change, under its wrongly decoded name. The check below
    // expects the same entry to be current afterwards, under its new name.
    SetListCurrent(*window, QString::fromUtf8("òîðãîâåö_îðóæèåì.lua"));

    Find<QAction>(*window, "mmiCodePage_windows-1251")->trigger();
    EXPECT_EQ(window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)).data().toString(),
              QString::fromUtf8("текстуры"));
    EXPECT_EQ(Cell(*window, List(*window)->currentIndex().row(), 0), QString::fromUtf8("торговец_оружием.lua"));
    // A code page chosen from the menu is stored in the settings, which is how the second window
    // below comes to start with it.
    EXPECT_EQ(test::OwnSettings().value("CodePage").toString(), "windows-1251");
    EXPECT_EQ(window->Shown().Codes().Name(), "windows-1251");
    EXPECT_EQ(Find<CodePageBox>(*window, "cbCreateCodePage")->Current(), "windows-1251");  // what Create writes in

    auto again = Start({volume});
    EXPECT_EQ(again->Browser().CodePages->Current(), "windows-1251");
    EXPECT_EQ(ListNames(*again).front(), QString::fromUtf8("текстуры"));
}

// Detection differs from a choice in the menu: it applies to the open volume and is not stored, so
// the next volume goes back to the code page used before.
TEST_F(CodePageTest, DetectChoosesTheCodePageOfTheNamesAndSaysSo) {
    auto window = StartActive({CyrillicVolume()});
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Find<QAction>(*window, "mmiDetectCodePage")->trigger();
    EXPECT_EQ(
        MessageBox::TakeAnswered(),
        QStringList{"Code page|The names are written in code page windows-1251; it is now in use for this volume."});
    EXPECT_EQ(window->Browser().CodePages->Current(), "windows-1251");
    EXPECT_EQ(ListNames(*window).front(), QString::fromUtf8("текстуры"));
    EXPECT_FALSE(test::OwnSettings().contains("CodePage"));

    // The next volume is read in the stored code page again.
    modals_.Seen.clear();
    // Replaces the file dialog, so that Open gets a path without anything modal.
    window->SetChooseVolumeFile([this] { return SampleVolume(); });
    Trigger(*window, "mmiOpen");
    EXPECT_EQ(window->Browser().CodePages->Current(), "windows-1252");
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    // The sample's names are ASCII, so they give no hint of a code page and the current one is
    // kept.
    Find<QAction>(*window, "mmiDetectCodePage")->trigger();
    EXPECT_EQ(MessageBox::TakeAnswered(), QStringList{"Code page|The names are plain ASCII and read the same in every "
                                                      "code page; windows-1252 stays."});
    // The box answered above does not count as a modal window seen; a log from opening the second
    // volume would.
    EXPECT_TRUE(modals_.Seen.isEmpty());
}

TEST_F(BrowserFeaturesTest, FindListsMatchesAndShowsTheChosenOne) {
    auto window = StartActive({SampleVolume()});
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    FindDialog* find = window->Browser().FindWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    auto* query = Find<QLineEdit>(*find, "edtFind");
    auto* results = Find<QTreeView>(*find, "livFound");
    QTest::keyClicks(query, "*.txt");
    // Typing alone starts the search, without Enter, so the rows are waited for. The two matches
    // are deleted.txt and packed.txt in the root.
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->model()->rowCount() == 2; }, 2000));
    EXPECT_EQ(Find<QLabel>(*find, "lblFound")->text(), "Found: 2");

    query->clear();
    // The entry is a.dds, so this also shows that case does not matter. With Enter the search is
    // done when the key returns, so nothing is waited for from here on.
    QTest::keyClicks(query, "A.DDS");
    QTest::keyClick(query, Qt::Key_Return);
    EXPECT_TRUE(find->isVisible());
    ASSERT_EQ(results->model()->rowCount(), 1);
    EXPECT_EQ(results->model()->index(0, 0).data().toString(), "textures/a.dds");
    EXPECT_EQ(results->model()->index(0, 1).data().toString(), QString::fromUtf8("5 байт"));
    // Enter also shows the match in the main window: the tree moves to its directory and the list
    // to its row, while the find window stays open.
    EXPECT_EQ(TreeCaption(*window), "textures");
    EXPECT_EQ(Cell(*window, List(*window)->currentIndex().row(), 0), "a.dds");
    EXPECT_EQ(List(*window)->selectionModel()->selectedRows().size(), 1);

    query->setText("ui");
    // setText is followed by a direct call, which spares the test the wait that typing needs.
    find->Search();
    const QRect row = results->visualRect(results->model()->index(0, 0));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(TreeCaption(*window), "ui");
    EXPECT_TRUE(find->isVisible());

    // Another volume, or none: the text and the results of the last one go,
    // and the field is ready for a new text.
    const auto expectRestarted = [&] {
        EXPECT_EQ(query->text(), "");
        EXPECT_EQ(results->model()->rowCount(), 0);
        EXPECT_EQ(Find<QLabel>(*find, "lblFound")->text(), "");
        EXPECT_EQ(find->focusWidget(), query);
    };
    window->SetChooseVolumeFile([&] { return Write("other.pak", zendrel::test::VolumeOfFiles({{"ui/b.txt", "b"}})); });
    Trigger(*window, "mmiOpen");
    expectRestarted();
    QTest::keyClicks(query, "ui");
    QTest::keyClick(query, Qt::Key_Return);
    // Two rows: the directory and the file in it. The file's own name, b.txt, has no "ui", so it
    // is found by its path.
    ASSERT_EQ(results->model()->rowCount(), 2);
    EXPECT_EQ(results->model()->index(1, 0).data().toString(), "ui/b.txt");

    // Whether these letters replace the old text or follow it, nothing in the volume matches.
    QTest::keyClicks(query, "zzz");
    QTest::keyClick(query, Qt::Key_Return);
    EXPECT_EQ(Find<QLabel>(*find, "lblFound")->text(), "Nothing found");
    // The focus is moved away before hiding, so that the check below can tell whether Find brings
    // it back to the field.
    results->setFocus();
    find->hide();
    Trigger(*window, "mmiFind");
    EXPECT_EQ(find->focusWidget(), query);

    // The volume stays open while the window is in creation mode, so Find has to go by the mode as
    // well as by the volume.
    Trigger(*window, "mmiCreateMode");
    EXPECT_FALSE(window->Browser().Find->isEnabled());
    Trigger(*window, "mmiViewMode");
    EXPECT_TRUE(window->Browser().Find->isEnabled());

    // With no volume there is nothing to find in.
    Trigger(*window, "mmiClose");
    expectRestarted();
    EXPECT_FALSE(window->Browser().Find->isEnabled());
}

TEST_F(BrowserFeaturesTest, AHeaderClickSortsTheList) {
    ByteWriter table;
    table.Directory("", 1).Directory("zeta/", 0).U32(0);
    // The last argument is the size: 300, 100 and 200. Ordered by size the files give c, A, b,
    // which differs from their order by name and from the stored one.
    table.U32(3).File("b.txt", 48, 0, 300).File("c.txt", 48, 0, 100).File("A.txt", 48, 0, 200);
    auto window = StartActive({Write("sort.pak", zendrel::test::BuildVolume("", table.Bytes()))});
    QHeaderView* header = List(*window)->header();
    // Until a header is clicked, the files keep the order of the volume and no sort arrow is
    // shown.
    EXPECT_EQ(ListNames(*window), (QStringList{"zeta", "b.txt", "c.txt", "A.txt"}));
    EXPECT_FALSE(header->isSortIndicatorShown());

    const auto click = [&](int section) {
        // Ten pixels into the section, clear of its edge, where a press would resize the column
        // instead of sorting.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    };
    click(0);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(ListNames(*window), (QStringList{"zeta", "A.txt", "b.txt", "c.txt"}));
    // Directories stay first in the descending order too.
    click(0);
    EXPECT_EQ(ListNames(*window), (QStringList{"zeta", "c.txt", "b.txt", "A.txt"}));
    // Another column starts in ascending order, although the one before was descending.
    click(1);
    EXPECT_EQ(ListNames(*window), (QStringList{"zeta", "c.txt", "A.txt", "b.txt"}));

    // The order asked for stays for the next directory shown.
    Tree(*window)->setCurrentIndex(window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)));
    Tree(*window)->setCurrentIndex(window->Shown().TreeModel().index(0, 0));
    EXPECT_EQ(ListNames(*window), (QStringList{"zeta", "c.txt", "A.txt", "b.txt"}));
}

// Tests of the preview share one volume with a file for each kind of view, made in memory. The
// expected texts and colours in the tests follow from the bytes written here.
class PreviewTest : public BrowserFeaturesTest {
protected:
    // readme.txt, image.png, image.tga, old.tga, texture.dds, blob.bin, big.txt (3 MB, compressed), empty.txt.
    QString PreviewVolume() {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(QColor(0, 200, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // A 3 x 2 uncompressed true-colour TGA, top row first: blue, red, green; then
        // black; with the footer of TGA 2.0, which Qt's reader asks for.
        const std::string oldTga = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x03\0\x02\0\x18\x20", 18) +
                                   std::string("\xFF\0\0\0\0\xFF\0\xFF\0", 9) + std::string(9, '\0');
        // The footer is 26 bytes long: two empty offsets of 4 bytes each and the signature with
        // its final zero byte.
        const std::string tga = oldTga + std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
        ByteWriter dds;
        dds.Raw("DDS ").U32(124).U32(0x1007).U32(4).U32(4).U32(0).U32(0).U32(1);
        for (int i = 0; i < 11; ++i) dds.U32(0);
        dds.U32(32).U32(0x4).Raw("DXT1").U32(0).U32(0).U32(0).U32(0).U32(0).U32(0x1000).U32(0).U32(0).U32(0).U32(0);
        dds.Raw(std::string("\x00\xF8\x1F\x00\x55\x00\x00\x00", 8));
        // Each call builds the text anew, so what is left from an earlier call has to go.
        big_.clear();
        for (int i = 0; big_.size() < 3000000; ++i) big_ += "line " + std::to_string(i) + " of a long text\n";
        // The loop stops at the first line that reaches the limit and so may overshoot; the cut
        // makes the size exactly the 3000000 that the note in the large file test names.
        big_.resize(3000000);
        const std::string packed = zendrel::test::ZlibCompress(big_);

        std::vector<std::pair<std::string, std::string>> files = {
            {"readme.txt", "-- readme\nline two\n"},
            {"image.png", png.toStdString()},
            {"image.tga", tga},
            {"old.tga", oldTga},
            {"texture.dds", dds.Bytes()},
            {"blob.bin", std::string("\0\x01\x02\x03\xFF", 5)},
        };
        std::string data;
        ByteWriter table;
        // The count is written before the entries, so it has to include the two added after the
        // loop: 6 + 2 = 8. Adding another file outside the vector means changing this number.
        table.Directory("", 0).U32(static_cast<std::uint32_t>(files.size() + 2));
        for (const auto& [name, bytes] : files) {
            // The data starts at byte 48, and each file begins where the one before ended:
            // readme.txt has 19 bytes at 48, so image.png follows at 67. The offset has to be
            // taken before data grows.
            table.File(name, 48 + data.size(), bytes.size(), bytes.size());
            data += bytes;
        }
        // The stored size is that of the packed bytes, the size that of the text, and the
        // attribute tells the reader to unpack.
        table.File("big.txt", 48 + data.size(), packed.size(), big_.size(), kFile | AttrCompressed, 2);
        data += packed;
        table.File("empty.txt", 48, 0, 0);
        return Write("preview.pak", zendrel::test::BuildVolume(data, table.Bytes()));
    }

    // Selects the entry and previews it through the menu command. The reference is to the window's
    // current preview, so check it before previewing another entry.
    PreviewDialog& PreviewOf(TfrmMain& window, const char* name) {
        SetListCurrent(window, name);
        Find<QAction>(window, "mmiPreview")->trigger();
        PreviewDialog* preview = window.Browser().PreviewWindow();
        EXPECT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        return *preview;
    }

    // The unpacked text of big.txt as the last PreviewVolume wrote it, kept to compare the preview
    // with.
    std::string big_;
};

TEST_F(PreviewTest, ShowsTextImagesTexturesAndHex) {
    auto window = StartActive({PreviewVolume()});
    PreviewDialog& text = PreviewOf(*window, "readme.txt");
    EXPECT_EQ(text.Current(), PreviewDialog::View::Text);
    EXPECT_EQ(text.Text(), "-- readme\nline two\n");
    EXPECT_EQ(text.windowTitle(), "Preview: readme.txt");
    // An empty note means that the file is shown whole.
    EXPECT_EQ(text.Note(), "");

    PreviewDialog& png = PreviewOf(*window, "image.png");
    EXPECT_EQ(png.Current(), PreviewDialog::View::Image);
    EXPECT_EQ(png.Painted().size(), QSize(6, 4));
    // The last pixel of the 6 x 4 image, so the picture has to be there down to its far corner.
    EXPECT_EQ(png.Painted().pixelColor(5, 3), QColor(0, 200, 0));

    PreviewDialog& tga = PreviewOf(*window, "image.tga");
    // Fatal, because the pixels checked next mean nothing if the file is shown in another view.
    ASSERT_EQ(tga.Current(), PreviewDialog::View::Image);
    EXPECT_EQ(tga.Painted().pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(tga.Painted().pixelColor(1, 0), QColor(255, 0, 0));
    PreviewDialog& oldTga = PreviewOf(*window, "old.tga");  // without the footer Qt's reader asks for
    ASSERT_EQ(oldTga.Current(), PreviewDialog::View::Image);
    EXPECT_EQ(oldTga.Painted().pixelColor(2, 0), QColor(0, 255, 0));

    PreviewDialog& dds = PreviewOf(*window, "texture.dds");
    ASSERT_EQ(dds.Current(), PreviewDialog::View::Image);
    // The first and the last pixel have different colours, so a picture filled with a single
    // colour fails.
    EXPECT_EQ(dds.Painted().pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(dds.Painted().pixelColor(3, 3), QColor(255, 0, 0));
    EXPECT_TRUE(Find<QLabel>(dds, "lblPreviewInfo")->text().endsWith("4 × 4, DXT1"));

    PreviewDialog& blob = PreviewOf(*window, "blob.bin");
    EXPECT_EQ(blob.Current(), PreviewDialog::View::Hex);
    // The five bytes fit in one line. The file starts with a zero byte and ends with 0xFF, and is
    // shown as hex without being asked.
    EXPECT_EQ(blob.HexLines(), 1);

    PreviewDialog& empty = PreviewOf(*window, "empty.txt");
    EXPECT_EQ(empty.Note(), "Empty file.");

    // The view can be chosen: the image's bytes as hex.
    PreviewDialog& again = PreviewOf(*window, "image.png");
    auto* views = Find<QComboBox>(again, "cbPreviewView");
    views->setCurrentIndex(static_cast<int>(PreviewDialog::View::Hex));
    // Setting the index of a combo box does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it. The index in the box equals the value of the view.
    emit views->activated(static_cast<int>(PreviewDialog::View::Hex));
    EXPECT_EQ(again.Current(), PreviewDialog::View::Hex);
}

TEST_F(PreviewTest, ALargeFileShowsItsFirstBytesOnly) {
    auto window = StartActive({PreviewVolume()});
    PreviewDialog& big = PreviewOf(*window, "big.txt");
    EXPECT_EQ(big.Current(), PreviewDialog::View::Text);
    // The limit is 256 << 10, or 262144 bytes. The text is ASCII, so the cut cannot fall inside a
    // character and the comparison can go byte by byte.
    EXPECT_EQ(big.Text(), QString::fromStdString(big_.substr(0, 256 << 10)));
    EXPECT_EQ(big.Note(),
              QString("Showing the first %1 of %2 bytes.")
                  .arg(QString::fromStdString(FormatNumber(256 << 10)), QString::fromStdString(FormatNumber(3000000))));
}

TEST_F(PreviewTest, ADoubleClickOnAFilePreviewsItAndADamagedOneIsSaid) {
    const QString volume = PreviewVolume();
    auto window = StartActive({volume});
    QTreeView* list = List(*window);
    const QRect row = list->visualRect(window->Shown().ListModel().index(ListNames(*window).indexOf("readme.txt"), 0));
    // A view takes a double click only on the row that was pressed before it, so a single click
    // comes first, as with a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_NE(window->Browser().PreviewWindow(), nullptr);
    EXPECT_EQ(window->Browser().PreviewWindow()->Text(), "-- readme\nline two\n");

    // The volume cut short after it was opened: the preview says why it shows
    // nothing. Windows lets nobody cut a volume the window holds open.
#ifndef _WIN32
    std::filesystem::resize_file(volume.toStdString(), 60);
    // The file now ends at byte 60. readme.txt alone runs from 48 to 67, so nothing is left of
    // big.txt, which comes after it.
    PreviewDialog& cut = PreviewOf(*window, "big.txt");
    EXPECT_TRUE(cut.Note().startsWith("Cannot read: ")) << cut.Note().toStdString();
#endif
}

TEST_F(PreviewTest, ATgaIsShownTheRightWayUpFromEitherOrigin) {
    // 2 x 2, true colour: blue, red above green, white. Byte 17, bit 5 says
    // whether the rows run from the top or from the bottom.
    const auto tga = [](bool topLeft, bool footer, const std::string& id = {}) {
        // The first byte is the length of the image ID, and the ID itself follows the 18 bytes of
        // the header. With "id!" the pixels start at 21 and not at 18, so a reader that ignores
        // the length is off by one pixel.
        const std::string header = std::string(1, static_cast<char>(id.size())) +
                                   std::string("\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18", 16) +
                                   std::string(1, topLeft ? '\x20' : '\0') + id;
        const std::string top("\xFF\0\0\0\0\xFF", 6);
        const std::string bottom("\0\xFF\0\xFF\xFF\xFF", 6);
        // A file with its origin at the bottom stores the bottom row first. Both kinds describe
        // the same picture, which is why one set of expected colours serves for all the cases.
        const std::string pixels = topLeft ? top + bottom : bottom + top;
        return header + pixels + (footer ? std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18) : "");
    };
    // The cases combine both origins with and without the footer, as a file without one takes
    // another way than Qt's reader. The last case adds an image ID.
    const struct {
        const char* Name;
        bool TopLeft;
        bool Footer;     // of TGA 2.0
        const char* Id;  // the image ID field between the header and the pixels
    } kCases[] = {
        {"top.tga", true, true, ""},          {"bottom.tga", false, true, ""},       {"top-old.tga", true, false, ""},
        {"bottom-old.tga", false, false, ""}, {"bottom-id.tga", false, true, "id!"},
    };
    std::vector<zendrel::test::VolumeFile> files;
    for (const auto& tgaCase : kCases) {
        files.push_back({tgaCase.Name, tga(tgaCase.TopLeft, tgaCase.Footer, tgaCase.Id)});
    }
    auto window = StartActive({Write("tga.pak", zendrel::test::VolumeOfFiles(files))});
    for (const auto& tgaCase : kCases) {
        // Names the case in a failure message, since the checks are the same for each.
        SCOPED_TRACE(tgaCase.Name);
        PreviewDialog& preview = PreviewOf(*window, tgaCase.Name);
        ASSERT_EQ(preview.Current(), PreviewDialog::View::Image);
        const QImage painted = preview.Painted();
        EXPECT_EQ(painted.pixelColor(0, 0), QColor(0, 0, 255));
        EXPECT_EQ(painted.pixelColor(1, 0), QColor(255, 0, 0));
        EXPECT_EQ(painted.pixelColor(0, 1), QColor(0, 255, 0));
        EXPECT_EQ(painted.pixelColor(1, 1), QColor(255, 255, 255));
    }
}

TEST_F(BrowserFeaturesTest, DroppingAVolumeOpensIt) {
    const QString volume = SampleVolume();
    auto window = Start();
    // Sends the window a drag and then the drop, and returns whether the drag was accepted. The
    // drop is sent even after a refusal, so the check of the file name shows that the drop itself
    // opens nothing in creation mode.
    const auto drop = [&](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(320, 240);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropped);
        QCoreApplication::processEvents();
        return enter.isAccepted();
    };
    Trigger(*window, "mmiCreateMode");
    EXPECT_FALSE(drop(volume));  // the creation mode opens nothing
    EXPECT_EQ(Find<QLineEdit>(*window, "edtFileName")->text(), "");
    Trigger(*window, "mmiViewMode");
    EXPECT_FALSE(drop(QString::fromStdString(dir_.Path().string())));  // a folder
    EXPECT_TRUE(drop(volume));
    EXPECT_EQ(Find<QLineEdit>(*window, "edtFileName")->text(), volume);
    // The single top row is the root of the volume.
    EXPECT_EQ(window->Shown().TreeModel().rowCount(), 1);
}

TEST_F(BrowserFeaturesTest, ContextMenusOfferTheEntryCommands) {
    auto window = StartActive({SampleVolume(), QString::fromStdString((dir_ / "root").string())});
    QTreeView* list = List(*window);
    SetListCurrent(*window, "packed.txt");
    QStringList listMenu;
    // Collects the captions in menu order and marks disabled commands, so one comparison covers
    // the texts, the order and the states.
    OnNextPopup([&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) listMenu << action->text() + (action->isEnabled() ? "" : " (off)");
        }
    });
    const QRect row = list->visualRect(list->currentIndex());
    // The signal is what a right click would lead to. The menu is shown and closed before the emit
    // returns, so listMenu can be checked right away.
    emit list->customContextMenuRequested(row.center());
    // Staged changes add their commands where the system has an overlay for them.
    const QStringList staging = ZENDREL_STAGING ? QStringList{"New &Folder…", "Re&name", "&Delete"} : QStringList{};
    EXPECT_EQ(listMenu, (QStringList{"&Extract", "Extract &to…", "&Preview", "&Copy name", "P&roperties"} +
                         (ZENDREL_STAGING ? QStringList{"Open with &Application"} : QStringList{}) + staging));

    QStringList treeMenu;
    OnNextPopup([&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) treeMenu << action->text() + (action->isEnabled() ? "" : " (off)");
        }
    });
    QTreeView* tree = Tree(*window);
    const QModelIndex textures = window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0));
    emit tree->customContextMenuRequested(tree->visualRect(textures).center());
    // A directory has nothing to preview, so the command is there but disabled.
    EXPECT_EQ(treeMenu, (QStringList{"&Extract", "Extract &to…", "&Preview (off)", "&Copy name", "P&roperties"} +
                         staging));
    EXPECT_EQ(TreeCaption(*window), "textures");  // the node under the mouse is the one acted on

    // Copy name: the full names of the selected rows; the tree's node.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "textures/");
    tree->setCurrentIndex(window->Shown().TreeModel().index(0, 0));
    list->selectAll();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // One name per line, in the order of the rows; a directory keeps its slash.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "textures/\ndeleted.txt\npacked.txt");

    // Properties: every field, offsets and stored size included.
    SetListCurrent(*window, "packed.txt");
    QStringList fields;
    // The dialog is modal, so its fields are read from the hook while it is open and checked
    // afterwards.
    modals_.OnModal = [&] {
        if (auto* properties = qobject_cast<PropertiesDialog*>(QApplication::activeModalWidget())) {
            for (const char* field : {"Name", "Offset", "Stored size", "Size", "Compressed", "Attributes", "Created"}) {
                fields << properties->Value(field);
            }
        }
    };
    QTest::keyClick(list, Qt::Key_Return, Qt::AltModifier);
    const TR3PakEntry& packed = *window->Shown().ListModel().EntryAt(list->currentIndex().row());
    // Guards the indexing below, and fails as well if the dialog did not come up or came up twice.
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields[0], "packed.txt");
    EXPECT_EQ(fields[1], "53 (0x0000000000000035)");
    // The stored size is taken from the entry, because it depends on how well the compression
    // does.
    EXPECT_EQ(fields[2], QString::fromStdString(
                             fmt::format("{} (0x{:016X})", FormatNumber(packed.StoredSize), packed.StoredSize)));
    // 2000 is 0x7D0, padded to 16 digits like the other 64-bit values.
    EXPECT_EQ(fields[3], QString::fromStdString(FormatNumber(2000)) + " (0x00000000000007D0)");
    EXPECT_EQ(fields[4], "yes");
    EXPECT_EQ(fields[5], "0x00020820 (VAC)");
    EXPECT_EQ(fields[6], "<none> (0x0000000000000000)");

    // Extract to…: the selection into another folder, the root path untouched.
    auto elsewhere = dir_ / "elsewhere";
    QString chooserTitle;
    window->SetChooseFolder([&](const QString&, const QString& title) {
        chooserTitle = title;
        return QString::fromStdString(elsewhere.string());
    });
    OnNextPopup([](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->text() == "Extract &to…") action->trigger();
        }
    });
    emit list->customContextMenuRequested(list->visualRect(list->currentIndex()).center());
    // Leaves time for the timer of OnNextPopup; the extraction itself runs as a job, which the
    // next line waits for.
    QTest::qWait(100);
    test::WaitForJob(*window);
    EXPECT_EQ(zendrel::test::ReadFile(elsewhere / "packed.txt"), std::string(2000, 'p'));
    // dir_/root was given to the window as the root path at the start, and an extraction to
    // another folder must not even create it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "root"));
    EXPECT_EQ(chooserTitle, "Extract to");

    // Names relative to the directory shown, as file managers extract: the
    // rows of textures/ land in the folder itself, a directory of the tree
    // as itself.
    const auto extractTo = [&](QWidget& view, const std::filesystem::path& folder) {
        elsewhere = folder;
        OnNextPopup([](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->text() == "Extract &to…") action->trigger();
            }
        });
        // Both views passed in are tree views; the cast gives access to visualRect and the current
        // index.
        auto* tree = qobject_cast<QTreeView*>(&view);
        emit view.customContextMenuRequested(tree->visualRect(tree->currentIndex()).center());
        QTest::qWait(100);
    };
    tree->setCurrentIndex(window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)));
    SetListCurrent(*window, "a.dds");
    extractTo(*list, dir_ / "rows");
    EXPECT_EQ(zendrel::test::ReadFile(dir_ / "rows" / "a.dds"), "ddddd");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "rows" / "textures"));
    extractTo(*tree, dir_ / "node");
    EXPECT_EQ(zendrel::test::ReadFile(dir_ / "node" / "textures" / "a.dds"), "ddddd");
}

TEST_F(BrowserFeaturesTest, TheLogCountsRepeatsAndCanBeCopiedAndSaved) {
    auto window = Start();
    const QStringList lines{"Error: same", "Error: same", "Error: same", "Warning: other"};
    QString shown;
    const auto saved = dir_ / "log.txt";
    QStringList menu;
    // Runs each time a log is shown. It keeps the text, opens the context menu to read its
    // commands, and then copies and saves, with a fixed path in place of a save dialog.
    modals_.OnModal = [&] {
        auto* log = qobject_cast<TdlgLog*>(QApplication::activeModalWidget());
        if (log == nullptr) return;
        shown = log->redLog->toPlainText();
        OnNextPopup([&menu](QMenu& popup) {
            for (QAction* action : popup.actions()) menu << action->text();
        });
        emit log->redLog->customContextMenuRequested(QPoint(5, 5));
        log->CopyAll();
        log->ChooseSaveFile = [&saved] { return QString::fromStdString(saved.string()); };
        log->SaveAs();
    };
    // Taken in English, shown in Russian: each line keeps the prefix of its moment.
    Trigger(*window, "mmiEnglish");
    // Removes what the window may have logged while starting, so that exactly the four lines below
    // are counted.
    window->Log().Reset();
    for (int i = 0; i < 3; ++i) window->Log().Add(TR3PakMessageKind::mkError, "same");
    window->Log().Add(TR3PakMessageKind::mkWarning, "other");
    Trigger(*window, "mmiRussian");
    window->Log().Show();
    // The three equal lines become one with a count. The prefix stays English, as it was when the
    // line was added, while the count is written in the language of the moment of showing.
    EXPECT_EQ(shown, QString::fromUtf8("Error: same (повторено раз: 3)\nWarning: other"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    // The saved file ends with a line break, which the text on screen lacks.
    EXPECT_EQ(zendrel::test::ReadFile(saved), shown.toStdString() + "\n");
    EXPECT_EQ(window->Log().Lines(), lines);  // the log itself keeps every line
    EXPECT_TRUE(menu.contains(QString::fromUtf8("Копировать &всё")) &&
                menu.contains(QString::fromUtf8("&Сохранить как…")))
        << menu.join('|').toStdString();

    Trigger(*window, "mmiEnglish");
    // Showing the log again runs the same hook, which replaces shown. The messages are the same
    // ones; the wording of the count alone follows the language.
    window->Log().Show();
    EXPECT_EQ(shown, "Error: same (repeated 3 times)\nWarning: other");
}

TEST_F(PreviewTest, TextIsReadAsUtf8WhenItIsAndInTheCodePageChosen) {
    auto window =
        StartActive({Write("texts.pak", zendrel::test::VolumeOfFiles({{"utf8.txt", "caf\xC3\xA9\n"},
                                                                      {"ansi.txt", "caf\xE9\n"},
                                                                      {"blob.bin", std::string("\0\x01", 2)},
                                                                      {"gone.txt", "", kFile | AttrDeleted}}))});
    PreviewDialog& utf8 = PreviewOf(*window, "utf8.txt");
    // C3 A9 is é in UTF-8. The text is valid UTF-8, so this is chosen ahead of the code page of
    // the volume.
    EXPECT_EQ(utf8.Text(), QString::fromUtf8("café\n"));
    EXPECT_EQ(utf8.TextCodePage(), "UTF-8");
    auto* codePages = Find<CodePageBox>(utf8, "cbPreviewCodePage");
    EXPECT_TRUE(codePages->isVisible());
    EXPECT_EQ(codePages->Current(), "UTF-8");
    codePages->SetCurrent("windows-1252");
    // As with the view box, the signal of a choice by the user has to be emitted by hand.
    emit codePages->activated(codePages->currentIndex());
    // Read as windows-1252, each of the two bytes is a character of its own: C3 is Ã and A9 is ©.
    EXPECT_EQ(utf8.Text(), QString::fromUtf8("cafÃ©\n"));

    PreviewDialog& ansi = PreviewOf(*window, "ansi.txt");
    // A single E9 before a line break is not valid UTF-8, so the text is read in windows-1252,
    // where it is é.
    EXPECT_EQ(ansi.TextCodePage(), "windows-1252");
    EXPECT_EQ(ansi.Text(), QString::fromUtf8("café\n"));
    ansi.SetTextCodePage("no-such-code-page");
    // An unknown name is refused and the code page in use stays.
    EXPECT_EQ(ansi.TextCodePage(), "windows-1252");

    PreviewDialog& gone = PreviewOf(*window, "gone.txt");
    // A deleted entry has no contents to show, so the note says which volume marks it and is not
    // the one for an empty file.
    EXPECT_EQ(gone.Note(), "Marked as deleted by texts.pak.");
    // The box is for text only.
    PreviewDialog& blob = PreviewOf(*window, "blob.bin");
    EXPECT_FALSE(Find<CodePageBox>(blob, "cbPreviewCodePage")->isVisible());
}

// Find, Preview and Verify have nothing to act on without a volume.
TEST_F(BrowserFeaturesTest, CommandsOfAVolumeWaitForOne) {
    auto window = StartActive();
    // Reads the three actions afresh at each call and returns their states in the order of the
    // names.
    const auto enabled = [&] {
        QList<bool> states;
        for (const char* name : {"mmiFind", "mmiPreview", "mmiVerify"})
            states << Find<QAction>(*window, name)->isEnabled();
        return states;
    };
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
    window->SetChooseVolumeFile([this] { return Write("bad.pak", "0123456789"); });
    Trigger(*window, "mmiOpen");
    // A file that fails to open leaves the window without a volume, so the commands stay off.
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
    window->SetChooseVolumeFile([this] { return SampleVolume(); });
    Trigger(*window, "mmiOpen");
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true}));
    Trigger(*window, "mmiCreateMode");
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
    Trigger(*window, "mmiViewMode");
    // Going back to view mode restores the commands without opening the volume again.
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true}));
    Trigger(*window, "mmiClose");
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
}

// No column starts cut: the captions in either language and the times fit.
TEST_F(BrowserFeaturesTest, ColumnsStartWideEnoughForTheirText) {
    // A window is made for each language, because the widths in question are those a window starts
    // with.
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english);
        auto window = StartActive({SampleVolume()}, english);
        QTreeView* list = List(*window);
        Tree(*window)->setCurrentIndex(
            window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)));
        // This entry lies in textures, so its row is reached by way of the tree first.
        SetListCurrent(*window, "a.dds");
        QHeaderView* header = list->header();
        for (int column = 0; column < EntryListModel::kColumns; ++column) {
            // The size hint is what the header itself needs for the caption; the check after it is
            // for the text of the cell.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
            const QString text = Cell(*window, list->currentIndex().row(), column);
            // Qt's styles leave a margin on both sides of a cell's text, one pixel more than the
            // focus frame margin. With a frame margin of 2 that adds 2 * (2 + 1) = 6 pixels to the
            // width of the text.
            const int needed = list->fontMetrics().horizontalAdvance(text) +
                               2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            EXPECT_GE(header->sectionSize(column), needed) << column << " " << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace zendrel::ui
