// What a write costs where the codebook holds many category trees: the
// catalogue (its tables, links and stored queries) is read again only where
// it may have changed, never after each row a statement writes. On the
// generated sample (one study of 1,200 variables, kept with a rollback
// journal) as it is and with 1,000, 2,000 and 10,000 category trees more:
// - an edit of a study's description, each edit its own commit, as the
//   main program commits it;
// - a drop of 1,000 variables on a category, as the main program makes it
//   through the layer: for each variable a look at its row, a look whether
//   the category holds it already and its assignment written, all of it
//   committed as one transaction (the assignments taken away untimed).
// Each grows with what it writes, not with the catalogue: the codebooks with
// more trees cost about what the sample costs.
// Two more grow with the catalogue, which the statement after each reads
// again (as after any rollback, and after any row of the catalogue's lists
// a statement writes); what they add to it does not:
// - an edit cancelled (its transaction rolled back) and a tree's stored
//   query read after it: the rollback takes stock of the views SQLite kept;
// - a stored query's row written by a statement and deleted again: the
//   write is checked for a name of a catalogue table.
#include "benchcodebooks.h"
#include "dao.h"
#include "qtbenchmain.h"
#include "samplegenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

using namespace vty;

namespace {

constexpr int kDropVariables = 1000;

// The generated sample with that many category trees more, kept with a
// rollback journal.
QString codebook(int trees)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, QString>> made;
    auto& book = made[trees];
    if (!book.first) {
        book.first = std::make_unique<QTemporaryDir>();
        samplegen::SampleOptions options;
        options.outDir = book.first->path();
        options.studies = 1;
        options.variables = 1200; // of which the sample keeps more than 1,000 in the study
        options.cases = 5;
        book.second = samplegen::generateSample(options).codebook;
        bench::addCategoryTrees(book.second, trees);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(book.second).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return book.second;
}

// range(0): the category trees more. 300 edits, each committed.
void BM_CommitOfADescriptionEdit(benchmark::State& state)
{
    bench::commitDescriptionEdits(state, dao::DBEngine::instance().openDatabase(codebook(static_cast<int>(state.range(0)))));
}

// The drop: each variable assigned to the category where it is a variable
// of its study and the category does not hold it yet, in one transaction.
// Returns the assignments written.
int assignEach(dao::Database& db, qint64 category, const std::vector<std::pair<QString, QString>>& variables)
{
    int added = 0;
    dao::Workspace& ws = dao::DBEngine::instance().workspace();
    ws.beginTrans();
    for (const auto& [study, name] : variables) {
        auto row = db.openRecordset(QStringLiteral("SELECT fi_StudyNo, id_VarName FROM tkey_Variable WHERE fi_StudyNo = ? AND id_VarName = ?"),
                                    {study, name});
        if (row->eof())
            continue;
        auto held = db.openRecordset(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid = ? AND fi_VariableNo = ? AND fi_StudyNo = ?"),
                                     {category, name, study});
        if (held->value(0).toLongLong() > 0)
            continue;
        db.execute(QStringLiteral("INSERT INTO trel_VariableTopic (fid, fi_StudyNo, fi_VariableNo) VALUES (?, ?, ?)"), {category, study, name});
        ++added;
    }
    ws.commitTrans();
    return added;
}

// range(0): the category trees more.
void BM_DropOf1000VariablesCommitted(benchmark::State& state)
{
    auto db = dao::DBEngine::instance().openDatabase(codebook(static_cast<int>(state.range(0))));
    db->execute(QStringLiteral("INSERT INTO tkey_Topic (fid, [order], dt_IndicatorName) VALUES (0, 999, 'Drops')"));
    const qint64 category = db->openRecordset(QStringLiteral("SELECT Max(id) FROM tkey_Topic"), dao::dbOpenSnapshot)->value(0).toLongLong();
    std::vector<std::pair<QString, QString>> variables; // study, name
    for (auto rs = db->openRecordset(QStringLiteral("SELECT fi_StudyNo, id_VarName FROM tkey_Variable"), dao::dbOpenSnapshot);
         !rs->eof() && int(variables.size()) < kDropVariables; rs->moveNext())
        variables.emplace_back(rs->value(0).toString(), rs->value(1).toString());
    for (auto _ : state) {
        const int added = assignEach(*db, category, variables);
        if (added != kDropVariables) {
            state.SkipWithError("not every variable assigned");
            break;
        }
        state.PauseTiming();
        db->execute(QStringLiteral("DELETE FROM trel_VariableTopic WHERE fid = ?"), QVariantList{category});
        state.ResumeTiming();
    }
    state.counters["variables"] = double(variables.size());
    db->close();
}

// range(0): the category trees more. The sample's tree query is read once
// before, so that its view is there when the edit's transaction begins.
void BM_EditCancelledAndATreeQueryRead(benchmark::State& state)
{
    auto db = dao::DBEngine::instance().openDatabase(codebook(static_cast<int>(state.range(0))));
    const QString treeQuery = QStringLiteral("SELECT Count(*) FROM qry_TopicVariable");
    const qint64 rows = db->openRecordset(treeQuery)->value(0).toLongLong();
    dao::Workspace& ws = dao::DBEngine::instance().workspace();
    for (auto _ : state) {
        ws.beginTrans();
        db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyDescription = 'cancelled'"));
        ws.rollback();
        if (db->openRecordset(treeQuery)->value(0).toLongLong() != rows) {
            state.SkipWithError("the tree query read otherwise");
            break;
        }
    }
    db->close();
}

// range(0): the category trees more. The row written and deleted, each
// statement its own commit.
void BM_StoredQueryRowWrittenByAStatement(benchmark::State& state)
{
    auto db = dao::DBEngine::instance().openDatabase(codebook(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        db->execute(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_Written', 999999, 'SELECT 1 AS x')"));
        db->execute(QStringLiteral("DELETE FROM MSysVtyQueries WHERE Name = 'qry_Written'"));
    }
    db->close();
}

} // namespace

BENCHMARK(BM_CommitOfADescriptionEdit)->Arg(0)->Arg(1000)->Arg(2000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropOf1000VariablesCommitted)->Arg(0)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCancelledAndATreeQueryRead)->Arg(0)->Arg(1000)->Arg(10000)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoredQueryRowWrittenByAStatement)->Arg(0)->Arg(1000)->Arg(10000)->Iterations(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QCoreApplication>(argc, argv);
}
