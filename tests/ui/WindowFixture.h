// A fixture for tests of the whole window: settings emptied, volumes built as
// bytes in a temporary folder, every modal window closed and noted unless a
// test answers its message boxes itself (MessageBox::SetNextAnswer), every
// answer it gives then taken.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>

#include "OwnSettings.h"
#include "JobWait.h"
#include "ModalWatcher.h"
#include "TestSupport.h"
#include "ui/common/MessageBox.h"
#include "ui/frame/MainForm.h"
#include "ui/session/Session.h"

namespace zendrel::ui::test {

inline constexpr std::uint32_t kFile = AttrVirtual | AttrArchive;

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test::OwnSettings().clear();
        QSettings(QSettings::UserScope, "Quenmark", "Ravnor III").clear();
        QSettings(QSettings::SystemScope, "Quenmark", "Ravnor III").clear();
    }
    void TearDown() override { EXPECT_EQ(MessageBox::ForgetAnswers(), 0) << "answers left for boxes not shown"; }

    // Creates the window and lets its deferred load run.
    std::unique_ptr<TfrmMain> Start(const QStringList& arguments = {}) {
        auto window = std::make_unique<TfrmMain>(arguments);
        window->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return window;
    }

    // textures/ with a.dds (stored) and ui/, then deleted.txt and packed.txt
    // (compressed) in the root.
    QString SampleVolume() {
        using zendrel::test::ByteWriter;
        const std::string packed = zendrel::test::ZlibCompress(std::string(2000, 'p'));
        ByteWriter table;
        table.Directory("", 1).Directory("textures/", 1).Directory("textures/ui/", 0).U32(0);
        table.U32(1).File("textures/a.dds", 48, 5, 5, kFile | AttrNoCompression);
        table.U32(2).File("deleted.txt", 48, 0, 0, kFile | AttrDeleted);
        table.File("packed.txt", 53, packed.size(), 2000, kFile | AttrCompressed, 2);
        return Write("sample.pak", zendrel::test::BuildVolume("ddddd" + packed, table.Bytes()));
    }

    QString Write(const std::string& name, const std::string& bytes) {
        zendrel::test::WriteFile(dir_ / name, bytes);
        return QString::fromStdString((dir_ / name).string());
    }

    // A path as the window shows it: with backslashes on Windows.
    static QString Native(const char* path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); }

    template <typename T>
    static T* Find(QObject& window, const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The user's ways to the window's commands: a menu item, a button. A
    // job the command starts runs on after it; what the job shows at its
    // end has been shown by the time these return. A command given while a
    // job runs returns at once.
    static void Trigger(QObject& window, const char* action) {
        const bool idle = !Busy(window);
        Find<QAction>(window, action)->trigger();
        if (idle) WaitForJob(window);
    }
    static void Click(QObject& window, const char* button) {
        const bool idle = !Busy(window);
        QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
        if (idle) WaitForJob(window);
    }

    static QString Cell(TfrmMain& window, int row, int column) {
        return window.Shown()
            .ListModel()
            .data(window.Shown().ListModel().index(row, column), Qt::DisplayRole)
            .toString();
    }

    zendrel::test::TempDir dir_;
    ModalWatcher modals_;
};

}  // namespace zendrel::ui::test
