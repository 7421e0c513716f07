/*
 * Checks the data blocks of a generated volume with different numbers of threads and compares
 * everything the check reports. The volume mixes sound and damaged files, and a sink turns
 * messages and steps into one text log, so that a difference in content or order shows up as a
 * difference between two strings. The run with one thread is the standard for the others, both for
 * a full check and for one stopped midway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "TestSupport.h"
#include "platform/CodePage.h"
#include "platform/IoError.h"
#include "volume/DataCheck.h"
#include "volume/R3PakVolume.h"

namespace zendrel {
namespace {

using test::ByteWriter;

// What a check tells its sink, in the order it tells it.
class LogSink : public OperationSink {
public:
    void Message(TR3PakMessageKind kind, const std::string& text) override {
        Log += (kind == TR3PakMessageKind::mkError ? "E " : "W ") + text + "\n";
    }
    void Advance(std::uint64_t bytes) override {
        Log += fmt::format("step {}\n", bytes);
        ++steps_;
    }
    // A negative StopAfter lets the check run to its end; otherwise the stop is requested once
    // that many steps have been logged.
    bool StopRequested() override { return StopAfter >= 0 && steps_ >= StopAfter; }

    std::string Log;
    int StopAfter = -1;

private:
    int steps_ = 0;
};

// Files of every kind in turn: sound, corrupt, short, with bytes after the
// stream, stored with the wrong size; and a few of megabytes, which the
// workers take one at a time.
std::string VolumeOfMixedBlocks() {
    constexpr std::uint32_t kStored = AttrVirtual | AttrArchive;
    constexpr std::uint32_t kCompressed = kStored | AttrCompressed;
    std::string data;
    ByteWriter files;
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) {
        // Files 0, 50 and so on up to 250 are 3 MiB each. Their numbers are multiples of 5, so
        // they stay sound in the switch below.
        const std::string content = i % 50 == 0 ? std::string(3 << 20, static_cast<char>('a' + i % 26))
                                                : fmt::format("file {} ", i) + std::string(100 + i, 'z');
        std::string block = test::ZlibCompress(content);
        std::uint64_t size = content.size();
        std::uint32_t attributes = kCompressed;
        switch (i % 5) {
            // Byte 4 lies beyond the two-byte zlib header, so the damage is in the compressed
            // data.
            case 1: block[4] = static_cast<char>(block[4] ^ 0x5A); break;
            case 2: size += 7; break;
            case 3: block += "tail"; break;
            case 4:
                block = content;
                attributes = kStored;
                size += 1;
                break;
            default: break;
        }
        // The offset is taken before the block is appended, so data.size() is still where this
        // block starts; the 48 is the position of the data in the volume.
        files.File(fmt::format("f{:03}.bin", i), 48 + data.size(), block.size(), size, attributes,
                   attributes == kCompressed ? kCompressedUnknown2 : 0);
        data += block;
    }
    ByteWriter table;
    table.Directory("", 0).U32(kFiles).Raw(files.Bytes());
    return test::BuildVolume(data, table.Bytes());
}

class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (dir_ / "mixed.pak").string();
        test::WriteFile(path_, VolumeOfMixedBlocks());
        test::OpenAndCollect(volume_, path_);
        ASSERT_TRUE(volume_.IsOpen());
    }

    std::string Check(unsigned threads, int stopAfter = -1) {
        LogSink sink;
        sink.StopAfter = stopAfter;
        try {
            CheckVolumeData(path_, volume_.Root(), codes_, sink, threads);
        } catch (const OperationStopped& stop) {
            // The stop goes into the log as well, so comparing logs also compares where the check
            // ended.
            sink.Log += fmt::format("stopped after {}\n", stop.Done);
        }
        return sink.Log;
    }

    test::TempDir dir_;
    std::string path_;
    TR3PakVolume volume_;
    CodePage codes_;
};

// Workers read and inflate ahead, but the findings, the steps and the point
// where a stop ends the check are those of one thread.
TEST_F(DataCheckTest, ThreadsTellWhatOneThreadTells) {
    const std::string alone = Check(1);
    EXPECT_NE(alone.find("E Damaged data (corrupt compressed data ("), std::string::npos) << alone;
    EXPECT_NE(alone.find("W Data block has 4 bytes after the end of its compressed stream - \"f003.bin\"\n"),
              std::string::npos)
        << alone;
    const std::string stoppedAlone = Check(1, 123);
    EXPECT_NE(stoppedAlone.find("stopped after 123\n"), std::string::npos) << stoppedAlone;
    for (const unsigned threads : {0U, 2U, 7U}) {
        SCOPED_TRACE(fmt::format("{} threads", threads));
        EXPECT_EQ(Check(threads), alone);
        EXPECT_EQ(Check(threads, 123), stoppedAlone);
    }
}

TEST_F(DataCheckTest, AVolumeThatCannotBeReadFailsBeforeTheCheckBegins) {
    LogSink sink;
    // The entries come from the sound volume and only the path is wrong, so the failure is that of
    // opening the data. The empty log shows that nothing was reported first.
    EXPECT_THROW(CheckVolumeData((dir_ / "gone.pak").string(), volume_.Root(), codes_, sink, 4), IoError);
    EXPECT_EQ(sink.Log, "");
}

}  // namespace
}  // namespace zendrel
