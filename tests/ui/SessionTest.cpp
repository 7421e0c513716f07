// The session: the volume or chain shown, its code page and its models, and
// what it refuses while busy.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <memory>

#include "TestSupport.h"
#include "ui/session/Session.h"

namespace zendrel::ui {
namespace {

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : session_(std::make_unique<CodePage>(), nullptr) {
        QObject::connect(&session_, &Session::Message,
                         [this](TR3PakMessageKind, const std::string& text) { messages_.push_back(text); });
    }

    std::string Volume(const std::string& name, const std::vector<zendrel::test::VolumeFile>& files) {
        zendrel::test::WriteFile(dir_ / name, zendrel::test::VolumeOfFiles(files));
        return (dir_ / name).string();
    }

    zendrel::test::TempDir dir_;
    Session session_;
    std::vector<std::string> messages_;
};

TEST_F(SessionTest, AVolumeAloneIsAChainOfOneAndAChainShowsOnlyWhole) {
    const std::string base = Volume("g.pak", {{"a.txt", "a"}, {"b.txt", "b"}});
    session_.Open({base});
    EXPECT_EQ(session_.Chain().Count(), 1U);
    EXPECT_FALSE(session_.Patched());
    EXPECT_EQ(session_.Root().Count(), 2);

    const std::string patch = Volume("g.p00", {{"c.txt", "c"}});
    session_.Open({base, patch});
    EXPECT_TRUE(session_.Patched());
    EXPECT_EQ(session_.Root().Count(), 3);
    for (std::int32_t index = 0; index < session_.Root().Count(); ++index) {
        const TR3PakEntry& entry = session_.Root().Items(index);
        EXPECT_EQ(session_.VolumePathOf(entry).toStdString(), entry.Name == "c.txt" ? patch : base) << entry.Name;
    }
    EXPECT_TRUE(messages_.empty());

    // A patch that is missing leaves nothing open, and says why.
    session_.Open({base, (dir_ / "g.p01").string()});
    EXPECT_EQ(session_.Chain().Count(), 0U);
    EXPECT_FALSE(session_.Patched());
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_.back().find("g.p01"), std::string::npos) << messages_.back();

    // As does a chain in the wrong order, before anything is read.
    messages_.clear();
    session_.Open({patch, base});
    EXPECT_EQ(session_.Chain().Count(), 0U);
    ASSERT_EQ(messages_.size(), 1U);
}

// In a chain each message of the reader names its volume; a chain with a
// damaged file table leaves nothing open.
TEST_F(SessionTest, AChainsMessagesNameTheirVolumeAndADamagedOneIsNotShown) {
    const std::string base = Volume("g.pak", {{"a.txt", "a"}});
    const std::string patch = Volume("g.p00", {{"c.txt", "c"}});
    std::string damaged = zendrel::test::ReadFile(patch);
    damaged.resize(damaged.size() - 8);
    zendrel::test::PatchU64(damaged, 40, damaged.size() - 4);
    zendrel::test::WriteFile(patch, damaged);
    session_.Open({base, patch});
    EXPECT_EQ(session_.Chain().Count(), 0U);
    ASSERT_GE(messages_.size(), 2U);
    for (const std::string& message : messages_) EXPECT_EQ(message.rfind(patch + ": ", 0), 0U) << message;
    EXPECT_NE(messages_.back().find("its file table is damaged"), std::string::npos) << messages_.back();

    // A volume alone is shown as far as it reads, its messages as the reader says them.
    messages_.clear();
    session_.Open({patch});
    EXPECT_EQ(session_.Chain().Count(), 1U);
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_.front().rfind(patch, 0), 0U) << messages_.front();
}

TEST_F(SessionTest, TheCodePageChangesOnlyToAKnownOneAndNotWhileBusy) {
    QSignalSpy names(&session_, &Session::NamesChanged);
    QSignalSpy changed(&session_, &Session::CodePageChanged);
    EXPECT_TRUE(session_.SetCodePage("windows-1251"));
    EXPECT_EQ(session_.Codes().Name(), "windows-1251");
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    EXPECT_FALSE(session_.SetCodePage("no-such-code-page"));
    EXPECT_EQ(session_.Codes().Name(), "windows-1251");

    session_.SetBusy(true);
    EXPECT_FALSE(session_.SetCodePage("UTF-8"));
    EXPECT_EQ(session_.Codes().Name(), "windows-1251");
    session_.SetBusy(false);
    EXPECT_EQ(names.count(), 1);

    // A job's copy is an object of its own, in the same code page.
    const std::unique_ptr<CodePage> copy = session_.CopyOfCodes();
    EXPECT_NE(copy.get(), &session_.Codes());
    EXPECT_EQ(copy->Name(), "windows-1251");
}

}  // namespace
}  // namespace zendrel::ui
