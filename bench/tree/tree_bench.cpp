// Filling a category tree of 10,000 entries and lists of 5,000 and 10,000
// variables, on a generated codebook (one wave of 10,000 variables) with an
// added category tree "Bench". Each fill must stay within 300 ms.
#include "qtbenchmain.h"
#include "browserenvironment.h"
#include "frmexplorer.h"
#include "samplegenerator.h"
#include "treebuilder.h"
#include "treereader.h"

#include "dao.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace vty;

namespace {

// Used twice: for the entries of the added tree and for the number of variables asked of the
// generator.
constexpr int kEntries = 10000;
// The category list must show exactly this many rows, the study list at least as many.
constexpr int kAssigned = 5000;

// The codebook file lies in dir, so the folder must last as long as db is in use.
struct Codebook {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    tree::SimpleBrowserEnvironment env;
};

// Creates the entry table and the assignment table of the "Bench" tree and fills both.
void addBenchTree(dao::Database& db)
{
    db.execute(QStringLiteral("CREATE TABLE tkey_Bench(id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER, [order] INTEGER,"
                              " dt_IndicatorName TEXT, dt_EnIndicatorName TEXT, dt_IndicatorDescription TEXT,"
                              " dt_EnIndicatorDescription TEXT)"));
    db.execute(QStringLiteral("CREATE TABLE trel_VariableBench(fid INTEGER, fi_StudyNo TEXT COLLATE NOCASE,"
                              " fi_VariableNo TEXT COLLATE NOCASE, dt_QuestionNo TEXT, dt_PrintSelect INTEGER)"));
    auto& ws = dao::DBEngine::instance().workspace();
    // One transaction spans the 15,000 or so inserts; otherwise SQLite would commit each one
    // separately and the setup would take far longer.
    ws.beginTrans();
    // Entry i hangs below entry i / 4 (the first three below the root), so
    // the tree is about seven levels deep; siblings get orders out of id order.
    for (int i = 1; i <= kEntries; ++i) {
        const QVariant description = i % 3 == 0 ? QVariant(QStringLiteral("Beschreibung %1").arg(i)) : QVariant();
        // The ids are given explicitly because the parent is computed from them. Entries 8 to 11
        // all get parent 2, with the orders 1, 3, 0 and 2, so sorting by order gives 10, 8, 11, 9.
        db.execute(QStringLiteral("INSERT INTO tkey_Bench VALUES(?, ?, ?, ?, ?, ?, NULL)"),
                   {i, i < 4 ? 0 : i / 4, (i * 7) % 5, QStringLiteral("Kategorie %1").arg(i),
                    QStringLiteral("Category %1").arg(i), description});
    }
    auto rs = db.openRecordset(QStringLiteral("SELECT fi_StudyNo, id_VarName FROM tkey_Variable ORDER BY dt_Position"),
                               dao::dbOpenSnapshot);
    // All assignments go to entry 1, the one whose list is filled later. Should the codebook have
    // fewer variables, the loop ends early and the row check there fails.
    for (int n = 0; n < kAssigned && !rs->eof(); ++n) {
        db.execute(QStringLiteral("INSERT INTO trel_VariableBench VALUES(1, ?, ?, NULL, 0)"), {rs->value(0), rs->value(1)});
        rs->moveNext();
    }
    ws.commitTrans();
    // The two tables were created through SQL, so the collection of table definitions is read
    // anew.
    db.tableDefs().refresh();
}

// Built on the first call and kept until the program ends. The call also installs the browser
// environment, so it has to come before a window is created.
Codebook& codebook()
{
    static Codebook* book = [] {
        auto* b = new Codebook;
        samplegen::SampleOptions options;
        options.outDir = b->dir.path();
        options.studies = 1;
        options.variables = kEntries;
        options.cases = 10;
        const auto files = samplegen::generateSample(options);
        b->db = dao::DBEngine::instance().openDatabase(files.codebook);
        addBenchTree(*b->db);
        b->env.db = b->db;
        b->env.opts.showVarGroupInfo = true;
        b->env.views = tree::readViewTable(*b->db, &b->env.opts);
        // The view must be appended last, because benchTreeType takes the number of views as the
        // number of this one.
        b->env.views.append({QStringLiteral("Bench"), QStringLiteral("Bench"), QStringLiteral("2"), QStringLiteral("Bench")});
        tree::setBrowserEnvironment(&b->env);
        return b;
    }();
    return *book;
}

// View numbers start at 1, so the count is the number of the last view.
int benchTreeType()
{
    return codebook().env.views.count();
}

QString firstStudy()
{
    auto rs = codebook().db->openRecordset(QStringLiteral("SELECT id_StudyNo FROM tkey_Study WHERE dt_IsGroup = 0"),
                                           dao::dbOpenSnapshot);
    return rs->value(0).toString();
}

// Times reading the rows and building the nodes without a window, for comparison with the window
// fill below.
void BM_CategoryTreeReadAndBuild(benchmark::State& state)
{
    auto& book = codebook();
    for (auto _ : state) {
        auto read = tree::readTreeRows(*book.db, QStringLiteral("Bench"), false, false);
        auto built = tree::buildTree(read.rows, benchTreeType(), false, QStringLiteral("Bench"));
        // 10,001 nodes are expected: the entries and one more above them.
        if (built.nodes.size() != kEntries + 1)
            state.SkipWithError("wrong node count");
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BM_CategoryTreeReadAndBuild)->Unit(benchmark::kMillisecond);

// The window's variable list, by its control name.
const QTreeWidget* listOf(const browser::frmExplorer& window)
{
    return window.findChild<QTreeWidget*>(QStringLiteral("lvListView"));
}

void BM_CategoryTreeWindowFill(benchmark::State& state)
{
    // Called for its side effect: the window needs the environment that is set there.
    codebook();
    browser::frmExplorer window;
    window.setTreeType(benchTreeType());
    for (auto _ : state) {
        window.Update_TreeView();
        if (window.nodesInFillOrder().size() != kEntries + 1)
            state.SkipWithError("wrong node count");
    }
}
BENCHMARK(BM_CategoryTreeWindowFill)->Unit(benchmark::kMillisecond);

void BM_CategoryListWindowFill(benchmark::State& state)
{
    codebook();
    browser::frmExplorer window;
    window.setTreeType(benchTreeType());
    // The tree is filled once, untimed, so that the loop measures the list alone.
    window.Update_TreeView();
    const QTreeWidget* list = listOf(window);
    for (auto _ : state) {
        // The key is a letter for the tree type followed by the entry id: type 1 gives QChar(65),
        // an A, type 2 a B. The id 1 is the entry that holds all assignments.
        window.Update_Listview(QStringLiteral("%1%2").arg(QChar(64 + benchTreeType())).arg(1), true);
        if (list->topLevelItemCount() != kAssigned)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_CategoryListWindowFill)->Unit(benchmark::kMillisecond);

void BM_StudyListWindowFill(benchmark::State& state)
{
    codebook();
    browser::frmExplorer window;
    window.setTreeType(1);
    window.setIsStudy(true);
    window.Update_TreeView();
    // Tree type 1 has the letter A, here followed by the study number instead of an entry id.
    const QString key = QStringLiteral("A") + firstStudy();
    const QTreeWidget* list = listOf(window);
    for (auto _ : state) {
        window.Update_Listview(key, true);
        // Only a lower bound is checked, as the exact number of variables depends on the
        // generator; the counter reports the real one.
        if (list->topLevelItemCount() < kAssigned)
            state.SkipWithError("too few rows");
    }
    state.counters["rows"] = list->topLevelItemCount();
}
BENCHMARK(BM_StudyListWindowFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QApplication>(argc, argv);
}
