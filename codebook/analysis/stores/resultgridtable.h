#pragma once
// The engines' result grid as the table the stored strings are written
// from: its displayed texts, widths, heights and alignment codes.
#include "resultgrid.h"
#include "tablestring.h"

namespace vty::analysis {

class ResultGridTable : public vty::resultstrings::TableGrid {
public:
    explicit ResultGridTable(const vty::engines::ResultGrid& grid) : m_grid(grid) {}

    int rowCount() const override { return m_grid.rows(); }
    int columnCount() const override { return m_grid.cols(); }
    QString cellText(int row, int column) const override { return m_grid.text(row, column); }
    int columnWidth(int column) const override { return m_grid.colWidth(column); }
    int rowHeight(int row) const override { return m_grid.rowHeight(row); }
    int cellAlignment(int row, int column) const override { return m_grid.cell(row, column).alignment; }
    int columnAlignment(int column) const override { return m_grid.colAlignment(column); }

private:
    const vty::engines::ResultGrid& m_grid;
};

} // namespace vty::analysis
