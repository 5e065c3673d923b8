#pragma once
// The chart options without a window: what the dialog shows of the chart of
// one analysis window (loading), and what its OK writes back (applying).
// The dialog only shows a ChartOptionsForm and edits it; the window side
// reads a ChartSnapshot from the chart and carries out a ChartEdit.
#include "charts/chartmodel.h"
#include "charts/chartscene.h"
#include "language.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vty::chartoptions {

// The settings of one series as the dialog edits them; one per series of
// the chart, however many there are.
struct SeriesSetting {
    QString label;
    bool pattern = false;   // a pattern instead of the plain colour (always set in marker mode)
    int patternCode = 0;    // a list pattern 0..17, or in marker mode a marker style 0..15
    int red = 0;
    int green = 0;
    int blue = 0;
    bool missing = false;   // the value the series shows is marked missing in the result grid
    bool operator==(const SeriesSetting&) const = default;
};

// A value's missing-mark cell in the result grid.
struct MarkCell {
    int row = 0;
    int column = 0;
    bool operator==(const MarkCell&) const = default;
};

// What the dialog reads of an analysis window's chart and grid.
struct ChartSnapshot {
    bool hasChart = false;      // the window shows a chart (false: nothing to edit)
    QString gridTag;            // the analysis kind: "Frequency", "Crosstab", "Trend", "Descriptives"
    bool graphColor = true;     // options GraphColor and TrendGraphLine
    bool trendGraphLine = true;
    QString title;              // the chart's own title (empty until set here)
    QString horizontalTitle;
    QString verticalTitle;
    vty::analysis::ValueAxisState scale;
    std::vector<vty::analysis::ChartLabel> rowLabels; // one per category (chart row)
    std::vector<QString> seriesNames;
    std::vector<vty::analysis::SeriesStyle> styles;   // one per series
    std::vector<std::optional<MarkCell>> markCells;   // one per series: where its mark lies
    std::vector<bool> marked;                         // one per series: that cell holds "X"
    bool explanationVisible = false;
    QString explanation;
    vty::analysis::ChartPart selected; // the part selected in the chart
};

// What the row of groups shows.
enum class GroupRow {
    Explanation, // the window's explanation text in place of the group list
    Groups,      // the group list, usable
    Disabled     // the group list, empty and disabled
};

struct ChartOptionsForm {
    QString title;
    QString xLabel;
    QString yLabel;
    QString yFrom;
    QString yTo;
    QString division;
    bool automaticScale = false;
    GroupRow groupRow = GroupRow::Disabled;
    QStringList groups;
    QString explanation;
    std::vector<SeriesSetting> series;
    bool markerMode = false;
    int selectedSeries = -1; // -1: the chart has no series
};

// A comparison drawn as black lines told apart by their markers.
bool isMarkerMode(const QString& gridTag, bool graphColor, bool trendGraphLine);

// The dialog's fields for a chart. The scale's numbers are written in the
// locale's format, as short as they can be without changing the number.
ChartOptionsForm loadChartOptions(const ChartSnapshot& chart, const QLocale& locale);

// A number typed into a scale box: the locale's format first, then with a
// decimal point, then the number at the start of the text (0 for none).
double readScaleNumber(const QString& text, const QLocale& locale);
// A whole number to the nearest, a half to the even neighbour.
int roundHalfEven(double value);

// The divisions a fixed scale may have.
inline constexpr int kMaxDivisions = 100;

// What OK writes into the chart and the grid.
struct ChartEdit {
    QString title;              // in Arial, 12 point
    QString horizontalTitle;
    QString verticalTitle;
    std::optional<vty::analysis::ValueRange> range; // nothing: scaled to the data
    std::optional<QString> explanation;             // the window's explanation shows: its new text
    std::optional<std::vector<vty::analysis::ChartLabel>> rowLabels; // nothing: unchanged
    std::vector<QString> seriesNames;
    std::vector<std::optional<vty::analysis::SeriesStyle>> styles; // nothing: the series keeps its look
    std::vector<std::pair<MarkCell, bool>> marks;                   // mark cell, "X" or not
};

struct ApplyOutcome {
    enum class Problem {
        None,
        MaximumNotAboveMinimum, // a fixed scale must rise
        Divisions               // a fixed scale needs 1..kMaxDivisions steps
    };
    Problem problem = Problem::None;
    ChartEdit edit;
};

// OK's mapping: the form, edited, against the chart it was loaded from.
// Numbers are read as the load wrote them (readScaleNumber). A fixed scale
// that cannot be drawn is refused before anything is written.
ApplyOutcome applyChartOptions(const ChartOptionsForm& form, const ChartSnapshot& chart, const QLocale& locale);

// The message of a refused scale, in the interface language.
QString problemText(ApplyOutcome::Problem problem);

// The names of the 18 list patterns (German, the design texts) and of the
// 16 markers in the interface language.
QStringList patternNames();
QStringList markerNames(ui::Language uiLanguage);
// "(kein Muster)" / "(no Pattern)".
QString noPatternText(ui::Language uiLanguage);

} // namespace vty::chartoptions
