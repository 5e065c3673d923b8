// The Window menu's tiling on the sample codebook, in German and in English,
// with one analysis window and with two: tiled side by side or one above
// the other, each analysis window keeps the room its controls need, and the
// browser's tree a few rows and its entries' names in sight. Where the
// window area has that room, every tiled window lies whole inside it, frame
// buttons and all, with the analysis windows' "Codebook Creation Mode"
// switch and comparison lists in sight; where it has not, the area scrolls
// to the windows beyond its edge.
#include "childwindows.h"
#include "sampleframe.h"
#include "hangguard.h"

#include "dboptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

using namespace vty;
using namespace Qt::Literals::StringLiterals;
using namespace vty::mainwindow::test;

namespace {

using TiledWindowsTest = SampleFrameTest;

// Clicks the Window menu's entry as a user does.
void tileFromTheMenu(mainwindow::frmMain* main, const QString& entry)
{
    QMenuBar* bar = main->menuBar();
    QMenu* windows = main->topMenu(u"mnuWindow"_s);
    ASSERT_TRUE(windows && vty::test::userClick(bar, bar->actionGeometry(windows->menuAction()).center()));
    ASSERT_TRUE(vty::test::eventually([windows] { return windows->isVisible(); }));
    ASSERT_TRUE(vty::test::userClick(windows, windows->actionGeometry(main->item(entry)).center())) << entry.toStdString();
    QCoreApplication::processEvents();
}

QString rectText(const QRect& r)
{
    return u"(%1, %2, %3 × %4)"_s.arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The room a tree gives the name of its entry, right of the entry's icon.
int roomForName(const QTreeWidget& tree, QTreeWidgetItem* item)
{
    const QRect row = tree.visualItemRect(item);
    const QStyle* style = tree.style();
    const int icon = item->icon(0).isNull() ? 0
        : tree.iconSize().isValid()         ? tree.iconSize().width()
                                            : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree);
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1);
    return std::min(row.right(), tree.viewport()->width()) - row.left() - icon - margins;
}

// The browser windows whose tree shows fewer than three rows of studies, or
// not the whole name of its first entry.
QStringList treesTooSmall(const QMdiArea& area)
{
    QStringList small;
    for (const QMdiSubWindow* sub : area.subWindowList()) {
        if (!sub->isVisible() || sub->widget()->objectName() != u"frmExplorer"_s)
            continue;
        const auto* tree = sub->widget()->findChild<QTreeWidget*>();
        if (!tree || tree->topLevelItemCount() == 0) {
            small << u"%1 has no tree"_s.arg(sub->windowTitle());
            continue;
        }
        const int row = tree->visualItemRect(tree->topLevelItem(0)).height();
        if (tree->viewport()->height() < 3 * row)
            small << u"%1: a tree %2 pixels high for rows of %3"_s.arg(sub->windowTitle())
                         .arg(tree->viewport()->height()).arg(row);
        QTreeWidgetItem* first = tree->topLevelItem(0);
        const int name = tree->fontMetrics().horizontalAdvance(first->text(0));
        if (roomForName(*tree, first) < name)
            small << u"%1: a tree %2 pixels wide, %3 for the name \"%4\" of %5"_s.arg(sub->windowTitle())
                         .arg(tree->viewport()->width()).arg(roomForName(*tree, first)).arg(first->text(0)).arg(name);
    }
    return small;
}

// What of the tiled windows lies beyond the window area's edges: each
// window's frame, and the analysis window's controls that must show (a
// check box as far as its caption reaches).
QStringList cutOff(const QMdiArea& area, const QWidget& analysis)
{
    QStringList cut;
    const QRect inside = area.viewport()->rect();
    for (const QMdiSubWindow* sub : area.subWindowList())
        if (sub->isVisible() && !inside.contains(sub->geometry()))
            cut << u"window %1 %2 beyond %3"_s.arg(sub->windowTitle(), rectText(sub->geometry()), rectText(inside));
    for (const char* name : {"chkCodebookCreation", "lst_TrendVars", "lst_SavedTrends"}) {
        const auto* control = analysis.findChild<QWidget*>(QString::fromLatin1(name));
        if (!control || !control->isVisibleTo(&analysis)) {
            cut << u"%1 not shown"_s.arg(QString::fromLatin1(name));
            continue;
        }
        QSize shown = control->size();
        if (qobject_cast<const QAbstractButton*>(control))
            shown.setWidth(control->sizeHint().width());
        const QRect inForm(control->mapTo(&analysis, QPoint(0, 0)), shown);
        const QRect inArea(control->mapTo(area.viewport(), QPoint(0, 0)), shown);
        if (!analysis.rect().contains(inForm) || !inside.contains(inArea))
            cut << u"%1 %2 beyond the window %3 or the area %4"_s.arg(QString::fromLatin1(name), rectText(inArea),
                                                                     rectText(analysis.rect()), rectText(inside));
    }
    return cut;
}

} // namespace

TEST_P(TiledWindowsTest, TiledWindowsKeepTheRoomTheirControlsNeed)
{
    services::databaseOptions().CodebookCreationMode = true;
    ASSERT_NO_FATAL_FAILURE(activate(main));
    QList<QWidget*> analyses;
    // One analysis window, then two.
    for (int count = 1; count <= 2; ++count) {
        ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"A"_s))));
        QWidget* analysis = main->activeChild();
        ASSERT_TRUE(analysis && analysis->objectName() == u"frmAuswertung"_s && !analyses.contains(analysis));
        analyses.append(analysis);
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), count + 1) << "the studies and the analysis windows";
        // The comparison shows its lists.
        auto* comparison = analysis->findChild<QRadioButton*>(u"Option5"_s);
        ASSERT_TRUE(comparison);
        vty::test::clickWhereShown(comparison);
        ASSERT_TRUE(comparison->isChecked());

        // The main window as the program sizes it on a screen of 1600 × 1000
        // and on one of 1400 × 900, a smaller one, and one smaller than the
        // windows' needs.
        const QSize mainSizes[] = {{1440, 900}, {1260, 810}, {900, 600}, {700, 450}};
        for (const QSize& size : mainSizes) {
            main->resize(size);
            QCoreApplication::processEvents();
            for (const QString& entry : {u"mnuWindowTileHorizontal"_s, u"mnuWindowTileVertical"_s}) {
                const std::string at = QString(u"%1 analysis windows, %2 × %3, %4"_s)
                                           .arg(count).arg(size.width()).arg(size.height()).arg(entry).toStdString();
                ASSERT_NO_FATAL_FAILURE(tileFromTheMenu(main, entry));
                const bool sideBySide = entry == u"mnuWindowTileHorizontal"_s;
                QMdiArea& area = *main->mdiArea();
                // The browser's tree keeps a few rows and its names in sight.
                const QStringList small = treesTooSmall(area);
                EXPECT_TRUE(small.isEmpty()) << at << ": " << small.join(u"; "_s).toStdString();
                int needs = 0;
                for (const QMdiSubWindow* sub : area.subWindowList()) {
                    const QSize least = mainwindow::ChildWindows::leastTiledSize(*sub);
                    needs += sideBySide ? least.width() : least.height();
                }
                const int room = sideBySide ? area.viewport()->width() : area.viewport()->height();
                for (QWidget* shownAnalysis : analyses) {
                    auto* frame = qobject_cast<QMdiSubWindow*>(shownAnalysis->parentWidget());
                    ASSERT_TRUE(frame);
                    // An analysis window never gets less than its controls need.
                    EXPECT_GE(sideBySide ? frame->width() : frame->height(),
                              sideBySide ? frame->minimumSizeHint().width() : frame->minimumSizeHint().height()) << at;
                    EXPECT_EQ(shownAnalysis->size(), shownAnalysis->size().expandedTo(shownAnalysis->minimumSize())) << at;
                    if (needs <= room) {
                        // There is room: every window lies whole in the area.
                        const QStringList cut = cutOff(area, *shownAnalysis);
                        EXPECT_TRUE(cut.isEmpty()) << at << ": " << cut.join(u"; "_s).toStdString();
                        continue;
                    }
                    // There is not: the area scrolls to the windows beyond its edge.
                    QScrollBar* bar = sideBySide ? area.horizontalScrollBar() : area.verticalScrollBar();
                    ASSERT_TRUE(bar->isVisible()) << at;
                    bar->setValue(bar->maximum());
                    QCoreApplication::processEvents();
                    const QRect inside = area.viewport()->rect();
                    const QRect shown = frame->geometry();
                    EXPECT_TRUE(sideBySide ? shown.right() <= inside.right() : shown.bottom() <= inside.bottom())
                        << at << ": the analysis window " << rectText(shown).toStdString() << ", the area "
                        << rectText(inside).toStdString();
                    bar->setValue(bar->minimum());
                }
                save(main, u"tiled-%1-%2x%3-%4%5"_s.arg(count).arg(size.width()).arg(size.height())
                               .arg(sideBySide ? u"side"_s : u"stacked"_s, suffix()));
            }
        }
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, TiledWindowsTest, ::testing::Values(0, 1));
