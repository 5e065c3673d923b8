// The parts of a table (see tablelayout.h): their rows and the pieces of a
// cut row, the placed copy of each part, and its further column blocks.

#include "tablelayout.h"

#include "columnfit.h"
#include "document/cellcolours.h"
#include "document/textlayout.h"
#include "paginationstate.h"

#include <algorithm>
#include <iterator>
#include <numeric>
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

clsTableAttributes TableLayout::placedSettings(float top) const
{
    // Every setting as queued but the place and the pens.
    clsTableAttributes p;
    static_cast<TableSettings&>(p) = t;
    p.SupportsLineBreaks = m_lineBreaks;
    p.pZoom = m_zoom;
    p.Left = t.Left + s.leftMargin;
    p.Top = top;
    p.BorderWidth = s.pixels(t.BorderWidth);
    return p;
}

clsColumns TableLayout::placedColumns(const std::vector<qint32>& columns, const std::function<bool(qint32)>& shown) const
{
    // Each column as queued, at its fitted width or, where the block does
    // not show it, 0; then the queued closing entry (one of width 0 for a
    // table queued without it).
    clsColumns placed;
    for (const qint32 c : columns)
        placed.Add(t.Columns.Item(c)).ColumnWidth = shown(c) ? m_widths[static_cast<std::size_t>(c - 1)] : 0.0f;
    if (t.Columns.count() > m_dataColumns)
        placed.Add(t.Columns.Item(t.Columns.count()));
    else
        placed.Add(0);
    return placed;
}

CellArray TableLayout::alignmentOf(const Part& part, const std::vector<qint32>* columns) const
{
    // A part holds the alignment of its own rows only: a long table must not
    // take the whole table's alignment onto every page; a column block, of
    // its own columns only.
    const CellArray& table = t.AlignArray;
    if (table.isEmpty())
        return {};
    const auto width = columns ? static_cast<qint32>(columns->size()) : table.columns();
    CellArray own(width, static_cast<qint32>(part.sourceRows.size()));
    for (qint32 row = 1; row <= own.rows(); ++row) {
        const qint32 source = part.sourceRows[static_cast<std::size_t>(row - 1)];
        for (qint32 c = 1; c <= own.columns(); ++c)
            own(c, row) = table.at(columns ? (*columns)[static_cast<std::size_t>(c - 1)] : c, source);
    }
    return own;
}

std::vector<CellColours> TableLayout::coloursOf(const Part& part) const
{
    std::vector<CellColours> colours;
    colours.reserve(static_cast<std::size_t>(part.cells.rows()));
    for (qint32 row = 1; row <= part.cells.rows(); ++row)
        colours.emplace_back(part.cells.at(m_dataColumns + 1, row));
    return colours;
}

clsTableAttributes TableLayout::makePart(const Part& part, const std::vector<CellColours>& colours, float top) const
{
    if (m_continued) {
        // The first column block: the columns before the first further
        // block's (and those up to ContinuedColPrevious), 1 and 2 always.
        const qint32 last = std::min(m_dataColumns, std::max({m_continuedCol - 1, t.ContinuedColPrevious, 2}));
        std::vector<qint32> columns;
        for (qint32 c = 1; c <= last; ++c)
            columns.push_back(c);
        return makeBlock(part, columns, [&](qint32 c) { return c < m_continuedCol || c <= t.ContinuedColPrevious; },
                         colours, top);
    }
    // A part in one block shows every column: its own cells, alignments,
    // columns, place and sizes; its rows stand on the lines they were
    // counted on.
    clsTableAttributes p = placedSettings(top);
    p.AlignArray = alignmentOf(part);
    std::vector<qint32> columns(static_cast<std::size_t>(m_dataColumns));
    std::iota(columns.begin(), columns.end(), 1);
    p.Columns = placedColumns(columns, [](qint32) { return true; });
    p.TextArray = part.cells;
    measurePlaced(p, part.lines);
    return p;
}

clsTableAttributes TableLayout::makeBlock(const Part& part, const std::vector<qint32>& columns,
                                          const std::function<bool(qint32)>& shown,
                                          const std::vector<CellColours>& colours, float top) const
{
    // The block holds its own columns alone, so that the blocks of a wide
    // table hold its cells once: their cells, alignments and columns, the
    // row entries after them, the cell colours numbered for them.
    clsTableAttributes p = placedSettings(top);
    p.QueuedColumns = columns;
    p.Columns = placedColumns(columns, shown);
    p.AlignArray = alignmentOf(part, &columns);
    const auto width = static_cast<qint32>(columns.size());
    CellArray cells(width + kAttributeEntries, part.cells.rows());
    for (qint32 row = 1; row <= cells.rows(); ++row) {
        for (qint32 c = 1; c <= width; ++c)
            cells(c, row) = part.cells.at(columns[static_cast<std::size_t>(c - 1)], row);
        cells(width + 1, row) = colours[static_cast<std::size_t>(row - 1)].ofColumns(columns);
        for (qint32 k = 2; k <= kAttributeEntries; ++k)
            cells(width + k, row) = part.cells.at(m_dataColumns + k, row);
    }
    p.TextArray = std::move(cells);
    measurePlaced(p, drawnLinesOfRows(p));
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
        for (qint32 c = 1; c < block.Columns.count(); ++c)
            if (block.Columns.Item(c).ColumnWidth > 0 && !block.TextArray.at(c, row).isEmpty())
                return false;
    return true;
}

void TableLayout::placeFurtherBlocks(Part& part, const std::vector<CellColours>& colours, const clsTableAttributes& first,
                                     bool firstPlaced)
{
    // Blocks stand one below the other, 2 body heights apart, each showing
    // columns 1 and 2 and the next columns that fit, each as high as the
    // titles and rows of its own columns. A block whose columns show nothing
    // of its rows (the rest of a cut row lies in other columns) is left out.
    // A column titled "Count" shows in the first block alone (the others
    // hold it at width 0).
    const float gap = 2.0f * t.BodyHeight;
    if (!firstPlaced) {
        s.currentY = first.Top;
    } else if (s.printableHeight - (first.Top + gap) - s.bottomMargin - first.CalculatedTableHeight < 1.0f) {
        changePageForTable(true); // the first block stands on this page
        m_earlyBreak = true;
    } else {
        s.currentY = first.Top + first.CalculatedTableHeight + gap;
    }
    // As the first block shows them, before a continuation mark.
    std::vector<QString> titles;
    for (qint32 c = 1; c <= std::min(2, m_dataColumns); ++c)
        titles.push_back(part.cells.at(c, 1));
    const auto shown = [&](qint32 c) {
        return (c <= 2 ? titles[static_cast<std::size_t>(c - 1)] : part.cells.at(c, 1)) != QLatin1String("Count");
    };
    while (m_continuedCol - 1 < m_dataColumns) {
        // Columns 1 and 2 and one further column always fit (the widths
        // were fitted when the table was read).
        m_continuedColMax = lastColumnOfBlock(m_widths, t.ColumnBreakFix, m_continuedCol, columnRoom());

        if (t.AddCont && !m_markAdded) {
            // The first further block carries the continuation mark; its
            // title row grows where the mark takes a line of its own.
            if (m_titleRows > 0) {
                markTitle(false);
                part.cells(2, 1) = m_cells.at(2, 1);
            }
            m_markAdded = true;
        }
        std::vector<qint32> columns;
        for (qint32 c = 1; c <= std::min(2, m_dataColumns); ++c)
            columns.push_back(c);
        for (qint32 c = std::max(3, m_continuedCol); c <= m_continuedColMax; ++c)
            columns.push_back(c);
        clsTableAttributes block = makeBlock(part, columns, shown, colours, s.currentY);
        if (showsNothingOfItsRows(block)) {
            m_continuedCol = m_continuedColMax + 1;
            continue;
        }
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

std::vector<qint32> TableLayout::furtherBlockColumns(std::size_t block) const
{
    // Columns 1 and 2 and the block's own, as the column split gives them.
    return m_blocks[block];
}

bool TableLayout::shownInFurtherBlocks(qint32 column) const
{
    // As the first block shows the titles, before a continuation mark.
    return m_wrapped.at(column, 1) != QLatin1String("Count");
}

void TableLayout::markFurtherBlockTitle(Part& part)
{
    // The first further block carries the continuation mark; its title row
    // grows where the mark takes a line of its own.
    if (!t.AddCont || m_markAdded)
        return;
    if (m_titleRows > 0) {
        markTitle(false);
        part.cells(2, 1) = m_cells.at(2, 1);
    }
    m_markAdded = true;
}

void TableLayout::placePlanned(const TablePlan& plan)
{
    // Each part's blocks one below the other, 2 body heights apart, each at
    // the top of a new page where the plan says; after a part in blocks the
    // table goes on 2 body heights below its last block, after a part in
    // one block right below it.
    const float gap = 2.0f * t.BodyHeight;
    for (const PlannedPart& planned : plan.parts) {
        if (m_partsPlaced && t.AddCont) {
            markTitle(true); // a continued part repeats the title with the mark
            m_markAdded = true;
        }
        if (planned.newPage) {
            changePageForTable(true);
            if (!m_partsPlaced)
                marksFollow();
        }
        Plan rows;
        rows.count.rows = static_cast<qint32>(planned.rows);
        rows.firstBody = m_lastPlaced + 1;
        rows.lastBody = m_lastPlaced + rows.count.rows;
        Part part = fillPart(rows, false, false);
        const std::vector<CellColours> colours = m_continued ? coloursOf(part) : std::vector<CellColours>{};
        float top = m_tableTop;
        float height = 0;
        for (const PlannedBlock& block : planned.blocks) {
            if (block.newPage)
                changePageForTable(true);
            clsTableAttributes placed;
            if (block.block == 0) {
                placed = makePart(part, colours, m_tableTop);
            } else {
                markFurtherBlockTitle(part);
                placed = makeBlock(part, furtherBlockColumns(block.block),
                                   [this](qint32 c) { return shownInFurtherBlocks(c); }, colours, m_tableTop);
            }
            top = placed.Top;
            height = placed.CalculatedTableHeight;
            s.page().push_back(std::move(placed));
            m_tableTop = top + height + gap;
        }
        if (planned.blocks.size() <= 1)
            m_tableTop = top + height;
        s.currentY = m_tableTop;
        s.keepWithFollowing = t.KeepWithFollowing;
        m_partsPlaced = true;
    }
}

} // namespace vty::printctl
