/*
 * Turns a result grid into a chart model: buildChart picks one of three routines by the grid's
 * tag, and each lists the eligible entries, chooses a window in them, sizes the model and copies
 * values and labels out of the grid. The routines share one Builder and return its result early
 * when there is nothing to draw. Model rows are the categories and model columns the series, so a
 * comparison is transposed on the way. Styles, colours and the axis title depend only on their
 * arguments and can be computed without a grid.
 */
#include "chartbuilder.h"

#include "numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vty::analysis {

using vty::engines::ResultGrid;

namespace {

// Compared exactly with an entry's mark: grid column 2 for a row, grid row 2 for a crosstab
// column.
const QString kMissingMark = QStringLiteral("X");

// An empty label is written as one blank, so that no label level stays empty.
QString blankRule(const QString& label)
{
    return label.isEmpty() ? QStringLiteral(" ") : label;
}

// The number a cell shows: the engine's number at the cell's precision
// (counts whole, percentages with one decimal). A cell written without its
// number (a text read back from somewhere) is read with either decimal
// mark and without a percent sign.
std::optional<double> shownValue(const vty::engines::GridCell& cell, int decimals)
{
    if (cell.value) {
        // An infinite or NaN number leaves a gap in the chart; the cell's text is not tried
        // instead.
        if (!std::isfinite(*cell.value))
            return std::nullopt;
        // The rounding goes through the printed form: 33.333 becomes 33.3 at one decimal and 33 at
        // none.
        return vty::engines::parseNumber(vty::engines::formatFixed(*cell.value, decimals, u'.'));
    }
    QString text = cell.text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Cuts a bracketed addition, so "45 (12%)" is read as 45. A bracket at the very start stays,
    // since cutting there would leave no text.
    if (const qsizetype bracket = text.indexOf(u'('); bracket > 0)
        text = text.left(bracket).trimmed();
    if (text.endsWith(u'%'))
        text.chop(1);
    return vty::engines::parseNumber(text);
}

// The entries that may be charted: not marked missing, or all of them with IncludeMissing.
std::vector<int> eligible(const std::vector<int>& entries, bool includeMissing,
                          const std::function<QString(int)>& markOf)
{
    if (includeMissing)
        return entries;
    std::vector<int> kept;
    kept.reserve(entries.size());
    for (const int e : entries)
        if (markOf(e) != kMissingMark)
            kept.push_back(e);
    return kept;
}

// Cuts the chosen stretch out of a list. The window counts from 1, so first 3 and count 2 give the
// elements at index 2 and 3. Nothing is checked here: the window has to lie inside the list, and
// the callers leave earlier when a count is not positive.
std::vector<int> window(const std::vector<int>& entries, const DimensionWindow& w)
{
    const auto begin = entries.begin() + (w.first - 1);
    return {begin, begin + w.count};
}

// Both ends are included. The result is empty when last is below first, which is how a grid too
// small for its layout gets no entries.
std::vector<int> range(int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i)
        r.push_back(i);
    return r;
}

// Holds one chart while it is built. The request and its grid are kept by reference, so both must
// outlive the builder, and the grid must not be null because the constructor dereferences it.
struct Builder {
    const ChartRequest& req;
    const ResultGrid& grid;
    ChartEntries entries;
    ChartBuild out;
    int maxItems;

    explicit Builder(const ChartRequest& request)
        : req(request), grid(*request.grid),
          entries(request.entries ? *request.entries
                                  : defaultChartEntries(*request.grid, request.variantIndex,
                                                        request.options.separateValidCases,
                                                        request.options.includeNinXTab)),
          maxItems(chartMaxItems(request.options.maxItems))
    {
    }

    DimensionWindow choose(WindowDimension dimension, int n) const
    {
        return chooseWindow(dimension, n, maxItems, req.options.startItem, req.uiLanguage, req.getText, req.ask);
    }

    // Has to run before any value or label is written, since those go into the sized vectors by
    // index. Values begin as nullopt, so a cell that is not set stays a gap. Each model column is
    // one series and gets one style.
    void start(ChartKind kind, ChartType type, int rows, int columns, int decimals)
    {
        ChartModel& m = out.model;
        m.kind = kind;
        m.type = type;
        m.rows = rows;
        m.columns = columns;
        m.decimals = decimals;
        m.values.assign(static_cast<std::size_t>(rows * columns), std::nullopt);
        m.rowLabels.assign(static_cast<std::size_t>(rows), {});
        m.columnLabels.assign(static_cast<std::size_t>(columns), {});
        m.title = req.title;
        m.styles = seriesStyles(kind, req.options.graphColor, req.options.trendGraphLine, columns);
        m.valueAxisTitle = valueAxisTitle(kind, req.options.takeAbsolutValues, req.variantIndex, req.getText);
        m.arialFonts = kind != ChartKind::Frequency;
        out.outcome = ChartBuild::Outcome::Chart;
    }

    void set(int row, int column, std::optional<double> value)
    {
        // Values lie row by row: with 3 columns, row 1 and column 2 land at index 5.
        out.model.values[static_cast<std::size_t>(row * out.model.columns + column)] = value;
    }

    // Draws a single category with one series per value, so that each bar has its own style and
    // label.
    ChartBuild frequency()
    {
        const auto rows = eligible(entries.rows, req.options.includeMissing, [&](int r) { return grid.text(r, 2); });
        const DimensionWindow w = choose(WindowDimension::FrequencyValues, static_cast<int>(rows.size()));
        if (w.count <= 0) {
            out.outcome = ChartBuild::Outcome::NothingToShow;
            out.clearTitle = true;
            return out;
        }
        // Column 3 supplies the counts. Percentages come from column 4 when missing values are
        // charted too, otherwise from column 5.
        const int valueColumn = req.options.takeAbsolutValues ? 3 : (req.options.includeMissing ? 4 : 5);
        const int decimals = valueColumn == 3 ? 0 : 1;
        start(ChartKind::Frequency, ChartType::Bar, 1, w.count, decimals);
        const std::vector<int> shown = window(rows, w);
        for (int c = 0; c < w.count; ++c) {
            const int r = shown[static_cast<std::size_t>(c)];
            // In a grid without that column the values stay gaps, while the labels are still
            // filled in.
            if (valueColumn < grid.cols())
                set(0, c, shownValue(grid.cell(r, valueColumn), decimals));
            out.model.columnLabels[static_cast<std::size_t>(c)] = {blankRule(grid.text(r, 1)), grid.text(r, 0)};
            // Stores the grid row, not the place in the window, so a series can be traced back to
            // its table line.
            out.model.seriesEntries.push_back(r);
        }
        out.model.rowLabelLevels = 0;
        out.startRow = w.first;
        return out;
    }

    ChartBuild crosstab()
    {
        // Tested before any window is chosen, so no start value is asked for a table that gets no
        // chart.
        if (grid.rows() <= 4 || grid.cols() <= 4) {
            out.outcome = ChartBuild::Outcome::TooSmall;
            return out;
        }
        const auto rows = eligible(entries.rows, req.options.includeMissing, [&](int r) { return grid.text(r, 2); });
        const DimensionWindow rw = choose(WindowDimension::CrosstabRows, static_cast<int>(rows.size()));
        const auto columns =
            eligible(entries.columns, req.options.includeMissing, [&](int c) { return grid.text(2, c); });
        const DimensionWindow cw = choose(WindowDimension::CrosstabColumns, static_cast<int>(columns.size()));
        if (rw.count <= 0 || cw.count <= 0) {
            out.outcome = ChartBuild::Outcome::NothingToShow;
            return out;
        }
        // Variant 0 shows counts, which are whole; the percentage variants keep one decimal.
        const int decimals = req.variantIndex == 0 ? 0 : 1;
        start(ChartKind::Crosstab, ChartType::Bar, rw.count, cw.count, decimals);
        const std::vector<int> shownRows = window(rows, rw);
        const std::vector<int> shownColumns = window(columns, cw);
        for (int i = 0; i < rw.count; ++i) {
            const int r = shownRows[static_cast<std::size_t>(i)];
            out.model.rowLabels[static_cast<std::size_t>(i)] = {blankRule(grid.text(r, 0)), blankRule(grid.text(r, 1))};
            for (int j = 0; j < cw.count; ++j) {
                const int c = shownColumns[static_cast<std::size_t>(j)];
                set(i, j, shownValue(grid.cell(r, c), decimals));
            }
        }
        for (int j = 0; j < cw.count; ++j) {
            const int c = shownColumns[static_cast<std::size_t>(j)];
            // Level 1 comes from grid row 1 and level 2 from row 0, whereas the row labels above
            // take column 0 first and then column 1.
            out.model.columnLabels[static_cast<std::size_t>(j)] = {blankRule(grid.text(1, c)), blankRule(grid.text(0, c))};
            out.model.seriesEntries.push_back(c);
        }
        out.model.rowLabelLevels = 2;
        out.startRow = rw.first;
        out.startColumn = cw.first;
        return out;
    }

    // Transposes the grid: its entry columns become the categories and its value rows the series.
    // With 3 values and 2 entries shown, the model has 2 rows and 3 columns.
    ChartBuild comparison()
    {
        if (grid.rows() <= 2 || grid.cols() <= 3) {
            out.outcome = ChartBuild::Outcome::TooSmall;
            return out;
        }
        const auto values = eligible(entries.rows, req.options.includeMissing, [&](int r) { return grid.text(r, 2); });
        // Leaves before choosing a window, so an empty list leads to no question about its start.
        if (values.empty()) {
            out.outcome = ChartBuild::Outcome::NothingToShow;
            return out;
        }
        const DimensionWindow vw = choose(WindowDimension::ComparisonValues, static_cast<int>(values.size()));
        // The missing mark filters only the values; the entry columns are taken as they are.
        const std::vector<int>& entryColumns = entries.columns;
        const DimensionWindow ew = choose(WindowDimension::ComparisonEntries, static_cast<int>(entryColumns.size()));
        if (vw.count <= 0 || ew.count <= 0) {
            out.outcome = ChartBuild::Outcome::NothingToShow;
            return out;
        }
        const int decimals = req.variantIndex == 0 ? 0 : 1;
        const ChartType type = req.options.trendGraphLine ? ChartType::Line : ChartType::Bar;
        start(ChartKind::Comparison, type, ew.count, vw.count, decimals);
        const std::vector<int> shownValues = window(values, vw);
        const std::vector<int> shownEntries = window(entryColumns, ew);
        for (int i = 0; i < ew.count; ++i) {
            const int c = shownEntries[static_cast<std::size_t>(i)];
            out.model.rowLabels[static_cast<std::size_t>(i)] = {blankRule(grid.text(0, c)), QString()};
            for (int j = 0; j < vw.count; ++j)
                set(i, j, shownValue(grid.cell(shownValues[static_cast<std::size_t>(j)], c), decimals));
        }
        for (int j = 0; j < vw.count; ++j) {
            const int r = shownValues[static_cast<std::size_t>(j)];
            out.model.columnLabels[static_cast<std::size_t>(j)] = {blankRule(grid.text(r, 1)), blankRule(grid.text(r, 0))};
            out.model.seriesEntries.push_back(r);
        }
        out.model.rowLabelLevels = 2;
        // The start positions follow the grid, not the model: startRow belongs to the values,
        // although these are the model's columns.
        out.startRow = vw.first;
        out.startColumn = ew.first;
        return out;
    }
};

} // namespace

// A frequency grid of 10 rows gives rows 1 to 6 with separate valid cases and 1 to 7 without. A
// crosstab of 12 rows gives rows 3 to 9, or 3 to 7 when a percentage variant also carries case
// numbers. Any other tag leaves both lists empty.
ChartEntries defaultChartEntries(const ResultGrid& grid, int variantIndex, bool separateValidCases, bool includeNinXTab)
{
    ChartEntries e;
    const int rows = grid.rows();
    const int cols = grid.cols();
    if (grid.tag == QLatin1String("Frequency")) {
        e.rows = range(1, rows - 3 - (separateValidCases ? 1 : 0));
    } else if (grid.tag == QLatin1String("Crosstab")) {
        const int p = (variantIndex != 0 && includeNinXTab) ? 1 : 0;
        e.rows = range(3, rows - 3 - 2 * p);
        e.columns = range(3, cols - 3 - 2 * p);
    } else if (grid.tag == QLatin1String("Trend")) {
        e.rows = range(1, rows - 4);
        e.columns = range(3, cols - 1);
    }
    return e;
}

// The null check has to come before the Builder is made, as its constructor reads the grid.
ChartBuild buildChart(const ChartRequest& request)
{
    ChartBuild none;
    if (!request.resultAvailable || !request.grid) {
        none.outcome = ChartBuild::Outcome::NoResult;
        return none;
    }
    const QString& tag = request.grid->tag;
    Builder builder(request);
    if (tag == QLatin1String("Frequency"))
        return builder.frequency();
    if (tag == QLatin1String("Crosstab"))
        return builder.crosstab();
    if (tag == QLatin1String("Trend"))
        return builder.comparison();
    none.outcome = ChartBuild::Outcome::NotCharted;
    return none;
}

std::vector<SeriesStyle> seriesStyles(ChartKind kind, bool graphColor, bool trendGraphLine, int seriesCount)
{
    // A negative count gives an empty list instead of a huge size after the cast.
    std::vector<SeriesStyle> styles(static_cast<std::size_t>(std::max(seriesCount, 0)));
    int ordinal = 0;
    for (int i = 0; i < seriesCount; ++i) {
        SeriesStyle& s = styles[static_cast<std::size_t>(i)];
        ++ordinal;
        s.colour = seriesColour(i);
        if (graphColor)
            continue; // solid fill in the series' own colour, no outline
        // Series 16 gets marker 0 and series 17 marker 1, so the markers repeat after 16 series.
        if (kind == ChartKind::Comparison && trendGraphLine) {
            // Black lines told apart by their markers: 1 .. 15, then 0, 1, ...
            if (ordinal > 15)
                ordinal = 0;
            s.blackLine = true;
            s.colour = Qt::black;
            s.markerVisible = true;
            s.markerStyle = ordinal;
            continue;
        }
        // Without colours, bars are told apart by pattern, numbered from 1; only a crosstab's bars
        // are outlined.
        s.fill = SeriesStyle::Fill::Pattern;
        s.pattern = ordinal;
        s.colour = Qt::black;
        s.outline = kind == ChartKind::Crosstab;
    }
    return styles;
}

QColor seriesColour(int index)
{
    // Sixteen colours far apart, then the same hues in a darker and a
    // lighter shade, then three more turns of the hue circle.
    static const std::array<QColor, 16> base{
        QColor(0x1f, 0x4e, 0x9c), QColor(0xd6, 0x3a, 0x2f), QColor(0x3c, 0x9d, 0x45), QColor(0xf2, 0xa5, 0x1a),
        QColor(0x7b, 0x4f, 0xa8), QColor(0x17, 0xa2, 0xb8), QColor(0xe8, 0x6f, 0xa8), QColor(0x8c, 0x6d, 0x3f),
        QColor(0x9a, 0xc2, 0x3c), QColor(0x55, 0x55, 0x55), QColor(0x00, 0x7a, 0x78), QColor(0xc0, 0x39, 0x7a),
        QColor(0x4a, 0x90, 0xe2), QColor(0xb5, 0x5d, 0x12), QColor(0x6a, 0x6a, 0xc8), QColor(0xcc, 0xb2, 0x1e)};
    // The second addition keeps a negative index in range: -1 becomes 50, and 51 becomes 0 again.
    const int i = ((index % 51) + 51) % 51;
    if (i < 16)
        return base[static_cast<std::size_t>(i)];
    // Index 20 is base colour 4, darkened; index 36 is the same one, lightened.
    if (i < 32)
        return base[static_cast<std::size_t>(i - 16)].darker(150);
    if (i < 48)
        return base[static_cast<std::size_t>(i - 32)].lighter(140);
    // The last three hues are 40, 160 and 280 degrees.
    return QColor::fromHsv((i - 48) * 120 + 40, 160, 200);
}

// A frequency chart follows the absolute values option, the other kinds the variant shown. These
// are the same switches that choose the decimals, so title and numbers agree.
QString valueAxisTitle(ChartKind kind, bool takeAbsolutValues, int variantIndex, const vty::engines::TextLookup& getText)
{
    if (kind == ChartKind::Frequency)
        return vty::engines::lookUp(getText, takeAbsolutValues ? QStringLiteral("Anzahl") : QStringLiteral("Prozent"));
    return vty::engines::lookUp(getText, variantIndex == 0 ? QStringLiteral("Fälle") : QStringLiteral("Prozent"));
}

} // namespace vty::analysis
