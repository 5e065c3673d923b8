// Descriptives with every statistic over 1,000,000 weighted cases read
// through the database layer: a survey data file linked into a codebook, the
// case rows read over the link (forward-only, streamed from the statement; or
// as a snapshot, copied at open) and handed to the engine.
#include "descriptivesengine.h"
#include "dao.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <random>
#include <sqlite3.h>

using namespace vty::dao;
using namespace vty::engines;

namespace {

constexpr int kCases = 1'000'000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString pathOf(const char* name) { return folder().path() + QLatin1Char('/') + QString::fromLatin1(name); }

void writeSurveyData()
{
    auto db = DBEngine::instance().createDatabase(pathOf("S7.mdb"));
    auto def = db->createTableDef(QStringLiteral("S7_1"));
    def->fields().append(def->createField(QStringLiteral("dt_CaseID"), dbLong));
    def->fields().append(def->createField(QStringLiteral("v12"), dbDouble));
    def->fields().append(def->createField(QStringLiteral("w_rep"), dbDouble));
    db->tableDefs().append(def);
    db->close();

    sqlite3* raw = nullptr;
    sqlite3_open(pathOf("S7.mdb").toUtf8().constData(), &raw);
    registerJetSql(raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO S7_1(dt_CaseID, v12, w_rep) VALUES(?, ?, ?)", -1, &insert, nullptr);
    std::mt19937 random(1975);
    std::normal_distribution<double> value(50.0, 12.0);
    std::uniform_real_distribution<double> weight(0.3, 2.7);
    for (int i = 1; i <= kCases; ++i) {
        sqlite3_bind_int(insert, 1, i);
        if (i % 211 == 0)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_double(insert, 2, i % 97 == 0 ? 99.0 : std::round(value(random) * 10.0) / 10.0);
        sqlite3_bind_double(insert, 3, weight(random));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

void writeCodebook()
{
    auto db = DBEngine::instance().createDatabase(pathOf("codebook.trvx"));
    auto link = db->createTableDef(QStringLiteral("S7_1"));
    link->setConnect(QStringLiteral(";DATABASE=") + pathOf("S7.mdb"));
    link->setSourceTableName(QStringLiteral("S7_1"));
    db->tableDefs().append(link);
    db->createQueryDef(QStringLiteral("stat2"), QStringLiteral("SELECT S7_1.v12 AS VAR, S7_1.w_rep AS W2 FROM S7_1"));
    db->close();
}

std::shared_ptr<Database> codebook()
{
    static bool written = false;
    if (!written) {
        writeSurveyData();
        writeCodebook();
        written = true;
    }
    return DBEngine::instance().openDatabase(pathOf("codebook.trvx"));
}

// CPU time of this thread: unlike the wall clock, it holds steady on a busy machine.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Value valueOf(const QVariant& cell)
{
    return cell.isNull() ? Value::null() : Value::number(cell.toDouble());
}

void BM_Descriptives_AllStatistics_1M_Weighted_ThroughLayer(benchmark::State& state)
{
    auto db = codebook();
    double openMs = 0, readMs = 0, engineMs = 0;
    double openCpuMs = 0, readCpuMs = 0, engineCpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double cpu = threadCpuMs();
        DescriptivesInput in;
        in.weighted = true;
        in.missingSpec = QStringLiteral("90 thru 99");
        in.selection = DescriptivesSelection::resolve(32766, kDefaultDescriptivesDigits);
        in.cases.reserve(kCases);
        auto rs = db->openRecordset(QStringLiteral("stat2"), static_cast<RecordsetType>(state.range(0)));
        openMs += clock.nsecsElapsed() / 1e6;
        openCpuMs += threadCpuMs() - cpu;
        cpu = threadCpuMs();
        clock.restart();
        while (!rs->eof()) {
            in.cases.push_back({valueOf(rs->value(0)), rs->value(1).toDouble(), Value::null()});
            rs->moveNext();
        }
        readMs += clock.nsecsElapsed() / 1e6;
        readCpuMs += threadCpuMs() - cpu;
        cpu = threadCpuMs();
        clock.restart();
        const DescriptivesResult result = BuildDescriptives(in);
        engineMs += clock.nsecsElapsed() / 1e6;
        engineCpuMs += threadCpuMs() - cpu;
        benchmark::DoNotOptimize(result.statistics.median);
    }
    // Where the time goes: opening the recordset, reading its rows, the engine.
    state.counters["open_ms"] = benchmark::Counter(openMs, benchmark::Counter::kAvgIterations);
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["engine_ms"] = benchmark::Counter(engineMs, benchmark::Counter::kAvgIterations);
    state.counters["open_cpu_ms"] = benchmark::Counter(openCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["read_cpu_ms"] = benchmark::Counter(readCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["engine_cpu_ms"] = benchmark::Counter(engineCpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Descriptives_AllStatistics_1M_Weighted_ThroughLayer)
    ->ArgName("type")
    ->Arg(dbOpenForwardOnly)
    ->Arg(dbOpenSnapshot)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
