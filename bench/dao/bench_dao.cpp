// Speed of the database layer: a weighted count over a linked survey table
// against the same statement on a bare SQLite connection, opening a
// codebook, a LIKE search over variable labels, and a count of the rows
// whose Date/Time field is one of a list of dates, by the list's length.
// Data are generated here (fixed seeds) in a temporary folder.
#include "dao.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

using namespace vty::dao;

namespace {

constexpr int kCases = 1'000'000;
constexpr int kVariables = 10'000;
constexpr int kLabels = 50'000;

// Made on first call and kept until the process exits, when QTemporaryDir removes it with the
// generated databases. A local object here would delete the files as soon as the call returned.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString pathOf(const char* name) { return folder().path() + QLatin1Char('/') + QString::fromLatin1(name); }

// Three pairs differ only in the case of ASCII letters (ja/Ja, nein/NEIN, weiß/Weiß nicht), so
// grouping that ignores case gives seven groups from these ten spellings, and grouping by bytes
// ten.
const char* const kValues[] = {"ja", "Ja", "nein", "NEIN", "weiß nicht", "Weiß nicht", "keine Angabe", "a", "b", "c"};

// The survey data file: one table of 1,000,000 cases.
void writeSurveyData()
{
    // The layer creates the table, so its column types are the layer's own. It is closed again
    // before the rows go in over a bare connection, which keeps the setup of a million rows short.
    auto db = DBEngine::instance().createDatabase(pathOf("S100.mdb"));
    auto def = db->createTableDef(QStringLiteral("S100_1"));
    auto id = def->createField(QStringLiteral("dt_CaseID"), dbLong);
    def->fields().append(id);
    def->fields().append(def->createField(QStringLiteral("V5"), dbText, 50));
    def->fields().append(def->createField(QStringLiteral("W"), dbDouble));
    id->setAttributes(dbAutoIncrField);
    db->tableDefs().append(def);
    db->close();
    sqlite3* raw = nullptr;
    sqlite3_open(pathOf("S100.mdb").toUtf8().constData(), &raw);
    registerJetSql(raw);
    // One transaction around all the inserts. Without it SQLite would commit each of the million
    // rows by itself.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO S100_1(dt_CaseID, V5, W) VALUES(?, ?, ?)", -1, &insert, nullptr);
    // The standard fixes the sequence of mt19937 but not what the distributions make of it, so the
    // data repeat exactly only with the same standard library.
    std::mt19937 random(1919);
    std::uniform_int_distribution<int> value(0, 9);
    std::uniform_real_distribution<double> weight(0.2, 3.0);
    // The ids run from 1 without gaps and are bound explicitly, so the joins on dt_CaseID find
    // exactly one partner per case.
    for (int i = 1; i <= kCases; ++i) {
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_STATIC spares a copy per row. It is allowed because the string literals live as
        // long as the program.
        sqlite3_bind_text(insert, 2, kValues[value(random)], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 3, weight(random));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

// A codebook with 10,000 variables (50,000 for the label search), options,
// stored queries and a link to the survey data.
void writeCodebook(const char* name, int variables, bool link)
{
    auto db = DBEngine::instance().createDatabase(pathOf(name));
    Workspace& ws = DBEngine::instance().workspace();
    ws.beginTrans();
    db->execute(QStringLiteral("CREATE TABLE tkey_Variable(id_VarName TEXT COLLATE NOCASE, fi_StudyNo TEXT COLLATE NOCASE, "
                               "dt_Position INTEGER, dt_VarLabel TEXT COLLATE NOCASE, dt_EnVarLabel TEXT COLLATE NOCASE, dt_Graph BLOB)"));
    db->execute(QStringLiteral("CREATE TABLE tsys_Options(dt_OptionName TEXT COLLATE NOCASE, dt_OptionValue TEXT COLLATE NOCASE)"));
    static const char* const words[] = {"Ärger", "Bildung", "Einkommen", "Zufriedenheit", "Wahl", "Partei", "Familie", "Gesundheit",
                                        "Arbeit", "Wohnung", "Straße", "Öffentlichkeit", "Umwelt", "Verkehr", "Sicherheit", "Kirche"};
    std::mt19937 random(2000);
    std::uniform_int_distribution<int> word(0, 15);
    for (int i = 1; i <= variables; ++i) {
        // The first arg() call fills %1 to %3 with words in one pass, and the second puts the
        // number into the remaining %4, as in "Bildung mit Wahl und Kirche (7)". The running
        // number keeps every label distinct even when the same words are drawn.
        const QString label = QStringLiteral("%1 mit %2 und %3 (%4)")
                                  .arg(QString::fromUtf8(words[word(random)]), QString::fromUtf8(words[word(random)]),
                                       QString::fromUtf8(words[word(random)]))
                                  .arg(i);
        // Names are unique, and i % 20 spreads the variables evenly over the studies S100 to S119:
        // V1 goes to S101, V19 to S119 and V20 to S100.
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES(?, ?, ?, ?, ?, NULL)"),
                    {QStringLiteral("V%1").arg(i), QStringLiteral("S%1").arg(100 + i % 20), i, label, label.toUpper()});
    }
    for (int i = 0; i < 30; ++i)
        db->execute(QStringLiteral("INSERT INTO tsys_Options VALUES(?, ?)"), {QStringLiteral("frmExplorer%1Name").arg(i), QString::number(i)});
    for (int i = 0; i < 10; ++i)
        db->createQueryDef(QStringLiteral("qry_T%1Variable").arg(i), QStringLiteral("SELECT * FROM tkey_Variable WHERE dt_Position > %1").arg(i));
    if (link) {
        // The linked table has the same name as its source in S100.mdb, so statements on the
        // codebook read S100_1 as if it were local.
        auto def = db->createTableDef(QStringLiteral("S100_1"));
        def->setConnect(QStringLiteral(";DATABASE=") + pathOf("S100.mdb"));
        def->setSourceTableName(QStringLiteral("S100_1"));
        db->tableDefs().append(def);
        // q passes on the case id and the weight, and stat joins q back to the same table to add
        // V5 as VAR. The join is one to one, so stat has 1,000,000 rows. runRaw writes the same
        // nesting out as subqueries, and the two must be changed together to stay comparable.
        db->createQueryDef(QStringLiteral("q"), QStringLiteral("SELECT S100_1.dt_CaseID AS ID, S100_1.W AS W2 FROM S100_1;"));
        db->createQueryDef(QStringLiteral("stat"),
                           QStringLiteral("SELECT q.*, S100_1.V5 AS VAR FROM (q INNER JOIN S100_1 ON q.ID = S100_1.dt_CaseID)"));
    }
    ws.commitTrans();
    db->close();
}

void prepareData()
{
    // The library may call a benchmark function several times while it settles the number of
    // iterations, and several benchmarks share these files. The flag makes the costly setup happen
    // once per process.
    static bool done = false;
    if (done)
        return;
    // Written before the codebook, so that the file its link names already exists.
    writeSurveyData();
    writeCodebook("codebook.mdb", kVariables, true);
    writeCodebook("labels.mdb", kLabels, false);
    done = true;
}

void BM_WeightedCountThroughLayer(benchmark::State& state)
{
    prepareData();
    auto db = DBEngine::instance().openDatabase(pathOf("codebook.mdb"));
    for (auto _ : state) {
        auto rs = db->openRecordset(QStringLiteral("SELECT VAR, Sum(W2) AS [Count] FROM stat GROUP BY VAR ORDER BY VAR"), dbOpenSnapshot);
        benchmark::DoNotOptimize(rs->recordCount());
    }
}

// Both raw benchmarks run the same statement on the same file. They differ only in whether
// registerJetSql has been applied to the connection, so the gap between their times is the cost of
// what it installs.
void runRaw(benchmark::State& state, bool jetCollation)
{
    prepareData();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(pathOf("S100.mdb").toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    if (jetCollation)
        registerJetSql(raw);
    const char* sql = "SELECT VAR, Sum(W2) AS Count FROM (SELECT q.*, S100_1.V5 AS VAR FROM "
                      "((SELECT S100_1.dt_CaseID AS ID, S100_1.W AS W2 FROM S100_1) AS q INNER JOIN S100_1 ON q.ID = S100_1.dt_CaseID)) "
                      "GROUP BY VAR ORDER BY VAR";
    for (auto _ : state) {
        // Prepared anew in each iteration, because openRecordset is also handed the statement as
        // text every time.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(raw);
}

void BM_WeightedCountRawSQLite(benchmark::State& state) { runRaw(state, true); }
void BM_WeightedCountRawSQLiteAsciiNoCase(benchmark::State& state) { runRaw(state, false); }

void BM_OpenCodebookAndReadOptions(benchmark::State& state)
{
    prepareData();
    // Opening, reading every option and closing all lie inside the timed loop, unlike the other
    // benchmarks, which open their database beforehand.
    for (auto _ : state) {
        auto db = DBEngine::instance().openDatabase(pathOf("codebook.mdb"));
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tsys_Options ORDER BY dt_OptionName DESC"));
        int n = 0;
        while (!rs->eof()) {
            benchmark::DoNotOptimize(rs->value(QStringLiteral("dt_OptionValue")));
            ++n;
            rs->moveNext();
        }
        db->close();
        benchmark::DoNotOptimize(n);
    }
}

void BM_LikeSearchOverLabels(benchmark::State& state)
{
    prepareData();
    auto db = DBEngine::instance().openDatabase(pathOf("labels.mdb"));
    for (auto _ : state) {
        // The pattern uses Jet's * wildcard and a small ä, while the labels hold "Ärger" or,
        // elsewhere, other words. SQLite's built-in LIKE knows % instead and folds only ASCII
        // letters. With three draws from 16 words about 17.6 % of the labels contain the word,
        // some 8,800 of 50,000.
        auto rs = db->openRecordset(QStringLiteral("SELECT id_VarName, dt_VarLabel FROM tkey_Variable WHERE dt_VarLabel LIKE ? ORDER BY id_VarName"),
                                    {QStringLiteral("*ärger*")}, dbOpenSnapshot);
        benchmark::DoNotOptimize(rs->recordCount());
    }
}

constexpr int kDatedRows = 200'000;

// A table of 200,000 rows whose Date/Time field holds a day of 2019 to
// 2022 each, kept as the layer keeps a date.
void writeDatedRows()
{
    static bool done = false;
    if (done)
        return;
    auto db = DBEngine::instance().createDatabase(pathOf("dated.mdb"));
    auto def = db->createTableDef(QStringLiteral("Dated"));
    def->fields().append(def->createField(QStringLiteral("id"), dbLong));
    def->fields().append(def->createField(QStringLiteral("d"), dbDate));
    db->tableDefs().append(def);
    db->close();
    sqlite3* raw = nullptr;
    sqlite3_open(pathOf("dated.mdb").toUtf8().constData(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO Dated(id, d) VALUES(?, ?)", -1, &insert, nullptr);
    std::mt19937 random(2020);
    // Both ends are included: 0 gives 2019-01-01 and 1460 gives 2022-12-31, since the leap year
    // 2020 makes the four years 1,461 days long.
    std::uniform_int_distribution<int> day(0, 4 * 365);
    const QDate first(2019, 1, 1);
    for (int i = 1; i <= kDatedRows; ++i) {
        const QByteArray kept = first.addDays(day(random)).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text. The buffer dies at the end of each pass,
        // while sqlite3_reset leaves the binding in place.
        sqlite3_bind_text(insert, 2, kept.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    done = true;
}

// Counts the rows `condition` (with %1 for the list) holds for, where the
// list is `state.range(0)` dates (#m/d/yyyy#, every third day of 2020 on).
void countDatedRows(benchmark::State& state, const char* condition)
{
    writeDatedRows();
    QStringList dates;
    // k = 0 gives #1/1/2020# and k = 1 gives #1/4/2020#. The data end with 2022, so only the first
    // 366 dates can match: lists up to 300 lie wholly inside the data, while in the list of 1,000
    // the remaining 634 find no row.
    for (int k = 0; k < state.range(0); ++k)
        dates << QDate(2020, 1, 1).addDays(3 * k).toString(QStringLiteral("#M/d/yyyy#"));
    // arg() applies to the condition alone, before it is joined to the SELECT.
    const QString sql = QStringLiteral("SELECT count(*) FROM Dated WHERE ") + QString::fromLatin1(condition).arg(dates.join(QStringLiteral(", ")));
    auto db = DBEngine::instance().openDatabase(pathOf("dated.mdb"));
    // The counter is overwritten, not summed, so it shows the count of one run. Each matching date
    // brings about 137 rows (200,000 / 1,461), so a list of two gives roughly 270.
    for (auto _ : state)
        state.counters["rows"] = db->openRecordset(sql, dbOpenSnapshot)->value(0).toInt();
    db->close();
}

// `d IN (...)` of range(0) dates over the 200,000 rows: what a row costs
// should not grow with the list.
void BM_DateListOverRows(benchmark::State& state) { countDatedRows(state, "d IN (%1)"); }

// The same statement where no row reaches the list: what the statement
// costs before its rows, read and prepared.
void BM_DateListNoRowReaches(benchmark::State& state) { countDatedRows(state, "id < 0 AND d IN (%1)"); }

} // namespace

BENCHMARK(BM_DateListOverRows)->Arg(2)->Arg(31)->Arg(32)->Arg(126)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
// The shortest and the longest list again. Taking these times from those of the same lengths above
// leaves roughly what the rows themselves cost.
BENCHMARK(BM_DateListNoRowReaches)->Arg(2)->Arg(1000)->Unit(benchmark::kMillisecond);
// One iteration goes through a million joined rows, so at least two seconds are asked for to
// average over more runs.
BENCHMARK(BM_WeightedCountThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WeightedCountRawSQLite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WeightedCountRawSQLiteAsciiNoCase)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenCodebookAndReadOptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeSearchOverLabels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Exists before any benchmark body runs, since the setup and the layer are first used from
    // inside the benchmarks. Initialize then takes the benchmark flags out of the arguments.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
