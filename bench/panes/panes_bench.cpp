// A click on a variable of a study with 10,000 variables (a generated
// codebook of four waves): the first pane's texts, its assignment list, the
// tabs' availability and the selected tab's content (the show card, the
// stored table or the stored chart) must be filled within 50 ms. The stored
// chart is read once per click, with the variable's row.
#include "qtbenchmain.h"
#include "attachmentarea.h"
#include "browserenvironment.h"
#include "frmexplorer.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "samplecodebook.h"
#include "samplegenerator.h"
#include "studywindow.h"
#include "scriptedmessageservice.h"
#include "variablepanebox.h"
#include "variablepanes.h"

#include "dao.h"

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace vty;
using browser::AttachmentTab;

namespace {

constexpr int kVariables = 10000;

using Codebook = vty::bench::SampleCodebook;

Codebook& codebook()
{
    return vty::bench::sharedSampleCodebook(kVariables);
}

// A study window listing the first wave's variables, with pane 1 shown.
std::unique_ptr<browser::frmExplorer> studyWindow()
{
    codebook();
    return vty::bench::studyWindow(QStringLiteral("S2014"));
}

using vty::bench::itemOf;

void click(browser::frmExplorer& window, QTreeWidgetItem* item)
{
    QTreeWidget* list = window.findChild<QTreeWidget*>(QStringLiteral("lvListView"));
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    window.lvListView_ItemClick(item);
    QCoreApplication::processEvents(); // the repaint of the pane and its picture
}

// Clicks in turn on two variables that both have a show card, a stored
// table and a stored chart, with the given tab selected.
void clickWithTab(benchmark::State& state, AttachmentTab tab)
{
    auto window = studyWindow();
    QTreeWidget* list = window->findChild<QTreeWidget*>(QStringLiteral("lvListView"));
    // Some variables of the questionnaire are asked in later waves only.
    if (list->topLevelItemCount() < kVariables * 8 / 10)
        std::fprintf(stderr, "only %d variables in the list\n", list->topLevelItemCount());
    QTreeWidgetItem* items[] = {itemOf(list, QStringLiteral("fam_1")), itemOf(list, QStringLiteral("fam_1"))};
    QTreeWidgetItem* other = itemOf(list, QStringLiteral("fam_3"));
    if (!items[0] || !other)
        state.SkipWithError("no variables with stored results");
    items[1] = tab == AttachmentTab::Table ? itemOf(list, QStringLiteral("fam_2")) : other;
    click(*window, items[0]);
    browser::AttachmentArea* area = window->variablePanes().area(1);
    area->tabBar()->setCurrentIndex(static_cast<int>(tab));
    int n = 0;
    state.counters["listRows"] = list->topLevelItemCount();
    for (auto _ : state) {
        click(*window, items[n++ % 2]);
        if (area->tag().isEmpty() || (tab != AttachmentTab::Table && area->picture().isNull()))
            state.SkipWithError("the tab shows nothing");
    }
}

void BM_ClickShowCardTab(benchmark::State& state)
{
    clickWithTab(state, AttachmentTab::ShowCard);
}
BENCHMARK(BM_ClickShowCardTab)->Unit(benchmark::kMillisecond);

void BM_ClickTableTab(benchmark::State& state)
{
    clickWithTab(state, AttachmentTab::Table);
}
BENCHMARK(BM_ClickTableTab)->Unit(benchmark::kMillisecond);

void BM_ClickGraphTab(benchmark::State& state)
{
    clickWithTab(state, AttachmentTab::Graph);
}
BENCHMARK(BM_ClickGraphTab)->Unit(benchmark::kMillisecond);

// A click that fills both panes (the English twin) with the graph tab shown.
void BM_ClickBothPanes(benchmark::State& state)
{
    auto window = studyWindow();
    window->setLVarWindow(2);
    window->setBVarWindowForEnglishLanguage(true);
    window->Form_Resize();
    QTreeWidget* list = window->findChild<QTreeWidget*>(QStringLiteral("lvListView"));
    QTreeWidgetItem* items[] = {itemOf(list, QStringLiteral("fam_1")), itemOf(list, QStringLiteral("fam_3"))};
    if (!items[0] || !items[1])
        state.SkipWithError("no variables with stored results");
    for (int pane : {1, 2})
        window->variablePanes().area(pane)->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::Graph));
    int n = 0;
    for (auto _ : state)
        click(*window, items[n++ % 2]);
}
BENCHMARK(BM_ClickBothPanes)->Unit(benchmark::kMillisecond);

// A click on a node: the list fills with the node's variables and pane 1
// shows the first of them, from the same query.
void BM_NodeClickFillsListAndPane(benchmark::State& state)
{
    auto window = studyWindow();
    window->variablePanes().area(1)->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::ShowCard));
    for (auto _ : state) {
        window->Update_Listview(QStringLiteral("AS2014"), true);
        QCoreApplication::processEvents();
    }
    state.counters["listRows"] = window->findChild<QTreeWidget*>(QStringLiteral("lvListView"))->topLevelItemCount();
}
BENCHMARK(BM_NodeClickFillsListAndPane)->Unit(benchmark::kMillisecond);

// The first click in a node whose variables the pane does not hold yet:
// the pane queries the node's variables itself.
void BM_FirstClickInANewNode(benchmark::State& state)
{
    auto window = studyWindow();
    QTreeWidget* list = window->findChild<QTreeWidget*>(QStringLiteral("lvListView"));
    QTreeWidgetItem* item = itemOf(list, QStringLiteral("fam_1"));
    if (!item)
        state.SkipWithError("no variables with stored results");
    for (auto _ : state) {
        state.PauseTiming();
        window->variablePanes().clearPane(1);
        state.ResumeTiming();
        click(*window, item);
    }
}
BENCHMARK(BM_FirstClickInANewNode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QApplication>(argc, argv);
}
