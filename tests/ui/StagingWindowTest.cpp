// Changes staged in the window over a chain, kept across a crash, and saved
// as its next patch.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "WindowFixture.h"
#include "ui/browser/BrowserActions.h"
#include "ui/staging/StagedChanges.h"
#include "ui/staging/StagingCommands.h"
#include "volume/VolumeChain.h"

namespace zendrel::ui {
namespace {

namespace fs = std::filesystem;
using zendrel::test::ReadFile;
using zendrel::test::WriteFile;

// Stages changes in a real window over a base and one patch, then checks the marked rows, the
// status line, the messages and the files kept on disk. The fixture points the user's cache into
// the temporary folder, because staged changes live there and are found again by the next window
// on the same chain. Tests therefore either undo or discard what they stage, or start a second
// window to see it return. Input comes as drops, keys and direct calls, and functions set on the
// staging commands answer for the name prompt, the save dialog and the external application.
constexpr std::uint32_t kDeleted = AttrVirtual | AttrArchive | AttrDeleted;

// Adds a chain, files to drop and ways to act on the list to what the base fixture provides for
// starting and driving a window.
class StagingWindowTest : public test::WindowFixture {
protected:
    void SetUp() override {
        // The base class goes first, so that the cache path and the volumes are set up on top of
        // its state.
        WindowFixture::SetUp();
        // The staged changes go to the user's cache.
        ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1), 0);
        WriteFile(dir_ / "g.pak", zendrel::test::VolumeOfFiles({{"textures/a.dds", "ddddd", test::kFile, 1},
                                                                {"b.txt", "b", test::kFile, 1},
                                                                {"gone.txt", "g", test::kFile, 1},
                                                                {"keep.txt", "k", test::kFile, 1}}));
        // Seen from the base, g.p00 replaces b.txt, deletes gone.txt and adds new.txt, while
        // keep.txt and the texture come from the base alone. The tests need both kinds, because a
        // change to an entry that a patch gives is marked differently.
        WriteFile(dir_ / "g.p00", zendrel::test::VolumeOfFiles(
                                      {{"b.txt", "BB", test::kFile, 2}, {"gone.txt", "", kDeleted}, {"new.txt", "n", test::kFile, 2}}));
        WriteFile(dir_ / "disk/b.txt", "edited b");
        WriteFile(dir_ / "disk/added.txt", "added");
        WriteFile(dir_ / "disk/maps/m1.map", "map one");
    }

    // The chain with its patches, extracted by default under Root.
    std::unique_ptr<TfrmMain> StartChain() {
        // Each call opens the same two files and so the same staged changes, if an earlier window
        // left some behind.
        auto window = Start({"--with-patches", Path("g.pak"), Path("root")});
        Trigger(*window, "mmiEnglish");
        // Reads nextName_ when the prompt would open, so a test sets the name before it presses F2
        // or makes a folder.
        window->Staging().AskName = [this](const QString&, const QString&) { return nextName_; };
        return window;
    }

    QString Path(const std::string& name) const { return QString::fromStdString((dir_ / name).string()); }

    static QTreeView& List(TfrmMain& window) { return *window.findChild<QTreeView*>("livFileView"); }

    // The list's captions as shown, marks and all.
    static QStringList Rows(TfrmMain& window) {
        QStringList rows;
        QAbstractItemModel& model = *List(window).model();
        for (int row = 0; row < model.rowCount(); ++row) rows << model.index(row, 0).data().toString();
        return rows;
    }

    // Finds the entry by its path, then its row in the list model, and uses that row number on the
    // view. It also works for staged names, such as a file already renamed. A failed assertion
    // leaves this helper but not the test that called it.
    static void SelectRow(TfrmMain& window, const std::string& path) {
        const TR3PakEntry* entry = window.Shown().EntryAt(path);
        ASSERT_NE(entry, nullptr) << path;
        const int row = window.Shown().ListModel().RowOf(entry);
        ASSERT_GE(row, 0) << path;
        List(window).setFocus();
        // Sets the current row and replaces the selection in one step, so rows selected earlier do
        // not take part in the next command.
        List(window).selectionModel()->setCurrentIndex(List(window).model()->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // As a file manager drops files onto a row of the list, or beside the rows.
    static void Drop(TfrmMain& window, const QStringList& files, int row = -1) {
        // An item view receives drag events on its viewport, not on the view itself.
        QWidget* viewport = List(window).viewport();
        // Without a row the point is 5 pixels from the left and bottom edges, below the last row
        // as long as the list is short.
        const QPoint at = row >= 0 ? List(window).visualRect(List(window).model()->index(row, 0)).center()
                                   : QPoint(5, viewport->height() - 5);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files) urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        // A drop is preceded by an enter event, which the view must accept; the drop is then sent
        // at the same point.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        ASSERT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();
    }

    static void Key(TfrmMain& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&List(window), key, modifiers);
    }

    QString nextName_;
};

// Each kind of change shows its mark and colour and counts in the status
// line; Ctrl+Z takes it back, and the window is as it was.
TEST_F(StagingWindowTest, EachChangeIsMarkedCountedAndUndone) {
    const QStringList unchanged{"textures", "b.txt", "gone.txt", "keep.txt", "new.txt"};
    struct Case {
        const char* Change;
        std::function<void(TfrmMain& window)> Make;
        QStringList Rows;
        int Marked;           // the row of the change
        const char* Tooltip;  // its tooltip
    };
    // The marks are + for added, * for replaced, × for deleted and → for renamed, and a ! follows
    // when the patch gives the entry too. Rows sort by the name without the mark: added.txt comes
    // before b.txt, and the maps folder before textures.
    const Case cases[] = {
        {"a file added by a drop beside the rows",
         [this](TfrmMain& window) { Drop(window, {Path("disk/added.txt")}); },
         {"textures", "+ added.txt", "b.txt", "gone.txt", "keep.txt", "new.txt"},
         1,
         "Staged: added"},
        {"a folder added, with its file, by a drop onto a row",
         [this](TfrmMain& window) { Drop(window, {Path("disk/maps")}, 1); },
         {"+ maps", "textures", "b.txt", "gone.txt", "keep.txt", "new.txt"},
         0,
         "Staged: added"},
        {"a file of a patch replaced",
         [this](TfrmMain& window) { Drop(window, {Path("disk/b.txt")}); },
         {"textures", "*! b.txt", "gone.txt", "keep.txt", "new.txt"},
         1,
         "Staged: replaced\nThe patch g.p00 gives this entry too."},
        {"a file of the base deleted",
         [](TfrmMain& window) {
             SelectRow(window, "keep.txt");
             Key(window, Qt::Key_Delete);
         },
         {"textures", "b.txt", "gone.txt", "× keep.txt", "new.txt"},
         3,
         "Staged: deleted"},
        {"two files deleted at once",
         [](TfrmMain& window) {
             SelectRow(window, "keep.txt");
             // Adds new.txt to the selection without clearing keep.txt. One press of Delete then
             // takes both and counts as one staged change, so a single undo restores both. Just
             // new.txt gets the !, since keep.txt is the base's own.
             const int row = window.Shown().ListModel().RowOf(window.Shown().EntryAt("new.txt"));
             List(window).selectionModel()->select(List(window).model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
             Key(window, Qt::Key_Delete);
         },
         {"textures", "b.txt", "gone.txt", "× keep.txt", "×! new.txt"},
         4,
         "Staged: deleted\nThe patch g.p00 gives this entry too."},
        {"a file renamed with F2",
         [this](TfrmMain& window) {
             nextName_ = "renamed.txt";
             SelectRow(window, "keep.txt");
             Key(window, Qt::Key_F2);
         },
         {"textures", "b.txt", "gone.txt", "new.txt", "→ renamed.txt"},
         4,
         "Staged: renamed"},
        {"a file renamed in letter case only",
         [this](TfrmMain& window) {
             // The new name differs from the entry's own in letter case alone, which is allowed.
             // The same likeness to another entry's name is refused, as the test of refusals
             // shows.
             nextName_ = "Keep.TXT";
             SelectRow(window, "keep.txt");
             Key(window, Qt::Key_F2);
         },
         {"textures", "b.txt", "gone.txt", "→ Keep.TXT", "new.txt"},
         3,
         "Staged: renamed"},
        {"a link dropped, as the file it points to",
         [this](TfrmMain& window) {
             // The link's target has another name, so the expected row link.txt shows that the
             // entry is named for the link while the target supplies the content.
             fs::create_symlink(dir_ / "disk/added.txt", dir_ / "disk/link.txt");
             Drop(window, {Path("disk/link.txt")});
         },
         {"textures", "b.txt", "gone.txt", "keep.txt", "+ link.txt", "new.txt"},
         4,
         "Staged: added"},
        {"a folder made in the context menu",
         [this](TfrmMain& window) {
             nextName_ = "sounds";
             window.Staging().MakeFolder();
         },
         {"+ sounds", "textures", "b.txt", "gone.txt", "keep.txt", "new.txt"},
         0,
         "Staged: added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Change);
        // The cases share one folder and cache. A new window starts unchanged because the round
        // before ended with its change undone.
        auto window = StartChain();
        ASSERT_EQ(Rows(*window), unchanged);
        c.Make(*window);
        // Asserted, since the tooltip and colour below are read by row number and would mean
        // nothing on other rows.
        ASSERT_EQ(Rows(*window), c.Rows);
        EXPECT_TRUE(window->StatusText().endsWith(" | Staged: 1 (Ctrl+Z undoes the last)")) << window->StatusText().toStdString();
        QAbstractItemModel& model = *List(*window).model();
        EXPECT_EQ(model.index(c.Marked, 0).data(Qt::ToolTipRole).toString(), c.Tooltip);
        EXPECT_TRUE(model.index(c.Marked, 0).data(Qt::ForegroundRole).isValid());
        // Extraction reads the volumes, which the changes are not in yet.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Click(*window, "btnExtractAll");
        // The part after the bar is the message without the title. If no box was raised the list
        // is empty, value(0) gives an empty string, and the comparison fails without a crash.
        EXPECT_EQ(MessageBox::TakeAnswered().value(0).section('|', 1), StagingCommands::SaveOrDiscardFirst());
        EXPECT_FALSE(fs::exists(dir_ / "root"));

        // One undo has to suffice in each case, the folder with its file and the two deletions
        // included.
        Key(*window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Rows(*window), unchanged);
        EXPECT_FALSE(window->StatusText().contains("Staged"));
        EXPECT_FALSE(window->Shown().Staged());
    }
}

// A file renamed twice is shown only where it went, until it is deleted there.
TEST_F(StagingWindowTest, RenamesAreFollowedToTheirEnd) {
    auto window = StartChain();
    for (const char* name : {"k2.txt", "k3.txt"}) {
        nextName_ = name;
        // The second round selects the file by its staged name k2.txt, so a lookup by path has to
        // know renamed entries.
        SelectRow(*window, nextName_ == "k2.txt" ? "keep.txt" : "k2.txt");
        Key(*window, Qt::Key_F2);
    }
    EXPECT_EQ(Rows(*window), (QStringList{"textures", "b.txt", "gone.txt", "→ k3.txt", "new.txt"}));
    SelectRow(*window, "k3.txt");
    Key(*window, Qt::Key_Delete);
    // Deleting the file at its last name leaves a deletion of the name the chain knows it by:
    // keep.txt returns as deleted, and neither k2.txt nor k3.txt remains.
    EXPECT_EQ(Rows(*window), (QStringList{"textures", "b.txt", "gone.txt", "× keep.txt", "new.txt"}));
}

// One volume dropped onto the list is opened, as onto the rest of the window.
TEST_F(StagingWindowTest, AVolumeDroppedOntoTheListIsOpened) {
    auto window = StartChain();
    WriteFile(dir_ / "other.pak", zendrel::test::VolumeOfFiles({{"o.txt", "o"}}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("other.pak"))});
    QWidget* viewport = List(*window).viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
    // The dropped volume takes the chain's place and is not added to it as a file. No answer is
    // queued, because with nothing staged there is nothing to ask before leaving.
    EXPECT_EQ(window->Shown().Volumes(), std::vector<std::string>{Path("other.pak").toStdString()});
    EXPECT_FALSE(window->Shown().Staged());
}

// A change no patch could hold, or a name that is none, is told and stages nothing.
TEST_F(StagingWindowTest, RefusedChangesSayWhyAndStageNothing) {
    // The name serves twice: it labels the case and is what the name prompt answers. Cases that
    // drop files are never asked for a name, so theirs is just a label.
    struct Case {
        const char* Name;  // asked for, or the case
        std::function<void(TfrmMain& window)> Make;
        std::string Told;
    };
    const std::string disk = (dir_ / "disk").string();
    // The folder's own name follows from the paths of the chain's volumes. Just that last part is
    // kept, because one case below moves the cache elsewhere and expects the same name there.
    const std::string kept =
        fs::path(StagedChanges::FolderOf({Path("g.pak").toStdString(), Path("g.p00").toStdString()})).filename();
    // b.txt renamed to the case's name.
    const auto renameB = [](TfrmMain& window) {
        SelectRow(window, "b.txt");
        Key(window, Qt::Key_F2);
    };
    const Case cases[] = {
        {"keep.txt", renameB, "keep.txt: cannot be changed: File exists"},
        {"a/b.txt", renameB, "a/b.txt cannot be a name: it may not hold / or \\ nor be . or .."},
        {"a folder b.txt",
         [this](TfrmMain& window) {
             WriteFile(dir_ / "disk/folder/b.txt/x.txt", "x");
             Drop(window, {Path("disk/folder/b.txt")});
         },
         "b.txt: cannot be replaced by a folder: Not a directory"},
        {"a pipe",
         [this](TfrmMain& window) {
             // A pipe has neither content to copy nor children to walk. It stays in the disk
             // folder, yet the next case, which drops that whole folder, is refused for the cache
             // inside it.
             ASSERT_EQ(::mkfifo((dir_ / "disk/pipe").c_str(), 0600), 0);
             Drop(window, {Path("disk/pipe")});
         },
         disk + "/pipe: cannot be staged: it is neither a file nor a folder"},
        {"the folder that holds the staged changes' own",
         [this](TfrmMain& window) {
             // Moves the cache into the very folder that is dropped, so that staging it would mean
             // copying the staging folder into itself. The variable holds for the whole process
             // and is set back right after the drop for the cases that follow.
             ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir_ / "disk/cache").c_str(), 1), 0);
             Drop(window, {Path("disk")});
             ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1), 0);
         },
         disk + ": cannot be staged: it holds " + disk + "/cache/zendrel/staged/" + kept +
             ", where the staged changes are kept"},
        {"日本.txt", renameB, "日本.txt: cannot be staged: its name has characters that windows-1252 cannot hold"},
        {"日本", [](TfrmMain& window) { window.Staging().MakeFolder(); },
         "日本: cannot be staged: its name has characters that windows-1252 cannot hold"},
        {"KEEP.TXT", renameB, "KEEP.TXT: cannot be staged: the game takes it for keep.txt, as it ignores letter case"},
        {"TEXTURES", [](TfrmMain& window) { window.Staging().MakeFolder(); },
         "TEXTURES: cannot be staged: the game takes it for textures, as it ignores letter case"},
        {"a file dropped whose name is another's but for letter case",
         [this](TfrmMain& window) {
             WriteFile(dir_ / "disk/case/B.TXT", "b");
             Drop(window, {Path("disk/case/B.TXT")});
         },
         "B.TXT: cannot be staged: the game takes it for b.txt, as it ignores letter case"},
        {"a folder with a name that is no UTF-8",
         [this](TfrmMain& window) {
             // The single byte E9 would be é in windows-1252 but is not valid UTF-8 by itself. It
             // is read as the replacement character U+FFFD, which windows-1252 cannot hold, and
             // that is what the message shows.
             WriteFile(dir_ / "disk/odd/caf\xe9.txt", "odd");
             Drop(window, {Path("disk/odd")});
         },
         "odd/caf\uFFFD.txt: cannot be staged: its name has characters that windows-1252 cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = StartChain();
        nextName_ = QString::fromUtf8(c.Name);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        c.Make(*window);
        EXPECT_EQ(MessageBox::TakeAnswered().value(0).section('|', 1), QString::fromStdString(c.Told));
        EXPECT_FALSE(window->Shown().Staged());
        // Besides the flag, the rows must be as before, so a refused change leaves no half-made
        // entry on view.
        EXPECT_EQ(Rows(*window), (QStringList{"textures", "b.txt", "gone.txt", "keep.txt", "new.txt"}));
    }
}

// Leaving a chain with changes asks: Cancel stays, Yes keeps them for the
// next time, No discards them.
TEST_F(StagingWindowTest, LeavingAsksWhetherToKeepTheChanges) {
    auto window = StartChain();
    Drop(*window, {Path("disk/added.txt")});
    MessageBox::SetNextAnswer(QMessageBox::Cancel);
    Trigger(*window, "mmiClose");
    EXPECT_TRUE(window->Shown().Staged());
    MessageBox::SetNextAnswer(QMessageBox::Yes);
    Trigger(*window, "mmiClose");
    EXPECT_EQ(window->Shown().Chain().Count(), 0u);
    // Ends the old window first. Assigning the result of StartChain directly would build the new
    // window while the old one still existed.
    window.reset();

    window = StartChain();
    EXPECT_TRUE(Rows(*window).contains("+ added.txt"));
    MessageBox::SetNextAnswer(QMessageBox::No);
    EXPECT_TRUE(window->close());
    // One question for each of the three attempts to leave: Cancel, Yes and No. The changes
    // brought back by the second window raised no box of their own.
    EXPECT_EQ(MessageBox::TakeAnswered().size(), 3);
    window = StartChain();
    EXPECT_FALSE(window->Shown().Staged());
}

// A window that ends without a word (a crash) leaves its changes on disk,
// and a change the crash cut short is taken back: the next window shows the
// ones before it, and undoes them in their order.
TEST_F(StagingWindowTest, ChangesOutliveACrash) {
    auto window = StartChain();
    Drop(*window, {Path("disk/added.txt")});
    SelectRow(*window, "keep.txt");
    Key(*window, Qt::Key_Delete);
    // Copied as a string, because the object that gives the path does not outlive the window.
    const std::string folder = window->Shown().Changes()->Folder();
    // Destroys the window without closing it, so nobody is asked whether to keep the changes; what
    // is on disk has to be enough.
    window.reset();

    // Cut short: the snapshot before a third change was taken, and the
    // change had begun to write its file.
    fs::create_directories(folder + "/undo/3");
    // An undo step holds the overlay as it was before its change: the upper tree and the list of
    // whiteouts. The copy has to be made before half.txt is written, or the snapshot would contain
    // the very file it is meant to take back.
    fs::copy(folder + "/overlay/upper", folder + "/undo/3/upper", fs::copy_options::recursive);
    fs::copy_file(folder + "/overlay/whiteouts", folder + "/undo/3/whiteouts");
    WriteFile(folder + "/overlay/upper/half.txt", "ha");

    window = StartChain();
    // half.txt is gone and both finished changes are there, so the overlay was put back to
    // snapshot 3 when the window opened.
    EXPECT_EQ(Rows(*window), (QStringList{"textures", "+ added.txt", "b.txt", "gone.txt", "× keep.txt", "new.txt"}));
    EXPECT_TRUE(window->StatusText().endsWith("Staged: 2 (Ctrl+Z undoes the last)")) << window->StatusText().toStdString();
    EXPECT_FALSE(fs::exists(folder + "/undo/3"));
    // Takes back the deletion, the later of the two changes, and leaves the added file: the order
    // of the steps survived as well.
    Key(*window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(*window), (QStringList{"textures", "+ added.txt", "b.txt", "gone.txt", "keep.txt", "new.txt"}));
}

// A second window on the chain stages nothing while the first has changes,
// and says so; it leaves the first one's changes as they are, even a change
// the first is in the middle of. Once the first has nothing staged, the
// second may stage.
TEST_F(StagingWindowTest, ASecondWindowOnTheChainLeavesTheFirstOnesChangesAlone) {
    auto first = StartChain();
    Drop(*first, {Path("disk/added.txt")});
    const std::string folder = first->Shown().Changes()->Folder();
    // The first window is making its second change.
    fs::create_directories(folder + "/undo/2/upper");
    // To a new window this looks like the unfinished change of a crash. Here the owner is still
    // alive, so the second window must not restore the snapshot, which would undo work in
    // progress.
    WriteFile(folder + "/undo/2/whiteouts", "");

    MessageBox::SetNextAnswer(QMessageBox::Ok);
    auto second = StartChain();
    EXPECT_FALSE(second->Shown().Staged());
    EXPECT_TRUE(fs::exists(folder + "/undo/2"));
    EXPECT_EQ(ReadFile(folder + "/overlay/upper/added.txt"), "added");
    SelectRow(*second, "keep.txt");
    second->Staging().DeleteSelection();
    EXPECT_EQ(MessageBox::TakeAnswered().value(0).section('|', 1),
              QString::fromStdString(folder) +
                  ": cannot keep the changes: another window has the changes to this chain open");
    EXPECT_FALSE(second->Shown().Staged());
    // The made-up step has to go before the first window makes its real second change, which needs
    // that number.
    fs::remove_all(folder + "/undo/2");

    SelectRow(*first, "keep.txt");
    first->Staging().DeleteSelection();
    EXPECT_EQ(first->Shown().Changes()->Changes().size(), 2u);
    first->Staging().UndoLast();
    // The second undo takes back the last change, and with that the first window gives up its hold
    // on the chain's changes.
    first->Staging().UndoLast();
    EXPECT_FALSE(first->Shown().Staged());
    SelectRow(*second, "keep.txt");
    // The second window is not opened again in between: it has to try for the changes anew at each
    // command and not remember its earlier refusal.
    second->Staging().DeleteSelection();
    EXPECT_TRUE(second->Shown().Staged());
    MessageBox::SetNextAnswer(QMessageBox::No);
    EXPECT_TRUE(second->close());
    MessageBox::TakeAnswered();
}

// The patch is built against the volumes on disk: one changed there since the
// window read it is told, and nothing is written; the changes stay staged.
TEST_F(StagingWindowTest, SaveAsPatchRefusesAVolumeChangedOnDisk) {
    struct Case {
        const char* Change;
        std::function<void()> Make;
    };
    const fs::path patch = dir_ / "g.p00";
    const Case cases[] = {
        {"removed", [&] { fs::remove(patch); }},
        {"replaced",
         [&] {
             WriteFile(dir_ / "other.p00", zendrel::test::VolumeOfFiles({{"b.txt", "BB", test::kFile, 2},
                                                                         {"new.txt", "n", test::kFile, 2},
                                                                         {"more.txt", "m", test::kFile, 2}}));
             // Written under another name and moved into place, so the path now leads to a
             // different file, unlike the next case, where the same file just grows.
             fs::rename(dir_ / "other.p00", patch);
         }},
        {"grown in place", [&] { std::ofstream(patch, std::ios::app) << "more"; }},
    };
    const std::string original = ReadFile(patch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Change);
        // Puts the patch back before the window opens the chain, since the round before has
        // removed, replaced or lengthened it.
        WriteFile(patch, original);
        auto window = StartChain();
        Drop(*window, {Path("disk/added.txt")});
        // Happens after the window has read the chain and staged a change, and before the save:
        // the gap that the save has to notice.
        c.Make();
        window->Staging().ChoosePatchFile = [](const QString& proposed) { return proposed; };
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Trigger(*window, "mmiSaveAsPatch");
        EXPECT_EQ(MessageBox::TakeAnswered().value(0).section('|', 1),
                  Path("g.p00") +
                      " has been changed, replaced or removed on disk since it was opened. Open the chain "
                      "again, keeping the staged changes, to save them over it.");
        EXPECT_FALSE(fs::exists(dir_ / "g.p01"));
        EXPECT_TRUE(window->Shown().Staged());
        // The changes were kept after the refusal. They are discarded here, or the next round's
        // window would find them again.
        MessageBox::SetNextAnswer(QMessageBox::No);
        EXPECT_TRUE(window->close());
        // Empties the record of the closing question, as the next round reads the first text in it
        // and expects the refusal.
        MessageBox::TakeAnswered();
    }
}

// The application that opens the file is the test: it saves the file, and
// the window stages it as the entry's replacement, with a note.
TEST_F(StagingWindowTest, OpenWithApplicationStagesWhatItSaves) {
    auto window = StartChain();
    QString opened;
    // Stands in for starting the application: it keeps the path of the file handed out and reports
    // success.
    window->Staging().OpenInApplication = [&opened](const QString& file) {
        opened = file;
        return true;
    };
    SelectRow(*window, "b.txt");
    Key(*window, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(ReadFile(opened.toStdString()), "BB");  // as the chain gives it
    // Handing out a copy is no change yet; one is staged when the file is saved.
    EXPECT_FALSE(window->Shown().Staged());

    WriteFile(opened.toStdString(), "BB, edited");
    // The window notices the save through the event loop, some time after the write, so the test
    // waits for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Shown().Staged(); }, 10000));
    EXPECT_TRUE(Rows(*window).contains("*! b.txt"));
    window->Shown().ReadStaged([&](StagedChanges& changes) {
        // Copies the entry out as the staged view gives it, which checks the content and not just
        // the mark.
        changes.CopyOut("b.txt", (dir_ / "out.txt").string());
    });
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), "BB, edited");
}

// Save as Patch writes the bytes create --patch-of writes of an extraction
// with the same edits, then shows the chain with it. Only the times a folder
// on disk has of its own differ: the build's moment, each file's birth and
// last access.
TEST_F(StagingWindowTest, SaveAsPatchWritesWhatCreatePatchOfTheEditedTreeWrites) {
    auto window = StartChain();
    Drop(*window, {Path("disk/b.txt"), Path("disk/maps")});
    EXPECT_TRUE(window->StatusText().endsWith("Staged: 1 (Ctrl+Z undoes the last)"));  // a drop is one change
    SelectRow(*window, "keep.txt");
    Key(*window, Qt::Key_Delete);
    nextName_ = "renamed.txt";
    // new.txt comes from the patch and keep.txt from the base, so the saved patch has to delete
    // one name from each volume.
    SelectRow(*window, "new.txt");
    Key(*window, Qt::Key_F2);
    window->Staging().ChoosePatchFile = [](const QString& proposed) { return proposed; };
    Trigger(*window, "mmiSaveAsPatch");
    ASSERT_TRUE(fs::exists(dir_ / "g.p01"));
    EXPECT_EQ(window->Shown().Chain().Count(), 3u);
    EXPECT_FALSE(window->Shown().Staged());
    // Once saved, the changes are in g.p01. If their folder stayed in the cache, the next window
    // on this chain could bring them back.
    EXPECT_TRUE(fs::is_empty(dir_ / "cache/zendrel/staged"));
    EXPECT_EQ(Find<QLineEdit>(*window, "edtRootPath")->text(), Path("root"));
    // The marks are gone because the changes now come from a volume. keep.txt and new.txt still
    // have rows, as entries that g.p01 deletes; the rename is stored as a deletion of the old name
    // and an added file.
    EXPECT_EQ(Rows(*window),
              (QStringList{"maps", "textures", "b.txt", "gone.txt", "keep.txt", "new.txt", "renamed.txt"}));
    // The reference is built against the chain as it was.
    fs::rename(dir_ / "g.p01", dir_ / "saved.p01");

    // The same edits to an extraction of the chain as it was.
    const fs::path tree = dir_ / "root";
    const auto r3pak = [](const std::vector<std::string>& arguments) {
        std::vector<std::string> command{R3PAK_BINARY};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zendrel::test::Run(command);
    };
    ASSERT_EQ(r3pak({"extract", "-q", Path("g.pak").toStdString(), Path("g.p00").toStdString(), "-C", tree.string()})
                  .Status,
              0);
    fs::copy_file(dir_ / "disk/b.txt", tree / "b.txt", fs::copy_options::overwrite_existing);
    fs::copy(dir_ / "disk/maps", tree / "maps", fs::copy_options::recursive);
    // Copying gives the files a new modification time. It is set back to that of the dropped
    // originals, because the comparison of entries includes the last write time of files.
    for (const char* copied : {"b.txt", "maps/m1.map"}) {
        fs::last_write_time(tree / copied, fs::last_write_time(dir_ / "disk" / copied));
    }
    fs::remove(tree / "keep.txt");
    fs::rename(tree / "new.txt", tree / "renamed.txt");
    ASSERT_EQ(r3pak({"create", "-q", tree.string(), "--patch-of", Path("g.pak").toStdString(), "-o",
                     (dir_ / "ref.p01").string()})
                  .Status,
              0);

    const std::string patch = ReadFile(dir_ / "saved.p01");
    const std::string reference = ReadFile(dir_ / "ref.p01");
    std::uint64_t table = 0;
    // The eight bytes at offset 32 say where the file table begins. With 300 there, bytes 0 to 299
    // are compared directly, and the table, which holds the times that may differ, is compared
    // entry by entry.
    std::memcpy(&table, patch.data() + 32, 8);
    EXPECT_EQ(patch.substr(0, table), reference.substr(0, table)) << "header and data";
    const auto entries = [](const fs::path& volume) {
        VolumeChain chain;
        chain.Open({volume.string()});
        std::vector<std::string> rows;
        // Walks the tree with a stack of pointers into the chain, which has to live until the rows
        // are built; the rows themselves are copies. Both patches are walked alike, so equal trees
        // give equal lists.
        std::vector<const TR3PakEntry*> open{&chain.Root()};
        while (!open.empty()) {
            const TR3PakEntry& entry = *open.back();
            open.pop_back();
            // Folders and deletions are compared without a time; for files the last write time has
            // to agree.
            const bool timed = !entry.IsDirectory() && !entry.IsDeleted();
            rows.push_back(entry.Name + " " + std::to_string(entry.Attributes) + " " + std::to_string(entry.Offset) +
                           " " + std::to_string(entry.StoredSize) + " " + std::to_string(entry.Size) + " " +
                           entry.Comment + " " + (timed ? std::to_string(entry.LastWriteTime) : std::string()));
            for (std::int32_t i = 0; i < entry.Count(); ++i) open.push_back(&entry.Items(i));
        }
        return rows;
    };
    EXPECT_EQ(entries(dir_ / "saved.p01"), entries(dir_ / "ref.p01"));
    // The tables may differ in some times but not in length, so the sizes of the two files must
    // match too.
    EXPECT_EQ(patch.size(), reference.size());
}

}  // namespace
}  // namespace zendrel::ui
