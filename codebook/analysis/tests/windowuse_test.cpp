// The analysis window as a user works in it, by mouse and keys: choices
// that cannot apply are not offered, a message leaves the keys with the
// control it was about, the set-missing button marks the row of the current
// cell, the comparison's headers read whole, a crosstab's hidden columns stay
// hidden.
#include "windowfixture.h"

#include "dao.h"
#include "hangguard.h"
#include "mddatabase.h"
#include "options.h"
#include "qstringprint.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "studydatabase.h"
#include "testenv.h"
#include "userclick.h"

#include <QApplication>
#include <QHelpEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A small codebook of one study whose database has no dataset parts at all.
const samplegen::SampleFiles& samplewithoutParts()
{
    static const samplegen::SampleFiles files = [] {
        samplegen::SampleOptions options;
        options.studies = 1;
        options.variables = 3;
        options.cases = 60;
        options.outDir = vty::test::scratchDir(S("nopartssample"));
        return samplegen::generateSample(options);
    }();
    return files;
}

// Clicks the page tab `index` of the window's tab bar where it shows.
void clickTab(QTabBar* tabs, int index)
{
    ASSERT_TRUE(tabs);
    const QPoint global = tabs->mapToGlobal(tabs->tabRect(index).center());
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_EQ(hit, tabs) << "the tab is covered";
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

class WindowUseTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    // The two-study sample with the table options.
    void openTwoStudies()
    {
        ASSERT_TRUE(analysis::windowtests::openSampleCodebook(analysis::windowtests::windowSample(S("usesample"))));
        showOnScreen();
    }
    // A comparison of polint in both studies, each added by a click on Add.
    void compareBothStudiesOfPolint()
    {
        window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
        for (const char* study : {"S2014", "S2016"}) {
            window->setStudy(S(study));
            window->setVariable(S("polint"));
            test::clickWhereShown(control<QPushButton>(S("cmd_AddTrend")));
        }
    }
    // A fresh window that lies wholly on the (offscreen) screen, where a
    // click can reach every control.
    void showOnScreen(qint16 language = 0)
    {
        showWindowIn(language, kSize);
        window->move(0, 0);
        QCoreApplication::processEvents();
    }
    static constexpr QSize kSize{790, 580};
    QTabBar* tabs() const { return control<QTabBar>(S("SSTab")); }
    // Clicks the page tab `index` as the user does.
    void clickPage(int index) const
    {
        ASSERT_TRUE(test::userClick(tabs(), tabs()->tabRect(index).center())) << "the tab is covered";
        QCoreApplication::processEvents();
    }
    QStringList gridTexts() const
    {
        QStringList texts;
        for (int r = 0; r < window->gridRows(); ++r)
            for (int c = 0; c < window->gridCols(); ++c)
                texts << window->gridText(r, c);
        return texts;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ui::MessageBoxRequest& box : boxes.boxes())
            texts << box.text;
        return texts;
    }
};

} // namespace

TEST_F(WindowUseTest, ACodebookWithoutDatasetPartsOffersNoneToChoose)
{
    ASSERT_TRUE(analysis::windowtests::openSampleCodebook(samplewithoutParts()));
    services::StudyDatabase().CurrentDatabase()->execute(S("DROP TABLE IF EXISTS tkey_Parts"));
    showWindow({790, 580});
    window->move(0, 0);
    auto* parts = control<QRadioButton>(S("optFilter"), 1);
    ASSERT_TRUE(parts);
    EXPECT_FALSE(parts->isEnabled()) << "before a study is chosen";

    window->setStudy(S("S2014"));
    window->setVariable(*window->firstVariable());
    EXPECT_FALSE(parts->isEnabled()) << "a study of a codebook without parts";
    test::clickWhereShown(parts);
    EXPECT_FALSE(parts->isChecked());
    EXPECT_TRUE(control<QRadioButton>(S("optFilter"), 0)->isChecked());
}

TEST_F(WindowUseTest, ComparisonHeadersReadWholeAndItsTwoDeleteButtonsDiffer)
{
    openTwoStudies();
    services::OptionsRecord& o = services::options();
    o.HeaderStudy = o.HeaderVar = o.HeaderYear = o.HeaderGroup = true;
    o.AutomaticVariableColumnWidth = true;
    compareBothStudiesOfPolint();
    ASSERT_EQ(window->comparisonItems().size(), 2u);
    save(S("comparison-list-de.png"));
    clickTab(tabs(), 1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->comparison);
    save(S("comparison-table-de.png"));

    auto* grid = control<QTableWidget>(S("mfgGrid"));
    ASSERT_TRUE(grid);
    for (int c = 3; c < window->gridCols(); ++c) {
        const QString header = window->gridText(0, c);
        EXPECT_TRUE(header.startsWith(c == 3 ? S("S2014, polint, 2014") : S("S2016, polint, 2016"))) << qPrintable(header);
        EXPECT_FALSE(header.endsWith(QLatin1Char(',')) || header.endsWith(S(", "))) << qPrintable(header);
        const QTableWidgetItem* item = grid->item(0, c);
        ASSERT_TRUE(item);
        const int needed = QFontMetrics(item->font()).horizontalAdvance(header);
        EXPECT_GE(grid->columnWidth(c), needed) << qPrintable(header) << " is cut";
    }

    // The button that empties the list and the one that deletes a saved
    // comparison say different things, in both languages.
    for (qint16 language : {0, 1}) {
        showOnScreen(language);
        const QString clear = control<QPushButton>(S("cmd_ClearTrend"))->text();
        const QString deleteSaved = control<QPushButton>(S("cmd_DelSavedTrend"))->text();
        EXPECT_NE(clear, deleteSaved) << "language " << language;
    }
}

namespace {

// The tip a user sees where the pointer rests on the grid's cell (the tip
// of a cell before it gone first).
QString tipOver(QTableWidget* grid, int row, int column)
{
    QToolTip::hideText();
    EXPECT_TRUE(vty::test::eventually([] { return !QToolTip::isVisible(); }));
    const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
    QHelpEvent rest(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// A comparison's columns at their fixed width show their long titles cut
// ("S2016,…"): the tip over a cut title shows it whole, so that the columns
// can be told apart; a cell that shows its text whole has no tip.
TEST_F(WindowUseTest, AComparisonsCutColumnTitlesReadWholeInTheirTips)
{
    openTwoStudies();
    services::OptionsRecord& o = services::options();
    o.HeaderStudy = o.HeaderVar = o.HeaderYear = o.HeaderGroup = true;
    o.AutomaticVariableColumnWidth = false;
    compareBothStudiesOfPolint();
    clickTab(tabs(), 1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->comparison);
    auto* grid = control<QTableWidget>(S("mfgGrid"));
    ASSERT_TRUE(grid);
    int cut = 0;
    for (int c = 3; c < window->gridCols(); ++c) {
        const QTableWidgetItem* item = grid->item(0, c);
        ASSERT_TRUE(item);
        const QString title = item->text();
        if (grid->columnWidth(c) >= QFontMetrics(item->font()).horizontalAdvance(title))
            continue;
        ++cut;
        EXPECT_EQ(tipOver(grid, 0, c), title);
    }
    EXPECT_EQ(cut, 2) << "both titles are cut";
    EXPECT_EQ(tipOver(grid, 1, 3), QString());
}

namespace {

// Clicks the grid's cell where it shows, as a user picks a cell.
void clickCell(QTableWidget* grid, int row, int column)
{
    ASSERT_TRUE(grid);
    QTableWidgetItem* item = grid->item(row, column);
    ASSERT_TRUE(item) << row << "," << column;
    grid->scrollToItem(item);
    const QPoint global = grid->viewport()->mapToGlobal(grid->visualItemRect(item).center());
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_EQ(hit, grid->viewport()) << "cell " << row << "," << column << " is covered";
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

} // namespace

// The set-missing button toggles the mark of the current cell's value row,
// whichever cell of the row the user clicked, and again back.
TEST_F(WindowUseTest, TheSetMissingButtonMarksTheRowOfTheClickedCell)
{
    using Kind = windows::AnalysisWindow::Kind;
    struct Case {
        Kind kind;
        int row, column; // the cell clicked
    };
    const Case cases[] = {
        {Kind::Frequency, 1, 1}, // the label of the first value
        {Kind::Frequency, 2, 4}, // a number of the second
        {Kind::Frequency, 1, 0}, // the fixed cell: the whole row
        {Kind::Crosstab, 3, 3},  // a count of the first row value
        {Kind::Crosstab, 4, 1},  // the fixed cell: the whole row
    };
    openTwoStudies();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", cell " << c.row << "," << c.column);
        clickTab(tabs(), 0);
        window->setAnalysisKind(c.kind);
        window->setStudy(S("S2014"));
        window->setVariable(S("polint"));
        if (c.kind == Kind::Crosstab)
            window->setVariable2(S("gebiet"));
        clickTab(tabs(), 1);
        ASSERT_TRUE(window->lastResult());
        ASSERT_GT(window->gridRows(), c.row + 3);
        const QString before = window->gridText(c.row, 2);
        const QString marked = before == S("X") ? S(" ") : S("X");

        clickCell(control<QTableWidget>(S("mfgGrid")), c.row, c.column);
        test::clickWhereShown(control<QToolButton>(S("cmdSetMissing")));
        EXPECT_EQ(window->gridText(c.row, 2), marked);
        test::clickWhereShown(control<QToolButton>(S("cmdSetMissing")));
        EXPECT_EQ(window->gridText(c.row, 2), before == S("X") ? S("X") : S(" "));
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
}

// The comparison list takes every entry it is given: one identical to an
// entry it holds (study, variable, weight, filter and dataset part) is added
// again without a word, as a second identical entry, and becomes a column
// of its own.
TEST_F(WindowUseTest, TheComparisonListTakesAnEntryItHoldsAlreadyAsASecondIdenticalOne)
{
    struct Step {
        const char* study;
        int weight;         // Option3
        int filter;         // optFilter
        const char* filterText;
        int part;           // the dataset part's place in its picker, for filter 1
        int sameAs;         // the earlier step this entry repeats, or -1
    };
    const Step steps[] = {
        {"S2014", 0, 0, "", -1, -1},
        {"S2014", 0, 0, "", -1, 0},
        {"S2014", 1, 0, "", -1, -1},
        {"S2014", 1, 0, "", -1, 2},
        {"S2014", 0, 2, "gebiet = 1", -1, -1},
        {"S2014", 0, 2, "gebiet = 1", -1, 4},
        {"S2014", 0, 2, "gebiet = 2", -1, -1},
        {"S2014", 1, 2, "gebiet = 2", -1, -1},
        {"S2016", 0, 0, "", -1, -1},
        {"S2016", 0, 1, "", 0, -1},
        {"S2016", 0, 1, "", 1, -1},
        {"S2016", 0, 1, "", 1, 10},
        {"S2016", 0, 2, "gebiet = 2", -1, -1}, // the text of part 1 as a filter of the user's
    };
    openTwoStudies();
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    auto* list = control<QTreeWidget>(S("lst_TrendVars"));
    for (const Step& step : steps) {
        const auto index = static_cast<std::size_t>(&step - steps);
        SCOPED_TRACE(testing::Message() << "step " << index);
        window->setStudy(S(step.study));
        window->setVariable(S("polint"));
        test::clickWhereShown(control<QRadioButton>(S("Option3"), step.weight));
        test::clickWhereShown(control<QRadioButton>(S("optFilter"), step.filter));
        if (step.filter == 2) {
            auto* filter = control<QLineEdit>(S("txtFilter"));
            test::clickWhereShown(filter);
            QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(filter, S(step.filterText));
        } else if (step.filter == 1) {
            auto* parts = control<QComboBox>(S("dbcParts"));
            ASSERT_GT(parts->count(), step.part);
            parts->setCurrentIndex(step.part);
            emit parts->activated(step.part);
        }
        boxes.clear();
        test::clickWhereShown(control<QPushButton>(S("cmd_AddTrend")));
        ASSERT_EQ(window->comparisonItems().size(), index + 1);
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxTexts().join(S(" | ")).toStdString();
        const std::vector<ComparisonItem>& items = window->comparisonItems();
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            const bool same = step.sameAs == static_cast<int>(earlier);
            EXPECT_EQ(items[index] == items[earlier], same) << "against step " << earlier;
            EXPECT_EQ(list->topLevelItem(int(index))->text(0) == list->topLevelItem(int(earlier))->text(0), same)
                << "against step " << earlier;
        }
    }

    // In English; each copy is a column of the comparison.
    showOnScreen(1);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    window->setStudy(S("S2014"));
    window->setVariable(S("polint"));
    boxes.clear();
    for (int i = 0; i < 2; ++i)
        test::clickWhereShown(control<QPushButton>(S("cmd_AddTrend")));
    ASSERT_EQ(window->comparisonItems().size(), 2u);
    EXPECT_EQ(window->comparisonItems()[0], window->comparisonItems()[1]);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxTexts().join(S(" | ")).toStdString();
    clickTab(tabs(), 1);
    ASSERT_TRUE(window->lastResult());
    ASSERT_TRUE(window->lastResult()->comparison);
    EXPECT_EQ(window->lastResult()->comparison->columns.size(), 2u);
}

// A crosstab hides the columns the engine gives no width (the mark column
// without marks, a total column that holds only its label): none of them
// shows as a sliver with a cut label ("…", "S…"), and every column shown
// holds its texts whole, in each display variant chosen by mouse.
TEST_F(WindowUseTest, ACrosstabShowsNoColumnAsACutSliver)
{
    openTwoStudies();
    ASSERT_TRUE(services::options().AutoColWidth);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    window->setStudy(S("S2016"));
    window->setVariable(S("polint"));
    window->setVariable2(S("poltalk"));
    clickTab(tabs(), 1);
    ASSERT_TRUE(window->lastResult());
    auto* grid = control<QTableWidget>(S("mfgGrid"));
    auto* variants = control<QComboBox>(S("cbValues"));
    ASSERT_TRUE(grid && variants);
    for (int variant = 0; variant < variants->count(); ++variant) {
        SCOPED_TRACE(variants->itemText(variant).toStdString());
        // The list opens where the user clicks; the entry is taken as a
        // click in it takes it (the offscreen popup drops a click that
        // follows its opening at once).
        test::clickWhereShown(variants);
        ASSERT_TRUE(variants->view()->isVisible()) << "the list opens";
        variants->hidePopup();
        variants->setCurrentIndex(variant);
        emit variants->activated(variant);
        QCoreApplication::processEvents();
        ASSERT_EQ(variants->currentIndex(), variant);
        int hidden = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->columnWidth(c) == 0) {
                ++hidden;
                continue;
            }
            for (int r = 0; r < grid->rowCount(); ++r)
                if (const QTableWidgetItem* item = grid->item(r, c); item && !item->text().isEmpty()) {
                    EXPECT_GE(grid->columnWidth(c), QFontMetrics(item->font()).horizontalAdvance(item->text()))
                        << "cell " << r << "," << c << " \"" << qPrintable(item->text()) << "\" is cut";
                }
        }
        EXPECT_GT(hidden, 0) << "the engine hides at least the mark column";
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The value labels of a comparison table read whole, the column's header
// too, as a frequency table's do.
TEST_F(WindowUseTest, TheComparisonTableShowsItsValueLabelsWhole)
{
    openTwoStudies();
    // As the program starts: the labels carry their entry's header.
    services::OptionsRecord& o = services::options();
    o.AutoColWidth = o.HeaderValFirst = o.HeaderValAddVar = true;
    compareBothStudiesOfPolint();
    clickTab(tabs(), 1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->comparison);
    auto* grid = control<QTableWidget>(S("mfgGrid"));
    ASSERT_TRUE(grid);
    ASSERT_GT(window->gridRows(), 3);
    for (int r = 0; r < window->gridRows(); ++r) {
        const QTableWidgetItem* item = grid->item(r, 1);
        ASSERT_TRUE(item);
        EXPECT_GE(grid->columnWidth(1), QFontMetrics(item->font()).horizontalAdvance(item->text()))
            << qPrintable(item->text()) << " is cut";
    }
}

// A click on the window's own selection tab while its run computes stops
// that run. The stopped run shows no table as if it were whole: the window
// keeps the table it showed before, with its title, and says nothing; the
// next visit of the table page computes the new table whole.
TEST_F(WindowUseTest, ARunStoppedByItsWindowsTabLeavesNoHalfTable)
{
    openTwoStudies();
    window->setStudy(S("S2014"));
    window->setVariable(S("polint"));
    clickPage(1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);
    const QStringList before = gridTexts();
    const QString title = window->resultTitle();
    clickPage(0);
    window->setVariable(S("gebiet"));

    // The run lets the window's events through while it computes: the
    // user's click on the selection tab comes then.
    bool clickedWhileRunning = false;
    QTimer whileRunning;
    whileRunning.setInterval(0);
    QObject::connect(&whileRunning, &QTimer::timeout, [&] {
        if (!window->isRunning())
            return;
        whileRunning.stop();
        clickedWhileRunning = true;
        EXPECT_TRUE(test::userClick(tabs(), tabs()->tabRect(0).center()));
    });
    whileRunning.start();
    clickPage(1);
    whileRunning.stop();
    ASSERT_TRUE(clickedWhileRunning) << "the run let no events through";
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);
    EXPECT_EQ(gridTexts().join(u'|').toStdString(), before.join(u'|').toStdString());
    EXPECT_EQ(window->resultTitle().toStdString(), title.toStdString());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxTexts().join(u'|').toStdString();

    clickPage(1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);
    const auto& rows = window->lastResult()->frequency->rows;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(window->lastResult()->frequency->rowsWithPercentages, rows.size());
    for (const auto& row : rows)
        EXPECT_TRUE(row.percent.has_value());
    EXPECT_NE(gridTexts(), before);
}

// A missing-value definition changed in the codebook while the window is
// open is read when the variable is chosen again, in its study or after the
// choice of another study: the table marks the values the codebook names now.
TEST_F(WindowUseTest, ChoosingAVariableReadsItsMissingValuesAsTheCodebookHoldsThemNow)
{
    openTwoStudies();
    const auto markOf = [this](const QString& value) {
        for (int r = 1; r < window->gridRows(); ++r)
            if (window->gridText(r, 0) == value)
                return window->gridText(r, 2).trimmed();
        return S("no row");
    };
    const auto define = [](const char* missing) {
        db().execute(S("UPDATE tkey_Variable SET dt_Missing = '%1' WHERE fi_StudyNo = 'S2014' AND id_VarName = 'polint'")
                         .arg(S(missing)));
    };
    for (const bool otherStudyBetween : {false, true}) {
        SCOPED_TRACE(otherStudyBetween ? "after another study" : "in its study");
        define("");
        window->setStudy(S("S2014"));
        window->setVariable(S("polint"));
        clickPage(1);
        ASSERT_TRUE(window->lastResult());
        EXPECT_EQ(markOf(S("1")), QString());
        clickPage(0);

        define("1");
        if (otherStudyBetween) {
            window->setStudy(S("S2016"));
            window->setStudy(S("S2014"));
        }
        window->setVariable(S("polint"));
        EXPECT_EQ(window->fields().dtMissing, S("1"));
        clickPage(1);
        ASSERT_TRUE(window->lastResult());
        EXPECT_EQ(markOf(S("1")), S("X"));
        clickPage(0);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxTexts().join(u'|').toStdString();
}
