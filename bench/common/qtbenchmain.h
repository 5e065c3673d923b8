#pragma once
// The main function of the benchmarks that need a Qt application: runs the
// registered benchmarks inside an application of type App (QApplication or
// QGuiApplication), offscreen unless QT_QPA_PLATFORM names a platform.
#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace vty::bench {

// `prepare` runs once the application exists and before any benchmark (its
// time is not measured); `release` runs after the last benchmark, while the
// application still exists.
template <class App>
int runBenchmarksInApplication(int argc, char** argv, const std::function<void()>& prepare = {},
                               const std::function<void()>& release = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    return 0;
}

} // namespace vty::bench
