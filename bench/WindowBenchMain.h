// The start of the window's benchmarks: an offscreen application with the
// heap set up as the program sets it up, whose settings go to a scratch
// folder, so that no user's settings are read or changed. Arguments lets a
// benchmark take what is left of the command line.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "platform/HugePageHeap.h"

namespace zendrel::bench {

inline int RunWindowBenchmarks(int argc, char** argv,
                               const std::function<void(int argc, char** argv)>& arguments = nullptr) {
    AdviseHugePagesForHeap();
    QTemporaryDir settings;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (arguments) arguments(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace zendrel::bench
