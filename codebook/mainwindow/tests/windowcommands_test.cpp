// The main window's window commands on the sample codebook, in German and in
// English, as a user reaches for them: Ctrl+W hides the active child window,
// the pane buttons follow the browser window that becomes active however it
// does, and Exit ends the program also where the window never was active.
#include "sampleframe.h"

#include "browserwindows.h"
#include "openwindows.h"
#include "qtmessages.h"
#include "smalldialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

using namespace vty;
using namespace vty::mainwindow::test;

namespace {

QMdiSubWindow* frameOf(QWidget* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}

// The key as a user presses it: to the control that has the focus.
void press(QKeyCombination key)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no control has the focus";
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
}

// The pressed look of the toolbar buttons "V" and "VV".
std::pair<bool, bool> paneButtons(mainwindow::frmMain* main)
{
    return {main->button(u"V"_s)->isChecked(), main->button(u"VV"_s)->isChecked()};
}

std::pair<bool, bool> paneButtonsFor(const browser::frmExplorer* w)
{
    return {w->lVarWindow() == 1, w->lVarWindow() == 2};
}

} // namespace

class WindowCommandsTest : public SampleFrameTest {
protected:
    void TearDown() override
    {
        services::closeStatusWindow();
        SampleFrameTest::TearDown();
    }
    void clickToolButton(const QString& key)
    {
        ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(key)))) << key.toStdString();
        QCoreApplication::processEvents();
    }
    // Opens the top menu with a click on its title and clicks its entry
    // whose text ends with `text`.
    void chooseFromMenu(const QString& menuName, const QString& text, bool activationBack = true)
    {
        QMenuBar* bar = main->menuBar();
        QMenu* menu = main->topMenu(menuName);
        ASSERT_TRUE(menu);
        ASSERT_TRUE(vty::test::userClick(bar, bar->actionGeometry(menu->menuAction()).center())) << menuName.toStdString();
        ASSERT_EQ(QApplication::activePopupWidget(), menu) << menuName.toStdString();
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator() && action->text().endsWith(text))
                entry = action;
        ASSERT_TRUE(entry) << text.toStdString();
        ASSERT_TRUE(vty::test::userClick(menu, menu->actionGeometry(entry).center())) << text.toStdString();
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu->isVisible());
        // The window system gives the activation back when the menu closes;
        // the offscreen platform leaves that to the test.
        if (activationBack) {
            QApplication::setActiveWindow(main);
            QCoreApplication::processEvents();
        }
    }
};

TEST_P(WindowCommandsTest, CtrlWHidesTheActiveChildWindow)
{
    test::QtMessages qt; // an ambiguous shortcut is a warning
    ASSERT_NO_FATAL_FAILURE(activate(main));
    auto* studies = browser::browserWindowsOfType(1).front();
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"EXPL2"_s));
    auto* topics = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(topics && topics->ltreetype() == 2);
    ASSERT_NO_FATAL_FAILURE(clickNode(topics, topics->nodesInFillOrder().at(1).key));

    // The window is hidden, as the View menu's Close hides it, and stays
    // loaded: the other windows still find it.
    ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_W));
    EXPECT_TRUE(frameOf(topics)->isHidden());
    EXPECT_TRUE(windows::OpenWindows::instance().forms().contains(topics));
    EXPECT_TRUE(qt.containing(u"Ambiguous"_s).isEmpty()) << qt.containing(u"Ambiguous"_s).join(u'\n').toStdString();

    // The study browser: a click into it, and Ctrl+W hides it too.
    frameOf(studies)->showNormal();
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    ASSERT_EQ(main->activeChild(), studies);
    ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_W));
    EXPECT_TRUE(frameOf(studies)->isHidden());
    EXPECT_EQ(main->activeChild(), nullptr);

    // The View menu opened with no window leaves its Close off; a window
    // opened after it is hidden by Ctrl+W all the same.
    ASSERT_NO_FATAL_FAILURE(openAndCloseMenu(main, u"mnuView"_s));
    EXPECT_FALSE(main->item(u"mnuFileClose"_s)->isEnabled());
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"EXPL1"_s));
    auto* second = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(second && second != studies);
    ASSERT_NO_FATAL_FAILURE(clickNode(second, u"AS2014"_s));
    ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_W));
    EXPECT_TRUE(frameOf(second)->isHidden());
    EXPECT_TRUE(qt.containing(u"Ambiguous"_s).isEmpty()) << qt.containing(u"Ambiguous"_s).join(u'\n').toStdString();
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

// Ctrl+W on the analysis window, as the View menu's Close, leaves the next
// child window active with the keys, so Ctrl+A opens an analysis window at
// once; after the last child window the frame takes the keys.
TEST_P(WindowCommandsTest, AfterCtrlWTheNextChildWindowIsActiveAndTakesTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"EXPL2"_s));
    auto* topics = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(topics && topics->ltreetype() == 2);
    ASSERT_NO_FATAL_FAILURE(clickNode(topics, topics->nodesInFillOrder().at(1).key));
    const auto analysisWindows = [this] {
        int count = 0;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            count += sub->isVisible() && sub->widget()->objectName() == u"frmAuswertung"_s;
        return count;
    };

    ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_A));
    QWidget* analysis = main->activeChild();
    ASSERT_TRUE(analysis && analysis->objectName() == u"frmAuswertung"_s);
    ASSERT_EQ(analysisWindows(), 1);
    ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_W));
    EXPECT_TRUE(frameOf(analysis)->isHidden());
    EXPECT_EQ(main->activeChild(), topics);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && frameOf(topics)->isAncestorOf(focus))
        << "the keys go to " << (focus ? vty::test::controlName(focus).toStdString() : "no control");

    ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(analysisWindows(), 1) << "Ctrl+A opened no analysis window";
    EXPECT_NE(main->activeChild(), topics);

    // Closed one by one to the last: the keys go to a control the user sees.
    while (main->activeChild())
        ASSERT_NO_FATAL_FAILURE(press(Qt::CTRL | Qt::Key_W));
    focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus->isVisible() && focus->window() == main)
        << "the keys go to " << (focus ? vty::test::controlName(focus).toStdString() : "no control");
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(WindowCommandsTest, ThePaneButtonsFollowTheBrowserWindowThatBecomesActive)
{
    ASSERT_NO_FATAL_FAILURE(activate(main));
    // Three browser windows side by side: two panes in the first, one in
    // the third, none in the second.
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"EXPL2"_s));
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"EXPL2"_s));
    const QList<browser::frmExplorer*> windows{browser::browserWindowsOfType(1).front(),
                                               browser::browserWindowsOfType(2).at(0),
                                               browser::browserWindowsOfType(2).at(1)};
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(u"mnuWindow"_s, main->item(u"mnuWindowTileHorizontal"_s)->text()));
    for (browser::frmExplorer* w : windows)
        ASSERT_LT(frameOf(w)->width(), main->mdiArea()->viewport()->width() / 2);
    ASSERT_NO_FATAL_FAILURE(clickNode(windows[0], windows[0]->nodesInFillOrder().at(1).key));
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"VV"_s));
    ASSERT_NO_FATAL_FAILURE(clickNode(windows[2], windows[2]->nodesInFillOrder().at(1).key));
    ASSERT_NO_FATAL_FAILURE(clickToolButton(u"V"_s));
    ASSERT_EQ(windows[0]->lVarWindow(), 2);
    ASSERT_EQ(windows[1]->lVarWindow(), 0);
    ASSERT_EQ(windows[2]->lVarWindow(), 1);

    // A click into a window.
    for (const int i : {1, 0, 2, 1}) {
        ASSERT_NO_FATAL_FAILURE(clickNode(windows[i], windows[i]->nodesInFillOrder().at(1).key));
        ASSERT_EQ(main->activeChild(), windows[i]);
        EXPECT_EQ(paneButtons(main), paneButtonsFor(windows[i])) << "a click into window " << i;
    }
    // The Window menu's entry of a window.
    for (const int i : {0, 1, 2}) {
        ASSERT_NO_FATAL_FAILURE(chooseFromMenu(u"mnuWindow"_s, windows[i]->windowTitle()));
        ASSERT_EQ(main->activeChild(), windows[i]);
        EXPECT_EQ(paneButtons(main), paneButtonsFor(windows[i])) << "the Window menu's entry of window " << i;
    }
    // Ctrl+Tab, the next window.
    for (int step = 0; step < 3; ++step) {
        QWidget* before = main->activeChild();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyPress(focus, Qt::Key_Control);
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(focus, Qt::Key_Control);
        QCoreApplication::processEvents();
        auto* now = dynamic_cast<browser::frmExplorer*>(main->activeChild());
        ASSERT_TRUE(now && now != before) << "Ctrl+Tab " << step;
        EXPECT_EQ(paneButtons(main), paneButtonsFor(now)) << "Ctrl+Tab " << step;
    }
    // The frame activated again: its active window's buttons, not those of
    // another window inside it.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(u"mnuWindow"_s, windows[1]->windowTitle()));
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(activate(main));
    EXPECT_EQ(paneButtons(main), paneButtonsFor(windows[1]));
    save(main, u"pane-buttons"_s + suffix());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

// The wait window of the start closes when the main window is first
// activated. Where that never happens (no window manager hands out the
// activation), Exit still ends the program: no window is left open.
TEST_P(WindowCommandsTest, ExitEndsTheProgramAlsoWhereTheWindowWasNeverActive)
{
    // The window system's news of the window being shown comes first.
    QCoreApplication::processEvents();
    services::showStatusWindow();
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    ASSERT_FALSE(main->isActiveWindow());
    ASSERT_TRUE(services::statusWindow() && services::statusWindow()->isVisible());
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(u"mnFile"_s, main->item(u"mnuFileExit"_s)->text(), false));
    EXPECT_FALSE(main->isVisible());
    QCoreApplication::processEvents();
    QStringList open;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            open << vty::test::controlName(w);
    EXPECT_TRUE(open.isEmpty()) << "the program would run on with " << open.join(u", "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, WindowCommandsTest, ::testing::Values(0, 1));
