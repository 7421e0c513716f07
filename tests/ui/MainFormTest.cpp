/*
 * Drives the main window through its named widgets and actions and compares what it shows, what it
 * writes to disk and what it stores in the settings. Modal dialogs are noted in modals_.Seen as
 * title and text; a message box whose answer was queued beforehand is read back through
 * MessageBox::TakeAnswered instead. The SetChoose hooks stand in for the file, folder and patch
 * choosers. Code after a Click sees the finished result of a job, so whatever must be observed or
 * done during a run sits in a timer or an OnModal hook set before the click.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>
#include <QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <fmt/format.h>
#include <cstring>
#include <functional>

#include "OwnSettings.h"
#include "WindowFixture.h"
#include "builder/VolumeBuild.h"
#include "ui/browser/BrowserActions.h"
#include "ui/browser/DragOut.h"
#include "ui/browser/PropertiesDialog.h"
#include "ui/codepages/CodePageMenu.h"
#include "ui/common/LogDlg.h"
#include "ui/creation/PatchDlg.h"
#include "ui/find/FindDialog.h"
#include "ui/preview/PreviewDialog.h"

namespace zendrel::ui {
namespace {

using test::kFile;
using zendrel::test::ByteWriter;

// The start of the log line of a stopped job, in Russian.
const QString kStopped = QString::fromUtf8("Остановлено после файлов: ");

class MainFormTest : public test::WindowFixture {
protected:
    // Files of 64 KiB, enough that an extraction takes many frames.
    QString ManyFilesVolume(int files) {
        // One block of 65536 bytes serves every entry: each record points to offset 48, the first
        // byte after the 48-byte header. A volume of 400 files thus stays small on disk but
        // extracts to 400 x 64 KiB = 25 MiB.
        const std::string content(1 << 16, 'm');
        ByteWriter table;
        // The root record announces no subdirectories, and the number after it is the count of
        // file records that follow. The loop has to write exactly that many.
        table.Directory("", 0).U32(static_cast<std::uint32_t>(files));
        for (int i = 0; i < files; ++i) table.File(fmt::format("f{}.bin", i), 48, content.size(), content.size());
        return Write("many.pak", zendrel::test::BuildVolume(content, table.Bytes()));
    }

    // The state between jobs: the controls of the view panel usable again and the bar back at 0.
    // The bar's maximum is left out because it keeps the value of the last run, which some tests
    // read afterwards.
    static void ExpectPanelIdle(TfrmMain& window) {
        for (const char* name : {"btnFileName", "trvFileView", "livFileView", "edtRootPath", "btnRootPath",
                                 "btnExtractAll", "btnExtractDir", "btnExtractSel"}) {
            EXPECT_TRUE(window.findChild<QWidget*>(name)->isEnabled()) << name;
        }
        EXPECT_EQ(window.findChild<QProgressBar*>("prbExtract")->value(), 0);
    }
};

TEST_F(MainFormTest, StartUpLanguageFollowsTheStoredValue) {
    struct Case {
        QVariant Stored;
        const char* Caption;
        const char* Rewritten;
    };
    // Only the exact text "EN" selects English. A missing value, another case, an unknown code and
    // a number all fall back to Russian, and the window writes the code it settled on back over
    // the stored one, so "en" ends up as "RU".
    const Case cases[] = {
        {QVariant(), "Извлечь все", "RU"},
        {QVariant("EN"), "Extract All", "EN"},
        {QVariant("en"), "Извлечь все", "RU"},
        {QVariant("DE"), "Извлечь все", "RU"},  // no translation of that code is built in
        {QVariant(7), "Извлечь все", "RU"},
    };
    for (const Case& c : cases) {
        QSettings settings = test::OwnSettings();
        // An invalid QVariant stands for no stored value. The key is removed then, as the case
        // before may have left one.
        if (c.Stored.isValid()) {
            settings.setValue("Language", c.Stored);
        } else {
            settings.remove("Language");
        }
        // Written out before the window starts, because the language is taken from the settings at
        // start-up.
        settings.sync();
        auto window = Start();
        EXPECT_EQ(Find<QPushButton>(*window, "btnExtractAll")->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(test::OwnSettings().value("Language").toString(), c.Rewritten);
    }
}

// The captions as the window's description gives them, with access keys
// left out; Column is a list column's index, or -1 for a widget's text.
struct CaptionRow {
    const char* Object;
    int Column;
    const char* Russian;
    const char* English;
};

// Each row is looked up by object name in the running window, so renaming a widget or action there
// means changing its row here. The rows for livFileView are headers of the chain model, given by
// column.
const CaptionRow kCaptions[] = {
    {"mmiFile", -1, "Файл", "File"},
    {"mmiOpen", -1, "Открыть", "Open"},
    {"mmiClose", -1, "Закрыть", "Close"},
    {"mmiCreate", -1, "Создать", "Create"},
    {"mmiExit", -1, "Выход", "Exit"},
    {"mmiViewMode", -1, "[Просмотр]", "[View]"},
    {"mmiCreateMode", -1, "[Создание]", "[Create]"},
    {"mmiHelp", -1, "Помощь", "Help"},
    {"mmiAbout", -1, "О программе", "About"},
    {"lblFileName", -1, "Имя файла:", "File name:"},
    {"lblRootPath", -1, "Корневой путь:", "Root path:"},
    {"btnExtractAll", -1, "Извлечь все", "Extract All"},
    {"btnExtractDir", -1, "Извлечь папку", "Extract Dir"},
    {"btnExtractSel", -1, "Извлечь", "Extract"},
    {"livFileView", 0, "Имя", "Name"},
    {"livFileView", 1, "Размер", "Size"},
    {"livFileView", 2, "Атрибуты", "Attributes"},
    {"livFileView", 3, "Создан", "Created"},
    {"livFileView", 4, "Изменен", "Modified"},
    {"livFileView", 5, "Доступен", "Accessed"},
    {"livFileView", 6, "Комментарии", "Comment"},
    {"cbNoCompression", -1, "Без сжатия", "No compress"},
    {"cbNoComments", -1, "Без комментариев", "No comments"},
    {"btnCreate", -1, "Создать", "Create"},
    // The same in both languages.
    {"mmiLanguage", -1, "Язык [Language]", "Язык [Language]"},
    {"mmiRussian", -1, "Русский", "Русский"},
    {"mmiEnglish", -1, "English", "English"},
    {"btnFileName", -1, "...", "..."},
    {"btnRootPath", -1, "...", "..."},
    // What the window offers besides.
    {"mmiOpenWithPatches", -1, "Открыть с патчами…", "Open with Patches…"},
    {"mmiCreatePatch", -1, "Создать патч…", "Create Patch…"},
    {"mmiVerify", -1, "Проверить данные", "Verify data"},
    {"mmiStop", -1, "Остановить", "Stop"},
    {"livFileView", ChainListModel::kVolumeColumn, "Том", "Volume"},
};

// RunTimeStrings is compared by position with the array built in
// ALanguageSwitchChangesEveryCaption. A text added here needs its member at the same place there,
// and in both languages, or the texts after it are compared with the wrong ones.
struct LanguageTexts {
    const char* Item;
    const char* OpenFilter;
    const char* SaveFilter;
    // sDirectories to sVersion
    std::vector<const char*> RunTimeStrings;
};

// In the filters, names and patterns alternate between the bars. "*.p0?" to "*.p9?" take in any
// patch suffix of a digit and one more character, such as .p00 or .p01. The comparison is exact,
// down to the semicolon that ends the save filter.
const LanguageTexts kRussianTexts{
    "mmiRussian",
    "Ravnor 3 архивы и патчи|*.pak;*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?|Ravnor 3 "
    "архивы|*.pak|Ravnor 3 патчи|*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?|Все файлы (*.*)|*.*",
    "Ravnor 3 архивы|*.pak;",
    {"Подпапок: ", "Файлов: ", "Байт: ", "Ошибка: ", "Предупреждение: ", "Подсказка: ", "<корень>", "<без имени>",
     "Нечего извлекать.", "Нет выделенных папок.", "Нет выделенных файлов.", "Версия 1.1 "},
};

const LanguageTexts kEnglishTexts{
    "mmiEnglish",
    "Ravnor 3 Volumes and Patches|*.pak;*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?|Ravnor 3 "
    "Volumes|*.pak|Ravnor 3 Patches|*.p0?;*.p1?;*.p2?;*.p3?;*.p4?;*.p5?;*.p6?;*.p7?;*.p8?;*.p9?|All Files (*.*)|*.*",
    "Ravnor 3 Volumes|*.pak;",
    {"Directories: ", "Files: ", "Bytes: ", "Error: ", "Warning: ", "Hint: ", "<root>", "<unnamed>", "Nothing to do.",
     "No directory selected.", "No entry selected.", "Version 1.1 "},
};

QString CaptionOf(TfrmMain& window, const CaptionRow& row) {
    // Columns are handled before the object lookup, as a header text belongs to the model and not
    // to an object of its own.
    if (row.Column >= 0)
        return window.Shown().ChainModel().headerData(row.Column, Qt::Horizontal, Qt::DisplayRole).toString();
    QObject* target = window.findChild<QObject*>(row.Object);
    // A name that finds nothing yields a text that matches no caption, so that row alone fails and
    // the rest are still checked.
    if (target == nullptr) return "(missing)";
    // A QMenu keeps its caption in title() and has no "text" property. Actions, labels, buttons
    // and check boxes do have one, so the generic read below serves them all.
    if (auto* menu = qobject_cast<QMenu*>(target)) return menu->title();
    return target->property("text").toString();
}

TEST_F(MainFormTest, ALanguageSwitchChangesEveryCaption) {
    auto window = Start();
    // English, Russian and English again covers both directions of the switch, and a return to a
    // language that was left before.
    for (const LanguageTexts* language : {&kEnglishTexts, &kRussianTexts, &kEnglishTexts}) {
        Trigger(*window, language->Item);
        const bool english = language == &kEnglishTexts;
        for (const CaptionRow& row : kCaptions) {
            const QString expected = QString::fromUtf8(english ? row.English : row.Russian);
            EXPECT_EQ(CaptionOf(*window, row).remove('&'), expected) << row.Object << " " << row.Column;
        }
        EXPECT_EQ(Find<QFileDialog>(*window, "dlgFileName")->property("Filter").toString(),
                  QString::fromUtf8(language->OpenFilter));
        EXPECT_EQ(Find<QFileDialog>(*window, "dlgSaveVolume")->property("Filter").toString(),
                  QString::fromUtf8(language->SaveFilter));
        const RunTimeStrings& s = window->Strings();
        // The order is that of RunTimeStrings in LanguageTexts; the loop below pairs the two lists
        // by index and runs to the length of the expected one.
        const QString actual[] = {s.sDirectories,
                                  s.sFiles,
                                  s.sBytes,
                                  s.sError,
                                  s.sWarning,
                                  s.sHint,
                                  s.sRoot,
                                  s.sUnnamed,
                                  s.sNothingToDo,
                                  s.sNoDirectorySelected,
                                  s.sNoEntrySelected,
                                  s.sVersion};
        for (std::size_t i = 0; i < language->RunTimeStrings.size(); ++i) {
            EXPECT_EQ(actual[i], QString::fromUtf8(language->RunTimeStrings[i])) << i;
        }
    }
}

TEST_F(MainFormTest, TheLanguageAndCodePageMenusCheckTheChoiceInUse) {
    auto window = Start();
    for (const char* chosen : {"mmiEnglish", "mmiRussian"}) {
        Trigger(*window, chosen);
        for (const char* item : {"mmiEnglish", "mmiRussian"}) {
            // Compared by content: the two names come from separate literals, whose addresses need
            // not be equal. The check also requires the item not chosen to have lost its mark.
            EXPECT_EQ(Find<QAction>(*window, item)->isChecked(), std::strcmp(item, chosen) == 0) << chosen;
        }
    }
    // windows-1252 is the code page in use before any choice; choosing KOI8-R has to move the
    // mark, not add a second one.
    EXPECT_TRUE(Find<QAction>(*window, "mmiCodePage_windows-1252")->isChecked());
    Trigger(*window, "mmiCodePage_KOI8-R");
    EXPECT_TRUE(Find<QAction>(*window, "mmiCodePage_KOI8-R")->isChecked());
    EXPECT_FALSE(Find<QAction>(*window, "mmiCodePage_windows-1252")->isChecked());
}

// Alt and a letter reach every command of the menus: each caption marks one
// access key, and no two in a menu share theirs.
TEST_F(MainFormTest, EveryMenuItemHasItsOwnAccessKey) {
    auto window = Start();
    // Held in a std::function captured by reference so that the lambda can call itself for
    // submenus. Each call has its own set of keys, so the same letter may appear in a menu and in
    // its submenu, but not twice within one menu.
    const std::function<void(const QMenu&, const QList<QAction*>&)> check = [&check](const QMenu& menu,
                                                                                     const QList<QAction*>& items) {
        QSet<QChar> keys;
        for (const QAction* item : items) {
            if (item->isSeparator()) continue;
            const QString text = item->text();
            // A failed assertion leaves only the call for this menu. It also guards the next line,
            // which takes the character after the ampersand and needs one to be there.
            ASSERT_EQ(text.count('&'), 1) << text.toStdString();
            // Lower-cased because access keys ignore case: "&Open" and "Cl&ose" in one menu would
            // both answer to Alt+O.
            const QChar key = text.at(text.indexOf('&') + 1).toLower();
            EXPECT_FALSE(keys.contains(key)) << menu.title().toStdString() << ": " << text.toStdString();
            keys.insert(key);
            if (item->menu() != nullptr) check(*item->menu(), item->menu()->actions());
        }
    };
    for (const char* language : {"mmiRussian", "mmiEnglish"}) {
        Trigger(*window, language);
        // An empty menu that only lends check() a title for its failure texts; the items examined
        // are those of the window's menu bar.
        QMenu bar;
        check(bar, window->menuBar()->actions());
    }
}

TEST_F(MainFormTest, InstallDirProposesTheRootFolder) {
    auto empty = Start();
    EXPECT_EQ(Find<QLineEdit>(*empty, "edtRootPath")->text(), "");

    // The temporary QSettings writes its value out when it is destroyed at the end of the
    // statement, so the window started on the next line finds it.
    QSettings(QSettings::SystemScope, "Quenmark", "Ravnor III").setValue("INSTALL_DIR", "/games/system");
    EXPECT_EQ(Find<QLineEdit>(*Start(), "edtRootPath")->text(), Native("/games/system/Data"));
    QSettings(QSettings::UserScope, "Quenmark", "Ravnor III").setValue("INSTALL_DIR", "/games/user/");
    // Both scopes are set by now and the user's wins over the system's. Its trailing slash must
    // not double: "/games/user/" gives "/games/user/Data".
    EXPECT_EQ(Find<QLineEdit>(*Start(), "edtRootPath")->text(), Native("/games/user/Data"));
}

TEST_F(MainFormTest, CommandLineOpenShowsTreeListAndStatus) {
    const QString volume = SampleVolume();
    auto window = Start({volume});
    EXPECT_EQ(Find<QLineEdit>(*window, "edtFileName")->text(), volume);
    // With no root given on the command line, the proposal is the volume's path without its last
    // four characters, ".pak".
    EXPECT_EQ(Find<QLineEdit>(*window, "edtRootPath")->text(), volume.chopped(4));
    EXPECT_TRUE(modals_.Seen.isEmpty());

    DirectoryTreeModel& tree = window->Shown().TreeModel();
    const QModelIndex root = tree.index(0, 0);
    EXPECT_EQ(tree.data(root, Qt::DisplayRole).toString(), QString::fromUtf8("<корень>"));
    EXPECT_EQ(tree.data(tree.index(0, 0, root), Qt::DisplayRole).toString(), "textures");
    EXPECT_EQ(tree.data(tree.index(0, 0, tree.index(0, 0, root)), Qt::DisplayRole).toString(), "ui");
    // The totals cover the whole tree: the directories textures and ui; the files a.dds,
    // packed.txt and deleted.txt; and 5 + 2000 + 0 bytes.
    EXPECT_EQ(window->StatusText(), QString::fromUtf8("Подпапок: 2 | Файлов: 3 | Байт: 2005"));

    EXPECT_EQ(window->Shown().ListModel().rowCount(), 3);
    EXPECT_EQ(Cell(*window, 0, 0), "textures");
    EXPECT_EQ(Cell(*window, 0, 1), QString::fromUtf8("1 файла(ов)"));
    EXPECT_EQ(Cell(*window, 0, 2), "VD");
    EXPECT_EQ(Cell(*window, 1, 0), "deleted.txt");
    EXPECT_EQ(Cell(*window, 1, 2), "-VA");
    EXPECT_EQ(Cell(*window, 1, 3), "");
    EXPECT_EQ(Cell(*window, 2, 1), QString::fromUtf8("2000 байт"));
    EXPECT_EQ(Cell(*window, 2, 2), "VAC");
    EXPECT_EQ(Cell(*window, 2, 4), "<none>");
    const auto colour = [&](int row) {
        return window->Shown()
            .ListModel()
            .data(window->Shown().ListModel().index(row, 0), Qt::ForegroundRole)
            .value<QBrush>()
            .color();
    };
    // The entry marked for deletion is drawn red and packed.txt blue. The directory row gives no
    // colour at all, an invalid variant, which leaves the choice to the view.
    EXPECT_EQ(colour(1), QColor(255, 0, 0));
    EXPECT_EQ(colour(2), QColor(0, 0, 255));
    EXPECT_FALSE(
        window->Shown().ListModel().data(window->Shown().ListModel().index(0, 0), Qt::ForegroundRole).isValid());
}

TEST_F(MainFormTest, DoubleClickOnADirectoryRowSelectsItsNode) {
    auto window = Start({SampleVolume()});
    auto* list = Find<QTreeView>(*window, "livFileView");
    const auto doubleClick = [&](int row) {
        // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
        // the tree view around it.
        const QPoint at = list->visualRect(window->Shown().ListModel().index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(0);
    // The totals are now those of textures alone. Its rows are ui and then a.dds, so the second
    // double click, on row 1, hits a file.
    EXPECT_EQ(window->StatusText(), QString::fromUtf8("Подпапок: 1 | Файлов: 1 | Байт: 5"));
    EXPECT_EQ(Cell(*window, 0, 0), "ui");
    doubleClick(1);  // a file: the tree stays
    EXPECT_EQ(Cell(*window, 0, 0), "ui");
}

// A file that is no volume at all is also named as such, beside the reader's lines.
TEST_F(MainFormTest, AFaultyVolumeShowsTheLogOnceAndAnEmptyTree) {
    const QString bad = Write("bad.pak", "0123456789");
    auto window = Start({bad});
    ASSERT_EQ(modals_.Seen.size(), 1);
    // The file has 10 bytes where the header needs 48, which gives the first line. The failed
    // header gives the second, and the window adds the third, with the path.
    EXPECT_EQ(modals_.Seen[0], QString::fromUtf8("Log|Ошибка: Read only 10 of 48 requested bytes! (0x00000000)\n"
                                                 "Ошибка: Failed to read the volume header! (0x00000000)\n"
                                                 "Ошибка: ") +
                                   bad + QString::fromUtf8(": не удаётся открыть архив: это не архив Ravnor III"));
    EXPECT_EQ(window->Shown().TreeModel().rowCount(), 0);
    EXPECT_EQ(window->StatusText(), "");
    modals_.Seen.clear();
    // The same file opened from the menu must be reported the same way as one named on the command
    // line.
    window->SetChooseVolumeFile([&bad] { return bad; });
    Trigger(*window, "mmiOpen");
    ASSERT_EQ(modals_.Seen.size(), 1);
    EXPECT_TRUE(
        modals_.Seen[0].endsWith(bad + QString::fromUtf8(": не удаётся открыть архив: это не архив Ravnor III")))
        << modals_.Seen[0].toStdString();
}

TEST_F(MainFormTest, InteractiveOpenAndCloseFollowTheRootRules) {
    const QString first = SampleVolume();
    const QString second = Write("other.p01", zendrel::test::EmptyVolume());
    auto window = Start();
    auto* root = Find<QLineEdit>(*window, "edtRootPath");
    root->setText("/out");
    QString answer = first;
    // The hook holds answer by reference, so assigning to it decides what the next Open receives;
    // an empty string stands for a cancelled chooser.
    window->SetChooseVolumeFile([&answer] { return answer; });
    Trigger(*window, "mmiOpen");
    EXPECT_EQ(root->text(), Native("/out/sample"));
    answer = second;
    Trigger(*window, "mmiOpen");
    // The second open replaces the name the first one added: the root becomes /out/other and not
    // /out/sample/other. The suffix .p01 is dropped just as .pak is.
    EXPECT_EQ(root->text(), Native("/out/other"));
    EXPECT_EQ(window->Shown().TreeModel().data(window->Shown().TreeModel().index(0, 0), Qt::DisplayRole).toString(),
              QString::fromUtf8("<корень>"));
    answer.clear();
    Trigger(*window, "mmiOpen");  // cancelled: the shown volume stays
    EXPECT_EQ(Find<QLineEdit>(*window, "edtFileName")->text(), second);

    Trigger(*window, "mmiClose");
    // Closing takes the added name off again and gives back the folder the user typed.
    EXPECT_EQ(root->text(), Native("/out"));
    EXPECT_EQ(Find<QLineEdit>(*window, "edtFileName")->text(), "");
    EXPECT_EQ(window->Shown().TreeModel().rowCount(), 0);
    EXPECT_EQ(window->Shown().Chain().Count(), 0U);
    ExpectPanelIdle(*window);
}

TEST_F(MainFormTest, ExtractionCommandsCheckTheirInput) {
    auto window = Start();
    Trigger(*window, "mmiEnglish");
    // One answer for each of the three boxes, queued before the clicks. Boxes answered this way
    // are listed by TakeAnswered in the order they came and stay out of modals_.Seen, which is why
    // that list is empty below.
    for (int box = 0; box < 3; ++box) MessageBox::SetNextAnswer(QMessageBox::Ok);
    Click(*window, "btnExtractAll");
    Click(*window, "btnExtractDir");
    Click(*window, "btnExtractSel");
    EXPECT_EQ(MessageBox::TakeAnswered(),
              (QStringList{"|Nothing to do.", "|No directory selected.", "|No entry selected."}));
    EXPECT_TRUE(modals_.Seen.isEmpty());
    ExpectPanelIdle(*window);

    // Only directories: extract all walks, writes nothing, shows nothing.
    ByteWriter table;
    // A directory's file count comes after the records of its subdirectories. So the root
    // announces one directory, d/ follows with none, the first zero is the file count of d/ and
    // the second that of the root.
    table.Directory("", 1).Directory("d/", 0).U32(0).U32(0);
    modals_.Seen.clear();
    auto dirsOnly = Start({Write("dirs.pak", zendrel::test::BuildVolume("", table.Bytes())),
                           QString::fromStdString((dir_ / "out").string())});
    Click(*dirsOnly, "btnExtractAll");
    // With nothing to write, the maximum is 1 and not 0, since a QProgressBar with the range 0 to
    // 0 turns into a busy indicator.
    EXPECT_EQ(Find<QProgressBar>(*dirsOnly, "prbExtract")->maximum(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    // The selection of an empty directory has nothing to do.
    Find<QTreeView>(*dirsOnly, "livFileView")->selectAll();
    Click(*dirsOnly, "btnExtractSel");
    // No answer was queued for this box, so it is shown as a modal and noted in Seen.
    EXPECT_EQ(modals_.Seen, QStringList{"|Nothing to do."});  // English was chosen above and stored
}

TEST_F(MainFormTest, ExtractionWritesFilesAndShowsItsLog) {
    const QString volume = SampleVolume();
    const auto out = dir_ / "out";
    auto window = Start({volume, QString::fromStdString(out.string())});
    int barBehindTheLog = -1;
    // Read while the log is open, because the bar is back at 0 when the command has ended and
    // ExpectPanelIdle looks at it.
    modals_.OnModal = [&] { barBehindTheLog = Find<QProgressBar>(*window, "prbExtract")->value(); };
    Click(*window, "btnExtractAll");
    // The three steps are a.dds, packed.txt and the deletion entry, which counts although it finds
    // no file to delete.
    EXPECT_EQ(barBehindTheLog, 3);  // every step shown when the log opens
    EXPECT_EQ(zendrel::test::ReadFile(out / "textures" / "a.dds"), "ddddd");
    EXPECT_EQ(zendrel::test::ReadFile(out / "packed.txt"), std::string(2000, 'p'));
    EXPECT_EQ(modals_.Seen, QStringList{QString::fromUtf8(
                                "Log|Предупреждение: Entry is marked for deletion, but target file does not exist. "
                                "(deleted.txt)")});
    EXPECT_EQ(Find<QProgressBar>(*window, "prbExtract")->maximum(), 3);
    ExpectPanelIdle(*window);

    // Two selected files give a maximum of 2.
    std::filesystem::remove_all(out);
    auto* list = Find<QTreeView>(*window, "livFileView");
    // Rows 1 and 2 are deleted.txt and packed.txt. Select adds to the selection, where
    // ClearAndSelect would leave only the second row.
    list->selectionModel()->select(window->Shown().ListModel().index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(window->Shown().ListModel().index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(*window, "btnExtractSel");
    EXPECT_TRUE(modals_.Seen.last().startsWith("Log|")) << modals_.Seen.last().toStdString();  // no error box
    EXPECT_EQ(Find<QProgressBar>(*window, "prbExtract")->maximum(), 2);
    EXPECT_TRUE(std::filesystem::exists(out / "packed.txt"));
    // The output folder was emptied before this run, so a missing textures folder shows that only
    // the selected rows were extracted.
    EXPECT_FALSE(std::filesystem::exists(out / "textures"));
}

// The bar counts what the extraction announces, so it ends full also when
// empty files, which make no step, are among the files; the status bar
// counts every file placed.
TEST_F(MainFormTest, TheBarEndsFullOverEmptyFiles) {
    zendrel::test::WriteFile(
        dir_ / "empties.pak",
        zendrel::test::VolumeOfFiles(
            {{"a.txt", "a"}, {"e.txt", ""}, {"f.txt", ""}, {"gone.txt", "", kFile | AttrDeleted}}));
    auto window = Start(
        {QString::fromStdString((dir_ / "empties.pak").string()), QString::fromStdString((dir_ / "out").string())});
    Trigger(*window, "mmiEnglish");
    auto* bar = Find<QProgressBar>(*window, "prbExtract");
    std::pair<int, int> barBehindTheLog;
    modals_.OnModal = [&] { barBehindTheLog = {bar->value(), bar->maximum()}; };
    Click(*window, "btnExtractAll");
    EXPECT_EQ(barBehindTheLog, std::make_pair(2, 2));  // a.txt and the deletion
    // The label counts a.txt, e.txt and f.txt, the files placed, so it says 3 where the bar
    // counted 2. The deletion entry places no file.
    EXPECT_EQ(Find<QLabel>(*window, "lblDone")->text(),
              "Extracted 3 files to " + QDir::toNativeSeparators(QDir::cleanPath(QString::fromStdString((dir_ / "out").string()))));
    EXPECT_EQ(zendrel::test::ReadFile(dir_ / "out" / "e.txt"), "");
    ExpectPanelIdle(*window);
    // "%p%" is the default format of a QProgressBar: the text a job puts there must be gone after
    // it.
    EXPECT_EQ(bar->format(), "%p%");
}

TEST_F(MainFormTest, AFailingExtractionShowsTheErrorAndFreesThePanel) {
    ByteWriter table;
    // The content is the two bytes "ok", which the first record describes. The second asks for 4
    // bytes at offset 4096, far past them, so the extraction fails after one good file.
    table.Directory("", 0).U32(2).File("ok.txt", 48, 2, 2).File("beyond.txt", 4096, 4, 4);
    const auto out = dir_ / "out";
    auto window =
        Start({Write("b.pak", zendrel::test::BuildVolume("ok", table.Bytes())), QString::fromStdString(out.string())});
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Click(*window, "btnExtractAll");
    const QStringList asked = MessageBox::TakeAnswered();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Ravnor III - Zendrel|Cannot extract \"beyond.txt\"")) << asked[0].toStdString();
    EXPECT_TRUE(modals_.Seen.isEmpty());
    // The file written before the error stays: a failed extraction does not take back what it has
    // already done.
    EXPECT_EQ(zendrel::test::ReadFile(out / "ok.txt"), "ok");
    ExpectPanelIdle(*window);
}

TEST_F(MainFormTest, TheRootChooserStartsWhereItLastEnded) {
    auto window = Start();
    auto* root = Find<QLineEdit>(*window, "edtRootPath");
    root->setText("/typed");
    QStringList starts;
    QString answer;
    // Notes the folder each chooser is told to start in, and returns answer as it stands at that
    // moment; empty means cancelled.
    window->SetChooseFolder([&](const QString& start, const QString&) {
        starts << start;
        return answer;
    });
    Click(*window, "btnRootPath");  // cancelled
    EXPECT_EQ(root->text(), "/typed");
    answer = "/chosen";
    Click(*window, "btnRootPath");
    EXPECT_EQ(root->text(), Native("/chosen"));
    answer.clear();
    Click(*window, "btnRootPath");
    EXPECT_EQ(root->text(), Native("/chosen"));
    // The path typed into the field is not used as a start, and a cancelled chooser leaves the
    // start as it was. Only the folder chosen in the second round is offered in the third.
    EXPECT_EQ(starts, (QStringList{"", "", "/chosen"}));
    EXPECT_EQ(window->FolderPath(), "/chosen");
}

TEST_F(MainFormTest, ALargeDirectoryShowsItsFillingInTheBar) {
    // The two sides of the limit: from 1000 rows on, the bar takes the row count as its maximum
    // while the list is filled; with 999 it keeps 100, the default of a QProgressBar. The value is
    // back at 0 either way.
    for (const int children : {999, 1000}) {
        ByteWriter table;
        table.Directory("", 0).U32(static_cast<std::uint32_t>(children));
        for (int i = 0; i < children; ++i) table.File(fmt::format("f{}", i), 48, 0, 0);
        auto window = Start({Write("wide.pak", zendrel::test::BuildVolume("", table.Bytes()))});
        auto* bar = Find<QProgressBar>(*window, "prbExtract");
        EXPECT_EQ(window->Shown().ListModel().rowCount(), children);
        EXPECT_EQ(bar->maximum(), children == 1000 ? 1000 : 100) << children;
        EXPECT_EQ(bar->value(), 0);
    }
}

TEST_F(MainFormTest, ModeSwitchSetsMenuAndPanels) {
    auto window = Start();
    // Sums the state up in one string: a digit for each of the five items in the order listed, 1
    // for enabled, then a letter for each panel that is visible. "01110V-" reads as the view mode:
    // its own item off, Create Mode, Open and Close on, Create off, and only the view panel shown.
    const auto state = [&] {
        std::string s;
        for (const char* name : {"mmiViewMode", "mmiCreateMode", "mmiOpen", "mmiClose", "mmiCreate"}) {
            s += Find<QAction>(*window, name)->isEnabled() ? '1' : '0';
        }
        s += Find<QWidget>(*window, "ViewPanel")->isVisible() ? 'V' : '-';
        s += Find<QWidget>(*window, "CreatePanel")->isVisible() ? 'C' : '-';
        return s;
    };
    EXPECT_EQ(state(), "01110V-");
    Trigger(*window, "mmiCreateMode");
    EXPECT_EQ(state(), "10001-C");
    Trigger(*window, "mmiViewMode");
    EXPECT_EQ(state(), "01110V-");
}

TEST_F(MainFormTest, CreateFollowsTheBoxesAndRefusesTheOpenVolume) {
    // 5000 equal bytes compress well, so whether the entry is stored compressed depends on the box
    // alone.
    zendrel::test::WriteFile(dir_ / "src" / "big.txt", std::string(5000, 'b'));
    const QString target = QString::fromStdString((dir_ / "new.pak").string());
    auto window = Start();
    Trigger(*window, "mmiCreateMode");
    Find<QTreeView>(*window, "trvFolders")
        ->setCurrentIndex(qobject_cast<QFileSystemModel*>(Find<QTreeView>(*window, "trvFolders")->model())
                              ->index(QString::fromStdString((dir_ / "src").string())));
    window->SetChooseSaveFile([&target] { return target; });

    Find<QCheckBox>(*window, "cbNoCompression")->setChecked(true);
    Find<QCheckBox>(*window, "cbNoComments")->setChecked(true);
    Click(*window, "btnCreate");
    TR3PakVolume volume;
    zendrel::test::OpenAndCollect(volume, target.toStdString());
    ASSERT_EQ(volume.Root().Count(), 1);
    EXPECT_FALSE(volume.Root().Items(0).IsCompressed());
    EXPECT_EQ(volume.Root().Items(0).Comment, "");
    // Closed before the next build, which writes onto this same file.
    volume.Close();

    Find<QCheckBox>(*window, "cbNoCompression")->setChecked(false);
    Find<QCheckBox>(*window, "cbNoComments")->setChecked(false);
    Click(*window, "btnCreate");
    zendrel::test::OpenAndCollect(volume, target.toStdString());
    EXPECT_TRUE(volume.Root().Items(0).IsCompressed());
    // Compared as paths: on Windows the name below the folder follows a slash.
    EXPECT_EQ(std::filesystem::path(volume.Root().Items(0).Comment), dir_ / "src" / "big.txt");
    volume.Close();
    EXPECT_TRUE(modals_.Seen.isEmpty());

    // Building onto the volume open in the view mode fails and changes nothing.
    Trigger(*window, "mmiViewMode");
    window->SetChooseVolumeFile([&target] { return target; });
    Trigger(*window, "mmiOpen");
    // The bytes are kept for comparison, because a refused build must leave the file of the open
    // volume exactly as it was.
    const std::string before = zendrel::test::ReadFile(target.toStdString());
    Trigger(*window, "mmiCreateMode");
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Click(*window, "btnCreate");
    const QStringList asked = MessageBox::TakeAnswered();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith("cannot create: file is in use")) << asked[0].toStdString();
    EXPECT_TRUE(modals_.Seen.isEmpty());
    EXPECT_EQ(zendrel::test::ReadFile(target.toStdString()), before);
    // The tree still has its root row: the refusal did not close the volume shown in the view
    // mode.
    EXPECT_EQ(window->Shown().TreeModel().rowCount(), 1);
}

// The save dialog names a file that is no volume as such before it is
// replaced; No returns to the dialog.
TEST_F(MainFormTest, TheQuestionBeforeReplacingNamesAFileThatIsNoVolume) {
    zendrel::test::WriteFile(dir_ / "src" / "a.txt", "a");
    const struct {
        const char* Language;
        std::string Name;
        std::string Content;
        bool Yes;
        const char* Fragment;
    } cases[] = {
        {"RU", "notes.txt", "my notes", false, "уже существует и не является архивом Ravnor III"},
        {"EN", "notes.txt", "my notes", false, "already exists and is not a Ravnor III volume"},
        {"EN", "old.pak", zendrel::test::EmptyVolume(), true, "old.pak already exists. Replace it?"},
    };
    // Each case starts a window of its own, as the language is read from the settings at start-up;
    // it is stored just before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fragment);
        const QString target = Write(c.Name, c.Content);
        test::OwnSettings().setValue("Language", c.Language);
        auto window = Start();
        Trigger(*window, "mmiCreateMode");
        auto* folders = Find<QTreeView>(*window, "trvFolders");
        folders->setCurrentIndex(
            qobject_cast<QFileSystemModel*>(folders->model())->index(QString::fromStdString((dir_ / "src").string())));
        int dialogs = 0;
        modals_.Seen.clear();
        modals_.OnModal = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The counter goes up only for file dialogs, thanks to the order of the two
            // conditions. The first one gets the target and is accepted; the one that comes back
            // after a No is only counted, so nothing is chosen in it.
            if (dialog != nullptr && dialogs++ == 0) {
                dialog->selectFile(target);
                // QFileDialog makes accept() protected while QDialog has it public. The call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();  // as its Save button does
            }
        };
        MessageBox::SetNextAnswer(c.Yes ? QMessageBox::Yes : QMessageBox::No);
        Click(*window, "btnCreate");
        // The hook holds dialogs and target by reference, and both end with this round of the
        // loop.
        modals_.OnModal = nullptr;
        const QStringList asked = MessageBox::TakeAnswered();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QString::fromUtf8(c.Fragment))) << asked[0].toStdString();
        EXPECT_TRUE(modals_.Seen.isEmpty());
        // Yes goes on with the one dialog; No brings it up a second time. Likewise the file keeps
        // its old content exactly when the answer was No, as the next line checks in a single
        // comparison.
        EXPECT_EQ(dialogs, c.Yes ? 1 : 2);
        EXPECT_EQ(zendrel::test::ReadFile(target.toStdString()) == c.Content, !c.Yes);
    }
}

TEST_F(MainFormTest, TheWindowKeepsTheBoundariesOfTheCore) {
    // A build from a folder that is gone, or onto a FIFO, shows the error
    // box and leaves every file as it was.
    const QString target = Write("kept.pak", "earlier volume");
    auto window = Start();
    Trigger(*window, "mmiCreateMode");
    auto* folders = Find<QTreeView>(*window, "trvFolders");
    // The folder has to exist while it is selected, since the file system model can only give an
    // index for something that is there. It is removed right after, before the build reads it.
    std::filesystem::create_directories(dir_ / "gone");
    folders->setCurrentIndex(
        qobject_cast<QFileSystemModel*>(folders->model())->index(QString::fromStdString((dir_ / "gone").string())));
    std::filesystem::remove(dir_ / "gone");
    window->SetChooseSaveFile([&target] { return target; });
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Click(*window, "btnCreate");
    EXPECT_EQ(MessageBox::TakeAnswered(),
              QStringList{QString::fromStdString("Ravnor III - Zendrel|" + (dir_ / "gone").string() +
                                                 ": cannot read the folder: No such file or directory")});
    EXPECT_EQ(zendrel::test::ReadFile(dir_ / "kept.pak"), "earlier volume");

    // Windows has no FIFOs.
    if (zendrel::test::MakeFifo(dir_ / "fifo.pak")) {
        const QString fifo = QString::fromStdString((dir_ / "fifo.pak").string());
        window->SetChooseSaveFile([&fifo] { return fifo; });
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        // Opening a FIFO for writing waits until something reads from it, so the command has to
        // refuse the target before it opens it; otherwise this click would hang.
        Click(*window, "btnCreate");
        const QStringList asked = MessageBox::TakeAnswered();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].endsWith("fifo.pak: cannot create: not a regular file")) << asked[0].toStdString();
        EXPECT_TRUE(modals_.Seen.isEmpty());
        // Still a FIFO: the refused target was not replaced by a regular file either.
        EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "fifo.pak"));
    }

    // A link below the root that leads outside it is never followed, and a
    // hostile name cannot forge lines in the log (where links can be made).
    if (!zendrel::test::kMakesLinks) return;
    ByteWriter table;
    // The first entry's path leads through "link", and the second name holds a line break. In the
    // log that break must appear as a backslash and an n, so the two warnings make two lines and
    // not three.
    table.Directory("", 0).U32(2).File("link/a.txt", 48, 1, 1).File("x\nFake line", 48, 0, 0, kFile | AttrDeleted);
    const auto out = dir_ / "out";
    std::filesystem::create_directories(out);
    // The link's target is relative to the folder it stands in, so out/link leads to dir_. If it
    // were followed, the entry would land in dir_/a.txt, the path checked at the end.
    std::filesystem::create_directory_symlink("..", out / "link");
    Trigger(*window, "mmiViewMode");
    const QString volume = Write("links.pak", zendrel::test::BuildVolume("a", table.Bytes()));
    window->SetChooseVolumeFile([&volume] { return volume; });
    Trigger(*window, "mmiOpen");
    Find<QLineEdit>(*window, "edtRootPath")->setText(QString::fromStdString(out.string()));
    Click(*window, "btnExtractAll");
    ASSERT_EQ(modals_.Seen.size(), 1);
    EXPECT_EQ(modals_.Seen[0], QString::fromUtf8("Log|Предупреждение: Entry would be written outside the root folder, "
                                                 "entry skipped. (link/a.txt)\n"
                                                 "Предупреждение: Entry is marked for deletion, but target file does "
                                                 "not exist. (x\\nFake line)"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
}

TEST_F(MainFormTest, ExtractAllFromTheCommandLineEndsTheProgram) {
    const auto out = dir_ / "batch";
    auto window =
        std::make_unique<TfrmMain>(QStringList{"--extract-all", SampleVolume(), QString::fromStdString(out.string())});
    QSignalSpy destroyed(window.get(), &QObject::destroyed);
    // The window belongs to the unique_ptr here. Deleting itself on close would leave that pointer
    // dangling and the window deleted twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // Nobody closes this window: with --extract-all it closes itself when the extraction is done,
    // and the loop has to run until then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(zendrel::test::ReadFile(out / "packed.txt"), std::string(2000, 'p'));
    EXPECT_EQ(modals_.Seen.size(), 1);  // the deletion warning's log, closed by the user
}

TEST_F(MainFormTest, BothModelsKeepTheirContractThroughOpenBrowseAndClose) {
    auto window = Start({SampleVolume()});
    // The testers check the models at each change signalled and end the program at the first
    // breach. They are declared after the window, so they are gone before the models they watch.
    QAbstractItemModelTester treeTester(&window->Shown().TreeModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listTester(&window->Shown().ListModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* tree = Find<QTreeView>(*window, "trvFileView");
    const QModelIndex root = window->Shown().TreeModel().index(0, 0);
    // Going to a subdirectory and back refills the list twice with different rows. The Open below
    // then replaces a volume that is still open, without a Close in between.
    tree->setCurrentIndex(window->Shown().TreeModel().index(0, 0, root));
    tree->setCurrentIndex(root);
    window->SetChooseVolumeFile([this] { return SampleVolume(); });
    Trigger(*window, "mmiOpen");
    Trigger(*window, "mmiClose");
    EXPECT_EQ(window->Shown().TreeModel().rowCount(), 0);
}

TEST_F(MainFormTest, VerifyDataReadsEveryBlockAndReportsInTheLog) {
    auto window = Start({Write("d.pak", zendrel::test::VolumeWithADamagedStream())});
    Trigger(*window, "mmiVerify");
    ASSERT_EQ(modals_.Seen.size(), 1);
    EXPECT_TRUE(modals_.Seen[0].startsWith(QString::fromUtf8("Log|Ошибка: Damaged data (corrupt compressed data")))
        << modals_.Seen[0].toStdString();
    // The line ends with the entry's name, which tells the user which file is damaged.
    EXPECT_TRUE(modals_.Seen[0].endsWith(" - \"bad.txt\")")) << modals_.Seen[0].toStdString();
    ExpectPanelIdle(*window);

    window->SetChooseVolumeFile([this] { return SampleVolume(); });
    Trigger(*window, "mmiOpen");
    // Cleared after the open, so that the list holds only what the verification shows.
    modals_.Seen.clear();
    Trigger(*window, "mmiVerify");
    // The count is 2 where the tree lists three files: the deletion entry has no data to read.
    EXPECT_EQ(modals_.Seen,
              QStringList{QString::fromUtf8("Log|Подсказка: Все блоки данных прочитаны без ошибок (файлов: 2).")});
}

// A FIFO would block the open until some writer came: it is refused at once.
// Chosen or named on the command line, a FIFO is refused at once and said
// so; only a path where nothing is opens nothing and says nothing.
TEST_F(MainFormTest, AFifoAsVolumeIsRefusedAtOnce) {
    if (!zendrel::test::MakeFifo(dir_ / "fifo.pak")) GTEST_SKIP() << "the system has no FIFOs";
    const QString fifo = QString::fromStdString((dir_ / "fifo.pak").string());
    const QStringList refused{QString::fromUtf8("Log|Ошибка: Failed to open the volume for read access! (0x0000001D)")};
    {
        auto window = Start();
        window->SetChooseVolumeFile([&fifo] { return fifo; });
        Trigger(*window, "mmiOpen");
        EXPECT_EQ(modals_.Seen, refused);
        EXPECT_EQ(window->Shown().TreeModel().rowCount(), 0);
    }
    // The same paths named on the command line: the FIFO gives the same log as when it was chosen,
    // the missing file gives none.
    for (const auto& [path, expected] :
         {std::pair{fifo, refused}, std::pair{QString::fromStdString((dir_ / "none.pak").string()), QStringList{}}}) {
        SCOPED_TRACE(path.toStdString());
        modals_.Seen.clear();
        auto window = Start({path});
        // The second case expects silence, which offers nothing to wait for, so the test gives a
        // late log 50 ms to appear.
        QTest::qWait(50);
        EXPECT_EQ(modals_.Seen, expected);
        EXPECT_EQ(window->Shown().TreeModel().rowCount(), 0);
    }
}

TEST_F(MainFormTest, VerifyDataReportsEveryBlockThatIsNotWhatItsRecordSays) {
    auto window = Start();
    int index = 0;
    for (const zendrel::test::DamagedBlock& block : zendrel::test::DamagedBlocks()) {
        SCOPED_TRACE(block.Title);
        // Every case gets a file name of its own, because the window still has the previous volume
        // open while the next one is written.
        const QString volume = Write("damaged" + std::to_string(index++) + ".pak", block.Volume);
        window->SetChooseVolumeFile([&volume] { return volume; });
        Trigger(*window, "mmiOpen");
        // Opening a damaged volume may already show something; only the log of the verification is
        // to be judged.
        modals_.Seen.clear();
        Trigger(*window, "mmiVerify");
        ASSERT_EQ(modals_.Seen.size(), 1);
        const QString prefix = block.Kind == TR3PakMessageKind::mkError ? QString::fromUtf8("Ошибка: ")
                                                                        : QString::fromUtf8("Предупреждение: ");
        EXPECT_TRUE(modals_.Seen[0].startsWith("Log|" + prefix + QString::fromStdString(block.Message)))
            << modals_.Seen[0].toStdString();
    }
}

TEST_F(MainFormTest, EntriesDraggedOutAreExtractedForTheDrop) {
    auto window = Start({SampleVolume()});
    auto* tree = Find<QTreeView>(*window, "trvFileView");
    tree->setCurrentIndex(window->Shown().TreeModel().index(0, 0));
    auto* list = Find<QTreeView>(*window, "livFileView");
    // All three rows are selected, the deletion entry too. It has no file that could be dropped,
    // so two names are expected below.
    for (int row = 0; row < window->Shown().ListModel().rowCount(); ++row) {
        list->selectionModel()->select(window->Shown().ListModel().index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    DragOut* drag = window->findChild<DragOut*>();
    ASSERT_NE(drag, nullptr);
    std::unique_ptr<QMimeData> files;
    // Kept apart from the pointer, so that a call which hands over nothing ends the wait and fails
    // on the null check, not after a minute.
    bool ready = false;
    drag->PrepareDrop([&](QMimeData* described) {
        // The test takes ownership of the mime data it is handed.
        files.reset(described);
        ready = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 60000));
    ASSERT_NE(files, nullptr);
    QStringList names;
    for (const QUrl& url : files->urls()) names << QFileInfo(url.toLocalFile()).fileName();
    EXPECT_EQ(names, (QStringList{"textures", "packed.txt"}));
    const QString packed = files->urls().last().toLocalFile();
    EXPECT_EQ(zendrel::test::ReadFile(packed.toStdString()), std::string(2000, 'p'));
    // A directory is dropped with its contents: the URL names the folder, and the file lies below
    // it.
    EXPECT_EQ(zendrel::test::ReadFile((files->urls().first().toLocalFile() + "/a.dds").toStdString()), "ddddd");
}

TEST_F(MainFormTest, TheCloseBoxAsksToStopAndClosesOnceStopped) {
    // On a busy machine the extraction may end before the close, which then
    // closes at once and stops nothing, so that run is tried again.
    const QString volume = ManyFilesVolume(400);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto out = dir_ / ("out" + std::to_string(attempt));
        auto window = Start({volume, QString::fromStdString(out.string())});
        // Starts as true so that the check below also fails if the timer's function never got to
        // set it.
        bool closedInside = true;
        // Runs from the event loop while the extraction is under way. close() returns with the
        // window still visible, since it may only close after the job has stopped; closedInside
        // records that.
        QTimer::singleShot(0, window.get(), [&] {
            MessageBox::SetNextAnswer(QMessageBox::Yes);
            window->close();
            closedInside = !window->isVisible();
        });
        modals_.Seen.clear();
        Click(*window, "btnExtractAll");
        EXPECT_FALSE(window->isVisible());
        const QStringList asked = MessageBox::TakeAnswered();
        // The queued answer is still there, so no question was asked: the extraction had ended
        // before the close. The run proves nothing and is repeated.
        if (MessageBox::ForgetAnswers() == 1) continue;
        EXPECT_FALSE(closedInside);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith("Ravnor III - Zendrel|Остановить")) << asked[0].toStdString();
        // A stop before the first file may leave no folder at all, and the iterator would throw on
        // a missing one.
        std::filesystem::create_directories(out);
        const auto files = std::distance(std::filesystem::recursive_directory_iterator(out), {});
        // The question was asked, but all 400 files were written and no log came: the job ended
        // before the answer took effect. This too calls for another attempt.
        if (modals_.Seen.isEmpty() && files == 400) continue;
        ASSERT_EQ(modals_.Seen.size(), 1);
        EXPECT_TRUE(modals_.Seen[0].contains(kStopped)) << modals_.Seen[0].toStdString();
        EXPECT_LT(files, 400);
        return;
    }
    // Reached when all five attempts were used up without a stop that caught the job.
    FAIL() << "every extraction ended before the stop";
}

TEST_F(MainFormTest, EscapeStopsAnExtractionAfterTheCurrentFile) {
    const auto out = dir_ / "out";
    auto window = Start({ManyFilesVolume(400), QString::fromStdString(out.string())});
    auto* stop = Find<QAction>(*window, "mmiStop");
    EXPECT_FALSE(stop->isVisible());
    bool visibleWhileRunning = false;
    // The timer fires once the click has started the job. Stop must be visible by then, and Escape
    // is sent to the window and not to the action, so the shortcut itself is tested.
    QTimer::singleShot(0, window.get(), [&] {
        visibleWhileRunning = stop->isVisible();
        QTest::keyClick(window.get(), Qt::Key_Escape);
    });
    Click(*window, "btnExtractAll");
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(stop->isVisible());
    ASSERT_EQ(modals_.Seen.size(), 1);
    const QString log = modals_.Seen[0];
    // Takes the number between the fixed start and the semicolon: "Остановлено после файлов: 12;
    // ..." gives 12.
    const QRegularExpressionMatch stopped = QRegularExpression(kStopped + "(\\d+);").match(log);
    ASSERT_TRUE(stopped.hasMatch()) << log.toStdString();
    const int done = stopped.captured(1).toInt();
    EXPECT_LT(done, 400);
    int files = 0;
    std::filesystem::create_directories(out);
    for (const auto& item : std::filesystem::recursive_directory_iterator(out)) files += item.is_regular_file();
    // The files on disk must match the count in the log. One more would mean that the stop left a
    // file half written or uncounted.
    EXPECT_EQ(files, done);
    ExpectPanelIdle(*window);
}

// Every long command runs as a job off the GUI thread: while it runs, no
// second command can start (their items are disabled), Stop ends it after
// the current file at any point, and the items come back afterwards.
TEST_F(MainFormTest, OneJobAtATimeStoppedAtAnyPoint) {
    const QString volume = ManyFilesVolume(400);
    auto window = Start({volume, QString::fromStdString((dir_ / "out").string())});
    const char* commands[] = {"mmiOpen", "mmiOpenWithPatches", "mmiClose", "mmiVerify", "mmiViewMode", "mmiCreateMode"};
    std::map<std::string, bool> before;
    // Some of these items are disabled even without a job, such as the one for the mode already in
    // use. So the state after each run is compared with this one and not with enabled.
    for (const char* name : commands) before[name] = Find<QAction>(*window, name)->isEnabled();
    for (const int stopAfterMs : {0, 5, 50}) {
        SCOPED_TRACE(stopAfterMs);
        std::vector<std::string> enabledWhileRunning;
        bool asked = false;
        // Tells whether Open got as far as its chooser. The empty answer would cancel it, so the
        // volume under extraction is not replaced even then.
        window->SetChooseVolumeFile([&asked] {
            asked = true;
            return QString();
        });
        QTimer::singleShot(0, window.get(), [&] {
            for (const char* name : commands) {
                if (Find<QAction>(*window, name)->isEnabled()) enabledWhileRunning.push_back(name);
            }
            // Both commands are triggered in spite of their disabled items and must have no
            // effect.
            Trigger(*window, "mmiOpen");
            Trigger(*window, "mmiVerify");
        });
        QTimer::singleShot(stopAfterMs, window.get(), [&] { Trigger(*window, "mmiStop"); });
        modals_.Seen.clear();
        Click(*window, "btnExtractAll");
        EXPECT_EQ(enabledWhileRunning, std::vector<std::string>{});
        EXPECT_FALSE(asked);
        // Later stops may come after the end, which shows no log then.
        ASSERT_LE(modals_.Seen.size(), 1);
        // Only the stop at 0 ms is required to leave a log. For 5 and 50 ms the size is compared
        // with itself, so none or one will do, within the limit set above.
        ASSERT_EQ(modals_.Seen.size(), stopAfterMs == 0 ? 1 : modals_.Seen.size());
        if (!modals_.Seen.isEmpty()) {
            EXPECT_TRUE(modals_.Seen[0].startsWith("Log|") && modals_.Seen[0].contains(kStopped))
                << modals_.Seen[0].toStdString();
        }
        for (const char* name : commands) EXPECT_EQ(Find<QAction>(*window, name)->isEnabled(), before[name]) << name;
        ExpectPanelIdle(*window);
    }

    // Verify data stopped the same way, as soon as it has started.
    modals_.Seen.clear();
    // Triggered on the action itself, so that the stop on the next line can follow while the
    // verification still runs. WaitForJob then waits for the end, which the checks need.
    Find<QAction>(*window, "mmiVerify")->trigger();
    Trigger(*window, "mmiStop");
    test::WaitForJob(*window);
    ASSERT_EQ(modals_.Seen.size(), 1);
    EXPECT_TRUE(modals_.Seen[0].contains(kStopped)) << modals_.Seen[0].toStdString();
    ExpectPanelIdle(*window);
}

// Find, Preview and the code page of names read the session: they are held
// while a job runs, as the commands that change it are, and come back after
// it. A Find window left open still searches meanwhile, decoding the names
// with the session's code page while the job decodes with a copy of its own.
TEST_F(MainFormTest, FindPreviewAndTheCodePageAreHeldWhileAJobRuns) {
    auto window = Start({ManyFilesVolume(400), QString::fromStdString((dir_ / "out").string())});
    // Opened before the extraction, since the command is disabled during it; the window stays and
    // is used from the timer.
    Trigger(*window, "mmiFind");
    FindDialog* find = window->Browser().FindWindow();
    ASSERT_NE(find, nullptr);
    QAction* const held[] = {Find<QAction>(*window, "mmiFind"), Find<QAction>(*window, "mmiPreview"),
                             window->Browser().CodePages->menuAction()};
    std::vector<bool> enabledWhileRunning;
    QString foundWhileRunning;
    QTimer::singleShot(0, window.get(), [&] {
        // A failure here leaves only the lambda. The vector then stays empty and the comparison
        // after the click fails as well.
        ASSERT_TRUE(test::Busy(*window));
        for (QAction* action : held) enabledWhileRunning.push_back(action->isEnabled());
        // The question mark takes exactly one character, so of f0.bin to f399.bin the ten names
        // f390.bin to f399.bin match, and f39.bin does not.
        find->findChild<QLineEdit*>("edtFind")->setText("f39?.bin");
        find->Search();
        foundWhileRunning = find->findChild<QLabel*>("lblFound")->text();
    });
    Click(*window, "btnExtractAll");
    EXPECT_EQ(enabledWhileRunning, std::vector<bool>(std::size(held), false));
    EXPECT_EQ(foundWhileRunning, QString::fromUtf8("Найдено: 10"));
    for (QAction* action : held) EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // The search during the run must not have cost the extraction any file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "out"), {}), 400);
}

// When a command ends, the status bar says what was done and where, beside
// the totals, with the folder as an absolute path.
TEST_F(MainFormTest, TheStatusBarSaysWhatACommandDidAndWhere) {
    auto window = Start({SampleVolume()});
    const QString totals = window->StatusText();
    // The current directory belongs to the whole process, so it is noted here and put back below
    // for the tests that follow.
    const QString working = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir_.Path().string()));
    // An empty root means the current directory, now the test's own. The label must still name it
    // as an absolute path.
    Find<QLineEdit>(*window, "edtRootPath")->setText("");
    Trigger(*window, "mmiEnglish");
    Click(*window, "btnExtractAll");
    EXPECT_EQ(Find<QLabel>(*window, "lblDone")->text(),
              "Extracted 2 files to " + QDir::toNativeSeparators(QDir::cleanPath(QString::fromStdString(dir_.Path().string()))));
    // The totals were read before the switch to English and are expected unchanged: the report of
    // a command goes to its own label and does not replace them.
    EXPECT_EQ(window->StatusText(), totals);
    QDir::setCurrent(working);

    const QString target = QString::fromStdString((dir_ / "built.pak").string());
    zendrel::test::WriteFile(dir_ / "src" / "a.txt", "a");
    Trigger(*window, "mmiCreateMode");
    Find<QTreeView>(*window, "trvFolders")
        ->setCurrentIndex(qobject_cast<QFileSystemModel*>(Find<QTreeView>(*window, "trvFolders")->model())
                              ->index(QString::fromStdString((dir_ / "src").string())));
    window->SetChooseSaveFile([&target] { return target; });
    Click(*window, "btnCreate");
    EXPECT_EQ(Find<QLabel>(*window, "lblDone")->text(), "Built " + target + ": 1 file");
}

// In Russian every text of the window's own is Russian; only the reader's
// messages, which the window passes on as they are, and names stay Latin.
TEST_F(MainFormTest, EveryCommandSpeaksRussianButTheReadersMessages) {
    QStringList texts;
    const auto note = [&texts](const QString& text) {
        if (!text.isEmpty()) texts << text;
    };
    auto window = Start();
    auto* bar = Find<QProgressBar>(*window, "prbExtract");
    // Catches texts that exist only while a dialog is open: the bar's text behind the log, and the
    // title and labels of the properties. The texts of the log and message boxes are taken from
    // modals_.Seen at the end.
    modals_.OnModal = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal->windowTitle() == "Log") note(bar->text());
        if (qobject_cast<PropertiesDialog*>(modal) != nullptr) {
            note(modal->windowTitle());
            for (const QLabel* label : modal->findChildren<QLabel*>()) note(label->text());
        }
    };
    const auto open = [&](const QString& volume) {
        // The name is captured by value, since the hook outlives this call and the reference it
        // came by.
        window->SetChooseVolumeFile([volume] { return volume; });
        Trigger(*window, "mmiOpen");
    };
    const auto root = [&](const std::string& name) {
        Find<QLineEdit>(*window, "edtRootPath")->setText(QString::fromStdString((dir_ / name).string()));
    };

    open(Write("bad.pak", "0123456789"));
    open(SampleVolume());
    root("out");
    Click(*window, "btnExtractAll");
    note(Find<QLabel>(*window, "lblDone")->text());
    // An extraction that fails on the way: textures/ cannot be made where a file stands.
    zendrel::test::WriteFile(dir_ / "blocked" / "textures", "x");
    root("blocked");
    Click(*window, "btnExtractAll");
    note(Find<QLabel>(*window, "lblDone")->text());
    Trigger(*window, "mmiVerify");
    window->Browser().ShowProperties(window->Shown().Root());
    Find<QTreeView>(*window, "trvFileView")
        ->setCurrentIndex(window->Shown().TreeModel().index(0, 0, window->Shown().TreeModel().index(0, 0)));
    // With textures selected, row 1 is a.dds. Its five letters "d" are no image, so the preview
    // shows its note, which is collected next.
    Find<QTreeView>(*window, "livFileView")->setCurrentIndex(window->Shown().ListModel().index(1, 0));
    window->Browser().PreviewCurrent();
    note(window->Browser().PreviewWindow()->Note());

    open(ManyFilesVolume(400));
    root("many");
    // Stopped as soon as it runs, before its first file.
    auto* stop = Find<QAction>(*window, "mmiStop");
    // Stop becomes visible when the job starts, and triggering it from that very signal leaves no
    // time for a file. The log then has a fixed count of 0, which is looked for below.
    const QMetaObject::Connection stopAtOnce = QObject::connect(stop, &QAction::visibleChanged, stop, [stop] {
        if (stop->isVisible()) stop->trigger();
    });
    Click(*window, "btnExtractAll");
    // Left connected, it would stop the patch job further down too.
    QObject::disconnect(stopAtOnce);

    zendrel::test::WriteFile(dir_ / "src" / "b.txt", "b");
    SilentSink silent;
    // The volume is built from the same folder the patch is made from, so nothing differs and the
    // command has to say that no patch was written.
    BuildVolumeFromFolder((dir_ / "src").string(), (dir_ / "g.pak").string(), {}, CodePage(), silent);
    window->SetChoosePatch([&](const QString&) -> std::optional<PatchRequest> {
        const auto path = [&](const char* name) { return QString::fromStdString((dir_ / name).string()); };
        return PatchRequest{path("src"), path("g.pak"), path("g.p00"), {}};
    });
    Trigger(*window, "mmiCreateMode");
    Trigger(*window, "mmiCreatePatch");
    // Takes over what every dialog has shown since the start, so this must come after the last
    // command.
    texts << modals_.Seen;

    // The reader's and the extraction's own messages, English in every language.
    const QString blocked = QString::fromStdString((dir_ / "blocked").string());
    // These texts are removed word for word before the check for Latin letters; a reworded message
    // would fail there and has to be changed here as well.
    const QStringList messages{"Read only 10 of 48 requested bytes! (0x00000000)",
                               "Failed to read the volume header! (0x00000000)",
                               "Entry is marked for deletion, but target file does not exist. (deleted.txt)",
                               "Cannot extract \"textures/a.dds\" to " + blocked + "/textures/a.dds: " + blocked +
                                   "/textures: cannot create the folder: Not a directory"};
    const QStringList names{"Ravnor III - Zendrel", "Ravnor III", "Log", "DDS"};
    // A path, on Windows from its drive: "C:\\users\\...".
    const QRegularExpression path("([A-Za-z]:)?[/\\\\][^\\s:]+");
    // Two letters in a row count as a word, so a single Latin letter passes.
    const QRegularExpression latinWord("[A-Za-z]{2,}");
    for (const QString& text : texts) {
        QString rest = text;
        // The whole messages go first because they contain paths: with the paths removed before
        // them, they would no longer match. The path pattern stops at a space or a colon, so the
        // words after a path are still examined.
        for (const QString& allowed : messages) rest.remove(allowed);
        rest.remove(path);
        for (const QString& allowed : names) rest.remove(allowed);
        EXPECT_FALSE(rest.contains(latinWord)) << text.toStdString();
    }
    const QString all = texts.join('\n');
    // Without these the test could pass on texts that were never collected. Each one stands for a
    // step above that must have been reached.
    for (const char* expected :
         {"Ошибка: %1/bad.pak: не удаётся открыть архив: это не архив Ravnor III", "Извлечено файлов: 2, в %1/out",
          "Подсказка: Все блоки данных прочитаны без ошибок (файлов: 2).", "Не изображение: это не файл DDS",
          "Подсказка: Остановлено после файлов: 0; уже извлечённые файлы остаются.",
          "%1/g.p00: папка совпадает с архивами, патч не записан.", "Неизвестное поле 0:"}) {
        const QString text = QString::fromUtf8(expected).replace(
            "%1/", QString::fromStdString(dir_.Path().string()) + QDir::separator());
        EXPECT_TRUE(all.contains(text)) << text.toStdString() << "\nin:\n" << all.toStdString();
    }
    // The count is left open with a digit, as only the total of 2 is fixed for the extraction that
    // failed on the way.
    EXPECT_TRUE(all.contains(QRegularExpression(QString::fromUtf8("Извлечено файлов: \\d из 2, в .*[/\\\\]blocked"))))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QRegularExpression(QString::fromUtf8("\\d+ / \\d+, \\d+[.,]\\d / \\d+[.,]\\d МиБ"))))
        << all.toStdString();
}

// While a job runs its bar is enabled and tells its count; between jobs the
// extraction's bar shows no text, as before.
TEST_F(MainFormTest, ARunningJobsBarIsEnabledAndCounts) {
    auto window = Start({ManyFilesVolume(40), QString::fromStdString((dir_ / "out").string())});
    auto* extractBar = Find<QProgressBar>(*window, "prbExtract");
    EXPECT_FALSE(extractBar->isTextVisible());
    bool enabled = false;
    bool counts = false;
    // Looked at from inside the run, because the text is hidden again when the click returns.
    QTimer::singleShot(0, window.get(), [&] {
        enabled = extractBar->isEnabled();
        counts = extractBar->isTextVisible();
    });
    Click(*window, "btnExtractAll");
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(counts);
    EXPECT_FALSE(extractBar->isTextVisible());

    zendrel::test::WriteFile(dir_ / "src" / "a.txt", "a");
    Trigger(*window, "mmiCreateMode");
    auto* folders = Find<QTreeView>(*window, "trvFolders");
    folders->setCurrentIndex(
        qobject_cast<QFileSystemModel*>(folders->model())->index(QString::fromStdString((dir_ / "src").string())));
    const QString target = QString::fromStdString((dir_ / "built.pak").string());
    window->SetChooseSaveFile([&target] { return target; });
    auto* buildBar = Find<QProgressBar>(*window, "prbCreate");
    bool buttonHeld = false;
    // Reset, so that the check after the build cannot pass on the value left by the extraction.
    enabled = false;
    QTimer::singleShot(0, window.get(), [&] {
        enabled = buildBar->isVisible() && buildBar->isEnabled();
        buttonHeld = !Find<QPushButton>(*window, "btnCreate")->isEnabled();
    });
    Click(*window, "btnCreate");
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(buttonHeld);
    EXPECT_TRUE(Find<QPushButton>(*window, "btnCreate")->isEnabled());
}

// The log window is as wide as its longest line where the screen has room,
// and never wider than the screen.
TEST_F(MainFormTest, TheLogWindowWidensToItsLines) {
    auto window = Start();
    for (const int length : {30, 80, 2000}) {
        SCOPED_TRACE(length);
        // If no log window comes up, -1 remains, and it fails the check for short lines as well as
        // the one for long lines.
        int scrollRange = -1;
        int width = 0;
        modals_.OnModal = [&] {
            auto* log = qobject_cast<TdlgLog*>(QApplication::activeModalWidget());
            if (log == nullptr) return;
            // A scroll bar whose maximum is 0 has nothing to scroll: the longest line fits.
            scrollRange = log->redLog->horizontalScrollBar()->maximum();
            width = log->frameGeometry().width();
        };
        // Drops the line of the round before, so that the width depends on this length alone.
        window->Log().Reset();
        window->Log().Add(TR3PakMessageKind::mkError, "damaged/" + std::string(length, 'n') + ".dds");
        window->Log().Show();
        const int screen = window->screen()->availableGeometry().width();
        EXPECT_LE(width, screen);
        // Lines of 30 and 80 letters are expected to fit on the screen. With 2000 the window stops
        // at the screen's width and the rest has to be reached by scrolling.
        if (length < 1000) {
            EXPECT_EQ(scrollRange, 0);
        } else {
            EXPECT_GT(scrollRange, 0);
        }
    }
}

// A close asked while a job runs waits for the answer; a job that ends before
// it leaves nothing to stop, and the question goes.
TEST_F(MainFormTest, TheCloseQuestionGoesWhenTheJobEndsUnderIt) {
    bool waited = false;
    bool gone = false;
    modals_.OnModal = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Lets only the first question through; the log and other boxes are left alone.
        if (waited || box == nullptr || box->icon() != QMessageBox::Question) return;
        // Set before the wait, which runs the event loop and could bring the hook up again.
        waited = true;
        // The question gets no answer here, so what makes it vanish is the end of the job.
        gone = QTest::qWaitFor([box] { return !box->isVisible(); }, 30000);
    };
    auto window = Start({ManyFilesVolume(100), QString::fromStdString((dir_ / "out").string())});
    QTimer::singleShot(0, window.get(), [&] { window->close(); });
    Click(*window, "btnExtractAll");
    ASSERT_TRUE(waited);
    EXPECT_TRUE(gone);
    // A question that went away by itself does not count as a Yes: the window stays open, with no
    // job running.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Shown().IsBusy());
}

// Keep existing files: off unless set, so a second extraction replaces what
// the user edited; set, it keeps it, as r3pak -k; the choice is kept.
TEST_F(MainFormTest, KeepExistingFilesLeavesEditedFilesAlone) {
    const auto out = dir_ / "out";
    const QString volume = SampleVolume();
    {
        auto window = Start({volume, QString::fromStdString(out.string())});
        auto* keep = Find<QAction>(*window, "mmiKeepExisting");
        EXPECT_TRUE(keep->isCheckable());
        EXPECT_FALSE(keep->isChecked());
        Click(*window, "btnExtractAll");
        // Stands for the user's edit. The next extraction replaces it while the option is off; the
        // same edit made after the option is switched on has to survive.
        zendrel::test::WriteFile(out / "packed.txt", "edited");
        Click(*window, "btnExtractAll");
        EXPECT_EQ(zendrel::test::ReadFile(out / "packed.txt"), std::string(2000, 'p'));
        keep->trigger();
        zendrel::test::WriteFile(out / "packed.txt", "edited");
        Click(*window, "btnExtractAll");
        EXPECT_EQ(zendrel::test::ReadFile(out / "packed.txt"), "edited");
    }
    // The first window is gone by now, so the check mark of the new one can only come from the
    // stored choice.
    auto again = Start({volume, QString::fromStdString(out.string())});
    EXPECT_TRUE(Find<QAction>(*again, "mmiKeepExisting")->isChecked());
}

// A button with no word on it, "...", is named for screen readers, in the
// interface language.
TEST_F(MainFormTest, ButtonsWithoutWordsHaveAccessibleNames) {
    // Declared before the dialog, which lives on the stack with this window as its parent. The
    // dialog is destroyed first and leaves its parent; the other way round, the window would try
    // to delete it.
    auto window = Start();
    // The Create Patch dialog, as a child of the window, is searched with it.
    TdlgPatch patch(
        QString(), [](const QString&) { return QString(); }, window.get());
    int checked = 0;
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() != "...") continue;
        ++checked;
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
        // The window is in Russian at the start, so a Latin letter in the name would mean an
        // untranslated text.
        EXPECT_FALSE(button->accessibleName().contains(QRegularExpression("[A-Za-z]")))
            << button->accessibleName().toStdString();
    }
    // The exact number keeps the loop from passing without having looked at a button. Another
    // "..." button in the window or the dialog changes it.
    EXPECT_EQ(checked, 5);
}

}  // namespace
}  // namespace zendrel::ui
