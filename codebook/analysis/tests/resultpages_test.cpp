// The analysis window's result pages on a generated sample opened as the
// program's codebook: display variants, marks by double-click and the
// recalculation, a table and a chart stored, loaded and deleted, the chart
// of every kind, the order of rows, the hand-over to the print control.
// VTY_ANALYSIS_SCREENSHOT names a folder for pictures of the pages.
#include "windowfixture.h"

#include "charts/charttab.h"
#include "dboptions.h"
#include "frmposition.h"
#include "mddatabase.h"
#include "options.h"
#include "qstringprint.h"
#include "recordingprintcontrol.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "texttable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;
using Kind = windows::AnalysisWindow::Kind;

namespace {

const samplegen::SampleFiles& sample()
{
    return analysis::windowtests::windowSample(QStringLiteral("resultpages"));
}

// Each test starts with a shown window in which study S2016 and variable LZ_ALLG are chosen.
// Message boxes are answered from a queue and recorded, and the print control is replaced by one
// that records what it is given, so no test waits for a person or a printer.
class ResultPagesTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which is why TearDown asks
        // for the database before it uses it.
        ASSERT_TRUE(analysis::windowtests::openSampleCodebook(sample()));
        // The codebook offers codebook creation mode, whose commands store results.
        services::databaseOptions().CodebookCreationMode = true;
        // The pages get a pointer to this fixture's own member, so TearDown has to take it back
        // before the fixture is destroyed.
        setResultPrintControl(&printControl);
        showWindow(kWindowSize);
        window->setStudy(QStringLiteral("S2016"));
        window->setVariable(QStringLiteral("LZ_ALLG"));
    }
    // The update names no study, so the variable's row is emptied in every study that has one. All
    // four fields go together: a table or chart left behind would make the next test's save meet a
    // stored result, where the tests expect to save without a message box.
    void TearDown() override
    {
        // Nothing stored stays for the next test.
        if (auto* db = services::StudyDatabase().CurrentDatabase().get())
            db->execute(QStringLiteral("UPDATE tkey_Variable SET dt_Table = NULL, dt_TableLayout = NULL, dt_Graph = NULL,"
                                       " dt_GraphLayout = NULL WHERE id_Varname = 'lz_allg'"));
        AnalysisWindowFixture::TearDown();
        // Withdrawn after the base class has finished its own teardown, but still ahead of the
        // destruction of printControl.
        setResultPrintControl(nullptr);
    }

    // Widgets are looked up by object name on each call, so a test that shows the window again in
    // another language holds no pointer from before. A renamed widget gives a null pointer here.
    QTableWidget* grid() const { return window->findChild<QTableWidget*>(QStringLiteral("mfgGrid")); }
    QComboBox* variants() const { return window->findChild<QComboBox*>(QStringLiteral("cbValues")); }
    QToolButton* button(const char* name) const { return window->findChild<QToolButton*>(QString::fromLatin1(name)); }
    // The user switches codebook creation mode on, which shows the stores.
    void switchCreationModeOn()
    {
        test::clickWhereShown(window->findChild<QCheckBox*>(QStringLiteral("chkCodebookCreation")));
        ASSERT_TRUE(window->findChild<QCheckBox*>(QStringLiteral("chkCodebookCreation"))->isChecked());
    }
    QString cell(int row, int col) const { return window->gridText(row, col); }
    // The user picks an entry of the variant chooser.
    void chooseVariant(int position)
    {
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user; the signal is therefore sent by hand after the index is in place.
        variants()->setCurrentIndex(position);
        emit variants()->activated(position);
    }

    void doubleClick(int row, int column)
    {
        QTableWidget* g = grid();
        // The cell must be scrolled into view first: visualRect gives viewport coordinates, and a
        // point outside the visible part would not be a place a user can click.
        g->scrollToItem(g->item(row, column));
        const QPoint at = g->visualRect(g->model()->index(row, column)).center();
        // Item views take their mouse events through the viewport, so both clicks go there. The
        // plain click comes first, at the same point, as it does when a user double-clicks.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }

    static constexpr QSize kWindowSize{1000, 680};
    RecordingPrintControl printControl;
};

} // namespace

TEST_F(ResultPagesTest, AMarkSetByDoubleClickCountsInTheRecalculation)
{
    // Tab 0 holds the choices, tab 1 the table and tab 2 the chart. Entering tab 1 is enough to
    // have a result; nothing else has to be pressed.
    window->setCurrentTab(1);
    ASSERT_EQ(window->lastResult()->kind, AnalysisKind::Frequency);
    // The first valid value (the system-missing row comes first, marked);
    // its mark cell toggles on a double-click.
    int row = 1;
    // Passes over rows without a value and rows already marked. An unmarked cell holds a single
    // blank, not an empty text, hence the trimming.
    while (row < window->gridRows() && (cell(row, 0).isEmpty() || !cell(row, 2).trimmed().isEmpty()))
        ++row;
    // At least three rows must follow the found one, so the search has not run on into the end of
    // the table.
    ASSERT_LT(row, window->gridRows() - 3);
    // Kept as a number, not as a reference, since the recalculation below gives a new result to
    // compare with.
    const double validBefore = window->lastResult()->frequency->validTotal;
    // Three double-clicks in all: set, cleared, set again. The odd number leaves the mark in place
    // for the recalculation.
    doubleClick(row, 2);
    EXPECT_EQ(cell(row, 2), QStringLiteral("X"));
    EXPECT_EQ(grid()->item(row, 2)->text(), QStringLiteral("X"));
    doubleClick(row, 2);
    EXPECT_EQ(cell(row, 2), QStringLiteral(" "));
    doubleClick(row, 2);

    // The calculate button: recompute (Yes), keep the marks (No).
    boxes.queueAnswer(ui::vbYes);
    // Answers are used in the order they are queued. The second question is about going back to
    // the stored definitions: No keeps the mark just set, Yes in the last part of this test drops
    // it.
    boxes.queueAnswer(ui::vbNo);
    button("cmdCalculate")->click();
    // An empty queue shows that both questions were really asked.
    EXPECT_EQ(boxes.pendingAnswers(), 0);
    EXPECT_EQ(cell(row, 2), QStringLiteral("X"));
    const auto& after = *window->lastResult()->frequency;
    EXPECT_LT(after.validTotal, validBefore);
    // The valid total must fall by exactly the marked value's cases. The grid has one header row
    // above the values, so grid row 2, for example, is rows[1] of the frequency.
    EXPECT_DOUBLE_EQ(after.validTotal, validBefore - after.rows[static_cast<std::size_t>(row - 1)].count);

    // Back to the stored definitions: the mark goes.
    boxes.queueAnswer(ui::vbYes);
    boxes.queueAnswer(ui::vbYes);
    button("cmdCalculate")->click();
    EXPECT_NE(cell(row, 2), QStringLiteral("X"));
    // With the mark gone the total is back at the number taken before the first double-click.
    EXPECT_DOUBLE_EQ(window->lastResult()->frequency->validTotal, validBefore);
}

TEST_F(ResultPagesTest, CrosstabVariantsAndAStoredTableThatLocksThem)
{
    switchCreationModeOn();
    window->setAnalysisKind(Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setCurrentTab(1);
    ASSERT_TRUE(window->lastResult()->crosstab);
    const auto& x = *window->lastResult()->crosstab;
    EXPECT_TRUE(variants()->isVisible());
    // Positions of the chooser: 0 is absolute values, 2 is row percentages. The window must then
    // show the grid the engine made for that variant, checked by one cell and the number of rows.
    chooseVariant(2);
    EXPECT_EQ(cell(3, 3), x.rowPercent.text(3, 3));
    EXPECT_EQ(window->gridRows(), x.rowPercent.rows());
    save(QStringLiteral("result_crosstab_rowpercent_de.png"));

    test::clickWhereShown(button("cmdTableSave"));
    // No box may appear: nothing is stored for this variable yet, so there is nothing to ask about
    // overwriting.
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(button("cmdTableLoad")->isEnabled());

    // The display goes back to absolute values before loading. If it stayed on row percentages,
    // the checks after the load would hold even if loading did nothing.
    chooseVariant(0);
    EXPECT_EQ(cell(3, 3), x.absolute.text(3, 3));
    test::clickWhereShown(button("cmdTableLoad"));
    EXPECT_EQ(cell(3, 3), x.rowPercent.text(3, 3));
    EXPECT_EQ(variants()->currentIndex(), 2);
    // A stored table holds the one variant it was saved in, so the chooser shows that variant and
    // is locked.
    EXPECT_FALSE(variants()->isEnabled());
    // The signal is sent although the chooser is disabled; the handler itself has to leave the
    // loaded table alone.
    emit variants()->activated(3);
    EXPECT_EQ(cell(3, 3), x.rowPercent.text(3, 3));

    // A run shows the computed table again.
    window->setCurrentTab(0);
    window->setCurrentTab(1);
    EXPECT_TRUE(variants()->isEnabled());
    EXPECT_EQ(cell(3, 3), x.absolute.text(3, 3));

    // Deleting asks first, so the answer has to be queued before the click.
    boxes.queueAnswer(ui::vbOK);
    test::clickWhereShown(button("cmdTableDelete"));
    EXPECT_FALSE(button("cmdTableLoad")->isEnabled());
}

TEST_F(ResultPagesTest, EveryKindHasItsChartAndAStoredChartComesBack)
{
    switchCreationModeOn();
    window->setCurrentTab(2);
    ChartTab& chart = window->chartTab();
    ASSERT_TRUE(chart.chartShown());
    // What would be stored is taken from the shown chart: it must have a picture, and its title
    // must be the window's result title.
    const GraphToStore frequency = chart.graphToStore();
    EXPECT_FALSE(frequency.picture.isNull());
    EXPECT_EQ(frequency.title, window->resultTitle());
    save(QStringLiteral("chart_frequency_de.png"));

    test::clickWhereShown(button("cmdGraphSave"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(button("cmdGraphLoad")->isEnabled());
    test::clickWhereShown(button("cmdGraphLoad"));
    // Saving brought no box, so this single one comes from loading; its text tells the user that
    // the stored chart is shown temporarily in its original size.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Die gespeicherte Grafik wird temporär in ihrer Originalgröße angezeigt!"));
    EXPECT_TRUE(chart.chartShown());

    window->setCurrentTab(0);
    window->setAnalysisKind(Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setCurrentTab(2);
    EXPECT_TRUE(chart.chartShown());
    save(QStringLiteral("chart_crosstab_de.png"));

    // The tab is left and entered again after the option changes, so that the page is shown anew
    // with colour switched off.
    services::options().GraphColor = false;
    window->setCurrentTab(0);
    window->setCurrentTab(2);
    EXPECT_TRUE(chart.chartShown());
    save(QStringLiteral("chart_crosstab_bw_de.png"));

    // Descriptive statistics have no chart.
    window->setCurrentTab(0);
    window->setAnalysisKind(Kind::Descriptives);
    confirmMissingValuesWhenAsked();
    window->setCurrentTab(2);
    EXPECT_FALSE(chart.chartShown());
}

TEST_F(ResultPagesTest, ChartsOfSeveralSeriesShowAsANewUserSeesThem)
{
    // A crosstab: a series for each area of the second variable, named in
    // the legend, over every value of the first.
    window->setAnalysisKind(Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setCurrentTab(2);
    ASSERT_TRUE(window->chartTab().chartShown());
    const ChartModel& crosstab = window->chartTab().chart()->chartScene().model();
    // In a crosstab's chart the model's columns are the series, one for each value of the second
    // variable, and its rows are the categories on the axis. The legend joins value and label with
    // " = ".
    ASSERT_EQ(crosstab.columns, 2);
    EXPECT_EQ(crosstab.legendText(0), QStringLiteral("1 = Westdeutschland"));
    EXPECT_EQ(crosstab.legendText(1), QStringLiteral("2 = Ostdeutschland"));
    EXPECT_GE(crosstab.rows, 5);
    save(QStringLiteral("chart_crosstab_series_de.png"));

    // A comparison over two studies: a category for each entry, labelled
    // as the comparison's header names it (study, variable, year, group).
    window->setCurrentTab(0);
    window->setAnalysisKind(Kind::Comparison);
    // Each call adds the current choice as an entry. The first is S2016 from SetUp; S2014 follows
    // after study and variable have been chosen again.
    window->cmd_AddTrend_Click();
    window->setStudy(QStringLiteral("S2014"));
    window->setVariable(QStringLiteral("LZ_ALLG"));
    window->cmd_AddTrend_Click();
    window->setCurrentTab(2);
    ASSERT_TRUE(window->chartTab().chartShown());
    const ChartModel& comparison = window->chartTab().chart()->chartScene().model();
    // Here the model is the other way round from what the grid suggests: the two entries are the
    // rows, on the axis, and the values of the variable are the columns, as series.
    ASSERT_EQ(comparison.rows, 2);
    // The grid's entry headings begin at column 3, so the first category must carry the text of
    // cell (0, 3).
    EXPECT_EQ(comparison.rowLabels[0].level1, cell(0, 3));
    EXPECT_TRUE(comparison.rowLabels[1].level1.startsWith(QStringLiteral("S2014, lz_allg, 2014, ")))
        << comparison.rowLabels[1].level1.toStdString();
    EXPECT_GE(comparison.columns, 5);
    save(QStringLiteral("chart_comparison_de.png"));
}

// A comparison whose entries' headings do not fit under the axis, at the
// window's designed size, in both languages: each point is numbered there,
// the numbers fit their places, and the explanation beside the chart maps
// every number to its entry's heading (study, variable, year).
TEST_F(ResultPagesTest, AComparisonChartNumbersItsPointsAndTheExplanationNamesEachEntry)
{
    // The designed size: the tab control's 11000 × 8000 twips and its margins.
    const QSize designed(11020 / 15, 8020 / 15);
    // 0 shows the window in German, 1 in English.
    for (const qint16 language : {qint16(0), qint16(1)}) {
        SCOPED_TRACE(language);
        showWindowIn(language, designed);
        window->setAnalysisKind(Kind::Comparison);
        // Two rounds over two studies give four entries; the same study and variable may be added
        // twice. Four headings are too wide for the axis at this size, which is the case to be
        // tested.
        for (int round = 0; round < 2; ++round)
            for (const char* study : {"S2014", "S2016"}) {
                window->setStudy(QString::fromLatin1(study));
                window->setVariable(QStringLiteral("LZ_ALLG"));
                test::clickWhereShown(window->findChild<QPushButton*>(QStringLiteral("cmd_AddTrend")));
            }
        ASSERT_EQ(window->comparisonItems().size(), 4u);
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
        ASSERT_TRUE(tabs);
        ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(2).center()));
        ASSERT_TRUE(window->chartTab().chartShown());
        save(QStringLiteral("chart_comparison_numbered_%1.png").arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en")));

        ChartScene& scene = window->chartTab().chart()->chartScene();
        const ChartModel& model = scene.model();
        ASSERT_EQ(model.rows, 4);
        EXPECT_EQ(model.rowLabelLevels, 1);
        // Each line of the explanation ends with a line break, so splitting leaves an empty part
        // at the end, which is skipped.
        const QStringList lines = model.explanation.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << model.explanation.toStdString();
        for (int entry = 0; entry < 4; ++entry) {
            // Entry 0 has its heading in column 3 and entry 3 in column 6. On the axis they are
            // numbered from 1, so the first line reads "1 = " followed by the heading in column 3.
            const QString heading = cell(0, 3 + entry);
            EXPECT_TRUE(heading.startsWith(QStringLiteral("S201"))) << heading.toStdString();
            EXPECT_EQ(model.rowLabels[std::size_t(entry)].level1, QString::number(entry + 1));
            EXPECT_EQ(lines[entry], QString::number(entry + 1) + QStringLiteral(" = ") + heading);
        }
        // Labels are turned upright when the widest does not fit the width of one category; with
        // numbers in place of headings this must not happen.
        EXPECT_FALSE(labelsStandUpright(scene.widestCategoryLabel(), scene.categoryWidth()))
            << "the numbers fit their places: " << scene.widestCategoryLabel() << " > " << scene.categoryWidth();
    }
}

TEST_F(ResultPagesTest, PreviewAndPrintHandTheShownResultOver)
{
    window->setCurrentTab(1);
    test::clickWhereShown(button("cmdPreview"));
    // The report type tells the print control what it gets: 7 goes with the table page, 8 with the
    // chart page further down.
    EXPECT_EQ(printControl.value("ReportType"), QStringLiteral("7"));
    EXPECT_EQ(printControl.value("LANGUAGE"), QStringLiteral("2"));
    // The raw text is the same format in which tables are stored: quoted title, kind, then two
    // empty fields, the display letter and the count flag.
    EXPECT_TRUE(printControl.tableRaw.startsWith(QLatin1Char('"') + window->resultTitle() + QStringLiteral("\";Freq;;;")));
    EXPECT_EQ(printControl.calls.last(), QStringLiteral("Preview"));

    window->setCurrentTab(2);
    test::clickWhereShown(button("cmdPrint"));
    EXPECT_EQ(printControl.value("ReportType"), QStringLiteral("8"));
    // FF D8 are the first two bytes of a JPEG, so the chart is handed over as a JPEG picture.
    EXPECT_TRUE(printControl.graphRaw.startsWith("\xFF\xD8"));
    EXPECT_EQ(printControl.calls.last(), QStringLiteral("PrintIt"));
}

TEST_F(ResultPagesTest, WithoutThePrintControlPrintSaysWhyInBothLanguages)
{
    const QString why = QStringLiteral("No component offers the class PrinterVTY.PrinterCTL");
    // Takes the place of the recorder set in SetUp. The reason given here must appear unchanged
    // below the translated sentence, and the recorder must get no calls.
    setResultPrintUnavailable(why);
    window->setCurrentTab(1);
    test::clickWhereShown(button("cmdPrint"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Das Druckmodul ist nicht verfügbar.\n") + why);
    EXPECT_TRUE(printControl.calls.isEmpty());

    showWindowIn(1, kWindowSize);
    // After the window is shown in English, study and variable are chosen again. This half uses
    // the chart page and the preview button, so that both pages and both buttons are covered.
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("LZ_ALLG"));
    window->setCurrentTab(2);
    // Drops the German box, so that the count below is that of the second click alone.
    boxes.clear();
    test::clickWhereShown(button("cmdPreview"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("The print module is not available.\n") + why);
    EXPECT_TRUE(printControl.calls.isEmpty());
}

TEST_F(ResultPagesTest, RowsTakeANewOrderInEveryVariant)
{
    window->setAnalysisKind(Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setCurrentTab(1);
    const QString first = cell(3, 0);
    const QString second = cell(4, 0);
    // A click left of the first value row selects that row; the dialog lists
    // the rows with it chosen, and one step down swaps it with the next.
    QTableWidget* g = grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 0)).center());
    QStringList listed;
    // orderTable does not return until its modal dialog is closed, so the clicks are scheduled
    // beforehand and run from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<tree::frmPosition*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->lstList()->count(); ++i)
            listed << dialog->lstList()->item(i)->text();
        dialog->cmdDown()->click();
        dialog->cmdOK()->click();
    });
    window->orderTable(window);
    ASSERT_FALSE(listed.isEmpty());
    // The list shows "value: label". The label is read from row 4 because the row that was first
    // has already moved there.
    EXPECT_EQ(listed.first(), first + QStringLiteral(": ") + cell(4, 1));
    EXPECT_EQ(cell(3, 0), second);
    EXPECT_EQ(cell(4, 0), first);
    // The rows moved in every variant.
    chooseVariant(1);
    EXPECT_EQ(cell(3, 0), second);
    EXPECT_EQ(cell(4, 0), first);
}

TEST_F(ResultPagesTest, ThePagesInEnglish)
{
    showWindowIn(1, kWindowSize);
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("LZ_ALLG"));
    window->setAnalysisKind(Kind::Comparison);
    window->cmd_AddTrend_Click();
    window->setStudy(QStringLiteral("S2014"));
    window->setVariable(QStringLiteral("LZ_ALLG"));
    window->cmd_AddTrend_Click();
    window->setCurrentTab(1);
    ASSERT_EQ(window->lastResult()->kind, AnalysisKind::Comparison);
    EXPECT_EQ(variants()->itemText(0), QStringLiteral("absolute values"));
    // A comparison has no row percentages: said in English, back to absolute values.
    chooseVariant(2);
    // The refused choice brings exactly one box and sets the chooser back to position 0; position
    // 1 is allowed for a comparison and is used next.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Not allowed in a comparison"));
    EXPECT_EQ(variants()->currentIndex(), 0);
    chooseVariant(1);
    save(QStringLiteral("result_comparison_percent_en.png"));
    window->setCurrentTab(2);
    EXPECT_TRUE(window->chartTab().chartShown());
    save(QStringLiteral("chart_comparison_en.png"));

    // The way back to tab 0 is needed to change the kind; the chart page then shows the crosstab.
    window->setCurrentTab(0);
    window->setAnalysisKind(Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setCurrentTab(2);
    EXPECT_TRUE(window->chartTab().chartShown());
    save(QStringLiteral("chart_crosstab_en.png"));
}
