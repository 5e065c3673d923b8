// The contents of one result grid: cells (text, the number behind it,
// alignment), fixed rows and columns, column widths and row heights in twips
// and the grid's Tag word. Windows render it; engines fill it.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vty::engines {

// Grid alignment codes used by the engines.
namespace align {
constexpr int LeftCentre = 1;
constexpr int LeftBottom = 2;
constexpr int CentreTop = 3;
constexpr int RightTop = 6;
constexpr int RightCentre = 7;
constexpr int General = 9; // text left, numbers right
} // namespace align

struct GridCell {
    QString text;
    std::optional<double> value; // the number the text shows, when it shows one
    int alignment = 0;           // 0: the column's alignment
};

class ResultGrid {
public:
    ResultGrid() = default;
    ResultGrid(int rows, int cols);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Changes the size; cells inside both sizes keep their contents.
    void resize(int rows, int cols);
    void setRows(int rows) { resize(rows, m_cols); }
    void setCols(int cols) { resize(m_rows, cols); }
    void clear(); // empties every cell, keeps the size

    const GridCell& cell(int r, int c) const;
    GridCell& cell(int r, int c);
    QString text(int r, int c) const { return cell(r, c).text; }
    std::optional<double> value(int r, int c) const { return cell(r, c).value; }
    void setText(int r, int c, const QString& text);
    void setNumber(int r, int c, double value, const QString& text);
    void setAlignment(int r, int c, int code) { cell(r, c).alignment = code; }

    // Remove a whole row or column (with its width or height).
    void removeRow(int r);
    void removeColumn(int c);
    // Remove every row (column) whose flag is set, in one pass.
    void removeRows(const std::vector<bool>& remove);
    void removeColumns(const std::vector<bool>& remove);
    void swapRows(int a, int b);

    int fixedRows = 0;
    int fixedCols = 0;
    QString tag; // analysis kind: "Frequency", "Crosstab", "Trend", "Descriptives"

    int colWidth(int c) const { return m_colWidths[static_cast<std::size_t>(c)]; }
    void setColWidth(int c, int twips) { m_colWidths[static_cast<std::size_t>(c)] = twips; }
    int rowHeight(int r) const { return m_rowHeights[static_cast<std::size_t>(r)]; }
    void setRowHeight(int r, int twips) { m_rowHeights[static_cast<std::size_t>(r)] = twips; }
    int colAlignment(int c) const { return m_colAlign[static_cast<std::size_t>(c)]; }
    void setColAlignment(int c, int code) { m_colAlign[static_cast<std::size_t>(c)] = code; }

    static constexpr int DefaultColWidth = 1000;
    static constexpr int DefaultRowHeight = 240;

private:
    std::size_t index(int r, int c) const
    {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(c);
    }
    int m_rows = 0;
    int m_cols = 0;
    std::vector<GridCell> m_cells;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    std::vector<int> m_colAlign;
};

} // namespace vty::engines
