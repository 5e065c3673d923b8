// The analysis from the request to the finished grid, as vty-analyse runs
// it (codebook opened, study and variables looked up, data files linked,
// cases read, engine, grid): frequency, crosstab and descriptives of a study
// of 100,000 cases with 300 variables, and of 1,000,000 weighted cases; a
// comparison of one variable over 20 studies (of 1,500 cases, and of 5,000:
// _Small). Each runs with the column cache filled by an earlier run, and as
// a first use (_FirstUse: the cache emptied before each run); the small
// studies also without a cache (_Queries: every pass through its
// statement), the yardstick of their first use. peak_mib is the process's peak memory after the
// benchmark (run one benchmark at a time to read it per case:
// --benchmark_filter=...), read_mb the bytes read per analysis. The RawRead
// benchmarks step the same columns out of the data file with plain SQLite
// (its own file layer, page by page) and nothing else: a yardstick of any
// analysis that reads the file, for comparing runs on a busy machine.
#include "analysecommand.h"
#include "samplegenerator.h"

#include "peakmemory.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

using namespace vty::analysetool;

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The samples are written once per run of the program.
const vty::samplegen::SampleFiles& sample(const char* name, int studies, int variables, int cases)
{
    static std::map<std::string, vty::samplegen::SampleFiles> written;
    auto it = written.find(name);
    if (it == written.end()) {
        vty::samplegen::SampleOptions options;
        options.outDir = folder().path() + QLatin1Char('/') + QString::fromLatin1(name);
        options.studies = studies;
        options.variables = variables;
        options.cases = cases;
        it = written.emplace(name, vty::samplegen::generateSample(options)).first;
    }
    return it->second;
}

const vty::samplegen::SampleFiles& wide() { return sample("wide", 1, 300, 100'000); }
const vty::samplegen::SampleFiles& million() { return sample("million", 1, 10, 1'000'000); }
const vty::samplegen::SampleFiles& waves() { return sample("waves", 20, 70, 1500); }
const vty::samplegen::SampleFiles& smallWaves() { return sample("smallwaves", 20, 70, 5000); }

// How an analysis finds its columns: in the column cache from an earlier
// run (the second and every later analysis of a variable), with the cache
// emptied before each run (the first analysis of a variable), or with no
// cache at all (every pass through its statement).
enum class Cache { Filled, Emptied, None };

QString cacheFolder() { return folder().path() + QStringLiteral("/columns"); }

void analyse(benchmark::State& state, const vty::samplegen::SampleFiles& files, const QStringList& arguments, Cache cache = Cache::Filled)
{
    AnalyseEnvironment env;
    env.options.DataPath = files.dataFolder;
    env.options.Descriptives = 126;
    env.options.DescriptivesDigits = QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;");
    env.columnCacheFolder = cacheFolder();
    env.columnCache = cache != Cache::None;
    const auto command = std::get<AnalyseCommand>(parseAnalyseCommand(QStringList{files.codebook} + arguments));
    if (cache == Cache::Filled) // a small data file's columns are kept at their second read
        for (int run = 0; run < 2; ++run)
            runAnalyseCommand(command, env);
    qsizetype rows = 0;
    const double readBefore = vty::bench::bytesRead();
    for (auto _ : state) {
        if (cache == Cache::Emptied) {
            state.PauseTiming();
            QDir(cacheFolder()).removeRecursively();
            state.ResumeTiming();
        }
        const AnalyseResult result = runAnalyseCommand(command, env);
        if (result.exitCode != 0) {
            state.SkipWithError(result.errors.toStdString().c_str());
            return;
        }
        rows = result.output.count(QLatin1Char('\n'));
    }
    state.counters["grid_rows"] = static_cast<double>(rows);
    state.counters["peak_mib"] = vty::bench::peakMiB();
    state.counters["read_mb"] = (vty::bench::bytesRead() - readBefore) / 1e6 / static_cast<double>(state.iterations());
}

// Plain SQLite: the columns stepped out of the survey data file, summed.
void rawRead(benchmark::State& state, const vty::samplegen::SampleFiles& files, const char* sql)
{
    sqlite3* db = nullptr;
    const QByteArray path = (files.dataFolder + QStringLiteral("/S2014.mdb")).toUtf8();
    // SQLite's own file layer, not the program's (which reads ahead).
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, "unix");
    double sum = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                sum += sqlite3_column_double(statement, c);
        sqlite3_finalize(statement);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_close(db);
}

QStringList args(const char* study, const char* variable, std::initializer_list<const char*> more = {})
{
    QStringList list{QStringLiteral("--study"), QString::fromLatin1(study), QStringLiteral("--variable"), QString::fromLatin1(variable)};
    for (const char* m : more)
        list << QString::fromLatin1(m);
    return list;
}

const QStringList& twentyStudies()
{
    static const QStringList studies = [] {
        QStringList list;
        for (int year = 2014; year < 2014 + 40; year += 2)
            list << QStringLiteral("S%1").arg(year);
        return list;
    }();
    return studies;
}

QStringList wideFrequency() { return args("S2014", "x0250"); }
QStringList wideCrosstab() { return args("S2014", "x0250", {"--by", "polint"}); }
QStringList wideDescriptives() { return args("S2014", "befalter", {"--kind", "descriptives"}); }
QStringList millionFrequency() { return args("S2014", "polint", {"--weight", "wgt_re"}); }
QStringList millionCrosstab() { return args("S2014", "polint", {"--by", "gebiet", "--weight", "wgt_re"}); }
QStringList millionDescriptives() { return args("S2014", "lrskala", {"--kind", "descriptives", "--weight", "wgt_re"}); }
QStringList comparison() { return args("S2014", "polint", {"--weight", "wgt_re", "--studies"}) << twentyStudies().join(QLatin1Char(',')); }

void BM_Wide_Frequency(benchmark::State& s) { analyse(s, wide(), wideFrequency()); }
void BM_Wide_Crosstab(benchmark::State& s) { analyse(s, wide(), wideCrosstab()); }
void BM_Wide_Descriptives(benchmark::State& s) { analyse(s, wide(), wideDescriptives()); }
void BM_Million_Frequency(benchmark::State& s) { analyse(s, million(), millionFrequency()); }
void BM_Million_Crosstab(benchmark::State& s) { analyse(s, million(), millionCrosstab()); }
void BM_Million_Descriptives(benchmark::State& s) { analyse(s, million(), millionDescriptives()); }
void BM_Comparison_20Studies(benchmark::State& s) { analyse(s, waves(), comparison()); }

void BM_Wide_Frequency_FirstUse(benchmark::State& s) { analyse(s, wide(), wideFrequency(), Cache::Emptied); }
void BM_Wide_Crosstab_FirstUse(benchmark::State& s) { analyse(s, wide(), wideCrosstab(), Cache::Emptied); }
void BM_Million_Frequency_FirstUse(benchmark::State& s) { analyse(s, million(), millionFrequency(), Cache::Emptied); }
void BM_Million_Crosstab_FirstUse(benchmark::State& s) { analyse(s, million(), millionCrosstab(), Cache::Emptied); }
void BM_Million_Descriptives_FirstUse(benchmark::State& s) { analyse(s, million(), millionDescriptives(), Cache::Emptied); }
void BM_Comparison_20Studies_FirstUse(benchmark::State& s) { analyse(s, waves(), comparison(), Cache::Emptied); }
void BM_Comparison_20Studies_Small(benchmark::State& s) { analyse(s, smallWaves(), comparison()); }
void BM_Comparison_20Studies_Small_FirstUse(benchmark::State& s) { analyse(s, smallWaves(), comparison(), Cache::Emptied); }
void BM_Comparison_20Studies_Small_Queries(benchmark::State& s) { analyse(s, smallWaves(), comparison(), Cache::None); }

void BM_Wide_RawRead(benchmark::State& s) { rawRead(s, wide(), "SELECT x0250 FROM S2014_1"); }
void BM_Million_RawRead(benchmark::State& s) { rawRead(s, million(), "SELECT polint, wgt_re FROM S2014_1"); }

} // namespace

BENCHMARK(BM_Wide_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wide_Frequency)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wide_Crosstab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wide_Descriptives)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_Frequency)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_Crosstab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_Descriptives)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Comparison_20Studies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wide_Frequency_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wide_Crosstab_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_Frequency_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_Crosstab_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Million_Descriptives_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Comparison_20Studies_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Comparison_20Studies_Small)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Comparison_20Studies_Small_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Comparison_20Studies_Small_Queries)->Unit(benchmark::kMillisecond)->UseRealTime();
