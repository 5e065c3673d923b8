/*
 * Works out how high a table part is and where its pieces stand. The static functions need only
 * settings and line counts, and give heights in unzoomed mm. The constructor runs the same height
 * rules over a placed part once, scales them by the zoom and stores the edges of columns and rows;
 * the cell methods then look these up, and the text boxes are derived from a cell.
 */
#include "tablegeometry.h"

#include "itemtags.h"

namespace vty::printctl {

// The second row counts as a title only if the first does. A table of one row with both flags set
// gives min(2, 1) = 1, and a negative row count gives 0.
qint32 titleRowCount(const TableSettings& table, qint32 rows)
{
    if (!table.FirstRowIsTitle)
        return 0;
    return std::min(table.SecondRowIsTitle ? 2 : 1, std::max(rows, 0));
}

RowFont rowFont(const TableSettings& table, qint32 row)
{
    // A second title row does not pass this test, so it prints in the body font.
    if (row == 1 && table.FirstRowIsTitle)
        return {{table.TitleFontName, table.TitleFontSize, table.TitleFontBold, table.TitleFontItalic},
                table.TitleFontUnderline,
                table.TitleFontStrikethru};
    return {{table.BodyFontName, table.BodyFontSize, table.BodyFontBold, table.BodyFontItalic},
            table.BodyFontUnderline,
            table.BodyFontStrikethru};
}

std::vector<qint32> drawnLinesOfRows(const clsTableAttributes& part)
{
    std::vector<float> widths;
    // The loop stops before the last entry of Columns, so 4 entries give the widths of columns 1
    // to 3. Columns of width 0 stay in the list, because drawnLinesOfRow takes the column number
    // from the position.
    for (qint32 c = 1; c < part.Columns.count(); ++c)
        widths.push_back(part.Columns.Item(c).ColumnWidth);
    const qint32 titleRows = titleRowCount(part);
    std::vector<qint32> lines;
    lines.reserve(static_cast<std::size_t>(part.TextArray.rows()));
    for (qint32 row = 1; row <= part.TextArray.rows(); ++row)
        lines.push_back(drawnLinesOfRow(part.TextArray, widths, row, titleRows, part.SupportsLineBreaks));
    return lines;
}

bool rowsStandCompact(const TableSettings& table)
{
    return table.CompactTitles && table.Tag == itemtag::ColumnTitles;
}

float TableGeometry::compactRowHeight(const TableSettings& table, qint32 row, qint32 lines)
{
    // BodyHeight is the line height whatever the row, but the font is the row's own, so row 1 of a
    // titled table is measured in the title font.
    return titleRowHeight(table.BodyHeight, lines, table.CellSpacing, lineMetricsMm(rowFont(table, row)));
}

// The entries of rowLines start at row 1, title included, but a title row's height comes from
// titleRowHeight and its entry is not read. With a title, 8 rows and TotalColumns 2, rows 2 to 5
// and 6 to 8 form the blocks, and the higher one is added to the title.
float TableGeometry::height(const TableSettings& table, float titleRowHeight, const std::vector<qint32>& rowLines,
                            std::optional<float> secondTitleRowHeight)
{
    const bool compactRows = rowsStandCompact(table);
    const bool titled = table.FirstRowIsTitle && !rowLines.empty();
    const float title = titled ? titleRowHeight : 0.0f;
    const RowBlocks blocks(table.TotalColumns, titled ? 2 : 1, static_cast<qint32>(rowLines.size()));
    if (blocks.count() == 0)
        return title;
    float tallest = 0;
    for (qint32 b = 0; b < blocks.count(); ++b) {
        float block = 0;
        const qint32 last = blocks.lastOf(b);
        for (qint32 row = blocks.firstOf(b); row <= last; ++row) {
            const qint32 lines = rowLines[static_cast<std::size_t>(row - 1)];
            // A given second title height goes before the compact rule. The constructor tests in
            // the other order, which gives the same height there, since both come from
            // compactRowHeight for row 2.
            block += titled && row == 2 && secondTitleRowHeight ? *secondTitleRowHeight
                     : compactRows                             ? compactRowHeight(table, row, lines)
                                                               : rowHeight(table, lines);
        }
        tallest = std::max(tallest, block);
    }
    return title + tallest;
}

float TableGeometry::titleRowHeight(float lineHeight, qint32 lines, float cellSpacing,
                                    const std::optional<LineMetrics>& compactFont)
{
    const float full = linesHigh(lineHeight, lines);
    if (!compactFont)
        return full;
    // With line height 5, spacing 1, font height 3, pitch 3.5 and 2 lines, the first line takes
    // max(5, 5) = 5 and the row 8.5, below the full 10. With font height 4 and pitch 4.5 it would
    // be 10.5, so 10 is used.
    const float first = std::max(lineHeight, compactFont->height + 2.0f * cellSpacing);
    return std::min(full, first + compactFont->pitch * static_cast<float>(std::max(lines, 1) - 1));
}

// The offsets are added after zooming. m_blocks is built from m_firstBody, so it must stay
// declared after it.
TableGeometry::TableGeometry(const clsTableAttributes& part, float zoom, float dx, float dy)
    : m_part(part), m_columns(std::max(part.Columns.count() - 1, 0)), m_titleRows(titleRowCount(part)),
      m_firstBody(part.FirstRowIsTitle ? 2 : 1), m_cellSpacing(zoom * part.CellSpacing),
      m_gap(zoom * part.ColumnSpacing), m_titleHeight(zoom * part.TitleHeight), m_bodyHeight(zoom * part.BodyHeight),
      m_top(zoom * part.Top + dy), m_left(zoom * part.Left + dx),
      m_blocks(part.TotalColumns, m_firstBody, part.TextArray.rows())
{
    for (qint32 c = 1; c <= m_columns; ++c) {
        m_widths.push_back(zoom * part.Columns.Item(c).ColumnWidth);
        m_width += m_widths.back();
    }
    for (qint32 block = 0; block < blocks(); ++block) {
        // blockLeft uses m_width, so the widths must be summed up before this loop.
        float left = blockLeft(block);
        for (qint32 c = 1; c <= m_columns; ++c) {
            m_lefts.push_back(left);
            left += columnWidth(c);
        }
        // This closing edge gives the last column a right side and makes each block m_columns + 1
        // entries long: with 3 columns, column 2 of block 1 is entry 1 * 4 + 1 = 5.
        m_lefts.push_back(left);
    }
    m_lines = drawnLinesOfRows(part);
    // Two title rows imply at least two rows, so m_lines[1] exists.
    if (part.CompactTitles && m_titleRows >= 2)
        m_secondTitleHeight = compactRowHeight(part, 2, m_lines[1]);
    m_compactRows = rowsStandCompact(part);
    // Each block's rows one below the other from below the title row.
    const float below = m_top + (part.FirstRowIsTitle ? m_titleHeight : 0.0f);
    for (qint32 b = 0; b < m_blocks.count(); ++b) {
        float y = below;
        for (qint32 row = m_blocks.firstOf(b); row <= m_blocks.lastOf(b); ++row) {
            const qint32 lines = m_lines[static_cast<std::size_t>(row - 1)];
            // compactRowHeight and m_secondTitleHeight are unzoomed and are scaled here;
            // m_bodyHeight already is.
            const float h = m_compactRows                     ? zoom * compactRowHeight(part, row, lines)
                            : row == 2 && m_secondTitleHeight ? zoom * *m_secondTitleHeight
                                                              : linesHigh(m_bodyHeight, lines);
            // Blocks follow one another without gaps in row numbers, so row r lands at entry r -
            // m_firstBody, which rowTop and rowHeight rely on.
            m_rowTops.push_back(y);
            m_rowHeights.push_back(h);
            y += h;
        }
    }
}

float TableGeometry::titlesHeight() const
{
    float height = m_part.FirstRowIsTitle ? m_titleHeight : 0.0f;
    // This is the stored, zoomed height of row 2, compact or not.
    if (m_titleRows >= 2)
        height += rowHeight(2);
    return height;
}

TableGeometry::Box TableGeometry::titleCell(qint32 block, qint32 column) const
{
    return {columnLeft(block, column), m_top, columnLeft(block, column + 1), m_top + m_titleHeight};
}

TableGeometry::Box TableGeometry::cell(qint32 block, qint32 column, qint32 row) const
{
    // The first title row has no entry here; its box comes from titleCell.
    const float top = rowTop(row);
    return {columnLeft(block, column), top, columnLeft(block, column + 1), top + rowHeight(row)};
}

TableGeometry::Box TableGeometry::textBox(const Box& cell) const
{
    return {cell.left + m_cellSpacing, cell.top + m_cellSpacing, cell.right - m_cellSpacing,
            cell.bottom - m_cellSpacing};
}

std::vector<TableGeometry::Box> TableGeometry::lineBoxes(const Box& cell, qint32 lines, bool ownBoxes) const
{
    const Box text = textBox(cell);
    std::vector<Box> boxes;
    float top = text.top;
    for (qint32 line = 0; line < lines; ++line) {
        // With body height 5, spacing 1 and a cell top of 10, lines start at 11 and 16, and their
        // own boxes end at 14 and 19.
        boxes.push_back({text.left, top, text.right, ownBoxes ? top + m_bodyHeight - 2 * m_cellSpacing : text.bottom});
        top += m_bodyHeight;
    }
    return boxes;
}

} // namespace vty::printctl
