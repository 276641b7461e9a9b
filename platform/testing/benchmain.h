// The main of every benchmark program: offscreen, the source and build folders the fixtures need,
// an application object, the benchmark's own data made once, the runs, then the data dropped.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& fill, const std::function<void()>& drop)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SOURCE_DIR")) qputenv("SOURCE_DIR", SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("BUILD_DIR")) qputenv("BUILD_DIR", BUILD_DIR_DEFAULT);
    QApplication app(argc, argv);
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    drop();
    return 0;
}
