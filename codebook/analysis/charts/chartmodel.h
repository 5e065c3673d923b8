#pragma once
// The chart of an analysis result as plain data: what the chart builder
// takes from the shown result table (values, two label levels per category
// and per series, the look of every series, the titles) and what the
// renderer draws. Nothing here needs a window or the chart library.
//
// Categories lie along the horizontal axis, series are told apart by colour,
// pattern or marker and named in the legend:
//   frequency  one category, one series per value;
//   crosstab   a category per row value, a series per column value;
//   comparison a category per comparison entry, a series per value.
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace vty::analysis {

enum class ChartKind { Frequency, Crosstab, Comparison };
enum class ChartType { Bar, Line };

// The two label levels of a category or a series. Crosstab categories:
// level 1 the code, level 2 the label; comparison categories: level 1 the
// entry's heading, level 2 empty. Series: level 1 the label, level 2 the code.
struct ChartLabel {
    QString level1;
    QString level2;
};

// The look of one series, by the colour option and the series' ordinal.
struct SeriesStyle {
    // Pattern: the black-and-white patterns of the builder; ListPattern: one
    // of the 18 patterns the chart options offer, in the series' colour on white.
    enum class Fill { Solid, Pattern, ListPattern };
    Fill fill = Fill::Solid;
    QColor colour;          // the solid fill (and line) colour; a list pattern's colour
    int pattern = 0;        // Pattern: the series' ordinal (no wrap); ListPattern: 0..17
    bool outline = false;   // a solid black edge around every bar
    // Black-and-white line charts: black lines and markers.
    bool blackLine = false;
    bool markerVisible = false;
    int markerStyle = 15;   // 0 dash ... 14 ball, 15 none
    // Sizes in twips (15 per pixel).
    static constexpr int kMarkerSize = 175;
    static constexpr int kMarkerOutline = 40;
    static constexpr int kLineWidth = 23;
};

// What the chart shows, laid out as a data grid of rows (categories) and
// columns (series). A point without a value is left out: no bar, a gap in
// a line.
struct ChartModel {
    ChartKind kind = ChartKind::Frequency;
    ChartType type = ChartType::Bar;
    int rows = 0;    // categories
    int columns = 0; // series
    std::vector<std::optional<double>> values; // row by row: values[row * columns + column]
    // How many decimals a value label shows (0 counts, 1 percentages).
    int decimals = 0;
    std::vector<ChartLabel> rowLabels;    // one per category
    int rowLabelLevels = 0;               // 0 (frequency), 1 or 2
    std::vector<ChartLabel> columnLabels; // one per series
    std::vector<SeriesStyle> styles;      // one per series
    // Where each series comes from in the result grid: its grid row
    // (frequency, comparison) or grid column (crosstab), whose cell in
    // column 2 (row 2 for a crosstab column) holds its missing mark.
    std::vector<int> seriesEntries;
    QString title;            // the chart title above the picture
    QString valueAxisTitle;   // the unit of the values
    bool arialFonts = false;  // crosstab and comparison charts: Arial axis titles (10 pt) and labels
    // The explanation beside the chart: one line per category, "code = label";
    // empty while the second label level is drawn under the axis.
    QString explanation;

    std::optional<double> value(int row, int column) const
    {
        return values[static_cast<std::size_t>(row * columns + column)];
    }
    // The text of a series in the legend: "code = label", or the one of
    // the two that is not blank.
    QString legendText(int column) const;
    // The largest and smallest value shown (0 when none).
    double largestValue() const;
    double smallestValue() const;
};

// The automatic scale of the value axis: from 0 (or below the smallest
// value) to a round number above the largest, with room for the value
// labels above the highest point, in 4 to 10 steps of 1, 2, 2.5 or 5 times
// a power of ten.
struct ValueScale {
    double minimum = 0;
    double maximum = 1;
    double step = 1;
    int decimals = 0; // of the axis labels
};
ValueScale niceValueScale(double smallest, double largest);

} // namespace vty::analysis
