/*
 * Keeps the cells of a grid row by row in one vector, and column widths, column alignments and row
 * heights in vectors of their own. Single cells are found through index(), which multiplies by the
 * current m_cols, so a change of the column count lays all cells out anew. The methods that change
 * the size must keep the cells, the side vectors and the two counts in step; fixedRows, fixedCols
 * and tag are left as they are.
 */
#include "resultgrid.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace vty::engines {

ResultGrid::ResultGrid(int rows, int cols)
{
    resize(rows, cols);
}

void ResultGrid::resize(int rows, int cols)
{
    // Negative sizes count as 0.
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // With the same column count each cell keeps its position, so rows are simply added or cut at
    // the end.
    if (cols == m_cols) {
        m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    } else {
        // Another column count moves the later rows: cell (1, 0) lies at 3 with 3 columns, at 4
        // with 4. m_rows and m_cols keep their old values until the cells are moved, because
        // index() reads the old layout through them.
        std::vector<GridCell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
        const int keepRows = std::min(rows, m_rows);
        const int keepCols = std::min(cols, m_cols);
        for (int r = 0; r < keepRows; ++r)
            for (int c = 0; c < keepCols; ++c)
                cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] =
                    std::move(m_cells[index(r, c)]);
        m_cells = std::move(cells);
    }
    m_colWidths.resize(static_cast<std::size_t>(cols), DefaultColWidth);
    m_colAlign.resize(static_cast<std::size_t>(cols), 0);
    m_rowHeights.resize(static_cast<std::size_t>(rows), DefaultRowHeight);
    m_rows = rows;
    m_cols = cols;
}

void ResultGrid::clear()
{
    for (GridCell& c : m_cells)
        c = GridCell{};
}

const GridCell& ResultGrid::cell(int r, int c) const
{
    assert(r >= 0 && r < m_rows && c >= 0 && c < m_cols);
    return m_cells[index(r, c)];
}

GridCell& ResultGrid::cell(int r, int c)
{
    assert(r >= 0 && r < m_rows && c >= 0 && c < m_cols);
    return m_cells[index(r, c)];
}

void ResultGrid::setText(int r, int c, const QString& text)
{
    GridCell& cl = cell(r, c);
    cl.text = text;
    // Drops the number of an earlier setNumber(), which the new text no longer shows.
    cl.value.reset();
}

void ResultGrid::setNumber(int r, int c, double value, const QString& text)
{
    GridCell& cl = cell(r, c);
    cl.text = text;
    cl.value = value;
}

void ResultGrid::removeRow(int r)
{
    if (r < 0 || r >= m_rows)
        return;
    const auto begin = m_cells.begin() + static_cast<std::ptrdiff_t>(index(r, 0));
    m_cells.erase(begin, begin + m_cols);
    m_rowHeights.erase(m_rowHeights.begin() + r);
    --m_rows;
}

void ResultGrid::removeColumn(int c)
{
    if (c < 0 || c >= m_cols)
        return;
    std::vector<GridCell> cells;
    cells.reserve(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols - 1));
    for (int r = 0; r < m_rows; ++r)
        for (int k = 0; k < m_cols; ++k)
            if (k != c)
                cells.push_back(std::move(m_cells[index(r, k)]));
    m_cells = std::move(cells);
    m_colWidths.erase(m_colWidths.begin() + c);
    m_colAlign.erase(m_colAlign.begin() + c);
    --m_cols;
}

// Flags are numbered by the rows before the removal; rows past the end of `remove` are kept.
void ResultGrid::removeRows(const std::vector<bool>& remove)
{
    std::vector<GridCell> cells;
    std::vector<int> heights;
    cells.reserve(m_cells.size());
    for (int r = 0; r < m_rows; ++r) {
        if (static_cast<std::size_t>(r) < remove.size() && remove[static_cast<std::size_t>(r)])
            continue;
        for (int c = 0; c < m_cols; ++c)
            cells.push_back(std::move(m_cells[index(r, c)]));
        heights.push_back(m_rowHeights[static_cast<std::size_t>(r)]);
    }
    m_cells = std::move(cells);
    m_rowHeights = std::move(heights);
    m_rows = static_cast<int>(m_rowHeights.size());
}

void ResultGrid::removeColumns(const std::vector<bool>& remove)
{
    auto gone = [&remove](int c) {
        return static_cast<std::size_t>(c) < remove.size() && remove[static_cast<std::size_t>(c)];
    };
    std::vector<GridCell> cells;
    cells.reserve(m_cells.size());
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            if (!gone(c))
                cells.push_back(std::move(m_cells[index(r, c)]));
    std::vector<int> widths;
    std::vector<int> aligns;
    for (int c = 0; c < m_cols; ++c) {
        if (gone(c))
            continue;
        widths.push_back(m_colWidths[static_cast<std::size_t>(c)]);
        aligns.push_back(m_colAlign[static_cast<std::size_t>(c)]);
    }
    // The count changes only after this, since index() above needs the old m_cols.
    m_cells = std::move(cells);
    m_colWidths = std::move(widths);
    m_colAlign = std::move(aligns);
    m_cols = static_cast<int>(m_colWidths.size());
}

// Both rows must exist. Only cells change places; the heights stay where they are.
void ResultGrid::swapRows(int a, int b)
{
    for (int c = 0; c < m_cols; ++c)
        std::swap(m_cells[index(a, c)], m_cells[index(b, c)]);
}

} // namespace vty::engines
