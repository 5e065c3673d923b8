// The result commands of the analysis window against a window that records
// what it is told: variants, marks and recalculation, the stores through a
// codebook, the hand-over to the print control, the chart and its options.
#include "charts/charttab.h"
#include "codebooksession.h"
#include "dao.h"
#include "options.h"
#include "recordingprintcontrol.h"
#include "resultfixtures.h"
#include "results/resultcommands.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "texttable.h"
#include "windowopeners.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace vty::analysis;
using fixtures::S;
using vty::engines::ResultGrid;
namespace ui = vty::ui;

namespace {

// Plays the window in both directions: the commands read selection, variable, page and codebook
// from it and write grid, title and chooser back. The members are public so that a test can set up
// the one side and check the other directly.
class RecordingHost : public ResultHost {
public:
    ResultGrid grid;
    // A counter, not a flag, since some tests must show that a command did not draw the grid
    // again.
    int gridShown = 0;
    GridSelection selection;
    QString title = S("Wahlabsicht");
    // Stays -1 until the commands place the chooser for the first time.
    int chooserPosition = -1;
    bool chooserVisible = false;
    bool chooserEnabled = false;
    // Matches the one row that codebook() inserts. Tests name another variable to get one without
    // a row, or reset this to get none at all.
    std::optional<VariableKey> variable = VariableKey{S("S1"), S("v1")};
    // Borrowed: codebook() sets it, but the shared pointer it returns is what keeps the database
    // open. A test must hold that pointer for as long as it runs commands.
    vty::dao::Database* db = nullptr;
    int refreshed = 0;
    std::vector<Recalculation> recalculations;
    // Page 1 is the table, page 2 the chart; print and preview choose what they hand over by it.
    int page = 1;

    void showResultGrid(const ResultGrid& g) override
    {
        grid = g;
        ++gridShown;
    }
    GridSelection resultSelection() const override { return selection; }
    QString resultTitle() const override { return title; }
    void setResultTitle(const QString& t) override { title = t; }
    void showVariantChooser(int position, bool visible, bool enabled) override
    {
        chooserPosition = position;
        chooserVisible = visible;
        chooserEnabled = enabled;
    }
    std::optional<VariableKey> chosenVariable() const override { return variable; }
    vty::dao::Database* codebook() const override { return db; }
    void storedResultsChanged() override { ++refreshed; }
    void recalculate(const Recalculation& how) override { recalculations.push_back(how); }
    int shownPage() const override { return page; }
    QString windowNumber() const override { return S("3"); }
    ChartPageMetrics chartMetrics() const override { return {25 * 15, 0, 880 * 15, 570 * 15, 900 * 15, 590 * 15, 0, 0}; }
    QString tableWeight() const override { return {}; }

    // What the window hands down: the test session's, unless a test hands
    // down its own.
    std::optional<vty::services::OptionsRecord> handedOptions;
    std::optional<ui::Language> handedLanguage;
    std::function<QString(const QString&)> handedText;
    // Returns a reference, either to the copy held here or to the session's record. As long as
    // nothing is handed down, changes to the session's options reach the commands at once.
    const vty::services::OptionsRecord& options() const override
    {
        return handedOptions ? *handedOptions : vty::services::options();
    }
    ui::Language language() const override { return handedLanguage.value_or(vty::services::session().language()); }
    QString text(const QString& german) const override
    {
        return handedText ? handedText(german) : vty::services::GetText(german);
    }
};

// Keeps the session, the message service, the print control and the
// openers as they were before the test.
class ResultCommandsTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them; the
    // commands and the host still use the session until then.
    vty::services::ScopedSession m_session;

    void SetUp() override
    {
        // Taken as a copy, because a test may replace an opener with a lambda that refers to its
        // own local variables. TearDown puts the copy back so that no such lambda outlives its
        // test.
        m_openers = vty::windows::windowOpeners();
        // Fixes the options the results and the chart depend on, so that the expected texts do not
        // hang on the defaults or on an earlier test.
        vty::services::options().SeparateValidCases = true;
        vty::services::options().IncludeNinXTab = false;
        vty::services::options().MaxItems = 20;
        vty::services::options().StartItem = 1;
        vty::services::options().GraphColor = true;
        vty::services::options().FontSize = 11;
        vty::services::options().ZoomFactor = 100;
        setResultPrintControl(&control);
        chart.resize(900, 570);
    }
    void TearDown() override
    {
        // The registered control is a member of this fixture and dies with it. Without the reset,
        // a pointer to it would stay registered after the test.
        setResultPrintControl(nullptr);
        vty::windows::windowOpeners() = m_openers;
    }

    // Creates an empty codebook with the columns for a stored table and a stored chart, and a
    // single row for S1 and v1. Storing means filling that row: a variable without one has nowhere
    // to go. The directory name must differ between tests, as each creates its own file.
    std::shared_ptr<vty::dao::Database> codebook(const QString& name)
    {
        const QString dir = vty::test::scratchDir(name);
        auto db = vty::dao::DBEngine::instance().createDatabase(dir + S("/codebook.trvx"));
        db->execute(S("CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_Varname TEXT COLLATE NOCASE,"
                      " dt_Position INTEGER, dt_Table TEXT, dt_TableLayout TEXT, dt_Graph BLOB, dt_GraphLayout TEXT)"));
        db->execute(S("INSERT INTO tkey_Variable(fi_StudyNo, id_Varname, dt_Position) VALUES('S1','v1',1)"));
        host.db = db.get();
        return db;
    }

    // Lists the boxes since the start of the test or the last script.clear(), questions included.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : script.boxes())
            texts << box.text;
        return texts;
    }

    // The order of these members matters: scoped refers to script, and commands to host and chart,
    // so each must come after what it uses.
    ui::ScriptedMessageService script;
    ui::ScopedMessageService scoped{script};
    RecordingHost host;
    ChartTab chart;
    ResultCommands commands{host, chart};
    RecordingPrintControl control;

private:
    vty::windows::WindowOpeners m_openers;
};

// Reads one column of the v1 row; a null value means nothing is stored. The column name goes into
// the SQL as it is, so only fixed names belong here.
QVariant field(vty::dao::Database& db, const char* column)
{
    auto rs = db.openRecordset(S("SELECT %1 FROM tkey_Variable WHERE id_Varname = 'v1'").arg(S(column)));
    return rs->value(0);
}

} // namespace

TEST_F(ResultCommandsTest, VariantsOfACrosstabAndTheComparisonsRefusal)
{
    const auto x = fixtures::crosstab();
    commands.showComputed(ShownResult::crosstab(x));
    EXPECT_EQ(fixtures::gridRows(host.grid), fixtures::gridRows(x.absolute));
    // A newly computed result starts at position 0, the absolute numbers. Position 2 below is the
    // row percentages.
    EXPECT_EQ(host.chooserPosition, 0);
    EXPECT_TRUE(host.chooserVisible && host.chooserEnabled);
    commands.variantChosen(2);
    EXPECT_EQ(fixtures::gridRows(host.grid), fixtures::gridRows(x.rowPercent));

    const auto t = fixtures::comparison();
    commands.showComputed(ShownResult::comparison(t.numbers(), t.grid(), t.percentGrid()));
    commands.variantChosen(1);
    // Leaves out the first row on both sides, so a difference there between the shown grid and the
    // percent grid does not count.
    EXPECT_EQ(fixtures::gridRows(host.grid).mid(1), fixtures::gridRows(t.percentGrid()).mid(1));
    // Position 3 does not exist for a comparison. Besides the message, the chooser must go back to
    // 0 and the grid to the counts, or the two would disagree after the refusal.
    commands.variantChosen(3);
    EXPECT_EQ(boxTexts(), QStringList{S("In Vergleichsauswertung nicht erlaubt")});
    EXPECT_EQ(host.chooserPosition, 0);
    EXPECT_EQ(fixtures::gridRows(host.grid), fixtures::gridRows(t.grid()));
}

TEST_F(ResultCommandsTest, MarksToggleAndAHeaderAsksForARecalculation)
{
    const auto f = fixtures::frequency();
    commands.showComputed(ShownResult::frequency(f, f.grid));
    ASSERT_EQ(host.grid.text(1, 2), S(""));
    // The four numbers are row, column, end row and end column, so this is the single cell in row
    // 1, column 2, where the mark stands.
    host.selection = {1, 2, 1, 2};
    commands.mfgGrid_DblClick();
    EXPECT_EQ(host.grid.text(1, 2), S("X"));
    commands.cmdSetMissing_Click();
    // Taking a mark away leaves a space, not the empty text the cell began with. Code that looks
    // for marks has to compare with "X" and not ask whether the cell is empty.
    EXPECT_EQ(host.grid.text(1, 2), S(" "));

    // The header of the mark column selects the column: asked, not toggled.
    host.selection = {1, 2, host.grid.rows() - 1, 2};
    // A "no" to the first question ends the matter, and no second one is asked.
    script.queueAnswer(ui::vbNo);
    commands.mfgGrid_DblClick();
    EXPECT_TRUE(host.recalculations.empty());
    // Two questions this time: "yes" to recalculating, then "no" to the second, which leads to a
    // recalculation with the user's marks. The cell keeps its space, which shows that the double
    // click did not toggle it as well.
    script.queueAnswer(ui::vbYes);
    script.queueAnswer(ui::vbNo);
    commands.mfgGrid_DblClick();
    ASSERT_EQ(host.recalculations.size(), 1u);
    EXPECT_TRUE(host.recalculations[0].userMarks);
    EXPECT_FALSE(host.recalculations[0].restoreWindowMissing);
    EXPECT_EQ(host.grid.text(1, 2), S(" "));
    // The set-missing button never asks with a whole column selected.
    commands.cmdSetMissing_Click();
    EXPECT_EQ(script.pendingAnswers(), 0);
    EXPECT_EQ(host.recalculations.size(), 1u);

    // The same two questions from the button, both answered "yes": now the missing values of the
    // window are restored and the user's marks are not used. The two flags exclude each other in
    // both recalculations.
    script.queueAnswer(ui::vbYes);
    script.queueAnswer(ui::vbYes);
    commands.cmdCalculate_Click();
    ASSERT_EQ(host.recalculations.size(), 2u);
    EXPECT_FALSE(host.recalculations[1].userMarks);
    EXPECT_TRUE(host.recalculations[1].restoreWindowMissing);
}

TEST_F(ResultCommandsTest, AStoredCrosstabComesBackInItsVariantAndLocksTheChooser)
{
    auto db = codebook(S("commands-table"));
    const auto x = fixtures::crosstab();
    commands.showComputed(ShownResult::crosstab(x));
    commands.variantChosen(2);
    // Kept as the reference for the table loaded later; it holds the row percentages.
    const QStringList shown = fixtures::gridRows(host.grid);
    commands.cmdTableSave_Click();
    // dt_Table was still empty, so this first save asks nothing. The save further down replaces a
    // table and needs an answer.
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(host.refreshed, 1);
    // The variant is stored as a letter: position 2 is written as Z, and loading turns Z back into
    // position 2.
    EXPECT_TRUE(field(*db, "dt_Table").toString().startsWith(S("\"Wahlabsicht\";Xtab;Z;;")));

    // Puts the absolute numbers back and empties the title, so that what is checked below can only
    // come from the stored table.
    commands.showComputed(ShownResult::crosstab(x));
    host.title.clear();
    commands.cmdTableLoad_Click();
    EXPECT_EQ(host.title, S("Wahlabsicht"));
    EXPECT_EQ(fixtures::gridRows(host.grid), shown);
    EXPECT_EQ(host.grid.fixedRows, 2);
    EXPECT_EQ(host.chooserPosition, 2);
    EXPECT_TRUE(host.chooserVisible);
    // Only the stored variant came back, not the whole crosstab, so there is nothing to switch to.
    // The chooser shows the position but is locked.
    EXPECT_FALSE(host.chooserEnabled);
    const int shownBefore = host.gridShown;
    // Even if a choice arrives while the chooser is locked, it must change nothing; the count of
    // grids shown stays as it was.
    commands.variantChosen(0);
    EXPECT_EQ(host.gridShown, shownBefore);

    // Saved again from the loaded table, it keeps its variant.
    script.queueAnswer(ui::vbOK);
    commands.cmdTableSave_Click();
    EXPECT_TRUE(field(*db, "dt_Table").toString().startsWith(S("\"Wahlabsicht\";Xtab;Z;;")));

    // Deleting asks too, and it clears the table together with its layout, so that no layout is
    // left without its table.
    script.queueAnswer(ui::vbOK);
    commands.cmdTableDelete_Click();
    EXPECT_TRUE(field(*db, "dt_Table").isNull());
    EXPECT_TRUE(field(*db, "dt_TableLayout").isNull());
    commands.cmdTableLoad_Click();
    // Looks at the last box only, since the questions of the save and the delete are in the list
    // as well.
    EXPECT_EQ(boxTexts().last(), S("Fehler"));
}

TEST_F(ResultCommandsTest, NothingIsStoredForAVariableWithoutItsRowOrWithoutAVariable)
{
    auto db = codebook(S("commands-norow"));
    const auto f = fixtures::frequency();
    commands.showComputed(ShownResult::frequency(f, f.grid));
    // A proper save first, to have a stored value that the failing commands could damage.
    commands.cmdTableSave_Click();
    const QVariant stored = field(*db, "dt_Table");
    ASSERT_FALSE(stored.isNull());

    host.variable = VariableKey{S("S1"), S("unknown")};
    commands.cmdTableSave_Click();
    host.variable.reset();
    commands.cmdTableSave_Click();
    commands.cmdTableDelete_Click();
    commands.cmdGraphSave_Click();
    // One box for each of the four attempts: the save without a row, then save, delete and chart
    // save without a variable. The row of v1 must come out unchanged.
    EXPECT_EQ(boxTexts(), QStringList(4, S("Fehler")));
    EXPECT_EQ(field(*db, "dt_Table"), stored);
    EXPECT_TRUE(field(*db, "dt_Graph").isNull());
}

TEST_F(ResultCommandsTest, TheChartIsBuiltStoredAndShownForAMoment)
{
    auto db = codebook(S("commands-graph"));
    const auto f = fixtures::frequency();
    commands.showComputed(ShownResult::frequency(f, f.grid));
    host.page = 2;
    commands.cmdGraphSave_Click(); // no chart built yet
    EXPECT_EQ(boxTexts(), QStringList{S("Fehler")});
    EXPECT_TRUE(field(*db, "dt_Graph").isNull());

    commands.buildChart();
    ASSERT_TRUE(chart.chartShown());
    // The title is taken from the window when the chart is built.
    EXPECT_EQ(chart.titleLabel()->text(), S("Wahlabsicht"));
    commands.cmdGraphSave_Click();
    const QByteArray jpeg = field(*db, "dt_Graph").toByteArray();
    // FF D8 are the two bytes every JPEG file begins with, so the column holds a real picture.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_TRUE(field(*db, "dt_GraphLayout").toString().startsWith(S("\"Wahlabsicht\";")));

    // Drops the earlier error, so that the list below holds only the message of the load.
    script.clear();
    commands.cmdGraphLoad_Click();
    EXPECT_EQ(boxTexts(), QStringList{S("Die gespeicherte Grafik wird temporär in ihrer Originalgröße angezeigt!")});
    EXPECT_TRUE(chart.chartShown());
}

TEST_F(ResultCommandsTest, PrintHandsTheShownTableOrChartToTheControl)
{
    auto db = codebook(S("commands-print"));
    const auto f = fixtures::frequency();
    commands.showComputed(ShownResult::frequency(f, f.grid));
    commands.cmdPreview_Click();
    // Report type 7 goes with the table and 8 with the chart. Preview or PrintIt must be the last
    // call, since the control works with what was set before it.
    EXPECT_EQ(control.value("ReportType"), S("7"));
    EXPECT_EQ(control.calls.last(), S("Preview"));
    EXPECT_TRUE(control.tableRaw.startsWith(S("\"Wahlabsicht\";Freq;;;")));
    EXPECT_TRUE(control.tableRaw.contains(S("<TableEnd>")));
    EXPECT_EQ(control.value("DatabaseFile"), db->name());

    // Without the variable's row nothing damaged is handed over.
    control.clear();
    host.variable = VariableKey{S("S1"), S("unknown")};
    commands.cmdPrint_Click();
    EXPECT_TRUE(control.calls.isEmpty());
    EXPECT_EQ(boxTexts(), QStringList{S("Fehler")});

    // The chart page without a chart hands nothing over; with one, its picture.
    host.page = 2;
    commands.cmdPrint_Click();
    EXPECT_TRUE(control.calls.isEmpty());
    // The variable is still the unknown one, yet the chart is printed: unlike the table, the chart
    // needs no row in the codebook.
    commands.buildChart();
    commands.cmdPrint_Click();
    EXPECT_EQ(control.value("ReportType"), S("8"));
    EXPECT_EQ(control.calls.last(), S("PrintIt"));
    EXPECT_TRUE(control.graphRaw.startsWith("\xFF\xD8"));
    // The raw string is the picture's bytes, then the end mark, then the layout text, which begins
    // with the title in quotes.
    EXPECT_TRUE(control.graphRaw.contains("<GraphEnd>\"Wahlabsicht\";"));
}

TEST_F(ResultCommandsTest, WithoutThePrintControlPrintAndPreviewSayThatPrintingIsUnavailableAndWhy)
{
    auto db = codebook(S("commands-noprint"));
    const auto f = fixtures::frequency();
    commands.showComputed(ShownResult::frequency(f, f.grid));
    // Built beforehand, so that page 2 has something to print and the message can only be due to
    // the control.
    commands.buildChart();
    EXPECT_EQ(resultPrintControl().control, &control);
    const QString why = S("No component offers the class PrinterVTY.PrinterCTL");
    // Replaces the registered control by a reason: the pointer becomes null, and the reason is
    // added to the message the user sees.
    setResultPrintUnavailable(why);
    EXPECT_EQ(resultPrintControl().control, nullptr);
    for (const int page : {1, 2}) {
        host.page = page;
        script.clear();
        commands.cmdPrint_Click();
        commands.cmdPreview_Click();
        // One box each for print and preview, on the table page and on the chart page alike.
        EXPECT_EQ(boxTexts(), QStringList(2, S("Das Druckmodul ist nicht verfügbar.\n") + why)) << page;
    }
    EXPECT_TRUE(control.calls.isEmpty());
}

// The commands read the options, the language and the texts the window
// hands down, never the session's: here they differ from the session's.
TEST_F(ResultCommandsTest, TheOptionsLanguageAndTextsAreThoseTheWindowHandsDown)
{
    auto db = codebook(S("commands-handed"));
    // Starts as a copy of the session's options, so the two records differ only in the font size,
    // 8 against 11, and the zoom, 80 against 100.
    host.handedOptions = vty::services::options();
    host.handedOptions->FontSize = 8;
    host.handedOptions->ZoomFactor = 80;
    host.handedLanguage = ui::Language::English;
    host.handedText = [](const QString& german) { return S("EN:") + german; };
    // A condition of the test: were the session in English too, the language check below would
    // prove nothing.
    ASSERT_EQ(vty::services::session().language(), ui::Language::German);

    const auto t = fixtures::comparison();
    commands.showComputed(ShownResult::comparison(t.numbers(), t.grid(), t.percentGrid()));
    commands.variantChosen(3);
    EXPECT_EQ(boxTexts(), QStringList{S("EN:In Vergleichsauswertung nicht erlaubt")});

    const auto f = fixtures::frequency();
    commands.showComputed(ShownResult::frequency(f, f.grid));
    commands.cmdPreview_Click();
    EXPECT_EQ(control.value("ReportFontSize"), S("8"));
    // The option is a percentage and the control gets a factor: 80 becomes 0.8.
    EXPECT_EQ(control.value("TableZoom"), S("0.8"));
    EXPECT_EQ(control.value("LANGUAGE"), S("1"));

    host.page = 2;
    commands.buildChart();
    ASSERT_TRUE(chart.chartShown());
    const ChartScene& scene = chart.chart()->chartScene();
    // Either axis may carry a translated text, so the two titles are searched together for the
    // prefix that handedText adds.
    EXPECT_TRUE((scene.verticalAxisTitle() + scene.horizontalAxisTitle()).contains(S("EN:"))) << scene.verticalAxisTitle().toStdString();

    script.clear();
    host.variable.reset();
    commands.cmdTableLoad_Click();
    EXPECT_EQ(boxTexts(), QStringList{S("EN:Fehler")});
}

TEST_F(ResultCommandsTest, AChartDoubleClickOpensTheOptionsForThisWindowWhenAPartIsSelected)
{
    QStringList opened;
    // The lambda refers to the local list, which is gone when the test ends; TearDown restores the
    // opener.
    vty::windows::windowOpeners().showGraphicOptionsForChart = [&](const QString& number) { opened << number; };
    // 0 means that no part of the chart was hit, and nothing opens. Other parts, here 5 and 1,
    // open the options with the host's window number, "3", so that they belong to this window.
    commands.chartDoubleClicked(0);
    EXPECT_TRUE(opened.isEmpty());
    commands.chartDoubleClicked(5);
    commands.chartDoubleClicked(1);
    EXPECT_EQ(opened, QStringList({S("3"), S("3")}));
}
