// The main of every benchmark program: offscreen, the source and build folders the fixtures need,
// an application object, the benchmark's own data made once, the runs, then the data dropped.
// The program fails when a benchmark reports an error (SkipWithError) or none ran.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// The console output, noting whether any run reported an error.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
public:
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            failed = failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
};

inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& fill, const std::function<void()>& drop)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SOURCE_DIR")) qputenv("SOURCE_DIR", SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("BUILD_DIR")) qputenv("BUILD_DIR", BUILD_DIR_DEFAULT);
    QApplication app(argc, argv);
    fill();
    benchmark::Initialize(&argc, argv);
    ErrorNotingReporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    drop();
    return ran == 0 || reporter.failed ? 1 : 0;
}
