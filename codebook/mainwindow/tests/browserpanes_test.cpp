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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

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

// A stored chart keeps its proportions, lies clear of its explanation and
// reaches the zoom slider, or the bottom of its area (or of its room above
// the explanation when that stands below it).
::testing::AssertionResult scaledToItsPane(browser::AttachmentArea* area)
{
    QCoreApplication::processEvents();
    const QRectF chart = area->pictureRectPixels();
    const QSizeF picture = area->picture().size();
    const QLabel* explanation = area->explanationLabel();
    const bool below = explanation->isVisible() && explanation->y() >= chart.bottom() - 1;
    const double toSlider = area->slider()->geometry().left() - chart.right();
    const double toBottom = (below ? explanation->y() - 100.0 / 15 : area->height()) - chart.bottom();
    const auto failure = [&] {
        return ::testing::AssertionFailure() << "chart " << chart.width() << " x " << chart.height() << " (picture "
                                             << picture.width() << " x " << picture.height() << ") in an area of "
                                             << area->width() << " x " << area->height() << ", " << toSlider
                                             << " px from the slider, " << toBottom << " px from the bottom"
                                             << (below ? " of its room above the explanation" : "");
    };
    if (chart.isEmpty() || std::abs(chart.width() / chart.height() - picture.width() / picture.height()) > 0.01)
        return failure() << ": proportions changed";
    if (explanation->isVisible() && QRectF(explanation->geometry()).intersects(chart.adjusted(1, 1, -1, -1)))
        return failure() << ": over its explanation";
    if ((std::abs(toSlider) > 2 && std::abs(toBottom) > 2) || toSlider < -1 || toBottom < -1)
        return failure();
    return ::testing::AssertionSuccess();
}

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
    EXPECT_TRUE(scaledToItsPane(area));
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
    // Clear of the explanation (beside it or above it), below the title,
    // left of the zoom slider.
    const auto fits = [&] {
        QCoreApplication::processEvents();
        const QRectF chart = area->pictureRectPixels();
        return !QRectF(area->explanationLabel()->geometry()).intersects(chart.adjusted(1, 1, -1, -1))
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

// Where the tree draws the expand arrow of a node: the indentation step
// left of the node's own rectangle, as the style places it.
QPoint branchArrowOf(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    const QRect own = tree->visualItemRect(item);
    QStyleOption option;
    option.initFrom(tree);
    option.rect = QRect(own.left() - tree->indentation(), own.top(), tree->indentation(), own.height());
    return tree->style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, tree).center();
}

TEST_P(BrowserPanesTest, TheExpandArrowLeavesTheChosenNodeAndItsList)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    studies = browser::browserWindowsOfType(1).front();
    QTreeWidget* tree = browser::test::treeOf(studies);
    tree->expandAll();
    // A phase of the survey with its waves, and a node outside it chosen.
    QString phase;
    for (const auto& node : studies->nodesInFillOrder())
        if (!studies->childKeys(node.key).isEmpty() && !studies->parentKey(node.key).isEmpty()
            && !studies->parentKey(studies->parentKey(node.key)).isEmpty())
            phase = node.key;
    ASSERT_FALSE(phase.isEmpty());
    const auto inside = [&](QString key) {
        for (; !key.isEmpty(); key = studies->parentKey(key))
            if (key == phase)
                return true;
        return false;
    };
    QString chosen;
    for (const auto& node : studies->nodesInFillOrder())
        if (!inside(node.key) && studies->childKeys(node.key).isEmpty())
            chosen = node.key;
    ASSERT_FALSE(chosen.isEmpty());
    const QStringList phases{phase, chosen};
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, phases[1]));
    ASSERT_EQ(studies->shownNodeKey(), phases[1]);
    QTreeWidgetItem* first = browser::test::nodeOf(studies, phases[0]);
    for (const bool expanded : {false, true}) {
        ASSERT_TRUE(vty::test::userClick(tree->viewport(), branchArrowOf(tree, first)));
        QCoreApplication::processEvents();
        EXPECT_EQ(first->isExpanded(), expanded);
        EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>(phases[1])) << expanded;
        ASSERT_EQ(tree->selectedItems().size(), 1);
        EXPECT_EQ(browser::itemKey(tree->selectedItems().front()), phases[1]);
        EXPECT_EQ(studies->shownNodeKey(), phases[1]);
        EXPECT_EQ(studies->listTitle(), studies->nodeText(phases[1]));
    }
    save(main, u"tree-arrow"_s + suffix());
}

// The expand arrow of the chosen node's parent, or of a node further up,
// folds the chosen node away: the folded node is chosen then, as a click
// chooses it; the list shows it, and Down goes on from it.
TEST_P(BrowserPanesTest, CollapsingAnAncestorOfTheChosenNodeChoosesTheAncestor)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    studies = browser::browserWindowsOfType(1).front();
    QTreeWidget* tree = browser::test::treeOf(studies);
    // A node two levels below a node that is not the root.
    QString chosen;
    for (const auto& node : studies->nodesInFillOrder()) {
        const QString parent = studies->parentKey(node.key);
        if (chosen.isEmpty() && !parent.isEmpty() && !studies->parentKey(parent).isEmpty()
            && !studies->parentKey(studies->parentKey(parent)).isEmpty())
            chosen = node.key;
    }
    ASSERT_FALSE(chosen.isEmpty());
    for (const int levels : {1, 2}) {
        SCOPED_TRACE(levels);
        tree->expandAll();
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, chosen));
        ASSERT_EQ(studies->shownNodeKey(), chosen);
        QString folded = chosen;
        for (int i = 0; i < levels; ++i)
            folded = studies->parentKey(folded);
        QTreeWidgetItem* item = browser::test::nodeOf(studies, folded);
        ASSERT_TRUE(vty::test::userClick(tree->viewport(), branchArrowOf(tree, item)));
        QCoreApplication::processEvents();
        ASSERT_FALSE(item->isExpanded());
        EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>(folded));
        EXPECT_EQ(tree->currentItem(), item);
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{item});
        EXPECT_EQ(studies->shownNodeKey(), folded);
        EXPECT_EQ(studies->listTitle(), studies->nodeText(folded));

        QTreeWidgetItem* below = tree->itemBelow(item);
        ASSERT_TRUE(below);
        ASSERT_EQ(QApplication::focusWidget(), tree);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>(browser::itemKey(below)));
        EXPECT_EQ(studies->shownNodeKey(), browser::itemKey(below));
        EXPECT_EQ(studies->listTitle(), studies->nodeText(browser::itemKey(below)));
    }
    save(main, u"tree-collapsed"_s + suffix());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(BrowserPanesTest, ArrowKeysRefillWhatAClickRefills)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    studies = browser::browserWindowsOfType(1).front();
    QTreeWidget* tree = browser::test::treeOf(studies);
    QTreeWidget* list = browser::test::listOf(studies);
    tree->expandAll();
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"V"_s))));
    const auto paneShows = [&] { return studies->variablePanes().records(1).current().variable; };

    // In the list: Down and Up choose the next and the previous variable.
    ASSERT_GT(list->topLevelItemCount(), 3);
    ASSERT_NO_FATAL_FAILURE(clickVariable(studies, list->topLevelItem(1)->text(0)));
    ASSERT_EQ(paneShows(), list->topLevelItem(1)->text(0));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_EQ(paneShows(), list->topLevelItem(2)->text(0));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(paneShows(), list->topLevelItem(0)->text(0));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});

    // In the tree: Down chooses the next node, and the list shows it.
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(studies->selectedNodeKey());
    const QString next = *studies->selectedNodeKey();
    EXPECT_NE(next, u"AS2014"_s);
    EXPECT_EQ(studies->shownNodeKey(), next);
    EXPECT_EQ(studies->listTitle(), studies->nodeText(next));
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(studies->shownNodeKey(), u"AS2014"_s);
    ASSERT_GT(list->topLevelItemCount(), 0);
    EXPECT_EQ(paneShows(), list->topLevelItem(0)->text(0));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(BrowserPanesTest, AStoredChartIsScaledToItsPane)
{
    ASSERT_NO_FATAL_FAILURE(chooseTheChartOfAVariable());
    ASSERT_EQ(area->tag(), u"Graph"_s);
    // Wherever the pane's splitter stands.
    for (const double by : {0.0, -3000.0, 2000.0}) {
        double x = studies->paneWidth(1) + by;
        if (by != 0)
            studies->SizeControls(x, 4);
        EXPECT_TRUE(scaledToItsPane(area)) << "splitter moved by " << by;
    }
    save(main, u"panes-chart-scaled"_s + suffix());
}

TEST_P(BrowserPanesTest, TheKeysComeBackToTheTreeAfterTheDescriptionEditor)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"EXPL2"_s))));
    auto* topics = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(topics && topics->ltreetype() == 2);
    QTreeWidget* tree = browser::test::treeOf(topics);
    const QString node = topics->nodesInFillOrder().at(1).key; // the root's first entry
    ASSERT_NO_FATAL_FAILURE(clickNode(topics, node));
    ASSERT_EQ(QApplication::focusWidget(), tree);

    // Ctrl+N: the name in the input box, then a description typed into the
    // editor and OK clicked.
    boxes.queueInput(u"Neues Thema"_s);
    bool described = false;
    QTimer::singleShot(0, [&] {
        QWidget* editor = QApplication::activeModalWidget();
        ASSERT_TRUE(editor);
        auto* text = editor->findChild<QPlainTextEdit*>(u"txtText"_s);
        ASSERT_TRUE(text);
        QTest::keyClicks(text, u"Ein neues Thema"_s);
        ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_OK"_s)));
        described = true;
    });
    QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(described);
    QCoreApplication::processEvents();
    ASSERT_TRUE(topics->selectedNodeKey());
    const QString added = *topics->selectedNodeKey();
    EXPECT_EQ(topics->nodeText(added), u"Neues Thema"_s);
    EXPECT_EQ(QApplication::activeWindow(), main);
    EXPECT_EQ(main->activeChild(), topics);
    ASSERT_EQ(QApplication::focusWidget(), tree);

    // F2 at once renames the new entry: it asks for the new name (cancelled).
    const qsizetype asked = boxes.inputBoxes().size();
    boxes.queueInput(std::nullopt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(boxes.inputBoxes().size(), asked + 1);
    EXPECT_TRUE(topics->hasNode(added));
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, BrowserPanesTest, ::testing::Values(0, 1));
