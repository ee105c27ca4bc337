#pragma once

// The main of a benchmark that makes widgets: Qt draws off screen, so that a
// run needs no display and measures no window manager.
#include <QApplication>

#include <benchmark/benchmark.h>

#define KS_OFFSCREEN_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                             \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        return 0;                                                                                            \
    }
