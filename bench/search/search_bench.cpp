// A search over all titles, descriptions, variable names, labels and
// question texts of a generated codebook of 50,000 variables (one wave; the
// second codebook spreads them over four waves) must list its hits within
// 300 ms. The search runs as the window runs it: hits go into the result
// list as they are read, and pending events run every 40 ms.
#include "qtbenchmain.h"
#include "browserenvironment.h"
#include "frmfind.h"
#include "hitlistmodel.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"

#include "dao.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace vty;

namespace {

struct Codebook {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    tree::SimpleBrowserEnvironment env;
    int variables = 0;
};

Codebook* makeCodebook(int studies, int variablesPerStudy)
{
    auto* b = new Codebook;
    samplegen::SampleOptions options;
    options.outDir = b->dir.path();
    options.studies = studies;
    options.variables = variablesPerStudy;
    options.cases = 10;
    const auto files = samplegen::generateSample(options);
    b->db = dao::DBEngine::instance().openDatabase(files.codebook);
    b->env.db = b->db;
    b->env.views = tree::readViewTable(*b->db, &b->env.opts);
    auto rs = b->db->openRecordset(QStringLiteral("SELECT COUNT(*) FROM tkey_Variable;"));
    b->variables = rs->value(0).toInt();
    return b;
}

Codebook& codebook(int layout)
{
    static Codebook* oneWave = nullptr;
    static Codebook* fourWaves = nullptr;
    Codebook*& book = layout == 0 ? oneWave : fourWaves;
    if (!book)
        // Some generated variables are asked in a part of the waves only:
        // these sizes give a little over 50,000 rows of tkey_Variable.
        book = layout == 0 ? makeCodebook(1, 58500) : makeCodebook(4, 13000);
    tree::setBrowserEnvironment(&book->env);
    return *book;
}

ui::ScriptedMessageService& boxes()
{
    static ui::ScriptedMessageService service;
    return service;
}

search::frmFind* window()
{
    search::frmFind* w = search::frmFind::showSearchWindow();
    w->resize(900, 700);
    // The benchmark's environment does not localise windows, so the
    // language box gets the two items the control-text table gives it; the
    // search reads the original-language fields, as a German user's does.
    QComboBox* language = w->cmbLanguage();
    if (language->count() == 0)
        language->addItems({QStringLiteral("Englisch"), QStringLiteral("Originalsprache")});
    language->setCurrentIndex(1);
    return w;
}

// Every box is ticked when the window loads.
void searchFor(benchmark::State& state, const QString& term)
{
    Codebook& book = codebook(static_cast<int>(state.range(0)));
    search::frmFind* w = window();
    w->txtFind()->setText(term);
    for (auto _ : state) {
        w->cmd_Find_Click();
        QCoreApplication::processEvents(); // the list shows the last hits
    }
    state.counters["variables"] = book.variables;
    state.counters["hits"] = w->hits().rowCount();
    if (!boxes().boxes().isEmpty())
        state.SkipWithError(boxes().boxes().front().text.toStdString().c_str());
}

void BM_SearchAWord(benchmark::State& state)
{
    searchFor(state, QStringLiteral("zufrieden"));
}
BENCHMARK(BM_SearchAWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SearchFindsNothing(benchmark::State& state)
{
    searchFor(state, QStringLiteral("Quxlerbach"));
}
BENCHMARK(BM_SearchFindsNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SearchFindsEverything(benchmark::State& state)
{
    searchFor(state, QStringLiteral("*"));
}
BENCHMARK(BM_SearchFindsEverything)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A search that lists everything: how long until the first hits show, and
// how long a search goes on after the Stop button (the time from the click
// to the search's end, manual time).
void BM_StopEndsTheSearch(benchmark::State& state)
{
    codebook(0);
    search::frmFind* w = window();
    w->txtFind()->setText(QStringLiteral("*"));
    double firstHits = 0;
    for (auto _ : state) {
        QElapsedTimer sinceStart;
        QElapsedTimer sinceStop;
        sinceStart.start();
        QTimer::singleShot(0, w, [&] {
            firstHits = static_cast<double>(sinceStart.nsecsElapsed()) / 1e6;
            w->cmd_Stop_Click();
            sinceStop.start();
        });
        w->cmd_Find_Click();
        state.SetIterationTime(static_cast<double>(sinceStop.nsecsElapsed()) / 1e9);
    }
    state.counters["firstHitsShownMs"] = firstHits;
    state.counters["hitsWhenStopped"] = w->hits().rowCount();
}
BENCHMARK(BM_StopEndsTheSearch)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QApplication>(argc, argv, [] { ui::setMessageService(&boxes()); });
}
