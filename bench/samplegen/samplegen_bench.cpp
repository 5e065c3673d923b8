// The small sample the run script writes before the program starts (three
// studies of 50 cases and 10 variables, registered as the machine default):
// vty-samplegen as a process of its own, each run into a folder emptied
// before it (not timed), with the processor time the process took.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// The processor time of the children waited for so far, in milliseconds.
double childMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_SmallSampleAsTheRunScriptWritesIt(benchmark::State& state)
{
    const QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("sample"));
    const QString hive = folder.filePath(QStringLiteral("hklm.reg"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTRY_DATA"), folder.filePath(QStringLiteral("user")));
    environment.insert(QStringLiteral("VANTRY_REGISTRY_USER"), folder.filePath(QStringLiteral("hkcu.reg")));
    environment.insert(QStringLiteral("VANTRY_REGISTRY_MACHINE"), hive);
    const double before = childMilliseconds();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        state.ResumeTiming();
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(VTY_SAMPLEGEN_EXE), {QStringLiteral("--out"), out, QStringLiteral("--cases"), QStringLiteral("50"),
                                                       QStringLiteral("--variables"), QStringLiteral("10"), QStringLiteral("--studies"),
                                                       QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("7"),
                                                       QStringLiteral("--register-default"), hive});
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
            state.SkipWithError(("vty-samplegen failed: " + tool.readAllStandardError().toStdString()).c_str());
            return;
        }
    }
    state.counters["cpu_ms"] =
        benchmark::Counter((childMilliseconds() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SmallSampleAsTheRunScriptWritesIt)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
