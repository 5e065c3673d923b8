// The batch runs of codebook creation mode on a generated study of 1,000
// variables (1,500 cases), each with the instruction of a frequency table:
// - the chart batch: every table computed, its chart drawn on the chart page,
//   rendered and stored as JPEG with the variable;
// - the table batch: every table computed and stored with its layout.
// Target: a run over the 1,000 variables with tables and charts within 60 s.
#include "codebooksession.h"
#include "qtbenchmain.h"
#include "window/frmauswertung.h"

#include "mddatabase.h"
#include "options.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "studydatabase.h"
#include "texttable.h"

#include "dao.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

using namespace vty;
using namespace vty::analysis;

namespace {

constexpr int kVariables = 1000;
const QString kStudy = QStringLiteral("S2014");

struct BatchFixture {
    QTemporaryDir dir;
    samplegen::SampleFiles files;
    ui::ScriptedMessageService boxes;
    std::unique_ptr<ui::ScopedMessageService> scoped;
    std::unique_ptr<frmAuswertung> window;
    int variables = 0;

    BatchFixture()
    {
        samplegen::SampleOptions options;
        options.outDir = dir.path();
        options.studies = 1;
        options.variables = kVariables + kVariables / 6; // some content variables are not asked in every wave
        files = samplegen::generateSample(options);
        services::session().setLanguage(vty::ui::Language::German);
        services::LoadTextTable();
        services::options().DataPath = files.dataFolder;
        services::OpenQKDatabase(files.codebook);
        dao::Database& db = *services::StudyDatabase().CurrentDatabase();
        db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Instruction = 'Freq;;noFilter;;noWeight;;A;FlipXtab=False;' "
                                  "WHERE fi_StudyNo = '%1'")
                       .arg(kStudy));
        variables = db.openRecordset(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = '%1'").arg(kStudy))
                        ->value(0)
                        .toInt();
        scoped = std::make_unique<ui::ScopedMessageService>(boxes);
        window = std::make_unique<frmAuswertung>();
        window->resize(1100, 800);
        window->show();
        window->findChild<QCheckBox*>(QStringLiteral("chkCodebookCreation"))->click();
        window->setStudy(kStudy);
    }
    int stored(const char* field) const
    {
        return services::StudyDatabase()
            .CurrentDatabase()
            ->openRecordset(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = '%1' AND %2 IS NOT NULL")
                                .arg(kStudy, QString::fromLatin1(field)))
            ->value(0)
            .toInt();
    }
    void run(const char* button)
    {
        boxes.clear();
        boxes.queueAnswer(ui::vbOK);
        window->findChild<QToolButton*>(QString::fromLatin1(button))->click();
    }
};

// Made on first use; main drops it before the application ends.
std::unique_ptr<BatchFixture> g_fixture;

BatchFixture& fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<BatchFixture>();
    return *g_fixture;
}

void runBatch(benchmark::State& state, const char* button, const char* field)
{
    BatchFixture& f = fixture();
    for (auto _ : state)
        f.run(button);
    state.counters["variables"] = f.variables;
    state.counters["stored"] = f.stored(field);
    state.counters["boxes"] = static_cast<double>(f.boxes.boxes().size());
}

void BM_ChartBatch(benchmark::State& state)
{
    runBatch(state, "cmdInstructionRunGraphForAll", "dt_Graph");
}
BENCHMARK(BM_ChartBatch)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TableBatch(benchmark::State& state)
{
    runBatch(state, "cmdInstructionRunTableForAll", "dt_Table");
}
BENCHMARK(BM_TableBatch)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QApplication>(argc, argv, {}, [] { g_fixture.reset(); });
}
