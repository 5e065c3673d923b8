#pragma once
// What the result grid of the analysis window shows, kept with the numbers
// behind it: the display variants of the table (a crosstab has four, a
// comparison two), the variant shown, the missing marks of the values, and
// the order the user gave the rows and columns.
//
// Every grid row and column that shows a value knows that value (its index
// in the engine's numbers), so a mark set by hand belongs to the value, not
// to a text: it stays when another variant is shown or the rows are moved,
// and a recalculation takes the marks from the values. A table loaded from
// the database has no numbers and no variants.
#include "charts/chartbuilder.h"
#include "comparisonengine.h"
#include "crosstabengine.h"
#include "frequencyengine.h"
#include "resultgrid.h"

#include <QString>

#include <optional>
#include <vector>

namespace vty::analysis {

class ShownResult {
public:
    ShownResult() = default; // nothing shown

    static ShownResult frequency(const vty::engines::FrequencyNumbers& numbers, const vty::engines::ResultGrid& grid);
    static ShownResult crosstab(const vty::engines::CrosstabResult& result);
    // The shown table of a comparison and its column percentages.
    static ShownResult comparison(const vty::engines::ComparisonNumbers& numbers, const vty::engines::ResultGrid& table,
                                  const vty::engines::ResultGrid& percent);
    static ShownResult descriptives(const vty::engines::ResultGrid& grid);
    // A table read from the database: shown as it was stored. `tag` stays
    // the kind of the window's last analysis.
    static ShownResult stored(const vty::engines::ResultGrid& grid, const QString& tag);

    const vty::engines::ResultGrid& grid() const { return m_shown; }
    QString tag() const { return m_shown.tag; }
    bool isEmpty() const { return m_variants.empty(); }
    bool loadedFromDatabase() const { return m_stored; }
    int variant() const { return m_variant; }
    int variantCount() const { return static_cast<int>(m_variants.size()); }

    // ---- display variants -------------------------------------------------

    enum class VariantChange {
        Shown,     // the grid shows the variant
        Unchanged, // a stored table, or a kind without variants
        Refused    // a comparison has no row or total percentages: back to absolute values
    };
    // 0 absolute values, 1 column, 2 row, 3 total percentages.
    VariantChange chooseVariant(int position);

    // Lays a stored table's layout (widths, heights, alignments) over every
    // variant of the same size, so it stays when another variant is shown;
    // the texts stay as computed. False when nothing of the shown grid took it.
    bool applyLayout(const QString& layout);

    // ---- missing marks ----------------------------------------------------

    // The value of a grid row or column (an index into the engine's rows,
    // crosstab rows or crosstab columns); nothing for other rows and columns.
    std::optional<int> valueOfRow(int gridRow) const;
    std::optional<int> valueOfColumn(int gridColumn) const;
    // Toggles the mark of the value in that grid row (its mark cell in
    // column 2) or crosstab column (row 2): "X" becomes a blank, anything
    // else "X". A row or column without a value toggles only the cell.
    void toggleRowMark(int gridRow);
    void toggleColumnMark(int gridColumn);

    // The marks a recalculation takes: by value (frequency), as headers
    // (crosstab), by row (comparison, in the engine's row order).
    std::vector<vty::engines::ValueMark> frequencyMarks() const;
    vty::engines::CrosstabHeaders crosstabMarks() const;
    std::vector<vty::engines::Mark> comparisonMarks() const;

    // ---- order of rows and columns -----------------------------------------

    // Moves rows: the grid rows listed, in their new order, take the places
    // from `first` on. Rows of values move the same way in every variant of
    // the table. Nothing moves unless the list is a permutation of the rows
    // first .. first + n - 1.
    bool moveRows(int first, const std::vector<int>& rowsInNewOrder);
    // Moves crosstab columns (from column 3 on) in the shown grid only;
    // another variant shows them in their computed order again.
    bool moveColumns(int first, const std::vector<int>& columnsInNewOrder);

    // ---- charts -----------------------------------------------------------

    // The grid rows and columns that show values, in grid order.
    ChartEntries chartEntries() const;

private:
    void render();
    void markRow(int value);
    void markColumn(int value);
    void writeRowMark(vty::engines::ResultGrid& grid, const std::vector<int>& rowValues, int value) const;

    enum class Kind { None, Frequency, Crosstab, Comparison, Descriptives };
    Kind m_kind = Kind::None;
    bool m_stored = false;
    int m_variant = 0;
    std::vector<vty::engines::ResultGrid> m_variants;
    std::vector<std::vector<int>> m_rowValues; // per variant and grid row: the value, or -1
    std::vector<int> m_columnValues;           // per grid column of every variant (crosstab): the value, or -1
    std::vector<int> m_columnOrder;            // the shown grid's columns: which variant column each shows
    vty::engines::ResultGrid m_shown;

    std::vector<vty::engines::Mark> m_rowMarks;    // by value
    std::vector<vty::engines::Mark> m_columnMarks; // by crosstab column value
    // The values behind the marks, for a recalculation.
    std::vector<vty::engines::Value> m_rowValueKeys;
    vty::engines::CrosstabHeaders m_headers;
};

// The first row a table's rows are ordered from, by the kind the grid
// shows: a comparison or frequency table 1, a crosstab 3, anything else 0.
int firstOrderedRow(const QString& tag);
// The last row that can be ordered: comparison Rows - 4, the others Rows - 3.
int lastOrderedRow(const QString& tag, int rows);

} // namespace vty::analysis
