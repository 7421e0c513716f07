// The window on a volume of 200 000 entries: opening it until its tree shows,
// and selecting one directory of 20 000 entries.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchVolume.h"
#include "ui/MainForm.h"

namespace {

std::string WriteVolume() {
    const auto path = std::filesystem::temp_directory_path() / "zendrel-bench-window.pak";
    const std::string bytes = zendrel::bench::MakeVolume(1, 20000);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

void OpenInWindow(benchmark::State& state) {
    const QString volume = QString::fromStdString(WriteVolume());
    for (auto _ : state) {
        zendrel::ui::TfrmMain window({volume});
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.TreeModel().rowCount());
    }
}

void SelectLargeDirectory(benchmark::State& state) {
    zendrel::ui::TfrmMain window({QString::fromStdString(WriteVolume())});
    QCoreApplication::processEvents();
    auto* tree = window.findChild<QTreeView*>("trvFileView");
    const QModelIndex root = window.TreeModel().index(0, 0);
    const QModelIndex region = window.TreeModel().index(0, 0, window.TreeModel().index(0, 0, root));
    for (auto _ : state) {
        tree->setCurrentIndex(region);
        benchmark::DoNotOptimize(window.ListModel().rowCount());
        state.PauseTiming();
        tree->setCurrentIndex(root);
        state.ResumeTiming();
    }
}

BENCHMARK(OpenInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SelectLargeDirectory)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir settings;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
