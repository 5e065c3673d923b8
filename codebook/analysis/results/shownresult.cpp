/*
 * Keeps a result table as one or more variant grids, with the value index behind each row and
 * column, and derives the displayed grid from them. The static builders fill variants, index lists
 * and marks and then call render(), which rebuilds m_shown. Toggles and moves change that stored
 * state first and render last, so a text written into m_shown alone would be lost at the next
 * change. Row moves are carried out in the variants themselves, while column moves live only in
 * m_columnOrder. Each list in m_rowValues must stay parallel to the rows of its variant, since
 * marks and chart rows are found through it.
 */
#include "shownresult.h"

#include "stores/storecommands.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace vty::analysis {

using vty::engines::Mark;
using vty::engines::ResultGrid;

namespace {

constexpr int kMarkColumn = 2;
constexpr int kMarkRow = 2;
constexpr int kFirstCrosstabValue = 3;

// Missing turns into Cleared and every other state into Missing, so two toggles do not bring back
// a mark that began as something else.
Mark toggled(Mark mark)
{
    return mark == Mark::Missing ? Mark::Cleared : Mark::Missing;
}

// Used for cells with no value behind them, where the text is the only state there is.
QString toggledText(const QString& text)
{
    return text == QLatin1String("X") ? QStringLiteral(" ") : QStringLiteral("X");
}

// The grid with its rows in a new order: row r shows the old row order[r].
ResultGrid withRows(const ResultGrid& grid, const std::vector<int>& order)
{
    // Starting from a copy keeps what is not moved, such as the tag and the column widths. Cells
    // are read from the untouched source, since reading from the copy would pick up rows already
    // overwritten.
    ResultGrid out = grid;
    for (int r = 0; r < grid.rows(); ++r) {
        const int from = order[static_cast<std::size_t>(r)];
        for (int c = 0; c < grid.cols(); ++c)
            out.cell(r, c) = grid.cell(from, c);
        out.setRowHeight(r, grid.rowHeight(from));
    }
    return out;
}

// The grid with its columns in a new order: column c shows the old column order[c].
ResultGrid withColumns(const ResultGrid& grid, const std::vector<int>& order)
{
    ResultGrid out = grid;
    for (int c = 0; c < grid.cols(); ++c) {
        const int from = order[static_cast<std::size_t>(c)];
        for (int r = 0; r < grid.rows(); ++r)
            out.cell(r, c) = grid.cell(r, from);
        out.setColWidth(c, grid.colWidth(from));
        out.setColAlignment(c, grid.colAlignment(from));
    }
    return out;
}

// Whether `order` holds each of first .. first + n - 1 once, inside `size`.
bool isPermutationFrom(int first, const std::vector<int>& order, int size)
{
    // Sorting makes the test simple: first 3 with {4, 3, 5} sorts to 3, 4, 5 and passes in a grid
    // of 6 rows, while {3, 3, 4} fails at its second entry. An empty list can pass, so both
    // callers reject it beforehand.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k)
        if (sorted[k] != first + static_cast<int>(k))
            return false;
    return first >= 0 && first + static_cast<int>(order.size()) <= size;
}

// The value rows of a variant: its rows matched in order with the value
// rows of the absolute table (a percentage variant may lack some of them).
std::vector<int> matchValueRows(const ResultGrid& variant, const ResultGrid& absolute, int valueRows)
{
    // Rows match on the texts of columns 0 and 1, and the search goes on behind the last match, so
    // equal labels are paired in order. If the absolute table has A, B, C and the variant only A
    // and C, its rows 3 and 4 get the values 0 and 2. Rows without a match keep -1.
    std::vector<int> values(static_cast<std::size_t>(variant.rows()), -1);
    int next = 0;
    for (int r = kFirstCrosstabValue; r < variant.rows() && next < valueRows; ++r) {
        for (int i = next; i < valueRows; ++i) {
            const int a = kFirstCrosstabValue + i;
            if (a < absolute.rows() && variant.text(r, 0) == absolute.text(a, 0) && variant.text(r, 1) == absolute.text(a, 1)) {
                values[static_cast<std::size_t>(r)] = i;
                next = i + 1;
                break;
            }
        }
    }
    return values;
}

std::vector<int> identity(int n)
{
    // A negative n is raised to 0, since converted to an unsigned size it would ask for a huge
    // vector.
    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

} // namespace

ShownResult ShownResult::frequency(const vty::engines::FrequencyNumbers& numbers, const ResultGrid& grid)
{
    ShownResult s;
    s.m_kind = Kind::Frequency;
    s.m_variants = {grid};
    // Row 0 is the header, so value i stands in grid row i + 1 and the rows after the values keep
    // -1. Marks and keys are added in the same loop, which keeps them the same length for
    // frequencyMarks().
    std::vector<int> values(static_cast<std::size_t>(grid.rows()), -1);
    for (std::size_t i = 0; i < numbers.rows.size() && static_cast<int>(i) + 1 < grid.rows(); ++i) {
        values[i + 1] = static_cast<int>(i);
        s.m_rowMarks.push_back(numbers.rows[i].mark);
        s.m_rowValueKeys.push_back(numbers.rows[i].value);
    }
    s.m_rowValues = {values};
    s.render();
    return s;
}

ShownResult ShownResult::crosstab(const vty::engines::CrosstabResult& result)
{
    ShownResult s;
    s.m_kind = Kind::Crosstab;
    s.m_headers = result.headers;
    // The order of this list is the meaning of the positions in chooseVariant(): absolute, column,
    // row and total percentages.
    s.m_variants = {result.absolute, result.columnPercent, result.rowPercent, result.totalPercent};
    const int valueRows = static_cast<int>(result.headers.rows.size());
    for (const ResultGrid& variant : s.m_variants)
        s.m_rowValues.push_back(matchValueRows(variant, result.absolute, valueRows));
    int widest = 0;
    for (const ResultGrid& variant : s.m_variants)
        widest = std::max(widest, variant.cols());
    // One column list serves all variants, so it is as long as the widest. Unlike rows, columns
    // are not matched by text: value j is taken to stand in column 3 + j of each variant.
    s.m_columnValues.assign(static_cast<std::size_t>(widest), -1);
    for (std::size_t j = 0; j < result.headers.columns.size(); ++j)
        if (kFirstCrosstabValue + j < s.m_columnValues.size())
            s.m_columnValues[kFirstCrosstabValue + j] = static_cast<int>(j);
    for (const auto& row : result.headers.rows)
        s.m_rowMarks.push_back(row.mark);
    for (const auto& column : result.headers.columns)
        s.m_columnMarks.push_back(column.mark);
    s.render();
    return s;
}

ShownResult ShownResult::comparison(const vty::engines::ComparisonNumbers& numbers, const ResultGrid& table,
                                    const ResultGrid& percent)
{
    ShownResult s;
    s.m_kind = Kind::Comparison;
    s.m_variants = {table, percent};
    // Each variant gets its own row list, because the two grids may differ in their number of
    // rows. The marks below are taken for all engine rows, even those beyond the grid, so
    // comparisonMarks() has one entry per engine row.
    for (const ResultGrid& variant : s.m_variants) {
        std::vector<int> values(static_cast<std::size_t>(variant.rows()), -1);
        for (std::size_t i = 0; i < numbers.rows.size() && static_cast<int>(i) + 1 < variant.rows(); ++i)
            values[i + 1] = static_cast<int>(i);
        s.m_rowValues.push_back(values);
    }
    for (const auto& row : numbers.rows) {
        s.m_rowMarks.push_back(row.mark);
        s.m_rowValueKeys.push_back(row.value);
    }
    s.render();
    return s;
}

ShownResult ShownResult::descriptives(const ResultGrid& grid)
{
    ShownResult s;
    s.m_kind = Kind::Descriptives;
    s.m_variants = {grid};
    // With -1 in every row no row has a value: a toggle changes only the cell's text and the chart
    // gets no rows.
    s.m_rowValues = {std::vector<int>(static_cast<std::size_t>(grid.rows()), -1)};
    s.render();
    return s;
}

ShownResult ShownResult::stored(const ResultGrid& grid, const QString& tag)
{
    ShownResult s = descriptives(grid);
    s.m_stored = true;
    // The tag is set in the variant and not in m_shown, which render() overwrites; that is why a
    // second render() follows.
    s.m_variants[0].tag = tag;
    s.render();
    return s;
}

// Must run after every change to the variants, the chosen variant or the column order.
void ShownResult::render()
{
    if (m_variants.empty()) {
        m_shown = ResultGrid();
        return;
    }
    const ResultGrid& source = m_variants[static_cast<std::size_t>(m_variant)];
    if (m_kind == Kind::Comparison && m_variant != 0) {
        // The comparison keeps its header row, its first three columns and
        // its widths; the figures come from the variant.
        m_shown = m_variants[0];
        // Figures are copied by position, which relies on the value rows having the same order in
        // both variants; moveRows() keeps them so.
        for (int r = 1; r < std::min(m_shown.rows(), source.rows()); ++r)
            for (int c = 3; c < std::min(m_shown.cols(), source.cols()); ++c) {
                m_shown.cell(r, c).text = source.text(r, c);
                m_shown.cell(r, c).value = source.value(r, c);
            }
    } else {
        m_shown = source;
    }
    // Applied last, on top of the chosen variant, and only if the order covers exactly the columns
    // shown.
    if (!m_columnOrder.empty() && static_cast<int>(m_columnOrder.size()) == m_shown.cols())
        m_shown = withColumns(m_shown, m_columnOrder);
}

bool ShownResult::applyLayout(const QString& layout)
{
    // The variants take the layout so that later renderings still carry it. The displayed grid
    // gets it directly, and its result alone is returned.
    for (ResultGrid& variant : m_variants)
        applyTableLayout(variant, layout);
    return applyTableLayout(m_shown, layout);
}

ShownResult::VariantChange ShownResult::chooseVariant(int position)
{
    if (m_stored)
        return VariantChange::Unchanged;
    if (m_kind == Kind::Comparison) {
        if (position == 0 || position == 1) {
            m_variant = position;
            render();
            return VariantChange::Shown;
        }
        // Any other position falls back to the absolute table, so the caller must expect a changed
        // grid after Refused too.
        m_variant = 0;
        render();
        return VariantChange::Refused;
    }
    if (m_kind != Kind::Crosstab || position < 0 || position >= variantCount())
        return VariantChange::Unchanged;
    m_variant = position;
    // Choosing the variant already shown also drops the user's column order.
    m_columnOrder.clear(); // the variant shows its columns in their computed order
    render();
    return VariantChange::Shown;
}

std::optional<int> ShownResult::valueOfRow(int gridRow) const
{
    if (m_rowValues.empty())
        return std::nullopt;
    // Row moves permute this list together with the grid, so the row number can be used directly,
    // without an order to translate it.
    const auto& values = m_rowValues[static_cast<std::size_t>(m_variant)];
    if (gridRow < 0 || gridRow >= static_cast<int>(values.size()) || values[static_cast<std::size_t>(gridRow)] < 0)
        return std::nullopt;
    return values[static_cast<std::size_t>(gridRow)];
}

std::optional<int> ShownResult::valueOfColumn(int gridColumn) const
{
    if (m_kind != Kind::Crosstab || gridColumn < 0 || gridColumn >= m_shown.cols())
        return std::nullopt;
    // The shown column is first translated into the variant's column. After columns 3 and 4 were
    // swapped, grid column 3 leads to variant column 4 and so to value 1.
    const int column = m_columnOrder.empty() ? gridColumn : m_columnOrder[static_cast<std::size_t>(gridColumn)];
    if (column >= static_cast<int>(m_columnValues.size()) || m_columnValues[static_cast<std::size_t>(column)] < 0)
        return std::nullopt;
    return m_columnValues[static_cast<std::size_t>(column)];
}

void ShownResult::writeRowMark(ResultGrid& grid, const std::vector<int>& rowValues, int value) const
{
    const QString text = vty::engines::markText(m_rowMarks[static_cast<std::size_t>(value)]);
    // The row is searched by value, because a variant may lack rows and the same value can then
    // stand at different heights.
    for (int r = 0; r < grid.rows() && r < static_cast<int>(rowValues.size()); ++r)
        if (rowValues[static_cast<std::size_t>(r)] == value && kMarkColumn < grid.cols())
            grid.setText(r, kMarkColumn, text);
}

void ShownResult::toggleRowMark(int gridRow)
{
    if (m_variants.empty() || gridRow < 0 || gridRow >= m_shown.rows() || m_shown.cols() <= kMarkColumn)
        return;
    // A mark belongs to the value, so it is changed once in m_rowMarks and its text is written to
    // all variants.
    if (const auto value = valueOfRow(gridRow)) {
        Mark& mark = m_rowMarks[static_cast<std::size_t>(*value)];
        mark = toggled(mark);
        for (std::size_t v = 0; v < m_variants.size(); ++v)
            writeRowMark(m_variants[v], m_rowValues[v], *value);
    } else {
        // A row without a value has no entry in m_rowMarks, so this change stays a text in the
        // current variant and does not reach the marks of a recalculation.
        ResultGrid& grid = m_variants[static_cast<std::size_t>(m_variant)];
        grid.setText(gridRow, kMarkColumn, toggledText(grid.text(gridRow, kMarkColumn)));
    }
    render();
}

void ShownResult::toggleColumnMark(int gridColumn)
{
    if (m_variants.empty() || gridColumn < 0 || gridColumn >= m_shown.cols() || m_shown.rows() <= kMarkRow)
        return;
    if (const auto value = valueOfColumn(gridColumn)) {
        Mark& mark = m_columnMarks[static_cast<std::size_t>(*value)];
        mark = toggled(mark);
        // The variants keep their computed column order whatever the user moved, so value 1 is
        // found in column 4 of each; render() then puts it in its shown place.
        const int column = kFirstCrosstabValue + *value;
        for (ResultGrid& grid : m_variants)
            if (column < grid.cols())
                grid.setText(kMarkRow, column, vty::engines::markText(mark));
    } else {
        ResultGrid& grid = m_variants[static_cast<std::size_t>(m_variant)];
        // Writing goes to the variant, so the clicked column has to be translated back through the
        // user's order.
        const int column = m_columnOrder.empty() ? gridColumn : m_columnOrder[static_cast<std::size_t>(gridColumn)];
        grid.setText(kMarkRow, column, toggledText(grid.text(kMarkRow, column)));
    }
    render();
}

std::vector<vty::engines::ValueMark> ShownResult::frequencyMarks() const
{
    std::vector<vty::engines::ValueMark> marks;
    if (m_kind != Kind::Frequency)
        return marks;
    for (std::size_t i = 0; i < m_rowValueKeys.size(); ++i)
        marks.push_back({m_rowValueKeys[i], m_rowMarks[i]});
    return marks;
}

vty::engines::CrosstabHeaders ShownResult::crosstabMarks() const
{
    // The headers kept from the calculation are copied and only their marks replaced. Both sides
    // are indexed by value, so moved rows and columns have no influence.
    vty::engines::CrosstabHeaders headers = m_headers;
    for (std::size_t i = 0; i < headers.rows.size() && i < m_rowMarks.size(); ++i)
        headers.rows[i].mark = m_rowMarks[i];
    for (std::size_t j = 0; j < headers.columns.size() && j < m_columnMarks.size(); ++j)
        headers.columns[j].mark = m_columnMarks[j];
    return headers;
}

std::vector<Mark> ShownResult::comparisonMarks() const
{
    return m_kind == Kind::Comparison ? m_rowMarks : std::vector<Mark>{};
}

bool ShownResult::moveRows(int first, const std::vector<int>& rowsInNewOrder)
{
    if (m_variants.empty() || rowsInNewOrder.empty())
        return false;
    const std::size_t current = static_cast<std::size_t>(m_variant);
    ResultGrid& grid = m_variants[current];
    // Everything is checked before the first change, so a refused list leaves all variants as they
    // were.
    if (!isPermutationFrom(first, rowsInNewOrder, grid.rows()))
        return false;
    // Rows outside the moved block keep their place. With first 3 and the list {5, 3, 4} the order
    // becomes 0, 1, 2, 5, 3, 4, so row 3 now shows the old row 5.
    std::vector<int> order = identity(grid.rows());
    for (std::size_t k = 0; k < rowsInNewOrder.size(); ++k)
        order[static_cast<std::size_t>(first) + k] = rowsInNewOrder[k];
    grid = withRows(grid, order);
    std::vector<int>& values = m_rowValues[current];
    // The value list takes the same permutation as the grid, read from a copy; otherwise marks
    // would land on the wrong rows.
    const std::vector<int> before = values;
    for (std::size_t r = 0; r < order.size(); ++r)
        values[r] = before[static_cast<std::size_t>(order[r])];

    // The values that moved, in their new order, take the same order in the
    // other variants, in the places those variants give them.
    std::unordered_map<int, std::size_t> rank;
    // Numbers the moved values by their new position. If rows 3 to 5 held the values 0, 1, 2, the
    // list {5, 3, 4} ranks value 2 as 0, value 0 as 1 and value 1 as 2. Rows without a value get
    // no rank and move in the current variant only.
    for (const int r : rowsInNewOrder)
        if (const int v = before[static_cast<std::size_t>(r)]; v >= 0)
            rank.emplace(v, rank.size());
    for (std::size_t other = 0; other < m_variants.size(); ++other) {
        if (other == current)
            continue;
        std::vector<int>& otherValues = m_rowValues[other];
        // Collects the rows of this variant that hold a moved value. Only these places are
        // refilled, so its other rows stay put even when some values are absent.
        std::vector<int> places;
        for (std::size_t r = 0; r < otherValues.size(); ++r)
            if (rank.count(otherValues[r]))
                places.push_back(static_cast<int>(r));
        std::vector<int> movedRows = places;
        // Sorting by rank gives the rows in the new order. If this variant lacks value 0 and has
        // the values 1 and 2 in rows 3 and 4, the ranks 2 and 0 give {4, 3}, and the two rows
        // change places. Each place was chosen for having a rank, so the lookup inserts nothing.
        std::sort(movedRows.begin(), movedRows.end(), [&](int a, int b) {
            return rank[otherValues[static_cast<std::size_t>(a)]] < rank[otherValues[static_cast<std::size_t>(b)]];
        });
        std::vector<int> otherOrder = identity(m_variants[other].rows());
        for (std::size_t k = 0; k < places.size(); ++k)
            otherOrder[static_cast<std::size_t>(places[k])] = movedRows[k];
        m_variants[other] = withRows(m_variants[other], otherOrder);
        const std::vector<int> otherBefore = otherValues;
        for (std::size_t r = 0; r < otherOrder.size(); ++r)
            otherValues[r] = otherBefore[static_cast<std::size_t>(otherOrder[r])];
    }
    render();
    return true;
}

bool ShownResult::moveColumns(int first, const std::vector<int>& columnsInNewOrder)
{
    if (m_kind != Kind::Crosstab || columnsInNewOrder.empty() || !isPermutationFrom(first, columnsInNewOrder, m_shown.cols()))
        return false;
    // The list names columns as they are shown now, so it is applied on top of an earlier order.
    // With 0, 1, 2, 4, 3, 5 in force, first 3 and the list {5, 3, 4} give 0, 1, 2, 5, 4, 3.
    std::vector<int> order = m_columnOrder.empty() ? identity(m_shown.cols()) : m_columnOrder;
    const std::vector<int> before = order;
    for (std::size_t k = 0; k < columnsInNewOrder.size(); ++k)
        order[static_cast<std::size_t>(first) + k] = before[static_cast<std::size_t>(columnsInNewOrder[k])];
    m_columnOrder = order;
    render();
    return true;
}

ChartEntries ShownResult::chartEntries() const
{
    ChartEntries entries;
    if (m_variants.empty())
        return entries;
    // Positions refer to the displayed grid, so the chart follows the user's order of rows and
    // columns. Closing rows have no value and drop out.
    for (int r = 0; r < m_shown.rows(); ++r)
        if (valueOfRow(r))
            entries.rows.push_back(r);
    if (m_kind == Kind::Crosstab) {
        for (int c = 0; c < m_shown.cols(); ++c)
            if (valueOfColumn(c))
                entries.columns.push_back(c);
    } else if (m_kind == Kind::Comparison) {
        // Comparison columns have no value index, so every column after the first three counts.
        // For the remaining kinds the column list stays empty.
        for (int c = 3; c < m_shown.cols(); ++c)
            entries.columns.push_back(c);
    }
    return entries;
}

int firstOrderedRow(const QString& tag)
{
    if (tag == QLatin1String("Trend") || tag == QLatin1String("Frequency"))
        return 1;
    if (tag == QLatin1String("Crosstab"))
        return 3;
    return 0;
}

int lastOrderedRow(const QString& tag, int rows)
{
    // Leaves out the closing rows: of 12 rows, the last one is 8 for a comparison and 9 otherwise.
    // Very small tables give a result below the first row, even a negative one, which means there
    // is nothing to order.
    return tag == QLatin1String("Trend") ? rows - 4 : rows - 3;
}

} // namespace vty::analysis
