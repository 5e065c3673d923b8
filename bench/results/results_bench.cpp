// Charts and stored results.
// - The chart of a frequency table of 20 values: built from the result,
//   laid out on the chart tab of a 1100 × 800 window, rendered in memory,
//   encoded as JPEG of the highest quality and stored with the variable,
//   within 100 ms; the steps apart as well.
// - A stored table and a stored chart made that way, read back into a
//   browser window's variable pane (a click with the table or the graph tab
//   shown, on a generated codebook of 2,000 variables per study), within 30 ms.
#include "charts/chartbuilder.h"
#include "charts/chartpage.h"
#include "charts/chartscene.h"
#include "frequencyengine.h"
#include "graphstring.h"
#include "qtbenchmain.h"
#include "stores/resultgridtable.h"
#include "stores/resultstore.h"
#include "stores/storecommands.h"

#include "attachmentarea.h"
#include "browserenvironment.h"
#include "frmexplorer.h"
#include "samplecodebook.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "studywindow.h"
#include "variablepanes.h"

#include "dao.h"

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace vty;
using namespace vty::analysis;

namespace {

constexpr int kVariables = 2000;
const QLocale kGerman(QStringLiteral("de_DE"));

// Count and label go in as pairs for the values 1 to 20. The counts rise by 37 from 48 cases for
// value 1 to 751 for value 20, so no two values share a count and the table is the same in every
// benchmark.
engines::FrequencyTable twentyValues()
{
    engines::FrequencyInput in;
    for (int v = 1; v <= 20; ++v) {
        in.counts.push_back({engines::Value::number(v), 37.0 * v + 11});
        in.labels.push_back({engines::Value::number(v), QStringLiteral("Ausprägung Nummer %1").arg(v)});
    }
    // The missing definition is a text, and here it matches the last of the values counted above.
    in.missingDefinition = QStringLiteral("20");
    in.locale = kGerman;
    return engines::BuildFrequencyTable(in);
}

// The chart tab of an analysis window of 1100 × 800 pixels.
ChartPageMetrics chartTab()
{
    // Every pixel measure is multiplied by 15, so the width of 1080 pixels goes in as 16200. A new
    // measure must be scaled the same way.
    return {25 * 15, 20 * 15, 1080 * 15, 760 * 15, 1100 * 15, 780 * 15, 0, 0};
}

// The request holds only the address of the grid, so the grid must live until buildChart has
// returned. The title set here also becomes part of what the benchmarks store, through
// model.title.
ChartModel frequencyChart(const engines::ResultGrid& grid)
{
    ChartRequest request;
    request.resultAvailable = true;
    request.grid = &grid;
    request.title = QStringLiteral("Häufigkeit");
    return buildChart(request).model;
}

using Codebook = vty::bench::SampleCodebook;

// All callers go through this function so that they ask for the same size and work on one shared
// codebook.
Codebook& codebook()
{
    return vty::bench::sharedSampleCodebook(kVariables);
}

// The generated codebook must hold this study with the variables fam_1, fam_2 and fam_4, which the
// benchmarks address by name.
const QString kStudy = QStringLiteral("S2014");

void BM_FrequencyChartBuildRenderStore(benchmark::State& state)
{
    // The table, the store and the scene are made before the loop, so only the work on the chart
    // is timed.
    const engines::FrequencyTable table = twentyValues();
    Codebook& book = codebook();
    ResultStore store(*book.db);
    const VariableKey key{kStudy, QStringLiteral("fam_4")};
    ChartScene scene;
    // Nobody sits at a benchmark: messages are dropped and every question is answered with yes, so
    // no step waits for input.
    const StoreDialogs quiet{[](const QString&) {}, [](const QString&) { return true; }};
    qint64 bytes = 0;
    for (auto _ : state) {
        const ChartModel model = frequencyChart(table.grid);
        const ChartPageLayout page = showChartOnPage(scene, model, chartTab(), {}, kGerman);
        const QImage picture = scene.render();
        // The stored width and height come from the placement on the page, not from the pixel size
        // of the image, so the layout has to run before this line.
        const GraphToStore graph{true, picture, model.title, page.placement.picture.width,
                                 page.placement.picture.height, {}};
        // Each iteration saves under the same key, so from the second one on the variable already
        // holds the chart of the run before.
        if (saveGraph(store, key, graph, true, quiet) != StoreOutcome::Done)
            state.SkipWithError("not stored");
        // The chart is read back inside the loop, so the time includes this as well. The counter
        // shows the size from the last iteration.
        bytes = store.graph(key)->picture.toByteArray().size();
    }
    state.counters["jpegBytes"] = double(bytes);
}
BENCHMARK(BM_FrequencyChartBuildRenderStore)->Unit(benchmark::kMillisecond);

// Building the model and laying it out are timed together, without rendering, encoding or storing.
// Set against the benchmark above, it shows what those later steps cost.
void BM_FrequencyChartBuildAndLayOut(benchmark::State& state)
{
    const engines::FrequencyTable table = twentyValues();
    ChartScene scene;
    for (auto _ : state)
        showChartOnPage(scene, frequencyChart(table.grid), chartTab(), {}, kGerman);
}
BENCHMARK(BM_FrequencyChartBuildAndLayOut)->Unit(benchmark::kMillisecond);

void BM_FrequencyChartRender(benchmark::State& state)
{
    ChartScene scene;
    // The temporary table lives until the end of this statement, which is long enough for both the
    // model and the layout made from it.
    showChartOnPage(scene, frequencyChart(twentyValues().grid), chartTab(), {}, kGerman);
    // The scene is laid out once and then only drawn. DoNotOptimize keeps the compiler from
    // dropping the unused image.
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.render());
    state.counters["width"] = scene.size().width();
    state.counters["height"] = scene.size().height();
}
BENCHMARK(BM_FrequencyChartRender)->Unit(benchmark::kMillisecond);

void BM_FrequencyChartJpeg(benchmark::State& state)
{
    ChartScene scene;
    showChartOnPage(scene, frequencyChart(twentyValues().grid), chartTab(), {}, kGerman);
    // One picture is rendered ahead of the loop and encoded again and again, so drawing does not
    // count.
    const QImage picture = scene.render();
    for (auto _ : state)
        benchmark::DoNotOptimize(resultstrings::writeGraphString(picture));
}
BENCHMARK(BM_FrequencyChartJpeg)->Unit(benchmark::kMillisecond);

// Stores the 20-value table and its chart with two variables of the first
// wave and opens a study window on that wave.
std::unique_ptr<browser::frmExplorer> windowWithStoredResults()
{
    Codebook& book = codebook();
    const engines::FrequencyTable table = twentyValues();
    ResultStore store(*book.db);
    const StoreDialogs quiet{[](const QString&) {}, [](const QString&) { return true; }};
    ChartScene scene;
    const ChartModel model = frequencyChart(table.grid);
    const ChartPageLayout page = showChartOnPage(scene, model, chartTab(), {}, kGerman);
    // A single rendered chart serves both variables, so the two clicks that reload alternates
    // between load equal content.
    const GraphToStore graph{true, scene.render(), model.title, page.placement.picture.width,
                             page.placement.picture.height, {}};
    for (const char* variable : {"fam_1", "fam_2"}) {
        const VariableKey key{kStudy, QString::fromLatin1(variable)};
        const resultstrings::TableHeader header{QStringLiteral("Häufigkeit"), resultstrings::TableKind::Frequency,
                                                {}, {}, {}};
        saveTable(store, key, {header, &table.grid}, true, quiet);
        saveGraph(store, key, graph, true, quiet);
    }
    // The window opens only after both results are stored.
    return vty::bench::studyWindow(kStudy);
}

using vty::bench::itemOf;

// Clicks alternately on the two prepared variables with the given tab in front. Each click
// therefore replaces what the pane shows instead of asking for the same variable twice.
void reload(benchmark::State& state, browser::AttachmentTab tab)
{
    auto window = windowWithStoredResults();
    QTreeWidget* list = window->findChild<QTreeWidget*>(QStringLiteral("lvListView"));
    QTreeWidgetItem* items[] = {itemOf(list, QStringLiteral("fam_1")), itemOf(list, QStringLiteral("fam_2"))};
    // This check must come before the first click, which uses the item without testing it.
    if (!items[0] || !items[1]) {
        state.SkipWithError("no such variables");
        return;
    }
    // The selection is set by hand and the click handler called directly, as no real mouse event
    // takes place. Running the pending events at the end counts the work the click leaves in the
    // event queue as part of its time.
    const auto click = [&](QTreeWidgetItem* item) {
        list->clearSelection();
        list->setCurrentItem(item);
        item->setSelected(true);
        window->lvListView_ItemClick(item);
        QCoreApplication::processEvents();
    };
    // The first click is not timed. It fills the pane with fam_1 before the tab is chosen.
    click(items[0]);
    browser::AttachmentArea* area = window->variablePanes().area(1);
    area->tabBar()->setCurrentIndex(static_cast<int>(tab));
    int n = 0;
    for (auto _ : state) {
        // n is raised before use: the first iteration gives 1 % 2 = 1 and clicks fam_2, the second
        // gives 0 and clicks fam_1. As fam_1 is already shown, even the first timed click changes
        // the variable.
        click(items[++n % 2]);
        // An empty tag counts as a failure for either tab; the graph tab must have a picture too.
        if (area->tag().isEmpty() || (tab == browser::AttachmentTab::Graph && area->picture().isNull()))
            state.SkipWithError("the tab shows nothing");
    }
}

void BM_ReloadStoredTableIntoPane(benchmark::State& state)
{
    reload(state, browser::AttachmentTab::Table);
}
BENCHMARK(BM_ReloadStoredTableIntoPane)->Unit(benchmark::kMillisecond);

void BM_ReloadStoredGraphIntoPane(benchmark::State& state)
{
    reload(state, browser::AttachmentTab::Graph);
}
BENCHMARK(BM_ReloadStoredGraphIntoPane)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No preparation step is passed, so the codebook is built when a benchmark first asks for it,
    // which happens ahead of the timed loops.
    return vty::bench::runBenchmarksInApplication<QApplication>(argc, argv);
}
