// The engines over 1,000,000 weighted cases read through the database layer:
// a survey data file linked into a codebook, the case rows read over the
// link (forward-only, streamed from the statement; or as a snapshot, copied
// at open) and handed to the engine as numbers; for the frequency table also
// the count query (the database groups and sums). Each counter splits the
// time into opening, reading and the engine; peak_mib is the process's peak
// memory after the run (run one benchmark at a time to read it per case).
#include "counttable.h"
#include "dao.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"
#include "peakmemory.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <random>
#include <sqlite3.h>

using namespace vty::dao;
using namespace vty::engines;

namespace {

// Builds a survey table and a codebook that links to it, once per process, then times queries
// against that codebook in three stages, which a StageClock measures and a Stages adds up.
// codebook() writes the files on its first call and opens the codebook on every call, so each
// benchmark can run alone or in any order. The two frequency benchmarks share
// frequencyThroughLayer and differ in the query and in the lambda that turns its rows into count
// records. Setup stands before the state loop, which keeps writing the data out of the timings.
constexpr int kCases = 1'000'000;

// One directory for the whole process, made on first use and deleted with its contents when the
// static is destroyed at exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString pathOf(const char* name) { return folder().path() + QLatin1Char('/') + QString::fromLatin1(name); }

// The layer creates the table, then a plain SQLite connection fills it through one prepared
// statement, so the million inserts do not pass through the layer.
void writeSurveyData()
{
    auto db = DBEngine::instance().createDatabase(pathOf("S7.mdb"));
    auto def = db->createTableDef(QStringLiteral("S7_1"));
    def->fields().append(def->createField(QStringLiteral("dt_CaseID"), dbLong));
    def->fields().append(def->createField(QStringLiteral("v12"), dbDouble));
    def->fields().append(def->createField(QStringLiteral("v3"), dbLong));
    def->fields().append(def->createField(QStringLiteral("w_rep"), dbDouble));
    db->tableDefs().append(def);
    db->close();

    sqlite3* raw = nullptr;
    sqlite3_open(pathOf("S7.mdb").toUtf8().constData(), &raw);
    registerJetSql(raw);
    // One transaction around all rows; otherwise SQLite would commit after each insert.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO S7_1(dt_CaseID, v12, v3, w_rep) VALUES(?, ?, ?, ?)", -1, &insert, nullptr);
    // A fixed seed gives the same rows in every run, so that timings of different runs can be
    // compared.
    std::mt19937 random(1975);
    std::normal_distribution<double> value(50.0, 12.0);
    std::uniform_int_distribution<int> code(1, 12);
    std::uniform_real_distribution<double> weight(0.3, 2.7);
    for (int i = 1; i <= kCases; ++i) {
        sqlite3_bind_int(insert, 1, i);
        // Nulls are tested first: case 20467 (211 × 97) is null, not 99. Case 97 gets 99.0, which
        // "90 thru 99" in the descriptives benchmark declares missing. Each parameter is bound on
        // every pass because sqlite3_reset keeps the old bindings; without the explicit null, case
        // 211 would repeat the value of case 210.
        if (i % 211 == 0)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_double(insert, 2, i % 97 == 0 ? 99.0 : std::round(value(random) * 10.0) / 10.0);
        // Multiples of 101 have no code, 9,900 cases in all, so the frequency queries also meet
        // nulls.
        if (i % 101 == 0)
            sqlite3_bind_null(insert, 3);
        else
            sqlite3_bind_int(insert, 3, code(random));
        sqlite3_bind_double(insert, 4, weight(random));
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
    // The link gets no fields here: the connect string names the data file, and the source table
    // name says which table in it is meant.
    link->setConnect(QStringLiteral(";DATABASE=") + pathOf("S7.mdb"));
    link->setSourceTableName(QStringLiteral("S7_1"));
    db->tableDefs().append(link);
    // Column order matters in all three queries: the read loops take the value from field 0 and
    // the weight, or the summed weight, from field 1.
    db->createQueryDef(QStringLiteral("stat2"), QStringLiteral("SELECT S7_1.v12 AS VAR, S7_1.w_rep AS W2 FROM S7_1"));
    db->createQueryDef(QStringLiteral("cases"), QStringLiteral("SELECT S7_1.v3 AS [Value], S7_1.w_rep AS W2 FROM S7_1"));
    db->createQueryDef(QStringLiteral("counts"), QStringLiteral("SELECT S7_1.v3 AS [Value], Sum(S7_1.w_rep) AS [Count] "
                                                                "FROM S7_1 GROUP BY S7_1.v3 ORDER BY S7_1.v3"));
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

// Wall and CPU time of the stages of one run.
class StageClock {
public:
    void start()
    {
        m_clock.start();
        m_cpu = threadCpuMs();
    }
    // Adds the time since start() to the caller's totals, so that repeated stages sum up in the
    // same two variables. start() must have run before.
    void stop(double& wallMs, double& cpuMs)
    {
        wallMs += static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
        cpuMs += threadCpuMs() - m_cpu;
    }

private:
    QElapsedTimer m_clock;
    double m_cpu = 0.0;
};

struct Stages {
    double openMs = 0, readMs = 0, engineMs = 0;
    double openCpuMs = 0, readCpuMs = 0, engineCpuMs = 0;

    void report(benchmark::State& state) const
    {
        auto avg = [&state](const char* name, double ms) {
            // The totals cover all iterations and kAvgIterations divides them: three runs adding
            // up to 1,500 ms are shown as 500.
            state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
        };
        avg("open_ms", openMs);
        avg("read_ms", readMs);
        avg("engine_ms", engineMs);
        avg("open_cpu_ms", openCpuMs);
        avg("read_cpu_ms", readCpuMs);
        avg("engine_cpu_ms", engineCpuMs);
        // Set without averaging, since a peak does not add up over iterations.
        state.counters["peak_mib"] = vty::bench::peakMiB();
    }
};

void BM_Descriptives_AllStatistics_1M_Weighted_ThroughLayer(benchmark::State& state)
{
    auto db = codebook();
    Stages stages;
    StageClock clock;
    DescriptivesSetup setup;
    setup.missingDefinition = QStringLiteral("90 thru 99");
    setup.selection = DescriptivesSelection::resolve(32766, kDefaultDescriptivesDigits);
    DescriptivesDisplay display;
    display.selection = setup.selection;
    for (auto _ : state) {
        clock.start();
        // The benchmark's argument is the recordset type itself, as registered with Arg below.
        auto rs = db->openRecordset(QStringLiteral("stat2"), static_cast<RecordsetType>(state.range(0)));
        clock.stop(stages.openMs, stages.openCpuMs);
        clock.start();
        // A new collection for each iteration, because DescribeCases is given it by move.
        DescriptivesCases cases(true, setup);
        while (!rs->eof()) {
            const QVariant x = rs->value(0);
            if (x.isNull())
                cases.addNull(rs->value(1).toDouble());
            else
                cases.addNumber(x.toDouble(), rs->value(1).toDouble());
            rs->moveNext();
        }
        // Dropped inside the read stage, so that letting go of the recordset is not charged to the
        // engine.
        rs.reset();
        clock.stop(stages.readMs, stages.readCpuMs);
        clock.start();
        const DescriptivesNumbers numbers = DescribeCases(std::move(cases), setup);
        const ResultGrid grid = LayoutDescriptives(numbers, display);
        clock.stop(stages.engineMs, stages.engineCpuMs);
        // Marks the results as used, so that the work behind them cannot be optimised away.
        benchmark::DoNotOptimize(numbers.statistics.median);
        benchmark::DoNotOptimize(grid.rows());
    }
    stages.report(state);
}
BENCHMARK(BM_Descriptives_AllStatistics_1M_Weighted_ThroughLayer)
    ->ArgName("type")
    ->Arg(dbOpenForwardOnly)
    ->Arg(dbOpenSnapshot)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One frequency run: the query read forward-only, its rows turned into
// count records by `readRows`, then the engine.
template <typename ReadRows>
void frequencyThroughLayer(benchmark::State& state, const char* query, ReadRows readRows)
{
    auto db = codebook();
    Stages stages;
    StageClock clock;
    for (auto _ : state) {
        clock.start();
        auto rs = db->openRecordset(QString::fromLatin1(query), dbOpenForwardOnly);
        clock.stop(stages.openMs, stages.openCpuMs);
        clock.start();
        FrequencyData in;
        // readRows starts at the first row and must put all it needs into `in`, as the recordset
        // is let go right after.
        readRows(*rs, in);
        rs.reset();
        clock.stop(stages.readMs, stages.readCpuMs);
        clock.start();
        // 9 is one of the twelve codes drawn, so the table has both valid and missing values.
        in.missingDefinition = QStringLiteral("9");
        const FrequencyNumbers numbers = CountFrequencies(in);
        const FrequencyGrid grid = LayoutFrequencyTable(numbers, {});
        clock.stop(stages.engineMs, stages.engineCpuMs);
        benchmark::DoNotOptimize(grid.grid.rows());
    }
    stages.report(state);
}

// A null stays absent instead of becoming 0, which keeps an empty weight apart from a weight of
// zero.
std::optional<double> optionalNumber(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// The cases counted as they are read.
void BM_Frequency_1M_Weighted_CasesThroughLayer(benchmark::State& state)
{
    frequencyThroughLayer(state, "cases", [](Recordset& rs, FrequencyData& in) {
        CaseCounter counter;
        while (!rs.eof()) {
            const QVariant x = rs.value(0);
            if (x.isNull())
                counter.addNull(optionalNumber(rs.value(1)));
            else
                counter.addNumber(x.toDouble(), optionalNumber(rs.value(1)));
            rs.moveNext();
        }
        // Fetched after the last row, when the counts are complete.
        in.counts = counter.records();
        in.unusableCases = counter.unusable();
    });
}
BENCHMARK(BM_Frequency_1M_Weighted_CasesThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// The database groups and sums (the count query).
void BM_Frequency_1M_Weighted_CountQueryThroughLayer(benchmark::State& state)
{
    frequencyThroughLayer(state, "counts", [](Recordset& rs, FrequencyData& in) {
        while (!rs.eof()) {
            const QVariant x = rs.value(0);
            // One row per group, so at most 13: the codes 1 to 12 and one for null, since GROUP BY
            // puts all nulls together. The sum is already the record's count.
            in.counts.push_back({x.isNull() ? Value::null() : Value::number(x.toDouble()), optionalNumber(rs.value(1))});
            rs.moveNext();
        }
    });
}
BENCHMARK(BM_Frequency_1M_Weighted_CountQueryThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
