// Browser windows on a small codebook: opening, instance numbers and counts
// across open and close, the tree and the list, sorting by the headers,
// failed fills, refreshes of sibling windows and description windows.
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "../../tree/tests/codebookfixture.h"
#include "browserenvironment.h"
#include "browserwindows.h"
#include "frmexplorer.h"
#include "windowbook.h"
#include "browsericons.h"
#include "explorercontrols.h"
#include "explorertreewindows.h"
#include "dragstate.h"
#include "hangguard.h"

#include <QMouseEvent>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace vty::browser;
using namespace vty::browser::test;
using vty::tree::SimpleBrowserEnvironment;
using vty::services::ViewRow;

namespace {

// Tests read env.reports to see what failed and set env.opts before opening a window, since a
// window keeps the language and columns it was opened with.
class BrowserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The codebook is made under the name of the running test, so two tests of this fixture
        // never ask for the same one.
        env.db = vty::tree::fixture::makeCodebook(QString::fromStdString(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The position in this list, counted from 1, is the tree type that OpenBrowserWindow
        // takes: 1 opens Studien, 2 Themen, 3 Fehlt. The node keys of a tree begin with the
        // matching letter, so AS1 belongs to type 1, B2 to type 2 and C0 to type 3.
        env.views.append({"Studien", "Study", "1", "Studies", "Studienbeschreibungen", "Study Descriptions"});
        env.views.append({"Themen", "Topic", "2", "Topics", "Themenbeschreibungen", "Topic Descriptions"});
        // This view names a tree table the codebook does not hold;
        // MissingTreeTableShowsTheRootAlone depends on that.
        env.views.append({"Fehlt", "Missing", "2", "Missing", "", ""});
        // Adds the column WE as the third one of the list. Column numbers in the tests count it
        // unless a test switches it off.
        env.opts.showVarGroupInfo = true;
        env.opts.varGroupInfoName = "Gruppe";
        vty::tree::setBrowserEnvironment(&env);
    }
    void TearDown() override
    {
        // Windows go before the environment, because unloading one can still report through it. A
        // test may therefore leave its windows open.
        for (frmExplorer* w : openBrowserWindows())
            delete w;
        // env is a member of the fixture, so its pointer must be withdrawn before the fixture is
        // destroyed.
        vty::tree::setBrowserEnvironment(nullptr);
    }

    // Reads the rows in the order shown, so one comparison covers both which rows are there and
    // how they are sorted.
    static QStringList column(QTreeWidget* list, int c)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(c);
        return texts;
    }

    SimpleBrowserEnvironment env;
};

} // namespace

TEST_F(BrowserWindowTest, InstanceNumbersAndCountsAcrossOpenAndClose)
{
    // The count is kept outside the fixture, so the test compares with the value it finds and not
    // with zero.
    const int before = vty::tree::browserWindowCount().count(2);
    frmExplorer* first = OpenBrowserWindow(2);
    frmExplorer* second = OpenBrowserWindow(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Tag(), "1");
    EXPECT_EQ(second->Tag(), "2");
    EXPECT_EQ(first->windowTitle(), "Themen 1");
    EXPECT_EQ(first->treeTitle(), "Alle Themen (Originalsprache)");
    EXPECT_EQ(vty::tree::browserWindowCount().count(2), before + 2);
    first->close();
    delete first;
    // The count follows the open windows: two more than before, then one more, then two more again
    // once the third is open.
    EXPECT_EQ(vty::tree::browserWindowCount().count(2), before + 1);
    frmExplorer* third = OpenBrowserWindow(2);
    // The number goes on from the last one given. It is neither the count of open windows, which
    // is two here, nor the freed number 1.
    EXPECT_EQ(third->Tag(), "3");
    EXPECT_EQ(vty::tree::browserWindowCount().count(2), before + 2);
    EXPECT_EQ(OpenBrowserWindow(1)->Tag(), "1"); // numbered per tree type

    EXPECT_EQ(OpenBrowserWindow(7), nullptr);   // no such view: reported, nothing opened
    // A failed opening must leave the count alone, or later counts of that type would be off by
    // one.
    EXPECT_EQ(vty::tree::browserWindowCount().count(7), 0);
    EXPECT_EQ(env.reports.back().tag, "[Module1.OpenBrowserWindow]");
}

TEST_F(BrowserWindowTest, UnloadOfAWindowWithoutTreeTypeReportsAndCountsNothing)
{
    // Made directly and not by OpenBrowserWindow, so the window never receives a tree type and its
    // unload has nothing to count down.
    auto* window = new frmExplorer();
    window->close();
    delete window;
    ASSERT_FALSE(env.reports.empty());
    EXPECT_EQ(env.reports.back().tag, "[frmExplorer.Form_Unload]");
}

TEST_F(BrowserWindowTest, TreeIsFilledWithOrphansReportedOnce)
{
    frmExplorer* w = OpenBrowserWindow(2);
    // The root B0 and the topics B1, B2, B3, B4 and B6. B5 has no item because its parent is not
    // in the tree.
    EXPECT_EQ(w->nodesInFillOrder().size(), 6u);
    QTreeWidgetItem* root = nodeOf(w, "B0");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->text(0), "Themen");
    EXPECT_EQ(nodeOf(w, "B3")->parent(), nodeOf(w, "B1"));
    EXPECT_FALSE(nodeOf(w, "B1")->isExpanded());
    EXPECT_EQ(nodeOf(w, "B5"), nullptr);
    // The exact size also shows that the rest of the fill went through without a report.
    ASSERT_EQ(env.reports.size(), 1u);
    EXPECT_EQ(env.reports[0].tag, "[Module1.Update_TreeView]");
    EXPECT_TRUE(env.reports[0].description.contains("'77'"));

    frmExplorer* studies = OpenBrowserWindow(1);
    EXPECT_TRUE(studies->bIsStudy());
    ASSERT_TRUE(nodeOf(studies, "AS9"));
    EXPECT_EQ(nodeOf(studies, "AS9")->parent(), nodeOf(studies, "AG001"));
}

TEST_F(BrowserWindowTest, ListShowsTheNodesVariablesWithTheirColumns)
{
    frmExplorer* w = OpenBrowserWindow(2);
    EXPECT_EQ(w->columnKeys(), QStringList({"VN", "SN", "WE", "SY", "VL", "EL"}));
    // The second argument is the force flag. The key B2 without its tree letter gives the sel_id
    // "2".
    w->Update_Listview("B2", false);
    EXPECT_EQ(w->sel_id(), "2");
    EXPECT_EQ(w->shownNodeKey(), "B2");
    EXPECT_EQ(w->listTitle(), "Einkommen");
    QTreeWidget* list = listOf(w);
    // The six lists run in the same row order, so equal positions belong together: the first row
    // is v2, S1, Kern, 2014, Einkommen, Income.
    EXPECT_EQ(column(list, 0), QStringList({"v2", "beruf"}));
    EXPECT_EQ(column(list, 1), QStringList({"S1", "S2"}));
    EXPECT_EQ(column(list, 2), QStringList({"Kern", "Kern"}));
    EXPECT_EQ(column(list, 3), QStringList({"2014", "2016"}));
    EXPECT_EQ(column(list, 4), QStringList({"Einkommen", "Beruf"}));
    EXPECT_EQ(column(list, 5), QStringList({"Income", "Occupation"}));
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());

    // The same node again without force changes nothing.
    list->clear();
    // List and title are altered by hand first, so a fill that did run would show: it would bring
    // back two rows and the title Einkommen.
    titleLabel(w, 1)->setText("unverändert");
    w->Update_Listview("B2", false);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(w->listTitle(), "unverändert");
    w->Update_Listview("B2", true);
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(BrowserWindowTest, EnglishWindowPutsTheEnglishLabelFirst)
{
    // Both options must be set before the window opens, as it settles its language and columns
    // then.
    env.opts.englishLanguage = true;
    env.opts.showVarGroupInfo = false;
    frmExplorer* w = OpenBrowserWindow(1);
    EXPECT_TRUE(w->bELTree() && w->bEL() && w->bELVV());
    // Without WE the later columns move up by one, and EL stands before VL. The English label is
    // therefore column 3 below.
    EXPECT_EQ(w->columnKeys(), QStringList({"VN", "SN", "SY", "EL", "VL"}));
    EXPECT_EQ(w->treeTitle(), "Alle Studien (Englisch)");
    EXPECT_EQ(nodeOf(w, "AS1")->text(0), "Wave 1");
    w->Update_Listview("AS1", false);
    EXPECT_EQ(column(listOf(w), 3), QStringList({"Age", "Income"}));
}

TEST_F(BrowserWindowTest, HeaderClicksSortAndTheThirdRestoresDatabaseOrder)
{
    frmExplorer* w = OpenBrowserWindow(1);
    w->selectNode("AS2");
    w->Update_Listview("AS2", false);
    QTreeWidget* list = listOf(w);
    EXPECT_EQ(column(list, 0), QStringList({"v1", "beruf"}));
    QHeaderView* header = list->header();
    // Emitting the signal stands in for a click on the header, so no window has to be shown.
    emit header->sectionClicked(0);
    EXPECT_EQ(column(list, 0), QStringList({"beruf", "v1"}));
    emit header->sectionClicked(0);
    EXPECT_EQ(column(list, 0), QStringList({"v1", "beruf"}));
    // Descending order and database order give the same texts for this node, v1 before beruf. Only
    // the sorted flag tells the second click from the third.
    EXPECT_TRUE(w->sortState().sorted);
    emit header->sectionClicked(0);
    EXPECT_FALSE(w->sortState().sorted);
    EXPECT_EQ(column(list, 0), QStringList({"v1", "beruf"})); // database order again
    // A sorted list stays sorted for the next node.
    emit header->sectionClicked(4);
    // Column 4 is VL here, as WE is shown. The click before this fill started a new ascending
    // sort, because the third click had ended the old one.
    w->Update_Listview("AS1", false);
    EXPECT_EQ(column(list, 4), QStringList({"Alter", "Einkommen"}));
    // Alter before Einkommen could also be plain database order. That this click turns the rows
    // round proves the sort was still in force after the fill.
    emit header->sectionClicked(4);
    EXPECT_EQ(column(list, 4), QStringList({"Einkommen", "Alter"}));
}

// A fill that fails changes nothing the window shows: the tree chooses the
// node whose rows the list holds again, under its title, so the list never
// holds one node's rows under another's title; the failure is reported.
TEST_F(BrowserWindowTest, AFailedFillLeavesTheTreeTheTitleAndTheListAsTheyWereAndReports)
{
    frmExplorer* w = OpenBrowserWindow(2);
    w->selectNode("B2");
    w->Update_Listview("B2", false);
    ASSERT_EQ(listOf(w)->topLevelItemCount(), 2);
    // Opening the window has already reported the orphan topic. Clearing here lets the size check
    // below count the failed fill alone.
    env.reports.clear();
    env.db->execute("DROP TABLE trel_VariableTopic");
    // The table was dropped by SQL, so the list of table definitions is brought up to date before
    // the next fill.
    env.db->tableDefs().refresh();
    // The selection moves to B3 before the fill is tried. The failing fill therefore has to move
    // it back to B2, and leaving it untouched would not be enough.
    w->selectNode("B3"); // as a click chooses it
    w->Update_Listview("B3", false);
    EXPECT_EQ(column(listOf(w), 0), QStringList({"v2", "beruf"}));
    EXPECT_EQ(w->listTitle(), "Einkommen");
    EXPECT_EQ(w->shownNodeKey(), "B2");
    EXPECT_EQ(w->sel_id(), "2");
    EXPECT_EQ(w->selectedNodeKey(), std::optional<QString>("B2"));
    ASSERT_EQ(env.reports.size(), 1u);
    EXPECT_EQ(env.reports[0].tag, "[Module1.Update_Listview]");
}

TEST_F(BrowserWindowTest, MissingTreeTableShowsTheRootAlone)
{
    frmExplorer* w = OpenBrowserWindow(3);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->nodesInFillOrder().size(), 1u);
    // The root does not come from the tree table, so the window opens with it even when that table
    // cannot be read.
    EXPECT_TRUE(nodeOf(w, "C0"));
    ASSERT_FALSE(env.reports.empty());
    EXPECT_EQ(env.reports[0].number, vty::dao::err::InputTableNotFound);
    env.reports.clear();
    w->Update_Listview("C0", false);
    EXPECT_EQ(listOf(w)->topLevelItemCount(), 0);
    // Filling the list for the root fails too, with one report and an empty list.
    EXPECT_EQ(env.reports.size(), 1u);
}

TEST_F(BrowserWindowTest, RefreshUpdatesEverySiblingWindowByKey)
{
    // Window a has a node selected and its rows listed, b has only a selection, and other belongs
    // to a different tree type and must stay as it is.
    frmExplorer* a = OpenBrowserWindow(2);
    frmExplorer* b = OpenBrowserWindow(2);
    frmExplorer* other = OpenBrowserWindow(1);
    a->selectNode("B3");
    a->Update_Listview("B3", false);
    b->selectNode("B4");
    // The new topic goes below topic 1 with order 0, and the second insert gives topic 3 the
    // variable v1. The refresh thus has something to show in both tree and list.
    env.db->execute("INSERT INTO tkey_Topic VALUES(10,1,0,'Neu',NULL,NULL,NULL)");
    env.db->execute("INSERT INTO trel_VariableTopic VALUES(3,'S1','v1',NULL,NULL)");
    const size_t studyNodes = other->nodesInFillOrder().size();
    refreshBrowserWindows({{2}, true, true});
    for (frmExplorer* w : {a, b}) {
        ASSERT_TRUE(nodeOf(w, "B10"));
        EXPECT_EQ(nodeOf(w, "B10")->parent(), nodeOf(w, "B1"));
        // The fill order goes down into a node before its next sibling: B0 is at 0, B1 at 1, and
        // B1's first child at 2.
        EXPECT_EQ(w->nodesInFillOrder()[2].key, "B10"); // order 0 comes first among B1's children
    }
    EXPECT_EQ(a->selectedNodeKey(), std::optional<QString>("B3"));
    EXPECT_EQ(b->selectedNodeKey(), std::optional<QString>("B4"));
    EXPECT_EQ(column(listOf(a), 0), QStringList({"v1", "beruf"}));
    EXPECT_EQ(other->nodesInFillOrder().size(), studyNodes);

    // A shown node that disappeared leaves an empty list, not someone else's rows.
    env.db->execute("DELETE FROM tkey_Topic WHERE id = 3");
    refreshBrowserWindows({{2}, true, true});
    // Rows, shown key and list node must be emptied together, otherwise the window would still
    // claim to show the deleted topic.
    EXPECT_EQ(listOf(a)->topLevelItemCount(), 0);
    EXPECT_TRUE(a->shownNodeKey().isEmpty());
    EXPECT_FALSE(a->listNodeKey());
}

TEST_F(BrowserWindowTest, DoubleClickOpensPaneOneAndTheLayoutPlacesIt)
{
    frmExplorer* w = OpenBrowserWindow(1);
    w->resize(900, 600);
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // below need this.
    w->show();
    w->Update_Listview("AS1", false);
    // No pane count is negative, so -1 would show that the signal never came.
    int shownPanes = -1;
    QObject::connect(w, &frmExplorer::activated, [&](int panes) { shownPanes = panes; });
    w->lvListView_DblClick();
    EXPECT_EQ(w->lVarWindow(), 1);
    EXPECT_EQ(shownPanes, 1);
    const BrowserLayout& l = w->layoutState();
    EXPECT_EQ(l.panes[0].pane.left, 0);
    EXPECT_GT(l.panes[0].pane.height, 0);
    // The pane starts 40 layout units below the bottom edge of the tree.
    EXPECT_EQ(l.tree.top + l.tree.height + 40, l.panes[0].pane.top);
    EXPECT_TRUE(w->findChild<QWidget*>("picVariable")->isVisible());
    EXPECT_FALSE(w->findChild<QWidget*>("picVariable2")->isVisible());
    EXPECT_EQ(frmExplorer::paneButtons(2), std::make_pair(0, 1));
    // A pane number out of range gives the pair -1, -1 and not an index that could be used.
    EXPECT_EQ(frmExplorer::paneButtons(7), std::make_pair(-1, -1));
}

TEST_F(BrowserWindowTest, SingleNodesAreAddedAndRemovedByKey)
{
    frmExplorer* w = OpenBrowserWindow(2);
    // Number and parent are passed without the tree letter: 20 below 4 becomes B20 below B4. As
    // the text is empty, the node shows its number.
    EXPECT_TRUE(w->Update_TreeViewAddnode("20", "4", "", ""));
    ASSERT_TRUE(nodeOf(w, "B20"));
    EXPECT_EQ(nodeOf(w, "B20")->text(0), "20");
    EXPECT_EQ(nodeOf(w, "B20")->parent(), nodeOf(w, "B4"));
    // A single node is put at the end of the fill order, wherever its parent stands.
    EXPECT_EQ(w->nodesInFillOrder().back().key, "B20");
    EXPECT_FALSE(w->Update_TreeViewAddnode("20", "4", "again", ""));  // key taken
    EXPECT_FALSE(w->Update_TreeViewAddnode("21", "99", "lost", "")); // no parent
    EXPECT_TRUE(w->removeNode("B4"));
    EXPECT_EQ(nodeOf(w, "B4"), nullptr);
    EXPECT_EQ(nodeOf(w, "B20"), nullptr);
    EXPECT_EQ(nodeOf(w, "B6"), nullptr);
    // Seven nodes with B20; removing B4 takes its children B20 and B6 along, which leaves B0, B1,
    // B2 and B3.
    EXPECT_EQ(w->nodesInFillOrder().size(), 4u);
}

TEST_F(BrowserWindowTest, AnyButtonSelectsTheNodeUnderThePointerAndMarksItForDragging)
{
    frmExplorer* w = OpenBrowserWindow(2);
    w->resize(900, 600);
    w->show();
    QTreeWidget* tree = treeOf(w);
    // B4 has a rectangle to press on because its parents are open after the fill; the window has
    // to be shown for its size to count.
    const QPoint onNode = tree->visualItemRect(nodeOf(w, "B4")).center();
    QMouseEvent right(QEvent::MouseButtonPress, onNode, tree->viewport()->mapToGlobal(onNode), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &right);
    EXPECT_EQ(w->selectedNodeKey(), std::optional<QString>("B4"));
    EXPECT_EQ(vty::windows::dragState().dragNode, "B4");
    EXPECT_EQ(vty::windows::dragState().window.data(), w);

    // A point just above the lower edge of the viewport, below the last entry. A press there must
    // clear the node marked by the press before, or a drag would carry the old one.
    const QPoint empty(5, tree->viewport()->height() - 3);
    QMouseEvent left(QEvent::MouseButtonPress, empty, tree->viewport()->mapToGlobal(empty), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &left);
    EXPECT_TRUE(vty::windows::dragState().dragNode.isEmpty());

    w->clearCollapseOrExpand();
    // B1 is closed after a fill, so opening it is a real change and sets the flag just cleared.
    nodeOf(w, "B1")->setExpanded(true);
    EXPECT_TRUE(w->collapseOrExpand());
}

// The tip a user sees where the pointer rests on the view's cell.
QString tipOver(QTreeWidget* view, QTreeWidgetItem* item, int column)
{
    QToolTip::hideText();
    // The rectangle is taken from the model index, so the same helper serves any column of the
    // list as well as the tree.
    const QPoint at = view->visualRect(view->indexFromItem(item, column)).center();
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rest);
    // Without a tip the result is a null string, which the tests compare with QString().
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(BrowserWindowTest, ACutTextShowsWholeInItsTip)
{
    frmExplorer* w = OpenBrowserWindow(2);
    w->resize(900, 600);
    w->show();
    w->selectNode("B2");
    w->Update_Listview("B2", false);
    QTreeWidget* list = listOf(w);
    QTreeWidgetItem* row = list->topLevelItem(0);
    ASSERT_TRUE(row);
    // A column narrower than its text: the tip shows it whole; a cell that
    // shows its text whole has none.
    list->setColumnWidth(4, 20);
    // The cell without a tip is checked first, so a tip left from the cut cell cannot be mistaken
    // for its own.
    EXPECT_EQ(tipOver(list, row, 1), QString());
    EXPECT_EQ(tipOver(list, row, 4), row->text(4));

    // Tiled narrow: the tree's entries and the title above the tree are cut.
    w->resize(420, 600);
    // Lets the new window size reach the layout before widths are measured.
    QApplication::processEvents();
    QTreeWidget* tree = treeOf(w);
    tree->expandAll();
    w->setNodeText("B3", "Beruf, Arbeitszeit und Einkommen der Befragten und ihrer Partner");
    // Which entry is cut depends on font and width, so the test takes the first whose text is
    // longer than its rectangle less 20 pixels. The long text given to B3 is there to provide one.
    QTreeWidgetItem* cut = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !cut; ++it)
        if (tree->fontMetrics().horizontalAdvance((*it)->text(0)) > tree->visualItemRect(*it).width() - 20)
            cut = *it;
    ASSERT_TRUE(cut) << tree->width() << " " << tree->columnWidth(0);
    EXPECT_EQ(tipOver(tree, cut, 0), cut->text(0));
    QLabel* title = titleLabel(w, 0);
    // Checked first, because the test is about a title that does not fit its label.
    ASSERT_GT(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_EQ(title->toolTip(), "Alle Themen (Originalsprache)");
    QToolTip::hideText();
}

// The tip a user sees where the pointer rests on a column's title (the tip
// of the title before it gone first).
QString titleTipOver(QTreeWidget* view, int column)
{
    QToolTip::hideText();
    // A tip can stay visible for a moment after hideText, and the next check would then read the
    // old title's text.
    EXPECT_TRUE(vty::test::eventually([] { return !QToolTip::isVisible(); }));
    QHeaderView* header = view->header();
    // The viewport position allows for scrolling and moved columns; half the section's width and
    // half the height give its middle.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QHelpEvent rest(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(BrowserWindowTest, ACutColumnTitleShowsWholeInItsTip)
{
    frmExplorer* w = OpenBrowserWindow(2);
    w->resize(900, 600);
    w->show();
    w->Update_Listview("B2", false);
    QTreeWidget* list = listOf(w);
    ASSERT_GT(list->columnCount(), 2);
    // Hidden columns and columns without a title have nothing to point at, so they are left out.
    QList<int> titled;
    for (int column = 0; column < list->columnCount(); ++column)
        if (!list->headerItem()->text(column).isEmpty() && !list->header()->isSectionHidden(column))
            titled << column;
    ASSERT_GT(titled.size(), 2);
    // Room for the whole title: no tip.
    for (const int column : titled) {
        const QString title = list->headerItem()->text(column);
        // The title's own width plus 60 pixels, so that what the header draws beside the text
        // cannot cut it.
        list->setColumnWidth(column, list->header()->fontMetrics().horizontalAdvance(title) + 60);
        EXPECT_EQ(titleTipOver(list, column), QString()) << title.toStdString();
    }
    // A column narrower than its title: the tip shows it whole.
    for (const int column : titled) {
        list->setColumnWidth(column, 20);
        EXPECT_EQ(titleTipOver(list, column), list->headerItem()->text(column)) << column;
    }
    QToolTip::hideText();
}

// Needs neither codebook nor environment, so it runs without the fixture. Images are numbered from
// 1, and the numbers on either side of the range, 0 and 43, give a null image.
TEST(BrowserIcons, TheTreesImageListHoldsFortyTwoImages)
{
    for (int i = 1; i <= 42; ++i)
        EXPECT_FALSE(treeImage(i).isNull()) << i;
    EXPECT_TRUE(treeImage(0).isNull());
    EXPECT_TRUE(treeImage(43).isNull());
    EXPECT_FALSE(browserWindowIcon(9).isNull());
}

TEST_F(BrowserWindowTest, AutomaticWidthOfTheNameColumn)
{
    env.opts.automaticVariableColumnWidth = true;
    frmExplorer* w = OpenBrowserWindow(1);
    w->Update_Listview("AS2", false); // longest name "beruf": 150 × 5 + 400 twips
    // 1150 twips at 15 to the pixel are 76 in whole numbers, and one more makes 77 pixels.
    EXPECT_EQ(listOf(w)->columnWidth(0), (150 * 5 + 400) / 15 + 1);
}

TEST_F(BrowserWindowTest, TreeEditsReachEveryWindowOfTheTreeTypeByKey)
{
    // Opened before the language option changes, so this window stays German while the next one of
    // the same tree type is English.
    frmExplorer* german = OpenBrowserWindow(2);
    env.opts.englishLanguage = true;
    frmExplorer* english = OpenBrowserWindow(2);
    frmExplorer* studies = OpenBrowserWindow(1);
    // It is given no windows; each call reaches the open ones by tree type, and by language where
    // a text is set.
    ExplorerTreeWindows windows;

    vty::tree::PlacedNode node;
    node.treeType = 2;
    node.parentKey = "B1";
    node.key = "B30";
    node.text = "Neu";
    node.description = "Text";
    node.textInOneLanguage = true;
    windows.placeNode(node);
    ASSERT_TRUE(nodeOf(german, "B30") && nodeOf(english, "B30"));
    EXPECT_EQ(nodeOf(german, "B30")->text(0), "Neu");
    // The node is still added to the English window, so the tree has the same shape in both. Its
    // text stays empty, whereas Update_TreeViewAddnode would put the number there.
    EXPECT_EQ(nodeOf(english, "B30")->text(0), "");   // named in the other language only
    EXPECT_EQ(german->nodesInFillOrder().back().image, 27); // described in German
    EXPECT_EQ(english->nodesInFillOrder().back().image, 8);
    EXPECT_EQ(nodeOf(german, "B30")->parent(), nodeOf(german, "B1"));
    EXPECT_EQ(nodeOf(studies, "B30"), nullptr);

    // The flag true chooses the English windows, so the German text stays Neu.
    windows.setNodeText(2, true, "B30", "New");
    EXPECT_EQ(nodeOf(english, "B30")->text(0), "New");
    EXPECT_EQ(nodeOf(german, "B30")->text(0), "Neu");

    // Removing B1 takes everything below it, both the placed B30 and the topic B2 from the
    // database.
    windows.removeNode(2, "B1");
    EXPECT_EQ(nodeOf(german, "B30"), nullptr);
    EXPECT_EQ(nodeOf(english, "B2"), nullptr);

    windows.refillTrees(2);
    EXPECT_TRUE(nodeOf(german, "B2")); // back from the database
    // B30 was placed in the windows and never written to the table, so a refill cannot bring it
    // back.
    EXPECT_EQ(nodeOf(german, "B30"), nullptr);
}
