// The chart options' load and apply mappings, in German and English number
// formats, and on a chart scene of many series.
#include "chartoptionsform.h"
#include "charttarget.h"

#include "charts/chartscene.h"

#include <gtest/gtest.h>


using namespace vty::chartoptions;
using vty::analysis::ChartLabel;
using vty::analysis::SeriesStyle;

namespace {

// Decoding as UTF-8 matters for literals with umlauts: "Fälle" has five characters but six bytes,
// and a byte-wise reading would not match the scene's axis title.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Only the colour is set; fill, pattern and marker keep the defaults of SeriesStyle, which the
// form is expected to load as a plain colour without a pattern.
SeriesStyle solid(int r, int g, int b)
{
    SeriesStyle s;
    s.colour = QColor(r, g, b);
    return s;
}

// Names count from one while positions count from zero, so series 0 is "Wert 1". The tests rely on
// the four parallel lists having one entry for each series.
ChartSnapshot frequencyChart(int series)
{
    ChartSnapshot c;
    c.gridTag = S("Frequency");
    // The order is automatic, minimum, maximum, divisions: a fixed scale from 0.5 to 12.5 in 4
    // parts, so each step is 3.
    c.scale = {false, 0.5, 12.5, 4};
    for (int i = 0; i < series; ++i) {
        c.seriesNames.push_back(QStringLiteral("Wert %1").arg(i + 1));
        // The remainder keeps the red part within 0 to 255 however many series a test asks for.
        c.styles.push_back(solid(i % 256, 20, 30));
        // Row first, then column: series 0 has its mark in row 5, series 1 in row 6, and the
        // column stays 2.
        c.markCells.push_back(MarkCell{5 + i, 2});
        // Only the third series is marked, so a chart of one or two series has no mark at all.
        c.marked.push_back(i == 2);
    }
    return c;
}

} // namespace

// A scale goes from number to text and back in the same locale. If the two directions used
// different formats, pressing OK without an edit would shift the axis.
TEST(ChartOptionsLoad, ScaleIsWrittenInTheLocaleAndReadBackUnchanged)
{
    struct Case {
        const char* locale;
        double minimum, maximum;
        const char* from;
        const char* to;
    };
    // The larger numbers pin down the text form: 100000 has no group separator in German, and 1e7
    // is written out in digits instead of with an exponent.
    const Case cases[] = {{"de_DE", 0.5, 12.5, "0,5", "12,5"},
                          {"en_US", 0.5, 12.5, "0.5", "12.5"},
                          {"de_DE", -1250.25, 100000, "-1250,25", "100000"},
                          {"en_US", 0.1, 1e7, "0.1", "10000000"}};
    for (const Case& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        ChartSnapshot chart = frequencyChart(1);
        chart.scale = {false, c.minimum, c.maximum, 5};
        const ChartOptionsForm form = loadChartOptions(chart, locale);
        EXPECT_EQ(form.yFrom, S(c.from)) << c.locale;
        EXPECT_EQ(form.yTo, S(c.to)) << c.locale;
        EXPECT_EQ(form.division, S("5"));
        // OK without an edit gives the chart the numbers it had.
        const ApplyOutcome out = applyChartOptions(form, chart, locale);
        ASSERT_EQ(out.problem, ApplyOutcome::Problem::None);
        // A fixed scale yields a range even when nothing was edited; the dereferences below depend
        // on this assertion.
        ASSERT_TRUE(out.edit.range);
        EXPECT_DOUBLE_EQ(out.edit.range->minimum, c.minimum) << c.locale;
        EXPECT_DOUBLE_EQ(out.edit.range->maximum, c.maximum) << c.locale;
        // The form holds a count of divisions but the edit holds a step: 0.5 to 12.5 in 5 parts
        // gives 12 / 5 = 2.4.
        EXPECT_DOUBLE_EQ(out.edit.range->step, (c.maximum - c.minimum) / 5);
    }
}

TEST(ChartOptionsLoad, AutomaticScaleLeavesTheDivisionsEmpty)
{
    ChartSnapshot chart = frequencyChart(2);
    // The chart does report 4 divisions here, yet the form leaves that field empty; the limits are
    // still shown, as the 40 below proves.
    chart.scale = {true, 0, 40, 4};
    const ChartOptionsForm form = loadChartOptions(chart, QLocale(QStringLiteral("de_DE")));
    EXPECT_TRUE(form.automaticScale);
    EXPECT_TRUE(form.division.isEmpty());
    EXPECT_EQ(form.yTo, S("40"));
    const ApplyOutcome out = applyChartOptions(form, chart, QLocale(QStringLiteral("de_DE")));
    EXPECT_FALSE(out.edit.range); // scaled to the data again
}

// The tag and the explanation flag together choose what the group row offers. A frequency chart
// has it disabled either way; for the other two kinds a visible explanation takes precedence over
// the groups.
TEST(ChartOptionsLoad, GroupRowByKindAndExplanation)
{
    struct Case {
        const char* tag;
        bool explanation;
        GroupRow row;
        QStringList groups;
    };
    const std::vector<ChartLabel> labels{{S("1"), S("ja")}, {S("2"), S("nein")}};
    // A crosstab entry joins both label levels with a blank, "1 ja", while a trend entry shows the
    // first level alone.
    const Case cases[] = {{"Crosstab", false, GroupRow::Groups, {S("1 ja"), S("2 nein")}},
                          {"Trend", false, GroupRow::Groups, {S("1"), S("2")}},
                          {"Crosstab", true, GroupRow::Explanation, {}},
                          {"Trend", true, GroupRow::Explanation, {}},
                          {"Frequency", true, GroupRow::Disabled, {}},
                          {"Frequency", false, GroupRow::Disabled, {}}};
    for (const Case& c : cases) {
        ChartSnapshot chart;
        chart.gridTag = S(c.tag);
        chart.rowLabels = labels;
        chart.explanationVisible = c.explanation;
        // The text is set in all six cases, so an empty form.explanation shows that loading left
        // it out and not that there was none.
        chart.explanation = S("1 = ja\r\n2 = nein\r\n");
        const ChartOptionsForm form = loadChartOptions(chart, QLocale::c());
        EXPECT_EQ(form.groupRow, c.row) << c.tag << c.explanation;
        EXPECT_EQ(form.groups, c.groups) << c.tag;
        EXPECT_EQ(form.explanation, c.row == GroupRow::Explanation ? chart.explanation : QString());
    }
}

TEST(ChartOptionsLoad, SeriesSettingsFromLooksMarksAndSelection)
{
    ChartSnapshot chart = frequencyChart(4);
    // Fill and pattern change while the colour stays, so the second series differs from its
    // neighbours in its look alone.
    chart.styles[1].fill = SeriesStyle::Fill::ListPattern;
    chart.styles[1].pattern = 9;
    // The first number says what kind of chart part is selected, the second counts series from
    // one. {5, 4} is therefore the fourth series, index 3 in the form.
    chart.selected = {5, 4};
    const ChartOptionsForm form = loadChartOptions(chart, QLocale::c());
    ASSERT_EQ(form.series.size(), 4u);
    EXPECT_FALSE(form.markerMode);
    // The fixture gives series 0 the colour (0, 20, 30), so the red part is zero here by value and
    // not because it was left unset.
    EXPECT_EQ(form.series[0], (SeriesSetting{S("Wert 1"), false, 0, 0, 20, 30, false}));
    EXPECT_TRUE(form.series[1].pattern);
    EXPECT_EQ(form.series[1].patternCode, 9);
    EXPECT_TRUE(form.series[2].missing);
    EXPECT_EQ(form.selectedSeries, 3); // the fourth series was selected in the chart

    chart.selected = {3, 0}; // the legend: the first series
    EXPECT_EQ(loadChartOptions(chart, QLocale::c()).selectedSeries, 0);
    // A number past the last of the four series falls back to the first series; it is not cut down
    // to the last one. Without any series the index becomes -1.
    chart.selected = {5, 9}; // beyond the series
    EXPECT_EQ(loadChartOptions(chart, QLocale::c()).selectedSeries, 0);
    EXPECT_EQ(loadChartOptions(ChartSnapshot{}, QLocale::c()).selectedSeries, -1);
}

// Marker mode needs all three conditions at once: the tag "Trend", no colour, and lines. Each row
// after the first breaks exactly one of them.
TEST(ChartOptionsLoad, MarkerModeOnlyForBlackAndWhiteComparisonLines)
{
    struct Case {
        const char* tag;
        bool graphColor, trendGraphLine, marker;
    };
    // The last row shows that the tag is compared with its case: "trend" does not count as
    // "Trend".
    const Case cases[] = {{"Trend", false, true, true},
                          {"Trend", true, true, false},
                          {"Trend", false, false, false},
                          {"Crosstab", false, true, false},
                          {"trend", false, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isMarkerMode(S(c.tag), c.graphColor, c.trendGraphLine), c.marker) << c.tag;

    ChartSnapshot chart;
    chart.gridTag = S("Trend");
    chart.graphColor = false;
    chart.trendGraphLine = true;
    // In marker mode the form reuses its pattern fields for the marker: a visible marker loads as
    // pattern = true and its style number as patternCode, here 3.
    SeriesStyle star;
    star.blackLine = true;
    star.markerVisible = true;
    star.markerStyle = 3;
    chart.seriesNames = {S("a")};
    chart.styles = {star};
    const ChartOptionsForm form = loadChartOptions(chart, QLocale::c());
    EXPECT_TRUE(form.markerMode);
    EXPECT_TRUE(form.series[0].pattern);
    EXPECT_EQ(form.series[0].patternCode, 3);
    // The position in the list is the marker's style number, so both languages must keep the same
    // order. Reordering one list would show the wrong name for a stored style.
    EXPECT_EQ(markerNames(vty::ui::Language::English)[3], S("star"));
    EXPECT_EQ(markerNames(vty::ui::Language::German)[3], S("Stern"));
    // Sixteen markers give the codes 0 to 15, and eighteen patterns the codes 0 to 17.
    EXPECT_EQ(markerNames(vty::ui::Language::German).size(), 16);
    EXPECT_EQ(patternNames().size(), 18);
    EXPECT_EQ(patternNames()[9].size(), 12);
}

// Scale fields are read leniently: text that is no number gives 0 instead of an error, and it is
// left to applyChartOptions to refuse limits that cannot be drawn.
TEST(ChartOptionsApply, NumbersAreReadInTheLocaleWithAPointAsFallback)
{
    struct Case {
        const char* locale;
        const char* text;
        double value;
    };
    // German "2.5" stays 2.5 although the point groups thousands there, and blanks inside a number
    // are dropped. English "1,5" gives 1, since reading ends at the comma, just as "7abc" gives 7.
    const Case cases[] = {{"de_DE", "1,5", 1.5},   {"de_DE", "2.5", 2.5},   {"de_DE", " 12 ,5", 12.5},
                          {"de_DE", "abc", 0},     {"de_DE", "", 0},        {"de_DE", "-0,25", -0.25},
                          {"en_US", "2.5", 2.5},   {"en_US", "1,5", 1},     {"en_US", "7abc", 7},
                          {"en_US", "1e3", 1000}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(readScaleNumber(S(c.text), QLocale(QString::fromLatin1(c.locale))), c.value)
            << c.locale << " " << c.text;
    // Halves go to the even neighbour: 4.5 becomes 4 and 5.5 becomes 6. std::round would make them
    // 5 and 6, and so change the number of divisions a user gets.
    EXPECT_EQ(roundHalfEven(4.5), 4);
    EXPECT_EQ(roundHalfEven(5.5), 6);
    EXPECT_EQ(roundHalfEven(4.4), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
}

// The check runs before the edit is filled, so a refused form comes back with a reason and without
// series names.
TEST(ChartOptionsApply, AFixedScaleThatCannotBeDrawnIsRefusedBeforeAnyWrite)
{
    const QLocale de(QStringLiteral("de_DE"));
    ChartSnapshot chart = frequencyChart(1);
    ChartOptionsForm form = loadChartOptions(chart, de);
    struct Case {
        const char* from;
        const char* to;
        const char* division;
        ApplyOutcome::Problem problem;
    };
    // Equal limits are refused like falling ones, as the step would be zero. Divisions are rounded
    // first and then checked against 1 to 100: "0,4" becomes 0 and is refused, "4,5" becomes 4 and
    // passes.
    const Case cases[] = {{"10", "5", "4", ApplyOutcome::Problem::MaximumNotAboveMinimum},
                          {"5", "5", "4", ApplyOutcome::Problem::MaximumNotAboveMinimum},
                          {"0", "10", "0", ApplyOutcome::Problem::Divisions},
                          {"0", "10", "101", ApplyOutcome::Problem::Divisions},
                          {"0", "10", "0,4", ApplyOutcome::Problem::Divisions},
                          {"0", "10", "4,5", ApplyOutcome::Problem::None},
                          {"0", "10", "100", ApplyOutcome::Problem::None}};
    // One form serves all cases; each case sets all three fields, so nothing carries over from the
    // one before.
    for (const Case& c : cases) {
        form.yFrom = S(c.from);
        form.yTo = S(c.to);
        form.division = S(c.division);
        const ApplyOutcome out = applyChartOptions(form, chart, de);
        EXPECT_EQ(out.problem, c.problem) << c.from << " " << c.to << " " << c.division;
        if (c.problem != ApplyOutcome::Problem::None) {
            EXPECT_TRUE(out.edit.seriesNames.empty());
        }
    }
    // The limits are still 0 and 10 from the last case, so four divisions give a step of 2.5.
    form.division = S("4,5");
    EXPECT_DOUBLE_EQ(applyChartOptions(form, chart, de).edit.range->step, 10.0 / 4); // 4.5 rounds to 4
}

TEST(ChartOptionsApply, RowLabelsSplitAtTheFirstBlankAndUnchangedEntriesStay)
{
    ChartSnapshot chart;
    chart.gridTag = S("Crosstab");
    // The third label has a blank as its code. Splitting its joined text at the first blank would
    // give an empty code, so an unedited entry has to keep its two levels as they are.
    chart.rowLabels = {{S("1"), S("ja")}, {S("2"), S("nein")}, {S(" "), S("ohne Code")}};
    ChartOptionsForm form = loadChartOptions(chart, QLocale::c());
    // Only the first blank separates: "10" becomes the code and the rest, with its own blanks, the
    // label. Text without a blank goes wholly into the first level and empties the second.
    form.groups[0] = S("10 trifft eher zu");
    form.groups[1] = S("ohneblank");
    ApplyOutcome out = applyChartOptions(form, chart, QLocale::c());
    ASSERT_TRUE(out.edit.rowLabels);
    EXPECT_EQ((*out.edit.rowLabels)[0].level1, S("10"));
    EXPECT_EQ((*out.edit.rowLabels)[0].level2, S("trifft eher zu"));
    EXPECT_EQ((*out.edit.rowLabels)[1].level1, S("ohneblank"));
    EXPECT_EQ((*out.edit.rowLabels)[1].level2, QString());
    EXPECT_EQ((*out.edit.rowLabels)[2].level1, S(" ")); // untouched, blank code kept
    EXPECT_EQ((*out.edit.rowLabels)[2].level2, S("ohne Code"));

    chart.gridTag = S("Trend");
    // The form of a trend chart shows the first level only, so an edited entry is taken whole,
    // blanks included, and the second level must survive from the chart.
    chart.rowLabels = {{S("Studie 1"), S("zweite Ebene")}};
    form = loadChartOptions(chart, QLocale::c());
    form.groups[0] = S("Welle 1 2020");
    out = applyChartOptions(form, chart, QLocale::c());
    EXPECT_EQ((*out.edit.rowLabels)[0].level1, S("Welle 1 2020"));
    EXPECT_EQ((*out.edit.rowLabels)[0].level2, S("zweite Ebene"));

    // With the explanation shown the form has no groups, so the edit leaves the row labels out
    // altogether instead of handing over an empty list.
    chart.explanationVisible = true;
    form = loadChartOptions(chart, QLocale::c());
    form.explanation = S("neu");
    out = applyChartOptions(form, chart, QLocale::c());
    EXPECT_FALSE(out.edit.rowLabels);
    EXPECT_EQ(out.edit.explanation, S("neu"));
}

// A series gets a new style only if its look was edited, whereas names and marks are handed over
// for all series, edited or not.
TEST(ChartOptionsApply, BrushesMarkersAndMarks)
{
    ChartSnapshot chart = frequencyChart(3);
    ChartOptionsForm form = loadChartOptions(chart, QLocale::c());
    form.series[0].pattern = true;
    form.series[0].patternCode = 7;
    form.series[1].red = 10;
    form.series[1].green = 20;
    form.series[1].blue = 30;
    // The mark is separate from the look: clearing it on the third series must still leave
    // styles[2] unset below.
    form.series[2].missing = false;
    form.series[1].missing = true;
    form.series[1].label = S("neu");
    const ApplyOutcome out = applyChartOptions(form, chart, QLocale::c());
    ASSERT_EQ(out.edit.styles.size(), 3u);
    ASSERT_TRUE(out.edit.styles[0]);
    EXPECT_EQ(out.edit.styles[0]->fill, SeriesStyle::Fill::ListPattern);
    EXPECT_EQ(out.edit.styles[0]->pattern, 7);
    ASSERT_TRUE(out.edit.styles[1]);
    EXPECT_EQ(out.edit.styles[1]->fill, SeriesStyle::Fill::Solid);
    EXPECT_EQ(out.edit.styles[1]->colour, QColor(10, 20, 30));
    EXPECT_FALSE(out.edit.styles[2]); // unchanged: the series keeps its look
    EXPECT_EQ(out.edit.seriesNames[1], S("neu"));
    // Unmarked series are listed too, with false, because a mark that was cleared has to be
    // removed from its cell. Rows 5, 6 and 7 belong to series 0, 1 and 2.
    const std::vector<std::pair<MarkCell, bool>> marks{{{5, 2}, false}, {{6, 2}, true}, {{7, 2}, false}};
    EXPECT_EQ(out.edit.marks, marks);

    // Marker mode: black solid lines with the chosen markers.
    chart.gridTag = S("Trend");
    // Together with the new tag this leads to marker mode; trendGraphLine keeps its default, on
    // which the mode also depends.
    chart.graphColor = false;
    form = loadChartOptions(chart, QLocale::c());
    form.series[0].patternCode = 3;
    const ApplyOutcome markers = applyChartOptions(form, chart, QLocale::c());
    ASSERT_TRUE(markers.edit.styles[0]);
    EXPECT_EQ(markers.edit.styles[0]->markerStyle, 3);
    EXPECT_TRUE(markers.edit.styles[0]->blackLine);
    // The fixture's colour (0, 20, 30) gives way to black, since in this mode the marker tells the
    // series apart.
    EXPECT_EQ(markers.edit.styles[0]->colour, QColor(Qt::black));
}

TEST(ChartOptionsApply, ManySeriesEachKeepTheirOwnSettings)
{
    // Far more series than a chart usually has: each keeps its own settings.
    constexpr int kSeries = 120;
    ChartSnapshot chart = frequencyChart(kSeries);
    ChartOptionsForm form = loadChartOptions(chart, QLocale::c());
    ASSERT_EQ(form.series.size(), static_cast<std::size_t>(kSeries));
    // The new labels count from zero, unlike the names of the fixture, so the last one is "S119"
    // where "Wert 120" stood.
    for (int i = 0; i < kSeries; ++i)
        form.series[static_cast<std::size_t>(i)].label = QStringLiteral("S%1").arg(i);
    // Editing the very last series would expose a fixed-size list or an index that is cut short;
    // 17 is also the highest pattern code.
    form.series[kSeries - 1].pattern = true;
    form.series[kSeries - 1].patternCode = 17;
    const ApplyOutcome out = applyChartOptions(form, chart, QLocale::c());
    ASSERT_EQ(out.edit.seriesNames.size(), static_cast<std::size_t>(kSeries));
    EXPECT_EQ(out.edit.seriesNames[kSeries - 1], S("S119"));
    EXPECT_EQ(out.edit.marks.size(), static_cast<std::size_t>(kSeries));
    EXPECT_EQ(out.edit.marks[kSeries - 1].first, (MarkCell{5 + kSeries - 1, 2}));
    ASSERT_TRUE(out.edit.styles[kSeries - 1]);
    EXPECT_EQ(out.edit.styles[kSeries - 1]->pattern, 17);
}

// The full circle on a real scene: snapshot, load, edit, apply, write to the scene, then snapshot
// and load again.
TEST(ChartOptionsScene, SnapshotAndApplyOnAChartOfManySeries)
{
    vty::analysis::ChartModel model;
    model.kind = vty::analysis::ChartKind::Crosstab;
    model.rows = 2;
    model.columns = 60;
    // Two rows by sixty columns make 120 values. The columns become the series and the rows the
    // groups.
    model.values.assign(120, 1.0);
    model.rowLabels = {{S("1"), S("ja")}, {S("2"), S("nein")}};
    model.rowLabelLevels = 2;
    for (int c = 0; c < model.columns; ++c) {
        model.columnLabels.push_back({QStringLiteral("Spalte %1").arg(c), QString()});
        model.styles.push_back(solid(c, c, c));
        // Each series remembers its column in the result grid; three columns come before the
        // first, so series 59 belongs to column 62.
        model.seriesEntries.push_back(3 + c);
    }
    vty::analysis::ChartScene scene;
    scene.setModel(model, QLocale(QStringLiteral("de_DE")));
    scene.setSize(QSizeF(800, 500));

    vty::engines::ResultGrid grid;
    grid.tag = S("Crosstab");
    grid.resize(6, 70);
    // An "X" in row 2 of the series' own column is what the snapshot reads as marked; the cell of
    // series 0 stays empty as the counterpart.
    grid.setText(2, 3 + 59, S("X"));
    SnapshotContext context;
    // The context only points to the grid, which must live until the second snapshot near the end.
    context.grid = &grid;
    const ChartSnapshot snap = snapshotOf(scene, context);
    ASSERT_EQ(snap.seriesNames.size(), 60u);
    EXPECT_EQ(snap.markCells[59], (MarkCell{2, 62}));
    EXPECT_TRUE(snap.marked[59]);
    EXPECT_FALSE(snap.marked[0]);
    EXPECT_TRUE(snap.scale.automatic);

    const QLocale de(QStringLiteral("de_DE"));
    ChartOptionsForm form = loadChartOptions(snap, de);
    form.title = S("Mein Titel");
    form.yLabel = S("Fälle");
    // The scene starts with an automatic scale, and as long as that is set no range is handed
    // over, whatever the limits say.
    form.automaticScale = false;
    form.yFrom = S("0,5");
    form.yTo = S("2,5");
    form.division = S("4");
    // The entry was loaded as "2 nein"; on applying it is split again, so only the second level of
    // the row label changes.
    form.groups[1] = S("2 vielleicht");
    form.series[59].label = S("letzte");
    const ApplyOutcome out = applyChartOptions(form, snap, de);
    ASSERT_EQ(out.problem, ApplyOutcome::Problem::None);
    applyToScene(scene, out.edit);

    EXPECT_EQ(scene.chartTitle(), S("Mein Titel"));
    EXPECT_EQ(scene.verticalAxisTitle(), S("Fälle"));
    EXPECT_EQ(scene.seriesName(59), S("letzte"));
    EXPECT_EQ(scene.model().rowLabels[1].level2, S("vielleicht"));
    const vty::analysis::ValueAxisState axis = scene.valueAxis();
    EXPECT_FALSE(axis.automatic);
    EXPECT_DOUBLE_EQ(axis.minimum, 0.5);
    EXPECT_DOUBLE_EQ(axis.maximum, 2.5);
    // The edit carries a step, (2.5 - 0.5) / 4 = 0.5, and the axis must arrive at the same four
    // divisions from it.
    EXPECT_EQ(axis.divisions, 4);

    // Opening again shows what was applied, in the locale's format.
    const ChartOptionsForm again = loadChartOptions(snapshotOf(scene, context), de);
    EXPECT_EQ(again.title, S("Mein Titel"));
    EXPECT_EQ(again.yFrom, S("0,5"));
    EXPECT_EQ(again.yTo, S("2,5"));
    EXPECT_EQ(again.division, S("4"));
    EXPECT_EQ(again.groups[1], S("2 vielleicht"));
    EXPECT_EQ(again.series[59].label, S("letzte"));
}
