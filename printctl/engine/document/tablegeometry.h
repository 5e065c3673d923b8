#pragma once
// A table part as it is drawn: how many of its rows are titles, the font
// each row prints in, the lines each row stands on, and where its title
// row, its rows, columns, cells and lines of text stand. Pagination counts
// a part with it before placing it and the renderer draws the placed part
// with it, so that a part stands on its page as high as it was counted.
//
// A part is drawn from its top-left corner: its first row, where that is
// the title, across every block at the part's title height; every other
// row below it, a body height for each of its lines (a second title row of
// a part whose titles stand compact as high as its font sets its lines, as
// the first title row of such a part is, and so is every row of a report's
// column titles set compact), the rows split into
// TotalColumns blocks of equal numbers of rows (the last fewer) that stand
// side by side, ColumnSpacing apart; in each block the columns from the
// left at their widths, a cell's text within the cell spacing on each side.

#include "pageitems.h"
#include "textlayout.h"
#include "textmeasurer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vty::printctl {

// The number of title rows of a table of ‹rows› rows: the first where it
// is the title, and the second too where it is a title as well; never more
// than the table has.
qint32 titleRowCount(const TableSettings& table, qint32 rows);
inline qint32 titleRowCount(const clsTableAttributes& table) { return titleRowCount(table, table.TextArray.rows()); }

// The font a row prints in, which is the font pagination measures it in:
// the title font for the first row of a table whose first row is its title,
// the body font for every other row. Underline and strike-through change no
// width.
struct RowFont : MeasureFont {
    bool underline = false;
    bool strikethru = false;
};
RowFont rowFont(const TableSettings& table, qint32 row);

// The lines a row stands on whose tallest text has ‹textLines› lines: all
// of them where the row shows every line, else one; never fewer than one.
inline qint32 drawnLines(qint32 textLines, bool showsEveryLine) { return showsEveryLine ? std::max(textLines, 1) : 1; }
// The lines row ‹row› of ‹cells› stands on in a table of ‹titleRows› title
// rows whose columns (from 1) are ‹widths› wide: a title row, and every row
// of a table that breaks lines, shows every line of its tallest text. Only
// the texts of the columns that show (wider than 0) count, so that a column
// block is as high as its own rows and titles.
inline qint32 drawnLinesOfRow(const CellArray& cells, const std::vector<float>& widths, qint32 row, qint32 titleRows,
                              bool lineBreaks)
{
    if (row > titleRows && !lineBreaks)
        return 1;
    qint32 lines = 1;
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            lines = std::max(lines, CountLines(cells.at(static_cast<qint32>(c) + 1, row)));
    return lines;
}
// The lines each row of a part stands on as it is drawn.
std::vector<qint32> drawnLinesOfRows(const clsTableAttributes& part);

// The rows from ‹first› to ‹last› in ‹blocks› blocks of equal numbers of
// rows, the last fewer; a block that would get no row is left out.
class RowBlocks {
public:
    RowBlocks(qint32 blocks, qint32 first, qint32 last) : m_first(first), m_last(last)
    {
        const qint32 rows = std::max(last - first + 1, 0);
        if (blocks <= 0 || rows == 0)
            return;
        m_perBlock = (rows + blocks - 1) / blocks;
        m_count = (rows + m_perBlock - 1) / m_perBlock;
    }
    qint32 count() const { return m_count; }
    qint32 firstOf(qint32 block) const { return m_first + block * m_perBlock; }
    qint32 lastOf(qint32 block) const { return std::min(firstOf(block) + m_perBlock - 1, m_last); }

private:
    qint32 m_first;
    qint32 m_last;
    qint32 m_perBlock = 0;
    qint32 m_count = 0;
};

// Every row of the part stands compact, as a title row of a part whose
// titles stand compact: a report's column titles (a table whose rows are
// titles) set compact.
bool rowsStandCompact(const TableSettings& table);

class TableGeometry {
public:
    // A cell, or a line of text in one, in mm of the target.
    struct Box {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Box&) const = default;
    };

    // The height of a part whose rows (from its first) stand on ‹rowLines›
    // lines and whose first title row is ‹titleRowHeight› high: that row
    // and the tallest block below it; a second title row that stands
    // compact is ‹secondTitleRowHeight› high.
    static float height(const TableSettings& table, float titleRowHeight, const std::vector<qint32>& rowLines,
                        std::optional<float> secondTitleRowHeight = std::nullopt);

    // The height of a row of ‹table› standing on ‹lines› lines (an empty
    // row stands on one), each a body height: every row below the first
    // title row but a compact second title row. Pagination counts rows with
    // it, the page checks read them with it and a part is drawn with it.
    static float rowHeight(const TableSettings& table, qint32 lines) { return linesHigh(table.BodyHeight, lines); }

    // The height of a title row standing on ‹lines› lines, each
    // ‹lineHeight› high (TitleHeight for a table's first title row,
    // BodyHeight for its second). Compact, in a font that sets its lines as
    // ‹compactFont› says: its first line that high, or as high as a line of
    // the font with the cell spacing above and below it where that is more,
    // each further line the font's pitch; never higher than the row at its
    // line height.
    static float titleRowHeight(float lineHeight, qint32 lines, float cellSpacing,
                                const std::optional<LineMetrics>& compactFont = std::nullopt);
    // Row ‹row› of ‹table› on ‹lines› lines, compact in its font.
    static float compactRowHeight(const TableSettings& table, qint32 row, qint32 lines);

    // The placed part ‹part› drawn at ‹zoom›, the items of its page offset
    // by (‹dx›, ‹dy›) mm of the zoomed page.
    explicit TableGeometry(const clsTableAttributes& part, float zoom = 1, float dx = 0, float dy = 0);
    // The geometry reads its part while it lives: a part that would be gone
    // after the statement is refused.
    explicit TableGeometry(const clsTableAttributes&& part, float zoom = 1, float dx = 0, float dy = 0) = delete;

    // The part's height in mm of the page, whatever the zoom.
    float height() const { return height(m_part, m_part.TitleHeight, m_lines, m_secondTitleHeight); }
    // The height of its title rows at the zoom.
    float titlesHeight() const;

    qint32 columns() const { return m_columns; }
    float columnWidth(qint32 column) const { return m_widths[static_cast<std::size_t>(column - 1)]; }
    // The blocks the title row stands in (TotalColumns, also those without
    // rows), and the edges of block ‹block› (from 0).
    qint32 blocks() const { return std::max(m_part.TotalColumns, 0); }
    float blockLeft(qint32 block) const { return m_left + static_cast<float>(block) * (m_width + m_gap); }
    float blockRight(qint32 block) const { return blockLeft(block) + m_width; }
    // The top of the part.
    float top() const { return m_top; }

    // The cell of the first title row in a column of a block.
    Box titleCell(qint32 block, qint32 column) const;
    // The rows drawn below the first title row, by block.
    const RowBlocks& rowBlocks() const { return m_blocks; }
    // A second title row of a part whose titles stand compact, and every
    // row of column titles set compact: its lines are set at its font's
    // pitch, as the first title row's are.
    bool isCompactTitleRow(qint32 row) const { return m_compactRows || (row == 2 && m_secondTitleHeight.has_value()); }
    // The cell of such a row (in the block that holds it).
    Box cell(qint32 block, qint32 column, qint32 row) const;
    // Where the text of a cell stands: the cell less the cell spacing on
    // each side.
    Box textBox(const Box& cell) const;
    // Where each of the ‹lines› lines of a text stands in a cell: one body
    // height below the other from the top of its text, each down to the
    // foot of the text, or, with ‹ownBoxes›, in the box of its own line
    // (a body height less the cell spacing above and below).
    std::vector<Box> lineBoxes(const Box& cell, qint32 lines, bool ownBoxes) const;

private:
    // ‹lines› lines (one at least), each ‹lineHeight› high.
    static float linesHigh(float lineHeight, qint32 lines) { return lineHeight * static_cast<float>(std::max(lines, 1)); }
    float columnLeft(qint32 block, qint32 column) const
    {
        return m_lefts[static_cast<std::size_t>(block) * static_cast<std::size_t>(m_columns + 1)
                       + static_cast<std::size_t>(column - 1)];
    }
    float rowTop(qint32 row) const { return m_rowTops[static_cast<std::size_t>(row - m_firstBody)]; }
    float rowHeight(qint32 row) const { return m_rowHeights[static_cast<std::size_t>(row - m_firstBody)]; }

    const clsTableAttributes& m_part;
    qint32 m_columns;
    qint32 m_titleRows;
    qint32 m_firstBody;
    float m_cellSpacing, m_gap, m_titleHeight, m_bodyHeight, m_top, m_left;
    std::vector<float> m_widths;
    float m_width = 0;
    std::vector<float> m_lefts; // block by block, the left edge of each column and the block's right
    std::vector<qint32> m_lines; // the lines each row stands on
    std::optional<float> m_secondTitleHeight; // a compact second title row, in mm of the page
    bool m_compactRows = false;               // every row stands compact
    RowBlocks m_blocks;
    std::vector<float> m_rowTops, m_rowHeights; // the rows from the first body row
};

} // namespace vty::printctl
