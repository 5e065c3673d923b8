// What a hand-over costs: a copy of the codebook renamed over the one a
// database has open, and the next use of the database, which judges the
// file now under the name and opens it in the place of the gone one. With
// the gate the main program hands the layer (the codebook's objects checked
// as at an open, on the file read on its own) and without any, on a
// generated codebook of 4 studies of 1,000 variables, as it is and with 100
// category trees more; and a use while a database it does not take lies in
// its place. Beside it the check every program makes when it opens a
// codebook (codebookdb::codebookObjectProblem), on the generated sample
// with none, 100, 1,000, 3,000 and 10,000 category trees more, their
// stored queries short ones, the codebook's own tree query, a 2.7 KB
// query or one that reads another stored query, checked for the first time
// and as a later run checks them (also where the codebook holds a link no
// tree reads, one every tree reads, or each tree's assignments a link of
// its own): its cost grows with what it checks,
// never with what it checks times the catalogue. And an open with a read of one stored query, and a look-up of
// every tree's tables by name, at up to 10,000 category trees: neither
// grows with the catalogue times the trees.
//
// What a commit costs, with the hand-over's safety in it: an edit of a
// description, and a tree copy of 20,000 assignments in one transaction,
// in a codebook kept with a rollback journal and with a write-ahead log
// (there a commit also puts its pages into the file and empties the log,
// so that nothing of the program's own stays beside the name).
#include "benchcodebooks.h"
#include "codebookfile.h"
#include "dao.h"
#include "folders.h"
#include "samplegenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <tuple>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace vty;

namespace {

// The generated codebook: its path, a copy of it to rename over it, and a
// survey data file (a database that is no codebook).
struct Codebook {
    QTemporaryDir dir;
    QString path;
    QString dataFile;
    QString copy() const { return path + QStringLiteral(".copy"); }
};

// A generated codebook of 4 studies of `variables` variables each.
const Codebook* generated(int variables, int cases)
{
    auto* book = new Codebook;
    samplegen::SampleOptions options;
    options.outDir = book->dir.path();
    options.variables = variables;
    options.cases = cases;
    const samplegen::SampleFiles files = samplegen::generateSample(options);
    book->path = files.codebook;
    book->dataFile = files.dataFiles.value(0);
    return book;
}

// The generated codebook with that many category trees more, each with
// its stored query as `query` makes it (its variables: 1,000 in each of 4
// studies), and the link `link`.
const Codebook& codebook(int trees = 0, int variables = 1000, bench::TreeQuery query = bench::TreeQuery::Short,
                         bench::TreeLink link = bench::TreeLink::None)
{
    static std::map<std::tuple<int, int, bench::TreeQuery, bench::TreeLink>, const Codebook*> made;
    const Codebook*& book = made[{trees, variables, query, link}];
    if (!book) {
        auto* grown = generated(variables, 100);
        bench::addCategoryTrees(grown->path, trees, query);
        bench::addLink(grown->path, link, trees);
        book = grown;
    }
    return *book;
}

// Another program puts `file` (copied) in the codebook's place.
void renameACopyOver(const QString& file, const QString& path)
{
    QFile::remove(path + QStringLiteral(".new"));
    QFile::copy(file, path + QStringLiteral(".new"));
    std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData());
}

int optionRows(dao::Database& db)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT dt_OptionName FROM tsys_Options"), dao::dbOpenForwardOnly);
    int n = 0;
    for (; !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

// range(0): 1 with the main program's gate, 0 without one; range(1): the
// category trees more.
void BM_HandOverOfACopyRenamedOverTheCodebook(benchmark::State& state)
{
    const Codebook& book = codebook(static_cast<int>(state.range(1)));
    QFile::remove(book.copy());
    QFile::copy(book.path, book.copy());
    auto db = dao::DBEngine::instance().openDatabase(book.path);
    if (state.range(0) == 1)
        db->takeInPlaceOnly(codebookdb::takesCodebookInPlace);
    for (auto _ : state) {
        state.PauseTiming();
        renameACopyOver(book.copy(), book.path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(optionRows(*db));
    }
    db->close();
}

// A use of the database while a database that is no codebook (a survey
// data file), which it does not take, lies in its place.
void BM_UseWhileADatabaseNotTakenLiesInItsPlace(benchmark::State& state)
{
    const Codebook& book = codebook();
    auto db = dao::DBEngine::instance().openDatabase(book.path);
    db->takeInPlaceOnly(codebookdb::takesCodebookInPlace);
    dao::DBEngine::instance().setReplacedFileHandler([](const QString&, dao::Replacement) {});
    renameACopyOver(book.dataFile, book.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(optionRows(*db));
    dao::DBEngine::instance().setReplacedFileHandler({});
    db->close();
    renameACopyOver(book.copy(), book.path);
}

// A generated codebook of 4 studies of 5,300 variables, kept with a
// rollback journal (journal 0) or a write-ahead log (journal 1).
QString codebookForCommits(int journal)
{
    static const Codebook* made = generated(5300, 5);
    const QString path = made->path + QStringLiteral(".journal%1").arg(journal);
    if (!QFile::exists(path)) {
        QFile::copy(made->path, path);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, journal == 1 ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return path;
}

// range(0): 0 rollback journal, 1 write-ahead log.
void BM_CommitOfADescriptionEdit(benchmark::State& state)
{
    bench::commitDescriptionEdits(state, dao::DBEngine::instance().openDatabase(codebookForCommits(static_cast<int>(state.range(0)))));
}

// A tree copy of 20,000 assignments (those of every variable of the four
// studies, to a category of its own) committed as one transaction, and
// taken away again untimed. range(0): 0 rollback journal, 1 write-ahead log.
void BM_CommitOfATreeCopyOf20000Assignments(benchmark::State& state)
{
    auto db = dao::DBEngine::instance().openDatabase(codebookForCommits(static_cast<int>(state.range(0))));
    QString table;
    for (const QString& name : db->tableDefs().names())
        if (table.isEmpty() && name.startsWith(QStringLiteral("trel_Variable")))
            table = name;
    dao::Workspace& ws = dao::DBEngine::instance().workspace();
    constexpr int kCopiedCategory = 900000;
    for (auto _ : state) {
        ws.beginTrans();
        db->execute(QStringLiteral("INSERT INTO [%1] (fid, fi_StudyNo, fi_VariableNo, dt_QuestionNo, dt_PrintSelect) "
                                   "SELECT TOP 20000 ?, fi_StudyNo, id_VarName, '', False FROM tkey_Variable")
                        .arg(table),
                    QVariantList{kCopiedCategory});
        const bool copied = db->recordsAffected() == 20000;
        ws.commitTrans();
        if (!copied) {
            state.SkipWithError("not 20,000 assignments copied");
            break;
        }
        state.PauseTiming();
        db->execute(QStringLiteral("DELETE FROM [%1] WHERE fid = ?").arg(table), QVariantList{kCopiedCategory});
        state.ResumeTiming();
    }
    state.counters["assignments"] = 20000;
    db->close();
}

// The check at open of the generated sample (70 variables in each of 4
// studies) with range(0) category trees more, each with its stored query
// as range(1) makes it (bench::TreeQuery): the codebook opened read-only and
// checked, as the tools do. Its file is touched before each run, so that no
// check passed before in the process on the file as it is answers. range(2):
// 1 where a check of the file as it is passed in an earlier run (its proof
// in the user folder's cache, as a program's next open finds it), 0 where
// none did (the proofs taken away before each run). range(3): the link the
// codebook holds (bench::TreeLink).
void BM_CheckAtOpen(benchmark::State& state)
{
    const Codebook& book = codebook(static_cast<int>(state.range(0)), 70, static_cast<bench::TreeQuery>(state.range(1)),
                                    static_cast<bench::TreeLink>(state.range(3)));
    const bool proven = state.range(2) == 1;
    const QByteArray name = QFile::encodeName(book.path);
    const QString proofs = folders::userFolder() + QStringLiteral("/cache/querychecks");
    const auto check = [&] {
        ::utimensat(AT_FDCWD, name.constData(), nullptr, 0);
        auto db = dao::DBEngine::instance().openDatabase(book.path, false, true);
        const bool passed = codebookdb::isCodebook(*db) && !codebookdb::codebookObjectProblem(*db, book.path, ui::Language::English);
        db->close();
        return passed;
    };
    QDir(proofs).removeRecursively();
    if (!check()) {
        state.SkipWithError("the codebook's check does not pass");
        return;
    }
    const int madeReady = codebookdb::storedQueriesMadeReady();
    for (auto _ : state) {
        if (!proven) {
            state.PauseTiming();
            QDir(proofs).removeRecursively();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(check());
    }
    state.counters["made ready"] = benchmark::Counter(codebookdb::storedQueriesMadeReady() - madeReady, benchmark::Counter::kAvgIterations);
}

// An open of the codebook with range(0) category trees more, and a read of
// one tree's stored query, as the tools read one study's or one tree's:
// what an open costs grows with the links a codebook holds, not with its
// stored queries.
void BM_OpenAndReadOneStoredQuery(benchmark::State& state)
{
    const Codebook& book = codebook(static_cast<int>(state.range(0)), 70);
    for (auto _ : state) {
        auto db = dao::DBEngine::instance().openDatabase(book.path, false, true);
        benchmark::DoNotOptimize(db->openRecordset(QStringLiteral("SELECT Count(*) FROM qry_TopicVariable"))->value(0));
        db->close();
    }
}

// A look-up of each category tree's tables and stored query by name, as the
// main program's start makes them (whether a view's table exists, whether
// a tree has its stored query), on the codebook with range(0) category
// trees more: each look-up costs one step, not a read of the catalogue.
void BM_LookUpEveryTreesTablesByName(benchmark::State& state)
{
    const int trees = static_cast<int>(state.range(0));
    const Codebook& book = codebook(trees, 70);
    auto db = dao::DBEngine::instance().openDatabase(book.path, false, true);
    for (auto _ : state) {
        int found = 0;
        for (int tree = 1; tree <= trees; ++tree)
            found += db->tableDefs().contains(QStringLiteral("tkey_Extra%1").arg(tree))
                + db->queryDefs().contains(QStringLiteral("qry_Extra%1Variable").arg(tree));
        if (found != 2 * trees)
            state.SkipWithError("a tree's table or query not found");
    }
    db->close();
}

} // namespace

BENCHMARK(BM_CommitOfADescriptionEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitOfATreeCopyOf20000Assignments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOverOfACopyRenamedOverTheCodebook)->Args({0, 0})->Args({1, 0})->Args({1, 100})->Unit(benchmark::kMillisecond);
// The bench's own short tree queries, then the codebook's own tree query,
// a 2.7 KB query and a query that reads another, each never checked before
// and checked in an earlier run.
BENCHMARK(BM_CheckAtOpen)
    ->ArgsProduct({{0, 100, 1000, 3000, 10000}, {int(bench::TreeQuery::Short)}, {0, 1}, {int(bench::TreeLink::None)}})
    ->ArgsProduct({{1000, 3000, 10000},
                   {int(bench::TreeQuery::Own), int(bench::TreeQuery::Long), int(bench::TreeQuery::ReadsAQuery)},
                   {0, 1},
                   {int(bench::TreeLink::None)}})
    ->Unit(benchmark::kMillisecond);
// The codebook's own tree query where the codebook holds a link that no
// tree's query reads, and where every tree's query reads a link, at none
// and 1,000 trees more, never checked and checked in an earlier run.
BENCHMARK(BM_CheckAtOpen)
    ->ArgsProduct({{0, 1000}, {int(bench::TreeQuery::Own)}, {0, 1}, {int(bench::TreeLink::Unread), int(bench::TreeLink::Read)}})
    ->Unit(benchmark::kMillisecond);
// Each tree's assignment table a link of its own, at 1,000, 2,000 and
// 3,000 trees more: what the proof reads grows with the links and the
// stored queries, not with their product.
BENCHMARK(BM_CheckAtOpen)
    ->ArgsProduct({{1000, 2000, 3000}, {int(bench::TreeQuery::Own)}, {0, 1}, {int(bench::TreeLink::EachTree)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadOneStoredQuery)->Arg(0)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpEveryTreesTablesByName)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UseWhileADatabaseNotTakenLiesInItsPlace)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The proofs of checks passed go into a user folder of the bench's own.
    const QTemporaryDir user;
    qputenv("VANTRY_DATA", QFile::encodeName(user.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
