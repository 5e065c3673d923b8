// The browser window in the program's main window on the sample codebook,
// in German and in English: the variable pane's attachment tabs as a user
// clicks through variables and stores a chart, a stored chart in its pane,
// the variable names in the list; Delete in a tree.
#include "sampleframe.h"

#include "attachmentarea.h"
#include "browserwindows.h"
#include "dboptions.h"
#include "windowkinds.h"
#include "variablepanebox.h"
#include "variablepanes.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QLabel>
#include <QSlider>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <ostream>
#include <QTabBar>

using namespace vty;
using namespace vty::mainwindow::test;
using browser::AttachmentTab;


namespace {

void clickTab(browser::AttachmentArea* area, AttachmentTab tab)
{
    QTabBar* tabs = area->tabBar();
    ASSERT_TRUE(vty::test::userClick(tabs, tabs->tabRect(static_cast<int>(tab)).center()));
}

// What the pane's attachment area shows: its tab, what it serves, whether
// a picture is painted, whether the table grid shows.
struct Shown {
    AttachmentTab tab;
    QString serves;
    bool picture = false;
    bool grid = false;
    bool operator==(const Shown&) const = default;
};

Shown shownIn(browser::AttachmentArea* area)
{
    QCoreApplication::processEvents();
    const QString tag = area->tag();
    return {area->selectedTab(), tag.isEmpty() || tag == u"Table"_s || tag == u"Graph"_s ? tag : u"card"_s,
            !area->picture().isNull(), area->grid()->isVisible()};
}

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "tab " << static_cast<int>(s.tab) << " serving '" << s.serves.toStdString() << "' picture " << s.picture
        << " grid " << s.grid;
}

} // namespace

class BrowserPanesTest : public SampleFrameTest {
protected:
    // The sample's first study in the browser window that opens with the
    // codebook, maximised, with one variable pane from the toolbar, and the
    // chart of fam_1 (which has all three attachments) chosen in it.
    void chooseTheChartOfAVariable()
    {
        activate(main);
        studies = browser::browserWindowsOfType(1).front();
        qobject_cast<QMdiSubWindow*>(studies->parentWidget())->showMaximized();
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"V"_s))));
        ASSERT_EQ(studies->lVarWindow(), 1);
        area = studies->variablePanes().area(1);
        ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_1"_s));
        ASSERT_NO_FATAL_FAILURE(clickTab(area, AttachmentTab::Graph));
    }

    browser::frmExplorer* studies = nullptr;
    browser::AttachmentArea* area = nullptr;
};

TEST_P(BrowserPanesTest, AVariableWithoutTheChosenTabsAttachmentShowsOneItHas)
{
    ASSERT_NO_FATAL_FAILURE(chooseTheChartOfAVariable());
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::Graph, u"Graph"_s, true, false}));
    // fam_4 has only a show card: that shows, on its own tab.
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_4"_s));
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::ShowCard, u"card"_s, true, false}));
    save(main, u"panes-card-only"_s + suffix());
    // fam_2 has a show card and a table; the chart is still the choice.
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_2"_s));
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::ShowCard, u"card"_s, true, false}));
    // fam_3 has a chart again: the chosen tab shows it.
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_3"_s));
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::Graph, u"Graph"_s, true, false}));
    // The table chosen on fam_2, then polint without attachments: nothing
    // shows, the chosen tab stays selected.
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_2"_s));
    ASSERT_NO_FATAL_FAILURE(clickTab(area, AttachmentTab::Table));
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::Table, u"Table"_s, false, true}));
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"polint"_s));
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::Table, u""_s, false, false}));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(BrowserPanesTest, AChartJustStoredShowsInThePaneAtOnce)
{
    services::options().DataPath = services::resourceFolder() + u"/sample"_s;
    ASSERT_NO_FATAL_FAILURE(chooseTheChartOfAVariable());
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_4"_s));
    ASSERT_EQ(shownIn(area).tab, AttachmentTab::ShowCard);

    // The analysis of fam_4 in codebook creation mode, its chart stored.
    services::databaseOptions().CodebookCreationMode = 1;
    main->mnuAuswertungsansicht_Click();
    auto* analysis = dynamic_cast<windows::AnalysisWindow*>(main->activeChild());
    ASSERT_TRUE(analysis);
    ASSERT_EQ(analysis->currentStudy(), u"S2014"_s);
    auto* creation = main->activeChild()->findChild<QCheckBox*>(u"chkCodebookCreation"_s);
    ASSERT_TRUE(creation);
    // Ticked from the keyboard: the labels above the box lie over it.
    creation->setFocus();
    QTest::keyClick(creation, Qt::Key_Space);
    ASSERT_TRUE(creation->isChecked());
    auto* analysisTabs = main->activeChild()->findChild<QTabBar*>(u"SSTab"_s);
    ASSERT_TRUE(analysisTabs);
    ASSERT_TRUE(vty::test::userClick(analysisTabs, analysisTabs->tabRect(2).center()));
    ASSERT_EQ(analysis->currentTab(), windows::AnalysisWindow::Tab::Chart) << boxes.boxes().value(0).text.toStdString();
    auto* save = main->activeChild()->findChild<QToolButton*>(u"cmdGraphSave"_s);
    ASSERT_TRUE(save);
    ASSERT_TRUE(vty::test::userClick(save));

    EXPECT_TRUE(area->isAvailable(AttachmentTab::Graph));
    EXPECT_EQ(shownIn(area), (Shown{AttachmentTab::Graph, u"Graph"_s, true, false}));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(BrowserPanesTest, DeleteInATreeWithoutAHighlightedNodeAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"EXPL2"_s))));
    auto* topics = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(topics && topics->ltreetype() == 2);
    QTreeWidget* tree = browser::test::treeOf(topics);
    const QString node = topics->nodesInFillOrder().at(1).key; // the root's first entry
    ASSERT_NO_FATAL_FAILURE(clickNode(topics, node));
    ASSERT_EQ(tree->selectedItems().size(), 1);

    // A click on the empty space below the entries takes the highlight away.
    const QPoint empty(tree->viewport()->width() / 2, tree->viewport()->height() - 5);
    ASSERT_FALSE(tree->itemAt(empty));
    ASSERT_TRUE(vty::test::userClick(tree->viewport(), empty));
    ASSERT_TRUE(tree->selectedItems().isEmpty());
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    EXPECT_TRUE(topics->hasNode(node));

    // With the entry highlighted again, Delete asks about it (and is cancelled).
    ASSERT_NO_FATAL_FAILURE(clickNode(topics, node));
    boxes.queueAnswer(ui::vbCancel);
    QTest::keyClick(tree, Qt::Key_Delete);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u" '"_s + topics->nodeText(node) + u"'"_s)) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(topics->hasNode(node));
}

TEST_P(BrowserPanesTest, AStoredChartShowsWholeInItsPaneWhereverTheSplitterStands)
{
    ASSERT_NO_FATAL_FAILURE(chooseTheChartOfAVariable());
    ASSERT_EQ(area->tag(), u"Graph"_s);
    // Right of the explanation, below the title, left of the zoom slider.
    const auto fits = [&] {
        QCoreApplication::processEvents();
        const QRectF chart = area->pictureRectPixels();
        return chart.left() >= area->explanationLabel()->geometry().right()
               && chart.top() >= area->titleLabel()->geometry().bottom()
               && chart.right() <= area->slider()->geometry().left() + 1 && chart.bottom() <= area->height() + 1;
    };
    EXPECT_TRUE(fits());
    save(main, u"panes-chart"_s + suffix());
    // The pane's splitter moved to either side.
    for (const double by : {-3000.0, 2000.0}) {
        double x = studies->paneWidth(1) + by;
        studies->SizeControls(x, 4);
        EXPECT_TRUE(fits()) << by;
    }
}

TEST_P(BrowserPanesTest, TheListShowsTheVariableNamesWhole)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    studies = browser::browserWindowsOfType(1).front();
    ASSERT_FALSE(services::options().AutomaticVariableColumnWidth);
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    QTreeWidget* list = browser::test::listOf(studies);
    ASSERT_GT(list->topLevelItemCount(), 20);
    // The width the names the list shows need, their icons beside them.
    const int needed = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(0);
    EXPECT_LE(needed, list->columnWidth(0));
    save(main, u"list-names"_s + suffix());
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, BrowserPanesTest, ::testing::Values(0, 1));
