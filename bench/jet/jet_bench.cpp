// Conversion speed of the Jet importer on the real fixture files, in rows
// per second (the whole path: child process, libmdb, SQLite, indexes).
#include "jetimporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void convertFixture(benchmark::State& state, const char* name)
{
    const QString source = QStringLiteral(VTY_JET_FIXTURES "/") + QLatin1String(name);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.trvx"));
    vty::jet::SilentProgress silent;
    vty::jet::JetImporter importer;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto report = importer.convert(source, target, silent);
        rows += report.rows;
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_ConvertNwindJet3(benchmark::State& state) { convertFixture(state, "nwind.mdb"); }
void BM_ConvertAce(benchmark::State& state) { convertFixture(state, "ASampleDatabase.accdb"); }

} // namespace

BENCHMARK(BM_ConvertNwindJet3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertAce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
