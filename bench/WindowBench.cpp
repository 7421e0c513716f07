// The window on a volume of 200 000 entries: opening it until its tree shows,
// and selecting one directory of 20 000 entries. A volume named on the
// command line is the one opened instead of the generated one.
// With a second volume named, "Extract All" in the window is measured against
// the extraction engine alone on that volume: the cost of the progress bar
// and of keeping the window painted.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QPushButton>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchVolume.h"
#include "WindowBenchMain.h"
#include "extract/EntryExtractor.h"
#include "ui/frame/MainForm.h"
#include "ui/session/Session.h"

namespace {

std::string openedVolume;
std::string extractedVolume;

std::string WriteVolume() {
    const auto path = std::filesystem::temp_directory_path() / "zendrel-bench-window.pak";
    const std::string bytes = zendrel::bench::MakeVolume(1, 20000);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// File > Open until the tree shows, in a window already started (its start
// is timed from outside, by bench/compare); closing is not timed.
void OpenInWindow(benchmark::State& state) {
    const QString volume = QString::fromStdString(openedVolume.empty() ? WriteVolume() : openedVolume);
    zendrel::ui::TfrmMain window({});
    QCoreApplication::processEvents();
    window.SetChooseVolumeFile([&volume] { return volume; });
    auto* open = window.findChild<QAction*>("mmiOpen");
    auto* close = window.findChild<QAction*>("mmiClose");
    for (auto _ : state) {
        open->trigger();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.Shown().TreeModel().rowCount());
        state.PauseTiming();
        close->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void SelectLargeDirectory(benchmark::State& state) {
    zendrel::ui::TfrmMain window({QString::fromStdString(WriteVolume())});
    QCoreApplication::processEvents();
    auto* tree = window.findChild<QTreeView*>("trvFileView");
    const QModelIndex root = window.Shown().TreeModel().index(0, 0);
    const QModelIndex region = window.Shown().TreeModel().index(0, 0, window.Shown().TreeModel().index(0, 0, root));
    for (auto _ : state) {
        tree->setCurrentIndex(region);
        benchmark::DoNotOptimize(window.Shown().ListModel().rowCount());
        state.PauseTiming();
        tree->setCurrentIndex(root);
        state.ResumeTiming();
    }
}

const std::filesystem::path extractRoot = std::filesystem::temp_directory_path() / "zendrel-bench-extract";

// Extracts once an iteration, each time into an empty root folder.
template <typename Extract>
void ExtractIntoEmptyRoot(benchmark::State& state, Extract extract) {
    std::filesystem::remove_all(extractRoot);
    for (auto _ : state) {
        extract();
        state.PauseTiming();
        std::filesystem::remove_all(extractRoot);
        state.ResumeTiming();
    }
}

void ExtractAllAlone(benchmark::State& state) {
    zendrel::TR3PakVolume volume;
    volume.Open(extractedVolume);
    zendrel::CodePage codes;
    zendrel::SilentSink sink;
    ExtractIntoEmptyRoot(state, [&] {
        zendrel::EntryExtractor extractor(extractedVolume, extractRoot.string(), codes, sink);
        extractor.Extract(volume.Root());
    });
}

void ExtractAllInWindow(benchmark::State& state) {
    zendrel::ui::TfrmMain window({QString::fromStdString(extractedVolume), QString::fromStdString(extractRoot)});
    QCoreApplication::processEvents();
    auto* extractAll = window.findChild<QPushButton*>("btnExtractAll");
    ExtractIntoEmptyRoot(state, [&] {
        extractAll->click();
        if (!std::filesystem::exists(extractRoot)) state.SkipWithError("the extraction wrote nothing");
    });
}

BENCHMARK(OpenInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SelectLargeDirectory)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return zendrel::bench::RunWindowBenchmarks(argc, argv, [](int count, char** values) {
        if (count > 1) openedVolume = values[1];
        if (count > 2) {
            extractedVolume = values[2];
            benchmark::RegisterBenchmark("ExtractAllAlone", ExtractAllAlone)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
            benchmark::RegisterBenchmark("ExtractAllInWindow", ExtractAllInWindow)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    });
}
