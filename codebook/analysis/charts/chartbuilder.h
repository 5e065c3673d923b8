#pragma once
// The chart builder: from the result table the analysis window shows to the
// chart model of its chart tab. It decides whether there is a chart at all,
// chooses the value window of each dimension, takes the values and labels,
// gives every series its look, and sets the titles. The values are the
// engine's numbers behind the cells, at the precision the cells show them.
#include "chartmodel.h"
#include "chartvaluewindow.h"
#include "enginetypes.h"
#include "resultgrid.h"

#include <QString>

#include <optional>
#include <vector>

namespace vty::analysis {

// The options a chart is built with (options record).
struct ChartOptions {
    int maxItems = 20;            // MaxItems
    int startItem = 1;            // StartItem (0: ask)
    bool graphColor = true;       // GraphColor
    bool trendGraphLine = true;   // TrendGraphLine
    bool takeAbsolutValues = true; // TakeAbsolutValues
    bool includeMissing = false;  // IncludeMissing
    bool separateValidCases = true; // SeparateValidCases
    bool includeNinXTab = false;  // IncludeNinXTab
};

// The grid rows and columns that hold values, in grid order (for a
// frequency table or a comparison only the rows). The shown result knows
// them from the engine's numbers; without them they follow from the grid's
// size as the engines lay their tables out.
struct ChartEntries {
    std::vector<int> rows;
    std::vector<int> columns;
};
// The entries of a grid as the engines lay it out: frequency rows 1 to
// Rows - 3 - s; crosstab rows 3 to Rows - 3 - 2p and columns 3 to Cols - 3 - 2p
// (p: a percentage variant with case-number rows and columns); comparison
// rows 1 to Rows - 4 and entry columns 3 to Cols - 1.
ChartEntries defaultChartEntries(const vty::engines::ResultGrid& grid, int variantIndex, bool separateValidCases,
                                 bool includeNinXTab);

struct ChartRequest {
    // The window holds a current calculation (the count query's key is not empty).
    bool resultAvailable = false;
    // The shown result table; its tag names the kind: "Frequency",
    // "Crosstab", "Trend" (a comparison), anything else has no chart.
    const vty::engines::ResultGrid* grid = nullptr;
    int variantIndex = 0; // the display variant shown: 0 absolute values, 1..3 percentages
    std::optional<ChartEntries> entries; // nothing: defaultChartEntries
    QString title;        // the result's title
    ChartOptions options;
    ui::Language uiLanguage = ui::Language::German;
    vty::engines::TextLookup getText;
    StartValueQuestion ask; // the start value of a window, when StartItem is 0
};

struct ChartBuild {
    enum class Outcome {
        NoResult,      // no current calculation: the chart area is hidden
        NotCharted,    // a kind without a chart: nothing is touched
        TooSmall,      // the table is too small for a chart: hidden
        NothingToShow, // no value to show: hidden (a frequency chart also empties its title)
        Chart          // the finished chart: shown
    };
    Outcome outcome = Outcome::NoResult;
    bool clearTitle = false; // the chart title above the picture becomes empty
    ChartModel model;
    // Where the shown part begins among the eligible entries (counted from
    // 1), for the chart options dialog: the values or rows, and the crosstab
    // columns or comparison entries (a frequency chart leaves it alone).
    std::optional<int> startRow;
    std::optional<int> startColumn;
    bool shown() const { return outcome == Outcome::Chart; }
};

ChartBuild buildChart(const ChartRequest& request);

// The look of the series of a chart, by kind and the colour and line options.
std::vector<SeriesStyle> seriesStyles(ChartKind kind, bool graphColor, bool trendGraphLine, int seriesCount);
// The solid colour of the series with this index (0 first); 51 distinct colours, then again.
QColor seriesColour(int index);
// The title of the value axis.
QString valueAxisTitle(ChartKind kind, bool takeAbsolutValues, int variantIndex, const vty::engines::TextLookup& getText);

} // namespace vty::analysis
