// Speed of the tree edits on a generated codebook, with the progress window
// and its count running: copying a subtree of 1,000 entries that hold 5,000
// assignments, and assigning 1,000 variables of a study by one drop. Each
// run is undone by a surrounding transaction, so every iteration starts
// from the same codebook. Beside them the drop of 1,000 variables committed
// as the program commits it, with a rollback journal and with a
// write-ahead log.

#include "qtbenchmain.h"
#include "dao.h"
#include "editcontext.h"
#include "programcontext.h"
#include "samplegenerator.h"
#include "subtreecopier.h"
#include "variableassigner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace vty;
using namespace vty::tree;

namespace {

constexpr int kEntries = 1000;
constexpr int kAssignmentsPerEntry = 5;
constexpr int kDropVariables = 1000;

struct Codebook {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    services::CViewTable types;
    ProcessWindowProgress progress;
    EditContext context;
    SubtreeNode subtree;
    QString firstStudy;
    std::vector<VariableItem> studyItems;

    Codebook()
    {
        samplegen::SampleOptions options;
        options.outDir = dir.path();
        options.studies = 5;
        options.variables = 1100;
        options.cases = 5;
        const samplegen::SampleFiles files = samplegen::generateSample(options);
        db = dao::DBEngine::instance().openDatabase(files.codebook);
        types.append({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1"), QStringLiteral("Studies")});
        types.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QStringLiteral("2"), QStringLiteral("Topics")});
        context.database = db.get();
        context.views = &types;
        context.progress = &progress;
        buildSubtree();
        readStudyVariables();
    }

    // A category with 999 categories below it (ten levels of branching),
    // each holding five assignments of generated variables.
    void buildSubtree()
    {
        auto variables = db->openRecordset(QStringLiteral("SELECT fi_StudyNo, id_VarName FROM tkey_Variable ORDER BY fi_StudyNo, id_VarName"),
                                           dao::dbOpenSnapshot);
        std::vector<std::pair<QString, QString>> pool;
        while (!variables->eof()) {
            pool.emplace_back(variables->value(0).toString(), variables->value(1).toString());
            variables->moveNext();
        }
        dao::Workspace& ws = dao::DBEngine::instance().workspace();
        ws.beginTrans();
        std::vector<SubtreeNode*> nodes;
        std::vector<qint64> ids;
        int assignment = 0;
        for (int i = 0; i < kEntries; ++i) {
            const qint64 parentId = i == 0 ? 0 : ids[(i - 1) / 10];
            db->execute(QStringLiteral("INSERT INTO tkey_Topic (fid, [order], dt_IndicatorName, dt_EnIndicatorName) VALUES (?, ?, ?, ?)"),
                        {parentId, 100 + i, QStringLiteral("Bank %1").arg(i), QStringLiteral("Bench %1").arg(i)});
            auto last = db->openRecordset(QStringLiteral("SELECT Max(id) FROM tkey_Topic"), dao::dbOpenSnapshot);
            ids.push_back(last->value(0).toLongLong());
            for (int k = 0; k < kAssignmentsPerEntry; ++k, ++assignment) {
                const auto& [study, name] = pool[std::size_t(assignment) % pool.size()];
                db->execute(QStringLiteral("INSERT INTO trel_VariableTopic (fid, fi_StudyNo, fi_VariableNo) VALUES (?, ?, ?)"),
                            {ids.back(), study, name});
            }
        }
        ws.commitTrans();
        // The node tree as a browser window holds it.
        std::vector<SubtreeNode> all(kEntries);
        for (int i = kEntries - 1; i >= 0; --i) {
            all[i].key = QStringLiteral("B%1").arg(ids[i]);
            all[i].text = QStringLiteral("Bank %1").arg(i);
            for (int c = 10 * i + 1; c <= 10 * i + 10 && c < kEntries; ++c)
                all[i].children.push_back(std::move(all[c]));
        }
        subtree = std::move(all[0]);
    }

    void readStudyVariables()
    {
        auto study = db->openRecordset(QStringLiteral("SELECT fi_StudyNo, Count(*) FROM tkey_Variable GROUP BY fi_StudyNo ORDER BY 2 DESC"),
                                       dao::dbOpenSnapshot);
        firstStudy = study->value(0).toString();
        auto variables = db->openRecordset(QStringLiteral("SELECT id_VarName FROM tkey_Variable WHERE fi_StudyNo = ?"), {firstStudy},
                                           dao::dbOpenSnapshot);
        while (!variables->eof() && int(studyItems.size()) < kDropVariables) {
            studyItems.push_back({variables->value(0).toString(), firstStudy, true});
            variables->moveNext();
        }
    }
};

Codebook& codebook()
{
    static Codebook instance;
    return instance;
}

void BM_CopySubtreeOf1000EntriesWith5000Assignments(benchmark::State& state)
{
    Codebook& cb = codebook();
    dao::Workspace& ws = dao::DBEngine::instance().workspace();
    for (auto _ : state) {
        ws.beginTrans();
        cb.progress.show();
        const auto result = SubtreeCopier(cb.context, nullptr).run(cb.subtree, 2, 2, QStringLiteral("B0"), DragMode::Copy);
        cb.progress.hide();
        state.PauseTiming();
        if (result.outcome != EditOutcome::Committed || result.newKeys.size() != std::size_t(kEntries))
            state.SkipWithError("copy failed");
        ws.rollback();
        state.ResumeTiming();
    }
    state.counters["entries"] = kEntries;
    state.counters["assignments"] = kEntries * kAssignmentsPerEntry;
}

void BM_Assign1000VariablesByOneDrop(benchmark::State& state)
{
    Codebook& cb = codebook();
    dao::Workspace& ws = dao::DBEngine::instance().workspace();
    const VariableTransfer transfer{QStringLiteral("A") + cb.firstStudy, true, cb.subtree.key,
                                    DragMode::Copy, cb.studyItems, false};
    for (auto _ : state) {
        ws.beginTrans();
        const int added = transferVariables(cb.context, transfer, nullptr);
        state.PauseTiming();
        if (added == 0)
            state.SkipWithError("nothing assigned");
        ws.rollback();
        state.ResumeTiming();
    }
    state.counters["variables"] = double(transfer.items.size());
}

// A codebook of one study of 1,100 variables kept with a rollback journal
// (journal 0) or a write-ahead log (journal 1), with a category of its own
// for the drops.
struct DropCodebook {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    services::CViewTable types;
    EditContext context;
    qint64 category = 0;
    VariableTransfer transfer;

    explicit DropCodebook(int journal)
    {
        samplegen::SampleOptions options;
        options.outDir = dir.path();
        options.studies = 1;
        options.variables = 1200; // of which the sample keeps more than 1,000 in the study
        options.cases = 5;
        const QString file = samplegen::generateSample(options).codebook;
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &raw);
        sqlite3_exec(raw, journal == 1 ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        db = dao::DBEngine::instance().openDatabase(file);
        types.append({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1"), QStringLiteral("Studies")});
        types.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QStringLiteral("2"), QStringLiteral("Topics")});
        context.database = db.get();
        context.views = &types;
        db->execute(QStringLiteral("INSERT INTO tkey_Topic (fid, [order], dt_IndicatorName) VALUES (0, 999, 'Drops')"));
        category = db->openRecordset(QStringLiteral("SELECT Max(id) FROM tkey_Topic"), dao::dbOpenSnapshot)->value(0).toLongLong();
        auto variables = db->openRecordset(QStringLiteral("SELECT fi_StudyNo, id_VarName FROM tkey_Variable"), dao::dbOpenSnapshot);
        transfer.sourceIsStudy = true;
        transfer.sourceKey = QStringLiteral("A") + variables->value(0).toString();
        transfer.targetKey = QStringLiteral("B%1").arg(category);
        for (; !variables->eof() && int(transfer.items.size()) < kDropVariables; variables->moveNext())
            transfer.items.push_back({variables->value(1).toString(), variables->value(0).toString(), true});
    }
};

// A drop of 1,000 variables of a study on a category, committed as the
// program commits it (with a write-ahead log each commit is checkpointed
// into the file), with a rollback journal (range(0) 0) and with a
// write-ahead log (1); the assignments are taken away again untimed.
void BM_DropOf1000VariablesCommitted(benchmark::State& state)
{
    DropCodebook cb(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int added = transferVariables(cb.context, cb.transfer, nullptr);
        if (added != kDropVariables) {
            state.SkipWithError("not every variable assigned");
            break;
        }
        state.PauseTiming();
        cb.db->execute(QStringLiteral("DELETE FROM trel_VariableTopic WHERE fid = ?"), QVariantList{cb.category});
        state.ResumeTiming();
    }
    state.counters["variables"] = double(cb.transfer.items.size());
    cb.db->close();
}

} // namespace

BENCHMARK(BM_DropOf1000VariablesCommitted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopySubtreeOf1000EntriesWith5000Assignments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Assign1000VariablesByOneDrop)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QApplication>(argc, argv);
}
