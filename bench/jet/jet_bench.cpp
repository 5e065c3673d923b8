// Conversion speed of the Jet importer on the real fixture files, in rows
// per second (the whole path: child process, libmdb, SQLite, indexes), and
// of the SQLite side alone: rows written through the target's statements.
#include "jetimporter.h"
#include "sqlitetarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times two paths into a SQLite file and reports both as rows per second. The fixture benchmarks
// share convertFixture, which converts the same source again and again and adds up the row counts
// the importer reports. BM_TargetWritesRows leaves the importer out and drives the target
// directly, in the order createTable, beginRows, insertRow, endRows, finish.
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
        // Each conversion starts without an output file, and deleting the last one stays out of
        // the measured time.
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_ConvertNwindJet3(benchmark::State& state) { convertFixture(state, "nwind.mdb"); }
void BM_ConvertAce(benchmark::State& state) { convertFixture(state, "ASampleDatabase.accdb"); }

// 200,000 rows of 20 cells (texts, doubles, longs) into a new target.
void BM_TargetWritesRows(benchmark::State& state)
{
    constexpr int kRows = 200000;
    constexpr int kColumns = 20;
    const int types[] = {vty::jet::JetText, vty::jet::JetDouble, vty::jet::JetLong};
    std::vector<vty::jet::JetColumn> columns;
    vty::jet::JetRow row;
    for (int c = 0; c < kColumns; ++c) {
        vty::jet::JetColumn column;
        column.name = QStringLiteral("c%1").arg(c);
        column.type = types[c % 3];
        column.size = 50;
        columns.push_back(column);
        // The cell must follow the same cycle as types[c % 3]: column 0 is text, 1 double, 2 long,
        // 3 text again, which makes 7 texts, 7 doubles and 6 longs.
        row.push_back(c % 3 == 0 ? vty::jet::JetValue(QStringLiteral("Antwort"))
                                 : c % 3 == 1 ? vty::jet::JetValue(1.5) : vty::jet::JetValue(std::int64_t(42)));
    }
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        // A new file name per iteration, so createTable never meets the table of an earlier run.
        vty::jet::SqliteTarget target(dir.filePath(QStringLiteral("rows%1.trvx").arg(run++)));
        target.createTable(QStringLiteral("S1_1"), columns);
        target.beginRows(QStringLiteral("S1_1"), columns.size());
        for (int r = 0; r < kRows; ++r)
            target.insertRow(row);
        target.endRows();
        target.finish();
    }
    // Three iterations give 600,000 rows, which kIsRate divides by the elapsed time.
    state.counters["rows_per_second"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// UseRealTime bases the rate on wall time; CPU time of the benchmark's own process would leave out
// the work of the child process.
BENCHMARK(BM_ConvertNwindJet3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertAce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TargetWritesRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
