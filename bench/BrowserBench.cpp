// The window's Find over the 200 000 names of the generated volume and its
// preview's first screen of large files, each until the dialog is painted:
// the bound is the 100 ms a user takes for an instant answer.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "BenchVolume.h"
#include "WindowBenchMain.h"
#include "ui/browser/BrowserActions.h"
#include "ui/find/FindDialog.h"
#include "ui/frame/MainForm.h"
#include "ui/preview/PreviewDialog.h"

namespace {

using zendrel::test::ByteWriter;

// The stream is a temporary that closes at the end of its statement, so the file is complete when
// the path is returned. The fixed name lets a later run overwrite the file instead of adding
// another.
std::filesystem::path WriteBenchFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Times a search together with the drawing of its result. With anew set, the dialog's state is
// invalidated before each search, outside the timing; otherwise each timed search profits from
// what the first, untimed one has prepared.
void Search(benchmark::State& state, const QString& query, bool anew) {
    const auto path = WriteBenchFile("zendrel-bench-find.pak", zendrel::bench::MakeVolume(200, 100));
    zendrel::ui::TfrmMain window({QString::fromStdString(path.string())});
    QCoreApplication::processEvents();
    window.Browser().Find->trigger();
    zendrel::ui::FindDialog& find = *window.Browser().FindWindow();
    find.findChild<QLineEdit*>("edtFind")->setText(query);
    // Not timed: takes the cost of the first search out of the benchmarks that repeat one.
    find.Search();
    for (auto _ : state) {
        if (anew) {
            state.PauseTiming();
            find.Invalidate();
            state.ResumeTiming();
        }
        find.Search();
        // Rendering into a pixmap forces the painting to happen within the timed part, which an
        // offscreen window might otherwise put off.
        benchmark::DoNotOptimize(find.grab());
    }
}

// The first search reads the 200 000 names from the volume's tree.
void FindFirstSearch(benchmark::State& state) { Search(state, "object_0009", true); }
// The text spans a folder and a file name, and is in 1000 names: 10 top folders with one such
// region each, times its 100 files.
void FindText(benchmark::State& state) { Search(state, "region_0042/object_0", false); }
// Read as a wildcard pattern, this fits objects 00010 to 00019 of each region: 10 in each of 2000
// regions, 20 000 names.
void FindPattern(benchmark::State& state) { Search(state, "*_0001?_lod0.dat", false); }
// The widest result: the text is in all 200 000 names.
void FindEveryName(benchmark::State& state) { Search(state, "lod0", false); }

// Builds the magic word and the 124 bytes after it, 31 fields of four bytes: 7, then 11 reserved,
// 8 of the pixel format and 5 more. The image is square, so side serves as both height and width.
std::string DdsHeader(std::uint32_t side, const char* fourCc) {
    ByteWriter header;
    header.Raw("DDS ").U32(124).U32(0x1007).U32(side).U32(side).U32(0).U32(0).U32(1);
    for (int i = 0; i < 11; ++i) header.U32(0);
    header.U32(32).U32(0x4).Raw(fourCc).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    return header.Bytes();
}

// Large files of each kind the preview shows, one volume.
struct PreviewVolume {
    // Kept beside the opened volume because the dialog's Show takes the path as well as the entry.
    std::string Path;
    zendrel::TR3PakVolume Volume;

    PreviewVolume() {
        // The fixed seed gives the same content in each run, so that timings can be compared.
        std::mt19937 random(7);
        std::string text;
        // Stops at the first line that reaches 32 MiB, so the text is at most part of a line
        // longer.
        for (int i = 0; text.size() < (32 << 20); ++i) {
            text += "line " + std::to_string(i) + ": local value = compute(" + std::to_string(random()) + ")\n";
        }
        // Random bytes do not pass for text, which is what should bring up the hex view.
        std::string binary(32 << 20, '\0');
        for (char& byte : binary) byte = static_cast<char>(random());
        std::string dxt5 = DdsHeader(2048, "DXT5");
        // The length is passed because the block contains zero bytes, at which a plain C string
        // would end. A block covers 4 x 4 pixels, so 2048 pixels a side take 512 x 512 blocks of
        // 16 bytes, 4 MiB.
        const std::string dxt5Block("\xFF\x00\x49\x92\x24\x49\x92\x24\x00\xF8\x1F\x00\x1B\x1B\x1B\x1B", 16);
        for (std::size_t i = 0; i < 512ULL * 512; ++i) dxt5 += dxt5Block;
        std::string dxt1 = DdsHeader(4096, "DXT1");
        // Blocks of 8 bytes here: 4096 pixels a side take 1024 x 1024 of them, 8 MiB.
        const std::string dxt1Block("\x00\xF8\x1F\x00\xE4\xE4\xE4\xE4", 8);
        for (std::size_t i = 0; i < 1024ULL * 1024; ++i) dxt1 += dxt1Block;
        QImage gradient(2048, 2048, QImage::Format_RGB32);
        for (int y = 0; y < gradient.height(); ++y) {
            // The divisors keep each colour within a byte: 2047 / 8 is 255, and so is (2047 +
            // 2047) / 16.
            for (int x = 0; x < gradient.width(); ++x) gradient.setPixel(x, y, qRgb(x / 8, y / 8, (x + y) / 16));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        gradient.save(&buffer, "PNG");

        const std::string pngBytes = png.toStdString();
        const std::string packed = zendrel::test::ZlibCompress(text);
        std::string data;
        ByteWriter table;
        // The count must match the five files added below, and their order is the index
        // PreviewFirstScreen takes: text 0, binary 1, the two textures 2 and 3, the picture 4.
        table.Directory("", 0).U32(5);
        constexpr std::uint32_t kPacked = zendrel::AttrVirtual | zendrel::AttrArchive | zendrel::AttrCompressed;
        table.File("text.lua", 48, packed.size(), text.size(), kPacked, 2);
        data += packed;
        // The pairs hold references, so the large strings are not copied into the list.
        for (const auto& [name, bytes] : {std::pair<const char*, const std::string&>{"binary.dat", binary},
                                          {"texture.dds", dxt5},
                                          {"large.dds", dxt1},
                                          {"picture.png", pngBytes}}) {
            // The offset is taken before the content is appended, when data.size() is still where
            // this file starts. Stored size and size are equal, as these files are not compressed.
            table.File(name, 48 + data.size(), bytes.size(), bytes.size());
            data += bytes;
        }
        Path = WriteBenchFile("zendrel-bench-preview.pak", zendrel::test::BuildVolume(data, table.Bytes())).string();
        Volume.Open(Path);
    }
};

// Built once, by the first preview benchmark to run and before its timed loop, then shared by the
// others.
PreviewVolume& Previewed() {
    static PreviewVolume volume;
    return volume;
}

using View = zendrel::ui::PreviewDialog::View;

void PreviewFirstScreen(benchmark::State& state, int index) {
    PreviewVolume& volume = Previewed();
    const zendrel::TR3PakEntry& entry = volume.Volume.Root().Items(index);
    const zendrel::CodePage codes;
    zendrel::ui::PreviewDialog dialog(nullptr);
    dialog.Show(volume.Path, entry, QString::fromStdString(entry.Name), codes);
    // Checked on an untimed first showing, since a file shown in the wrong view would give a time
    // for something else. After SkipWithError the loop below does not run.
    if (dialog.Current() != (index == 0 ? View::Text : index == 1 ? View::Hex : View::Image)) {
        state.SkipWithError("the preview shows the file in another view than expected");
    }
    for (auto _ : state) {
        // Showing the entry again starts the preview anew in the same dialog, so creating the
        // dialog is not counted.
        dialog.Show(volume.Path, entry, QString::fromStdString(entry.Name), codes);
        benchmark::DoNotOptimize(dialog.grab());
    }
}

void PreviewText32MiBCompressed(benchmark::State& state) { PreviewFirstScreen(state, 0); }
void PreviewBinary32MiBAsHex(benchmark::State& state) { PreviewFirstScreen(state, 1); }
void PreviewDds2048Dxt5(benchmark::State& state) { PreviewFirstScreen(state, 2); }
void PreviewDds4096Dxt1(benchmark::State& state) { PreviewFirstScreen(state, 3); }
void PreviewPng2048(benchmark::State& state) { PreviewFirstScreen(state, 4); }

BENCHMARK(FindFirstSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FindText)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FindPattern)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FindEveryName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PreviewText32MiBCompressed)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PreviewBinary32MiBAsHex)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PreviewDds2048Dxt5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PreviewDds4096Dxt1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PreviewPng2048)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return zendrel::bench::RunWindowBenchmarks(argc, argv); }
