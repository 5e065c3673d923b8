// The chart builder: the value window, the chart data of each kind, the
// series look, the titles, the explanation and the placement of the picture.
#include "charts/chartbuilder.h"
#include "charts/chartlayout.h"
#include "resultfixtures.h"
#include "results/shownresult.h"

#include <gtest/gtest.h>

using namespace vty::analysis;
using vty::engines::ResultGrid;
using fixtures::S;
using vty::engines::CrosstabOptions;

namespace {

// The question as the user answers it; records what it was asked.
struct Answer {
    // Left unset, the question returns nothing, which is how a test plays the user cancelling; an
    // empty string is a given answer instead.
    std::optional<QString> text;
    int asked = 0;
    QString prompt, title, defaultAnswer;
    // The returned callback captures this object by pointer, so the Answer must stay alive and in
    // place for as long as a request or a chooseWindow call can still use it.
    StartValueQuestion question()
    {
        return [this](const QString& p, const QString& t, const QString& d) {
            ++asked;
            prompt = p;
            title = t;
            defaultAnswer = d;
            return text;
        };
    }
};

// The request keeps only a pointer to the grid, so the grid has to outlive it. No question is
// installed here; a test that lets the builder ask sets r.ask itself.
ChartRequest request(const ResultGrid& grid, ChartOptions options = {}, int variant = 0)
{
    ChartRequest r;
    r.resultAvailable = true;
    r.grid = &grid;
    r.variantIndex = variant;
    r.title = S("Wahlabsicht");
    r.options = options;
    return r;
}

// Flattens the model row by row: a crosstab with rows 30, 10 and 40, 20 gives {30, 10, 40, 20}. A
// missing point becomes -1, which stays unambiguous only while no fixture charts a negative value.
std::vector<double> values(const ChartModel& m)
{
    std::vector<double> out;
    for (const auto& v : m.values)
        out.push_back(v.value_or(-1));
    return out;
}

// Joins both label levels with a slash, so a test sees a swapped level or a blank label at once:
// label "Ja" with code 1 reads "Ja/1", no label with code 3 reads " /3".
QStringList legend(const ChartModel& m)
{
    QStringList out;
    for (const ChartLabel& l : m.columnLabels)
        out << l.level1 + u'/' + l.level2;
    return out;
}

} // namespace

TEST(ChartValueWindow, ReadsTheNumberAtTheStartAsTheRunTimeDoes)
{
    // Blanks, tabs and line breaks are skipped even between digits, so "1 2" is 12. Reading stops
    // at the first character that cannot continue the number: "2,5" is 2, because the comma is no
    // decimal sign here. An exponent counts ("1e1" is 10) but needs digits before it ("e5" is 0).
    // Text without a leading number is 0, never an error.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0},    {"abc", 0}, {"0", 0},       {"36", 36},   {"-3", -3},   {"0.4", 0.4},
                 {"2.5", 2.5}, {"7 Werte", 7}, {"1 2", 12}, {"2,5", 2}, {" \t1\n5", 15}, {"1e1", 10},
                 {".5", 0.5}, {"+4x", 4}, {"e5", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(S(c.text)), c.value) << c.text;
}

TEST(ChartValueWindow, WindowByStartItemOrAnswer)
{
    // A start item of 0 means "ask", but only when there are more entries than fit; 15 entries
    // with start 10 still begin at 1. The count is cut at the last entry: start 20 of 35 leaves 35
    // - 20 + 1 = 16. Fractions are rounded with halves going to the even number, so 2.5 starts at
    // 2 and 3.5 at 4. Answers outside 1 to 35 fall back to 1.
    const struct {
        int n, maxItems, startItem;
        std::optional<const char*> answer; // the question's answer; nothing: cancelled
        int first, count;
        bool asked;
    } cases[] = {
        {20, 20, 1, "", 1, 20, false},  {21, 20, 1, "", 1, 20, false},    {35, 20, 10, "", 10, 20, false},
        {15, 20, 10, "", 1, 15, false}, {35, 20, 0, "5", 5, 20, true},    {35, 20, 0, "20", 20, 16, true},
        {35, 20, 0, "35", 35, 1, true}, {35, 20, 0, "", 1, 20, true},     {35, 20, 0, std::nullopt, 1, 20, true},
        {35, 20, 0, "abc", 1, 20, true}, {35, 20, 0, "0", 1, 20, true},   {35, 20, 0, "36", 1, 20, true},
        {35, 20, 0, "-3", 1, 20, true}, {35, 20, 0, "0.4", 1, 20, true},  {35, 20, 0, "2.5", 2, 20, true},
        {35, 20, 0, "3.5", 4, 20, true}, {35, 20, 0, "7 Werte", 7, 20, true},
        // A start beyond the last entry shows the first ones instead of nothing.
        {35, 20, 999, "", 1, 20, false}, {0, 20, 1, "", 1, 0, false},
    };
    for (const auto& c : cases) {
        Answer answer;
        // The text is set only when the case has an answer, so a cancelled question and an empty
        // answer reach chooseWindow as different things, although both end at entry 1.
        if (c.answer)
            answer.text = S(*c.answer);
        const DimensionWindow w =
            chooseWindow(WindowDimension::FrequencyValues, c.n, c.maxItems, c.startItem, vty::ui::Language::German, {}, answer.question());
        EXPECT_EQ(w.first, c.first) << c.n << " " << c.startItem << " " << c.answer.value_or("(cancel)");
        EXPECT_EQ(w.count, c.count) << c.n << " " << c.startItem;
        EXPECT_EQ(w.asked, c.asked);
        // One question at most: an unusable answer such as "abc" falls back to the first entry and
        // does not bring the question up again.
        EXPECT_EQ(answer.asked, c.asked ? 1 : 0);
    }
}

TEST(ChartValueWindow, PromptsKeepTheirBlanksAndFollowTheLanguage)
{
    EXPECT_EQ(startValuePrompt(WindowDimension::FrequencyValues, 20, 35, vty::ui::Language::German, {}),
              S("Es sind mehr als 20 Ausprägungen vorhanden.  Die Grafik wird maximal 20 Werte darstellen. Bitte "
                "geben Sie den ersten Wert ein: (1-35)"));
    // The doubled blanks around the first 20 are expected text. The column wording carries its own
    // blanks and the number is joined with further ones, whereas the frequency wording above has
    // single blanks there.
    EXPECT_EQ(startValuePrompt(WindowDimension::CrosstabColumns, 20, 25, vty::ui::Language::German, {}),
              S("Es sind mehr als  20  Spalten vorhanden.  Die Grafik wird maximal 20 Werte darstellen. Bitte geben "
                "Sie den ersten Wert ein: (1-25)"));
    // With an empty lookup function the first sentence stays German even for English, while the
    // second follows the language argument. The two halves get their language in different ways.
    EXPECT_EQ(startValuePrompt(WindowDimension::CrosstabRows, 20, 30, vty::ui::Language::English, {}),
              S("Es sind mehr als 20 Zeilen vorhanden.  This graphic will show 20 items maximum. Please enter the "
                "start value: (1-30)"));
    // The looked-up parts go through the text table; the title and default answer too.
    Answer answer;
    answer.text = S("1");
    // Wrapping each unknown text in angle brackets shows exactly which pieces are looked up,
    // including the blanks that belong to them. The trimmed comparison recognises the title even
    // if it is passed with blanks around it.
    const auto english = [](const QString& german) {
        return german.trimmed() == QLatin1String("Achtung") ? S("Attention") : S("<") + german + S(">");
    };
    // Thirty entries against a maximum of 20, with start item 0, are what make the question
    // appear; with fewer entries the prompt, title and default answer would stay empty.
    chooseWindow(WindowDimension::ComparisonEntries, 30, 20, 0, vty::ui::Language::English, english, answer.question());
    EXPECT_EQ(answer.prompt, S("<Es sind mehr als > 20 < Spalten vorhanden. > This graphic will show 20 items maximum. "
                               "Please enter the start value: (1-30)"));
    EXPECT_EQ(answer.title, S("Attention"));
    EXPECT_EQ(answer.defaultAnswer, S("1"));
}

TEST(ChartBuilder, FrequencyChartsTheUnmarkedValuesAsSeries)
{
    const auto t = fixtures::frequency();
    const ChartBuild b = buildChart(request(t.grid));
    ASSERT_EQ(b.outcome, ChartBuild::Outcome::Chart);
    const ChartModel& m = b.model;
    EXPECT_EQ(m.kind, ChartKind::Frequency);
    EXPECT_EQ(m.type, ChartType::Bar);
    EXPECT_EQ(m.rows, 1);
    // A frequency has a single category, so nothing is written under the axis and the values are
    // told apart by the legend alone.
    EXPECT_EQ(m.rowLabelLevels, 0);
    EXPECT_EQ(values(m), (std::vector<double>{3, 1, 2})); // 9 is marked missing
    // Level 1 the label (a blank for none), level 2 the code.
    EXPECT_EQ(legend(m), QStringList({S("Ja/1"), S("Nein/2"), S(" /3")}));
    // legendText leaves out the label and the equals sign when the label is only a blank, so value
    // 3 shows as its bare code.
    EXPECT_EQ(m.legendText(2), S("3"));
    EXPECT_EQ(m.legendText(0), S("1 = Ja"));
    EXPECT_EQ(m.valueAxisTitle, S("Anzahl"));
    EXPECT_EQ(m.title, S("Wahlabsicht"));
    EXPECT_FALSE(m.arialFonts);
    EXPECT_EQ(b.startRow, 1);
    // The start column stays unset because a frequency has one window, over its value rows; a
    // crosstab has one for rows and one for columns.
    EXPECT_FALSE(b.startColumn.has_value());
}

TEST(ChartBuilder, FrequencyValueColumnByTheOptions)
{
    const auto t = fixtures::frequency(false);
    struct Case {
        bool absolute, includeMissing;
        std::vector<double> values;
        int decimals;
        const char* title;
    };
    // Percentages of all cases: 3/7, 1/7, 2/7, 1/7; of the valid cases: 3/6, 1/6, 2/6.
    const Case cases[] = {{true, false, {3, 1, 2}, 0, "Anzahl"},
                          {true, true, {3, 1, 2, 1}, 0, "Anzahl"},
                          {false, false, {50.0, 16.7, 33.3}, 1, "Prozent"},
                          {false, true, {42.9, 14.3, 28.6, 14.3}, 1, "Prozent"}};
    for (const Case& c : cases) {
        ChartOptions o;
        o.takeAbsolutValues = c.absolute;
        o.includeMissing = c.includeMissing;
        // This has to match the way the fixture was built: frequency(false) makes the table that
        // does not set the valid cases apart.
        o.separateValidCases = false;
        const ChartBuild b = buildChart(request(t.grid, o));
        ASSERT_EQ(b.outcome, ChartBuild::Outcome::Chart);
        // The doubles are compared exactly, so the model must hold the rounded figure: 3 of 7
        // cases is 42.9 and not 42.857. Leaving out the missing value changes the base as well as
        // the number of series, which is why the same 3 becomes 50.0.
        EXPECT_EQ(values(b.model), c.values) << c.absolute << c.includeMissing;
        EXPECT_EQ(b.model.decimals, c.decimals);
        EXPECT_EQ(b.model.valueAxisTitle, S(c.title));
    }
}

TEST(ChartBuilder, FrequencyWindowNeverReachesTheSumRows)
{
    const auto t = fixtures::manyValues(30);
    ChartOptions o;
    // From 15 the full window would be 20 values, but only 15 to 30 exist, so 16 remain. Without
    // that cut the last four series would be taken from the rows below the values.
    o.startItem = 15;
    const ChartBuild b = buildChart(request(t.grid, o));
    ASSERT_EQ(b.outcome, ChartBuild::Outcome::Chart);
    EXPECT_EQ(b.model.columns, 16);
    EXPECT_EQ(b.model.value(0, 0), 15.0);
    EXPECT_EQ(b.model.value(0, 15), 30.0);
    EXPECT_EQ(b.startRow, 15);

    // Exactly MaxItems values: all of them, no question.
    const auto twenty = fixtures::manyValues(20);
    Answer answer;
    ChartRequest r = request(twenty.grid);
    // Start item 0 would ask if the table were too long. Twenty values just fit, so this pins the
    // comparison as "more than" and not "at least".
    r.options.startItem = 0;
    r.ask = answer.question();
    EXPECT_EQ(buildChart(r).model.columns, 20);
    EXPECT_EQ(answer.asked, 0);
}

TEST(ChartBuilder, MarksAsTheGridShowsThem)
{
    // The marks are read from the grid's text and not from the data behind it, so editing a cell
    // changes the chart. After the three edits rows 1, 3 and 4 count as unmarked and row 2 as
    // missing, which leaves 3, 2 and 1.
    auto t = fixtures::frequency(false);
    t.grid.setText(1, 2, S("x"));  // lower case: not missing
    t.grid.setText(4, 2, S(" "));  // a mark taken away by hand
    t.grid.setText(2, 2, S("X"));
    ChartOptions together;
    together.separateValidCases = false;
    const ChartBuild b = buildChart(request(t.grid, together));
    EXPECT_EQ(values(b.model), (std::vector<double>{3, 2, 1}));

    // Every value marked: nothing to chart, and the title goes.
    for (int r = 1; r <= 4; ++r)
        t.grid.setText(r, 2, S("X"));
    const ChartBuild none = buildChart(request(t.grid, together));
    EXPECT_EQ(none.outcome, ChartBuild::Outcome::NothingToShow);
    // The caller is told to drop the title too, so that no heading is left standing over an empty
    // chart.
    EXPECT_TRUE(none.clearTitle);
    EXPECT_FALSE(none.shown());
}

TEST(ChartBuilder, NoChartWithoutResultOrForOtherKinds)
{
    auto t = fixtures::frequency();
    ChartRequest r = request(t.grid);
    r.resultAvailable = false;
    EXPECT_EQ(buildChart(r).outcome, ChartBuild::Outcome::NoResult);
    // The tag decides the kind by an exact comparison, upper and lower case included; "frequency"
    // and "CROSSTAB" are therefore not charted.
    for (const char* tag : {"Descriptives", "frequency", "CROSSTAB", ""}) {
        t.grid.tag = S(tag);
        EXPECT_EQ(buildChart(request(t.grid)).outcome, ChartBuild::Outcome::NotCharted) << tag;
    }
}

TEST(ChartBuilder, CrosstabRowsAreCategoriesAndColumnsSeries)
{
    const auto x = fixtures::crosstab();
    const ChartBuild b = buildChart(request(x.absolute));
    ASSERT_EQ(b.outcome, ChartBuild::Outcome::Chart);
    const ChartModel& m = b.model;
    EXPECT_EQ(m.kind, ChartKind::Crosstab);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.columns, 2);
    EXPECT_EQ(values(m), (std::vector<double>{30, 10, 40, 20}));
    EXPECT_EQ(m.rowLabelLevels, 2);
    EXPECT_EQ(m.rowLabels[1].level1, S("2"));
    EXPECT_EQ(m.rowLabels[1].level2, S("B"));
    EXPECT_EQ(legend(m), QStringList({S("x/1"), S("y/2")}));
    EXPECT_EQ(m.valueAxisTitle, S("Fälle"));
    EXPECT_TRUE(m.arialFonts);
    EXPECT_EQ(b.startRow, 1);
    EXPECT_EQ(b.startColumn, 1);

    // The column percentages, at the precision the table shows.
    ChartRequest percent = request(x.columnPercent, {}, 1);
    // A percentage grid is laid out differently from the absolute one, so the request names the
    // positions of its value rows and columns, here 3 and 4 in both directions. The first column
    // sums to 70, so 30 becomes 42.9 and 40 becomes 57.1; the second sums to 30 and gives 33.3 and
    // 66.7.
    percent.entries = ChartEntries{{3, 4}, {3, 4}};
    const ChartBuild p = buildChart(percent);
    EXPECT_EQ(values(p.model), (std::vector<double>{42.9, 33.3, 57.1, 66.7}));
    EXPECT_EQ(p.model.valueAxisTitle, S("Prozent"));
    EXPECT_EQ(p.model.decimals, 1);
}

TEST(ChartBuilder, CrosstabMarkedColumnAndCaseNumberColumns)
{
    const auto x = fixtures::crosstab(true);
    EXPECT_EQ(buildChart(request(x.absolute)).model.columns, 2); // m is marked
    // With missing values included the marked column comes back as the third series, adding 5 to
    // the first row and 15 to the second.
    ChartOptions o;
    o.includeMissing = true;
    EXPECT_EQ(values(buildChart(request(x.absolute, o)).model), (std::vector<double>{30, 10, 5, 40, 20, 15}));

    // With case numbers a percentage variant has its N rows and columns; it
    // charts the same value rows and columns, known from the numbers.
    CrosstabOptions withN;
    withN.includeNinXTab = true;
    const auto n = fixtures::crosstab(false, withN);
    ChartOptions on;
    on.includeNinXTab = true;
    ShownResult shown = ShownResult::crosstab(n);
    // The variant has to be chosen before the grid and the chart entries are fetched, since both
    // belong to the variant being shown. The same index goes into the request.
    shown.chooseVariant(3);
    ChartRequest total = request(shown.grid(), on, 3);
    total.entries = shown.chartEntries();
    const ChartBuild b = buildChart(total);
    // Two extra columns show that the case numbers really are in this grid, so the checks below
    // prove that they are skipped and not just absent.
    EXPECT_EQ(n.totalPercent.cols(), n.absolute.cols() + 2);
    EXPECT_EQ(b.model.rows, 2);
    EXPECT_EQ(b.model.columns, 2);
    // The four counts add up to 100, so the total percentages happen to equal the counts.
    EXPECT_EQ(values(b.model), (std::vector<double>{30, 10, 40, 20}));
}

TEST(ChartBuilder, CrosstabSizeGuards)
{
    // Each direction is checked by itself: nine in one does not make up for four in the other.
    ResultGrid small(4, 9);
    small.tag = S("Crosstab");
    EXPECT_EQ(buildChart(request(small)).outcome, ChartBuild::Outcome::TooSmall);
    ResultGrid narrow(9, 4);
    narrow.tag = S("Crosstab");
    EXPECT_EQ(buildChart(request(narrow)).outcome, ChartBuild::Outcome::TooSmall);
    // Five by five passes the guard but has no value row: no chart either.
    ResultGrid empty(5, 5);
    empty.tag = S("Crosstab");
    EXPECT_EQ(buildChart(request(empty)).outcome, ChartBuild::Outcome::NothingToShow);
}

TEST(ChartBuilder, ComparisonEntriesAreCategoriesWithGaps)
{
    const auto t = fixtures::comparison();
    const ChartBuild b = buildChart(request(t.grid()));
    ASSERT_EQ(b.outcome, ChartBuild::Outcome::Chart);
    const ChartModel& m = b.model;
    EXPECT_EQ(m.kind, ChartKind::Comparison);
    EXPECT_EQ(m.type, ChartType::Line);
    EXPECT_EQ(m.rows, 2);    // the two entries
    EXPECT_EQ(m.columns, 3); // 1, 2 and 5; 9 is marked
    // An entry without a value has no point: a gap, not 0.
    EXPECT_EQ(values(m), (std::vector<double>{3, 1, -1, -1, 2, 2}));
    EXPECT_EQ(m.rowLabels[0].level1, S("Studie 1999"));
    EXPECT_EQ(m.rowLabels[0].level2, QString());
    EXPECT_EQ(legend(m), QStringList({S("Ja/1"), S("Nein/2"), S("Vielleicht/5")}));

    ChartOptions bars;
    // Only the drawing type changes with this option; lines are what a comparison gets by default.
    bars.trendGraphLine = false;
    EXPECT_EQ(buildChart(request(t.grid(), bars)).model.type, ChartType::Bar);
    // The column percentages: 75,0 / 25,0 and 50,0 / 50,0.
    const ChartBuild p = buildChart(request(t.percentGrid(), {}, 1));
    EXPECT_EQ(values(p.model), (std::vector<double>{75, 25, -1, -1, 50, 50}));
    EXPECT_EQ(p.model.valueAxisTitle, S("Prozent"));
}

TEST(ChartBuilder, ComparisonGuardsAndAllMarked)
{
    ResultGrid g(2, 6);
    g.tag = S("Trend");
    EXPECT_EQ(buildChart(request(g)).outcome, ChartBuild::Outcome::TooSmall);
    ResultGrid h(6, 3);
    h.tag = S("Trend");
    EXPECT_EQ(buildChart(request(h)).outcome, ChartBuild::Outcome::TooSmall);

    auto t = fixtures::comparison();
    // A copy, so that the marks set below do not reach the fixture's own grid.
    ResultGrid all = t.grid();
    // Row 0 holds the headings and the last three rows are not values, so the loop marks only what
    // lies between them.
    for (int r = 1; r <= all.rows() - 4; ++r)
        all.setText(r, 2, S("X"));
    Answer answer;
    ChartRequest r = request(all);
    // Start item 0 and a maximum of 1 would bring up the question if marked values counted as
    // entries. That it is not asked shows they are dropped before the window is chosen.
    r.options.startItem = 0;
    r.options.maxItems = 1;
    r.ask = answer.question();
    EXPECT_EQ(buildChart(r).outcome, ChartBuild::Outcome::NothingToShow);
    EXPECT_EQ(answer.asked, 0);
}

TEST(ChartBuilder, SeriesLookByKindAndOptions)
{
    using Fill = SeriesStyle::Fill;
    // The arguments after the kind are colour, trend lines and the number of series. The trend
    // flag matters only for comparisons; frequency and crosstab styles here ignore it.
    const auto bw = seriesStyles(ChartKind::Frequency, false, true, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bw[i].fill, Fill::Pattern);
        EXPECT_EQ(bw[i].pattern, i + 1);
        EXPECT_FALSE(bw[i].outline);
    }
    for (const SeriesStyle& s : seriesStyles(ChartKind::Crosstab, false, true, 4)) {
        EXPECT_EQ(s.fill, Fill::Pattern);
        EXPECT_TRUE(s.outline);
    }
    const auto colour = seriesStyles(ChartKind::Crosstab, true, true, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colour[i].fill, Fill::Solid);
        EXPECT_FALSE(colour[i].outline);
        // A series' colour depends on its ordinal alone, so the same position has the same colour
        // however many series there are.
        EXPECT_EQ(colour[i].colour, seriesColour(i));
    }
    // Black-and-white lines: markers 1 .. 15, then 0 and 1; the 15th has none.
    const auto lines = seriesStyles(ChartKind::Comparison, false, true, 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_TRUE(lines[i].blackLine);
        // The marker follows (i + 1) modulo 16: index 14 gives 15, index 15 gives 0 and index 16
        // gives 1.
        EXPECT_EQ(lines[i].markerStyle, i < 15 ? i + 1 : i - 15) << i;
    }
    for (const SeriesStyle& s : seriesStyles(ChartKind::Comparison, true, true, 3)) {
        EXPECT_EQ(s.fill, Fill::Solid);
        EXPECT_FALSE(s.blackLine);
        EXPECT_FALSE(s.markerVisible);
    }
    // Black-and-white comparison bars: patterns by the plain ordinal.
    const auto bars = seriesStyles(ChartKind::Comparison, false, false, 20);
    // The ordinal is stored as it is, without wrapping; patternTile does the wrapping when the
    // pattern is drawn.
    EXPECT_EQ(bars[19].pattern, 20);
    EXPECT_TRUE(seriesStyles(ChartKind::Frequency, true, true, 0).empty());
    // Fifty-one colours apart before they repeat.
    QSet<QRgb> distinct;
    for (int i = 0; i < 51; ++i)
        distinct.insert(seriesColour(i).rgb());
    EXPECT_EQ(distinct.size(), 51);
    EXPECT_EQ(seriesColour(51), seriesColour(0));
}

TEST(ChartLayout, ExplanationListsEveryCategory)
{
    // Every line ends with a carriage return and line feed, the last one included. A blank label
    // is kept as it is, so "3 =  " ends in two blanks, while an empty label leaves just the one
    // after the equals sign.
    EXPECT_EQ(explanationText({{S("1"), S("ja")}, {S("2"), S("nein")}, {S("3"), S(" ")}}),
              S("1 = ja\r\n2 = nein\r\n3 =  \r\n"));
    EXPECT_EQ(explanationText({{S("Studie 1999"), QString()}}), S("Studie 1999 = \r\n"));
    ChartModel m;
    m.rowLabels = {{S("1"), S("ja")}, {S("2"), S("nein")}};
    m.rowLabelLevels = 2;
    // The labels move instead of being copied: level 2 is emptied and the level count drops to 1,
    // so the axis shows only the codes and the explanation the words.
    explainCategories(m);
    EXPECT_EQ(m.rowLabelLevels, 1);
    EXPECT_EQ(m.rowLabels[0].level2, QString());
    EXPECT_EQ(m.explanation, S("1 = ja\r\n2 = nein\r\n"));
    // Equal widths still fit; the labels are turned only when they need more than the room they
    // have.
    EXPECT_TRUE(labelsStandUpright(81, 80));
    EXPECT_FALSE(labelsStandUpright(80, 80));
}

TEST(ChartLayout, PicturePlacementAndItsClamps)
{
    ChartPageMetrics m{400, 300, 12000, 8000, 12020, 8020, 1500, 2000};
    // The explanation takes the left side and the picture what remains: left 1500 + 100 = 1600,
    // width 12000 - 200 - 1500 = 10300. The explanation has equal room above and below, as 3000 +
    // 2000 + 3000 = 8000.
    const ChartPlacement with = placeChart(m, true);
    EXPECT_EQ(with.picture, (TwipsRect{1600, 800, 10300, 6785}));
    ASSERT_TRUE(with.explanation.has_value());
    EXPECT_EQ(*with.explanation, (TwipsRect{100, 3000, 1500, 2000}));
    EXPECT_FALSE(with.explanationScrolls);
    const ChartPlacement without = placeChart(m, false);
    // Without an explanation the width comes from the outer size: 12020 - 100 = 11920.
    EXPECT_EQ(without.picture, (TwipsRect{50, 750, 11920, 6905}));
    EXPECT_FALSE(without.explanation.has_value());

    // An explanation wider than half the tab, or taller than it: capped, and it scrolls.
    ChartPageMetrics wide = m;
    wide.explanationWidth = 11000;
    wide.explanationHeight = 20000;
    const ChartPlacement capped = placeChart(wide, true);
    EXPECT_EQ(capped.explanation->width, 6000);
    EXPECT_EQ(capped.explanation->height, 8000 - 400 - 100);
    // At its capped height of 7500 an explanation with equal room above and below would start at
    // 250, inside the top 400, so its top has to be held down.
    EXPECT_GE(capped.explanation->top, 400);
    EXPECT_EQ(capped.picture.width, 12000 - 200 - 6000);
    EXPECT_TRUE(capped.explanationScrolls);

    // A window too small for the margins: the picture keeps its least size.
    ChartPageMetrics tiny{400, 300, 900, 700, 920, 720, 200, 200};
    for (const bool explained : {false, true}) {
        const ChartPlacement p = placeChart(tiny, explained);
        EXPECT_EQ(p.picture.width, kMinPictureWidth);
        EXPECT_EQ(p.picture.height, kMinPictureHeight);
    }
}

TEST(ChartModel, NiceValueScale)
{
    // In these cases the maximum lies above the largest value, so the tallest bar does not touch
    // the top: 100 gives 120 and 20 gives 25. A smallest value of 0 keeps the axis at 0, while -5
    // goes down to -10. All zeros still give a usable axis up to 1.2. The decimals follow the
    // step: 0.2 needs one, 20 none.
    const struct {
        double smallest, largest;
        double minimum, maximum, step;
        int decimals;
    } cases[] = {{0, 100, 0, 120, 20, 0}, {0, 42.9, 0, 50, 10, 0}, {0, 0, 0, 1.2, 0.2, 1},
                 {0, 3, 0, 4, 1, 0},      {0, 7, 0, 8, 2, 0},      {-5, 20, -10, 25, 5, 0},
                 {0, 2.4, 0, 2.5, 0.5, 1}};
    for (const auto& c : cases) {
        const ValueScale s = niceValueScale(c.smallest, c.largest);
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum) << c.largest;
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum) << c.largest;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.largest;
        EXPECT_EQ(s.decimals, c.decimals) << c.largest;
    }
}
