// The main window's search, description, questionnaire and data-set
// commands on the sample codebook, in German and in English: the search
// window finds and opens a variable beside itself, quick search walks the
// tree, a description window opens, and the study lists open with the
// browser's study preselected; the Edit menu's keys act for the window of
// the moment; a hit among maximised windows; two panes through tiling and
// maximising. With VTY_SEARCH_SCREENSHOTS set to a folder, the windows are
// saved there as pictures.
#include "sampleframe.h"

#include "attachmentarea.h"
#include "browserlayout.h"
#include "browserwindows.h"
#include "descriptionwindows.h"
#include "frmdocument.h"
#include "frmfind.h"
#include "frmstudylist.h"
#include "hitlistmodel.h"
#include "variablepanebox.h"
#include "variablepanes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QHelpEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

using namespace vty;
using namespace Qt::Literals::StringLiterals;

using namespace vty::mainwindow::test;

using SearchCommandsTest = SampleFrameTest;

// Calls the handlers directly instead of clicking, so it needs no active window. It follows one
// hit from the search to the browser window that shows it.
TEST_P(SearchCommandsTest, SearchOpensAVariableBesideTheSearchWindow)
{
    main->mnuErweiterteSuche_Click();
    search::frmFind* find = search::frmFind::loaded();
    ASSERT_TRUE(find);
    // The search window sits in a frame of the MDI area. The tiling further down moves and sizes
    // that frame, not the form inside it.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(find->parentWidget()));
    find->txtFind()->setText(u"zufrieden"_s);
    find->cmd_Find_Click();
    ASSERT_GT(find->hits().rowCount(), 3);
    EXPECT_TRUE(find->summary().contains(GetParam() == 0 ? u"in Variablen"_s : u"in Variables"_s))
        << find->summary().toStdString();
    // Hits can be of several kinds, and a key that begins with V marks a variable. The loop ends
    // at the first one: if rows 0 and 1 have other keys and row 2 begins with V, variableHit
    // becomes 2 and row 3 isn't looked at.
    int variableHit = -1;
    for (int row = 0; row < find->hits().rowCount() && variableHit < 0; ++row)
        if (find->hits().hit(row).key.startsWith(u'V'))
            variableHit = row;
    ASSERT_GE(variableHit, 0);
    save(main, u"search"_s + suffix());

    // The double-click handler takes no row, so the hit has to be selected before it is called.
    find->selectHit(variableHit);
    find->lvListView_DblClick();
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u); // the sample opens its study browser at start; it is reused
    browser::frmExplorer* w = studies.front();
    EXPECT_EQ(w->lVarWindow(), 1);
    EXPECT_TRUE(vty::browser::test::listOf(w)->currentItem() && vty::browser::test::listOf(w)->currentItem()->isSelected());
    // Tiled side by side: the same height, one beside the other.
    auto* findFrame = qobject_cast<QMdiSubWindow*>(find->parentWidget());
    auto* browserFrame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(findFrame && browserFrame);
    EXPECT_EQ(findFrame->height(), browserFrame->height());
    EXPECT_NE(findFrame->x(), browserFrame->x());
    save(main, u"hit"_s + suffix());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

// The steps build on each other: quick search selects study S2016 in the tree, and the description
// and the data-set list then start from that selection.
TEST_P(SearchCommandsTest, QuickSearchDescriptionAndTheStudyLists)
{
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u);
    browser::frmExplorer* w = studies.front();
    // Quick search acts for the active window, so the browser window and its tree are put in front
    // before the command runs.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    vty::browser::test::treeOf(w)->setFocus();
    // The answer has to be queued first, because trigger() returns after the input box has been
    // asked and answered.
    boxes.queueInput(u"2016"_s);
    main->item(u"mnuSuchen"_s)->trigger();
    ASSERT_EQ(boxes.inputBoxes().size(), 1);
    EXPECT_EQ(boxes.inputBoxes()[0].title, GetParam() == 0 ? u"Suchen in Studien"_s : u"Find in Studies"_s);
    ASSERT_TRUE(w->selectedNodeKey());
    // The node's key is the study's number with an A before it: S2016 has the node AS2016. The
    // same number comes back in the description, the list entry and the file name below.
    EXPECT_EQ(*w->selectedNodeKey(), u"AS2016"_s);
    // Runs what opening the Edit menu runs, which brings its entries up to date. After a first
    // quick search, find-next has to be on.
    main->mnuEdit_Click();
    EXPECT_TRUE(main->item(u"mnuWeitersuchen"_s)->isEnabled());

    main->mnuViewDescriptions_Click(1);
    const auto documents = search::openDescriptionWindows();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->txtStudyNo(), u"S2016"_s); // opened on the selected study
    EXPECT_FALSE(documents[0]->txtText()->toPlainText().isEmpty());
    save(main, u"description"_s + suffix());

    // The data-set window with the browser's study preselected; OK opens it.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    vty::browser::test::treeOf(w)->setFocus();
    QString selected;
    // The data-set window is modal and holds up the call that opens it. The timer is set
    // beforehand and fires in the window's own event loop, where the lambda inspects it and
    // presses OK so that the call can return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        auto* list = modal->findChild<QListWidget*>(u"lstList"_s);
        ASSERT_TRUE(list && list->currentItem());
        selected = list->currentItem()->text();
        save(modal, u"dataset"_s + suffix());
        auto* studyList = dynamic_cast<search::frmStudyList*>(modal);
        ASSERT_TRUE(studyList);
        studyList->cmd_OK_Click();
    });
    main->toolbarButtonClick(u"SPSS"_s);
    EXPECT_TRUE(selected.startsWith(u"S2016: "_s)) << selected.toStdString();
    // The recording opener notes the path and starts no program. SetUp wrote S2016.sav into the
    // data-set folder, so there is a file to find.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].endsWith(u"/S2016.sav"_s));

    // The questionnaire window lists the parts; its file is missing here.
    QStringList rows;
    // The same way into a modal window as above, but this one is closed without a choice, so
    // nothing is opened from it.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        auto* list = modal->findChild<QListWidget*>(u"lstList"_s);
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        save(modal, u"questionnaire"_s + suffix());
        modal->close();
    });
    main->mnuFragebogenansicht_Click();
    EXPECT_GT(rows.size(), 4);
    EXPECT_TRUE(rows.join(u'\n').contains(u" - "_s)); // dataset parts
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(SearchCommandsTest, TheSearchSummaryShowsWhole)
{
    // Typed keys need an active window. The wrapper is needed because a fatal failure in a helper
    // leaves just the helper, and the test would go on.
    ASSERT_NO_FATAL_FAILURE(activate(main));
    main->mnuErweiterteSuche_Click();
    search::frmFind* find = search::frmFind::loaded();
    ASSERT_TRUE(find);
    ASSERT_TRUE(test::userClick(find->txtFind()));
    QTest::keyClicks(find->txtFind(), u"zufrieden"_s);
    QTest::keyClick(find->txtFind(), Qt::Key_Return);
    auto* bar = find->findChild<QStatusBar*>(u"sbStatusbar"_s);
    ASSERT_TRUE(bar);
    auto* summary = bar->findChild<QLabel*>();
    ASSERT_TRUE(summary);
    // The label was found by type alone, so this makes sure that it is the one with the summary
    // before its size is judged.
    ASSERT_EQ(summary->text(), find->summary());
    // Lets pending layout work finish; the sizes measured below could otherwise be those from
    // before the search.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsWholeText(summary)) << find->summary().toStdString();
    // The list of hits ends above the status bar.
    EXPECT_LE(find->lvListView()->geometry().bottom(), bar->geometry().top());
    save(main, u"search-summary"_s + suffix());
}

TEST_P(SearchCommandsTest, TheDatabaseDescriptionShowsItsTitleWhole)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    main->mnuViewDescriptions_Click(0);
    const auto documents = search::openDescriptionWindows();
    ASSERT_EQ(documents.size(), 1u);
    auto* chooser = documents[0]->findChild<QComboBox*>(u"cmbAuswahl"_s);
    ASSERT_TRUE(chooser && chooser->isVisible());
    QCoreApplication::processEvents();
    const QLineEdit* title = chooser->lineEdit();
    ASSERT_FALSE(title->text().isEmpty());
    // The box shows the title from its first letter; where the box is
    // narrower than the title, the tip over it shows the title whole.
    EXPECT_EQ(title->cursorPosition(), 0);
    const QPoint at = test::visibleCentre(chooser);
    // Sends the event that a resting mouse would cause, so the test doesn't wait for the hover
    // delay. The tip is read after the window has handled it.
    QHelpEvent rest(QEvent::ToolTip, at, chooser->mapToGlobal(at));
    QApplication::sendEvent(chooser, &rest);
    // The title counts as too wide from 4 pixels below the inner width. With 200 pixels inside, a
    // title of 197 expects itself as the tip, and one of 196 expects the plain name of the box.
    if (title->fontMetrics().horizontalAdvance(title->text()) > title->contentsRect().width() - 4)
        EXPECT_EQ(chooser->toolTip(), title->text());
    else
        EXPECT_EQ(chooser->toolTip(), GetParam() == 0 ? u"Auswahl"_s : u"Choice"_s);
    save(main, u"database-description"_s + suffix());
}

// Runs each test of the suite once in German (0) and once in English (1). GoogleTest applies this
// to the whole suite, so the tests defined further down are included.
INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, SearchCommandsTest, ::testing::Values(0, 1));


// A disabled action doesn't answer its shortcut either. The test opens the Edit menu where an
// entry is off, then moves to where it should work and presses the key without opening the menu
// again.
TEST_P(SearchCommandsTest, QuickSearchAndFindNextKeysAfterTheEditMenuWasOpenedElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    browser::frmExplorer* studies = browser::browserWindowsOfType(1).front();
    QTreeWidget* tree = browser::test::treeOf(studies);
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));

    // The menu opened before any quick search: find-next is off in it.
    ASSERT_NO_FATAL_FAILURE(openAndCloseMenu(main, u"mnuEdit"_s));
    EXPECT_FALSE(main->item(u"mnuWeitersuchen"_s)->isEnabled());
    // The menu had the keyboard, so a second click brings the focus back to the tree and fixes the
    // node from which the search starts.
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    boxes.queueInput(u"sozialsurvey 20"_s);
    QTest::keyClick(tree, Qt::Key_U, Qt::ControlModifier);
    ASSERT_EQ(boxes.inputBoxes().size(), 1);
    EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>(u"AS2016"_s));
    // Goes to the widget that has the focus, as a real key press would. From AS2014 the search
    // lands on AS2016, and find-next goes on to AS2018.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>(u"AS2018"_s));

    // The menu opened over the analysis window, where quick search is off;
    // then a click into the browser window, and Ctrl+U asks for the text.
    main->mnuAuswertungsansicht_Click();
    QWidget* analysis = main->activeChild();
    ASSERT_TRUE(analysis && analysis->objectName() == u"frmAuswertung"_s);
    ASSERT_NO_FATAL_FAILURE(openAndCloseMenu(main, u"mnuEdit"_s));
    EXPECT_FALSE(main->item(u"mnuSuchen"_s)->isEnabled());
    // The click that follows needs the tree node to be visible on screen. Side by side, the
    // analysis window doesn't cover it.
    main->mnuWindowTileHorizontal_Click();
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    EXPECT_EQ(main->activeChild(), studies);
    boxes.queueInput(u"sozialsurvey 20"_s);
    QTest::keyClick(tree, Qt::Key_U, Qt::ControlModifier);
    // A second box shows that Ctrl+U got through, although the entry was off when the menu was
    // last opened.
    ASSERT_EQ(boxes.inputBoxes().size(), 2);
    EXPECT_EQ(boxes.inputBoxes()[1].title, GetParam() == 0 ? u"Suchen in Studien"_s : u"Find in Studies"_s);
    EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>(u"AS2016"_s));
    save(main, u"quicksearch-keys"_s + suffix());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(SearchCommandsTest, DeleteInThePartPickerRightAfterTheStart)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    browser::frmExplorer* studies = browser::browserWindowsOfType(1).front();
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    main->mnuAuswertungsansicht_Click();
    QWidget* analysis = main->activeChild();
    ASSERT_TRUE(analysis && analysis->objectName() == u"frmAuswertung"_s);
    QRadioButton* partsKind = nullptr;
    // The option buttons share one object name and differ in their ctrlIndex property. Index 1
    // makes the part picker usable here; index 0 is what Delete falls back to below.
    for (QRadioButton* option : analysis->findChildren<QRadioButton*>(u"optFilter"_s))
        if (option->property("ctrlIndex").toInt() == 1)
            partsKind = option;
    ASSERT_TRUE(partsKind);
    ASSERT_TRUE(test::userClick(partsKind));
    auto* parts = analysis->findChild<QComboBox*>(u"dbcParts"_s);
    ASSERT_TRUE(parts && parts->count() > 0);
    ASSERT_TRUE(test::userClick(parts));
    QAbstractItemView* choices = parts->view();
    ASSERT_TRUE(choices->isVisible());
    // Chooses with the keyboard in the open list. The popup closes on Return and the focus returns
    // to the picker, which Delete needs further down.
    QTest::keyClick(choices, Qt::Key_Down);
    QTest::keyClick(choices, Qt::Key_Return);
    ASSERT_FALSE(choices->isVisible());
    ASSERT_GE(parts->currentIndex(), 0);
    auto* filter = analysis->findChild<QLineEdit*>(u"txtFilter"_s);
    ASSERT_FALSE(filter->text().isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), parts);

    // Delete has to undo the whole choice: no current part, an empty filter text, and option 0
    // checked with the others off.
    QTest::keyClick(parts, Qt::Key_Delete);
    EXPECT_EQ(parts->currentIndex(), -1);
    EXPECT_TRUE(filter->text().isEmpty());
    for (QRadioButton* option : analysis->findChildren<QRadioButton*>(u"optFilter"_s))
        EXPECT_EQ(option->isChecked(), option->property("ctrlIndex").toInt() == 0);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

// Sets up three windows, with the study browser maximised first. The hit concerns the search
// window and the study browser, so the topics window is the one that has to make way.
TEST_P(SearchCommandsTest, AHitAmongMaximisedWindowsMinimisesTheOthersAndTilesTwo)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    browser::frmExplorer* studies = browser::browserWindowsOfType(1).front();
    auto* studiesFrame = qobject_cast<QMdiSubWindow*>(studies->parentWidget());
    studiesFrame->showMaximized();
    main->mnuViewExplorers_Click(2);
    QWidget* topics = main->activeChild();
    ASSERT_TRUE(topics && topics != studies);
    auto* topicsFrame = qobject_cast<QMdiSubWindow*>(topics->parentWidget());
    EXPECT_TRUE(topicsFrame->isMaximized()); // the frame shows it maximised too
    main->mnuErweiterteSuche_Click();
    search::frmFind* find = search::frmFind::loaded();
    ASSERT_TRUE(find);
    auto* findFrame = qobject_cast<QMdiSubWindow*>(find->parentWidget());
    ASSERT_TRUE(test::userClick(find->txtFind()));
    QTest::keyClicks(find->txtFind(), u"zufrieden"_s);
    QTest::keyClick(find->txtFind(), Qt::Key_Return);
    int variableHit = -1;
    for (int row = 0; row < find->hits().rowCount() && variableHit < 0; ++row)
        if (find->hits().hit(row).key.startsWith(u'V'))
            variableHit = row;
    ASSERT_GE(variableHit, 0);
    QTreeView* hits = find->lvListView();
    const QModelIndex row = hits->model()->index(variableHit, 0);
    // The double-click goes to a point on the screen, so the row has to be scrolled into view
    // before its rectangle is taken.
    hits->scrollTo(row);
    ASSERT_TRUE(test::userDoubleClick(hits->viewport(), hits->visualRect(row).center()));

    EXPECT_TRUE(topicsFrame->isMinimized());
    EXPECT_FALSE(studiesFrame->isMinimized() || studiesFrame->isMaximized());
    EXPECT_FALSE(findFrame->isMinimized() || findFrame->isMaximized());
    // Side by side above the minimised window, together as wide as the frame.
    const QRect area = main->mdiArea()->viewport()->rect();
    EXPECT_EQ(topicsFrame->geometry().bottom(), area.bottom());
    EXPECT_EQ(topicsFrame->x(), 0);
    // The minimised window keeps its strip at the bottom, and the two tiles share the height above
    // it.
    const int height = area.height() - topicsFrame->height();
    EXPECT_EQ(studiesFrame->geometry(), QRect(0, 0, area.width() / 2, height));
    // The second tile takes what the division leaves, so an odd width leaves no gap: of 1385
    // pixels the first gets 692, and the second starts at 692 and gets 693.
    EXPECT_EQ(findFrame->geometry(), QRect(area.width() / 2, 0, area.width() - area.width() / 2, height));
    EXPECT_TRUE(test::reachable(topicsFrame));
    // The browser with the variable is in front after the double-click, not the search window in
    // which it happened.
    EXPECT_EQ(main->activeChild(), studies);
    EXPECT_EQ(studies->lVarWindow(), 1);
    save(main, u"hit-among-maximised"_s + suffix());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

// Two panes from the toolbar in a browser window of the size it opens at:
// the show-card areas make room, so that both question texts can be read;
// back to one pane, its area has its width again.
TEST_P(SearchCommandsTest, TwoPanesFromTheToolbarCanBeReadInAWindowOfItsOpeningSize)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    browser::frmExplorer* studies = browser::browserWindowsOfType(1).front();
    auto* frame = qobject_cast<QMdiSubWindow*>(studies->parentWidget());
    ASSERT_FALSE(frame->isMaximized());
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    // Clicks the button on the toolbar itself, then lets the layout settle, so that widths can be
    // read straight after a press.
    const auto press = [&](const QString& key) {
        QAction* button = main->button(key);
        ASSERT_TRUE(button) << key.toStdString();
        ASSERT_TRUE(test::userClick(main->toolBar()->widgetForAction(button))) << key.toStdString();
        QCoreApplication::processEvents();
    };
    // Divided by 15, the constant can be compared with widget widths in pixels. The cast drops any
    // fraction.
    const int readable = static_cast<int>(browser::kReadablePaneWidth / 15);
    ASSERT_NO_FATAL_FAILURE(press(u"V"_s));
    ASSERT_EQ(studies->lVarWindow(), 1);
    // The width with one pane, taken before the second pane needs room. The last check compares
    // with it.
    const int oneCard = studies->variablePanes().area(1)->width();

    ASSERT_NO_FATAL_FAILURE(press(u"VV"_s));
    ASSERT_EQ(studies->lVarWindow(), 2);
    save(main, u"two-panes-opening-size"_s + suffix());
    for (int pane : {1, 2}) {
        const QWidget* box = studies->variablePanes().box(pane);
        const QWidget* area = studies->variablePanes().area(pane);
        EXPECT_GE(box->width(), readable) << "pane " << pane << " of a window " << studies->width() << " px wide";
        EXPECT_TRUE(test::reachable(box)) << pane;
        // The area's right edge, in the browser window's coordinates, may not lie beyond the
        // window. Otherwise a pane could be wide enough and still be cut off.
        EXPECT_LE(area->mapTo(studies, QPoint(area->width(), 0)).x(), studies->width()) << pane;
    }

    ASSERT_NO_FATAL_FAILURE(press(u"V"_s));
    ASSERT_EQ(studies->lVarWindow(), 1);
    EXPECT_EQ(studies->variablePanes().area(1)->width(), oneCard);
}

TEST_P(SearchCommandsTest, TwoPanesKeepTheirProportionsThroughTilingMaximisingAndRestoring)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    browser::frmExplorer* studies = browser::browserWindowsOfType(1).front();
    auto* frame = qobject_cast<QMdiSubWindow*>(studies->parentWidget());
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    frame->showMaximized();
    // Two panes from the toolbar, as wide as the window gives them.
    QAction* twoPanes = main->button(u"VV"_s);
    ASSERT_TRUE(twoPanes);
    ASSERT_TRUE(test::userClick(main->toolBar()->widgetForAction(twoPanes)));
    ASSERT_EQ(studies->lVarWindow(), 2);
    // Gives four widths in the order box 1, area 1, box 2, area 2, so entries 0 and 2 are the
    // question texts. Pending events run first, because a resize may still be under way.
    const auto widths = [&] {
        QCoreApplication::processEvents();
        QList<int> w;
        for (int pane : {1, 2})
            w << studies->variablePanes().box(pane)->width() << studies->variablePanes().area(pane)->width();
        return w;
    };
    const QList<int> maximised = widths();
    const int readable = static_cast<int>(browser::kReadablePaneWidth / 15);
    ASSERT_GE(maximised[0], readable);
    ASSERT_GE(maximised[2], readable);

    // Window > side by side, with the other windows a search opens.
    main->mnuViewExplorers_Click(2);
    // With topics and search open as well, more than two windows share the width, so the browser
    // gets less than half of it. The panes have to stay readable even then.
    main->mnuErweiterteSuche_Click();
    QMenuBar* bar = main->menuBar();
    QMenu* windowMenu = main->topMenu(u"mnuWindow"_s);
    ASSERT_TRUE(test::userClick(bar, bar->actionGeometry(windowMenu->menuAction()).center()));
    QAction* sideBySide = main->item(u"mnuWindowTileHorizontal"_s);
    ASSERT_TRUE(test::userClick(windowMenu, windowMenu->actionGeometry(sideBySide).center()));
    ASSERT_LT(frame->width(), main->mdiArea()->width() / 2);
    const QList<int> tiled = widths();
    EXPECT_GE(tiled[0], readable) << tiled[0];
    EXPECT_GE(tiled[2], readable) << tiled[2];
    save(main, u"panes-tiled"_s + suffix());

    frame->showMaximized();
    // Compares all four widths exactly. A layout that worked from its last sizes instead of its
    // proportions could drift a little with each change.
    EXPECT_EQ(widths(), maximised);
    save(main, u"panes-maximised-again"_s + suffix());
    // Leaving the maximised state brings back the tiled frame, and with it the widths measured
    // there.
    frame->showNormal();
    EXPECT_EQ(widths(), tiled);
}
