// The parts of a table (see tablelayout.h): their rows and the pieces of a
// cut row, the placed copy of each part, and its further column blocks.

#include "tablelayout.h"

#include "columnfit.h"
#include "document/textlayout.h"
#include "paginationstate.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vty::printctl {

void TableLayout::splitColumns()
{
    // Worked out afresh for every part, on the widths the table was fitted
    // to when it was read. Columns up to ContinuedColPrevious stand in the
    // first block without being counted.
    const qint32 further = firstFurtherColumn(m_widths, t.ColumnBreakFix, firstCountedColumn(), columnRoom());
    m_continued = further <= m_dataColumns;
    m_continuedCol = m_continued ? further : 0;
}

void TableLayout::copyRow(Part& part, qint32 partRow, qint32 row) const
{
    for (qint32 c = 1; c <= m_partColumns; ++c)
        part.cells(c, partRow) = m_cells.at(c, row);
    part.lines[static_cast<std::size_t>(partRow - 1)] = m_rowLines[static_cast<std::size_t>(row - 1)];
}

void TableLayout::placeCarriedRow(Part& part, qint32 row, const Plan& plan, bool force)
{
    const qint32 freeLines = plan.count.free;
    if (plan.count.rows > 0 || freeLines == 0 || (force && freeLines < 2)) {
        // The whole rest of the row goes into this part.
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            PendingCell& cell = m_pending[static_cast<std::size_t>(c - 1)];
            part.cells(c, row) = cell.remaining();
            cell.clear();
        }
        for (qint32 k = 1; k <= kAttributeEntries; ++k)
            part.cells(m_dataColumns + k, row) = std::exchange(m_pendingEntries[static_cast<std::size_t>(k - 1)], {});
        m_carried = plan.count.rows == 0 && freeLines == 0 && !force;
    } else {
        // Cut again at the lines that fit; cells that fit go in whole.
        bool stillCarried = false;
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            PendingCell& cell = m_pending[static_cast<std::size_t>(c - 1)];
            if (cell.lines > freeLines) {
                const QStringView rest = QStringView(cell.text).mid(cell.from);
                const qsizetype cut = LineStart(rest, freeLines);
                part.cells(c, row) = rest.left(cut).toString();
                cell.from += cut;
                cell.lines -= freeLines - 1;
                stillCarried = true;
            } else {
                part.cells(c, row) = cell.remaining();
                cell.clear();
            }
        }
        for (qint32 k : {1, 2, 3, 4, 6, 7})
            part.cells(m_dataColumns + k, row) = m_pendingEntries[static_cast<std::size_t>(k - 1)];
        if (stillCarried) {
            for (qint32 k : {2, 3, 6, 7})
                part.cells(m_dataColumns + k, row).clear(); // they travel with the last piece
        }
        m_carried = stillCarried;
    }
    part.lines[static_cast<std::size_t>(row - 1)] = drawnLinesOf(part.cells, row);
    if (!m_carried) {
        for (PendingCell& cell : m_pending)
            cell.clear();
        std::fill(m_pendingEntries.begin(), m_pendingEntries.end(), QString());
    }
}

void TableLayout::splitRow(Part& part, qint32 partRow, qint32 row, qint32 freeLines)
{
    // Cells with more lines than fit are cut at the start of line
    // ‹freeLines›: the piece before keeps its line break, the rest waits.
    bool cutAny = false;
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        PendingCell& pending = m_pending[static_cast<std::size_t>(c - 1)];
        pending.clear();
        const QString& text = m_cells.at(c, row);
        const qint32 cellLines = CountLines(text);
        if (cellLines > freeLines) {
            const qsizetype cut = LineStart(text, freeLines);
            part.cells(c, partRow) = text.left(cut);
            pending.text = text;
            pending.from = cut;
            pending.lines = freeLines >= 1 ? cellLines - (freeLines - 1) : cellLines;
            cutAny = true;
        }
    }
    if (!cutAny)
        return;
    part.lines[static_cast<std::size_t>(partRow - 1)] = drawnLinesOf(part.cells, partRow);
    m_carried = true;
    m_carriedRow = row;
    m_earlyBreak = false;
    std::fill(m_pendingEntries.begin(), m_pendingEntries.end(), QString());
    for (qint32 k : {2, 3, 6, 7}) {
        QString& entry = part.cells(m_dataColumns + k, partRow);
        m_pendingEntries[static_cast<std::size_t>(k - 1)] = std::exchange(entry, {});
    }
}

TableLayout::Part TableLayout::fillPart(const Plan& plan, bool force, bool splitLastRow)
{
    const bool withCarried = m_carried;
    const qint32 bodyRows = plan.count.rows > 0 ? plan.lastBody - plan.firstBody + 1 : 0;
    const qint32 rows = m_titleRows + (withCarried ? 1 : 0) + bodyRows;
    Part part;
    part.cells = CellArray(m_partColumns, rows);
    part.lines.assign(static_cast<std::size_t>(rows), 0);
    part.sourceRows.reserve(static_cast<std::size_t>(rows));
    qint32 partRow = 1;
    for (qint32 row = 1; row <= m_titleRows; ++row) {
        copyRow(part, partRow++, row);
        part.sourceRows.push_back(row);
    }
    if (withCarried) {
        part.sourceRows.push_back(m_carriedRow);
        placeCarriedRow(part, partRow++, plan, force);
    }
    for (qint32 row = plan.firstBody; row <= plan.lastBody && bodyRows > 0; ++row) {
        copyRow(part, partRow++, row);
        part.sourceRows.push_back(row);
    }
    if (bodyRows > 0) {
        m_lastPlaced = plan.lastBody;
        if (splitLastRow)
            splitRow(part, rows, plan.lastBody, plan.count.free);
    }
    return part;
}

clsColumns TableLayout::placedColumns(const std::function<bool(qint32)>& shown) const
{
    // Each column as queued, at its fitted width or, where the block does
    // not show it, 0; then the queued closing entry (one of width 0 for a
    // table queued without it).
    clsColumns columns;
    for (qint32 c = 1; c <= m_dataColumns; ++c)
        columns.Add(t.Columns.Item(c)).ColumnWidth = shown(c) ? m_widths[static_cast<std::size_t>(c - 1)] : 0.0f;
    if (t.Columns.count() > m_dataColumns)
        columns.Add(t.Columns.Item(t.Columns.count()));
    else
        columns.Add(0);
    return columns;
}

clsColumns TableLayout::firstBlockColumns() const
{
    return placedColumns(
        [&](qint32 c) { return !m_continued || c < m_continuedCol || c <= t.ContinuedColPrevious; });
}

CellArray TableLayout::alignmentOf(const Part& part) const
{
    // A part holds the alignment of its own rows only: a long table must not
    // take the whole table's alignment onto every page.
    const CellArray& table = t.AlignArray;
    if (table.isEmpty())
        return {};
    CellArray own(table.columns(), static_cast<qint32>(part.sourceRows.size()));
    for (qint32 row = 1; row <= own.rows(); ++row)
        for (qint32 c = 1; c <= own.columns(); ++c)
            own(c, row) = table.at(c, part.sourceRows[static_cast<std::size_t>(row - 1)]);
    return own;
}

clsTableAttributes TableLayout::makePart(const Part& part, float top) const
{
    // Every setting as queued; the part's own cells, alignments, columns,
    // place and sizes.
    clsTableAttributes p;
    static_cast<TableSettings&>(p) = t;
    p.SupportsLineBreaks = m_lineBreaks;
    p.pZoom = m_zoom;
    p.AlignArray = alignmentOf(part);
    p.Left = t.Left + s.leftMargin;
    p.Top = top;
    p.BorderWidth = s.pixels(t.BorderWidth);
    p.Columns = firstBlockColumns();
    p.TextArray = part.cells;
    // A part in one block shows every column: its rows stand on the lines
    // they were counted on.
    if (m_continued)
        measurePlaced(p, drawnLinesOfRows(p));
    else
        measurePlaced(p, part.lines);
    return p;
}

void TableLayout::measurePlaced(clsTableAttributes& placed, const std::vector<qint32>& lines) const
{
    placed.CompactTitles = m_compactTitle;
    if (t.FirstRowIsTitle)
        placed.TitleHeight = titleRowHeight(lines);
    placed.CalculatedTableHeight = drawnHeight(lines);
}

bool TableLayout::showsNothingOfItsRows(const clsTableAttributes& block) const
{
    if (block.TextArray.rows() <= m_titleRows)
        return false; // title rows alone show what they are
    for (qint32 row = m_titleRows + 1; row <= block.TextArray.rows(); ++row)
        for (qint32 c = 1; c <= m_dataColumns; ++c)
            if (block.Columns.Item(c).ColumnWidth > 0 && !block.TextArray.at(c, row).isEmpty())
                return false;
    return true;
}

void TableLayout::placeFurtherBlocks(const clsTableAttributes& first, bool firstPlaced)
{
    // Blocks stand one below the other, 2 body heights apart, each showing
    // columns 1 and 2 and the next columns that fit, each as high as the
    // titles and rows of its own columns. A block whose columns show nothing
    // of its rows (the rest of a cut row lies in other columns) is left out.
    const float gap = 2.0f * t.BodyHeight;
    if (!firstPlaced) {
        s.currentY = first.Top;
    } else if (s.printableHeight - (first.Top + gap) - s.bottomMargin - first.CalculatedTableHeight < 1.0f) {
        changePageForTable(true); // the first block stands on this page
        m_earlyBreak = true;
    } else {
        s.currentY = first.Top + first.CalculatedTableHeight + gap;
    }
    clsTableAttributes base = first;
    while (m_continuedCol - 1 < m_dataColumns) {
        // Columns 1 and 2 and one further column always fit (the widths
        // were fitted when the table was read).
        m_continuedColMax = lastColumnOfBlock(m_widths, t.ColumnBreakFix, m_continuedCol, columnRoom());

        if (t.AddCont && !m_markAdded) {
            // The first further block carries the continuation mark; its
            // title row grows where the mark takes a line of its own.
            if (m_titleRows > 0) {
                markTitle(false);
                base.TextArray(2, 1) = m_cells.at(2, 1);
            }
            m_markAdded = true;
        }
        clsTableAttributes block = base;
        block.Columns = placedColumns([&](qint32 c) {
            const bool candidate = c <= 2 || (c >= m_continuedCol && c <= m_continuedColMax);
            return candidate && first.TextArray.at(c, 1) != QLatin1String("Count");
        });
        if (showsNothingOfItsRows(block)) {
            m_continuedCol = m_continuedColMax + 1;
            continue;
        }
        measurePlaced(block, drawnLinesOfRows(block));
        const float height = block.CalculatedTableHeight;

        if (s.printableHeight - s.currentY - s.bottomMargin - height < 1.0f)
            changePageForTable(false);
        block.Top = s.currentY;
        s.page().emplace_back(std::move(block));

        s.currentY += gap;
        m_tableTop = s.currentY;
        m_lastPartHeight = height;
        m_continuedCol = m_continuedColMax + 1;
        if (m_continuedColMax < m_dataColumns)
            s.currentY += height;
    }
}

} // namespace vty::printctl
