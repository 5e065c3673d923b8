// The parts of a table (see tablelayout.h): their rows and the pieces of a
// cut row, the placed copy of each part, and its further column blocks.

#include "tablelayout.h"

#include "columnfit.h"
#include "document/cellcolours.h"
#include "document/textlayout.h"
#include "paginationstate.h"
#include "rowcount.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace vty::printctl {

void TableLayout::copyRow(Part& part, qint32 partRow, qint32 row) const
{
    for (qint32 c = 1; c <= m_partColumns; ++c)
        part.cells(c, partRow) = m_cells.at(c, row);
    part.lines[static_cast<std::size_t>(partRow - 1)] = m_rowLines[static_cast<std::size_t>(row - 1)];
}

void TableLayout::placeCarriedRow(Part& part, qint32 row, const Plan& plan, bool force)
{
    // With rows after it, or no line free for it, the whole rest; else cut
    // again at the lines that fit (held over where nothing of it fits).
    const qint32 freeLines = plan.count.free;
    if (plan.count.rows > 0 || freeLines == 0 || (force && freeLines < 2))
        m_cutRow.placeWhole(part.cells, row, plan.count.rows == 0 && freeLines == 0 && !force);
    else
        m_cutRow.placePiece(part.cells, row, freeLines);
    part.lines[static_cast<std::size_t>(row - 1)] = drawnLinesOf(part.cells, row);
}

void TableLayout::splitRow(Part& part, qint32 partRow, qint32 row, qint32 freeLines)
{
    // Texts with more lines than fit are cut at the start of line
    // ‹freeLines›: the piece before keeps its line break, the rest waits.
    if (!m_cutRow.cut(m_cells, row, part.cells, partRow, freeLines))
        return;
    part.lines[static_cast<std::size_t>(partRow - 1)] = drawnLinesOf(part.cells, partRow);
    part.endsInCutRow = true;
}

TableLayout::Part TableLayout::fillPart(const Plan& plan, bool force, bool splitLastRow)
{
    const bool withCarried = m_cutRow.carried();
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
        part.sourceRows.push_back(m_cutRow.row());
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
    if (inColumnBlocks()) {
        // The first column block: the columns before the first further
        // block's (and those up to ContinuedColPrevious), 1 and 2 always.
        const auto further = static_cast<qint32>(m_blocks.front().size()) + 1;
        const qint32 last = std::min(m_dataColumns, std::max({further - 1, t.ContinuedColPrevious, 2}));
        std::vector<qint32> columns;
        for (qint32 c = 1; c <= last; ++c)
            columns.push_back(c);
        return makeBlock(part, columns, [&](qint32 c) { return c < further || c <= t.ContinuedColPrevious; }, colours,
                         top);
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

bool TableLayout::placeFurtherBlocks(Part& part, const std::vector<CellColours>& colours, const clsTableAttributes& first,
                                     bool firstPlaced)
{
    // Blocks stand one below the other, 2 body heights apart, each showing
    // columns 1 and 2 and the next columns that fit, each as high as the
    // titles and rows of its own columns. A block whose columns show nothing
    // of its rows (the rest of a cut row lies in other columns) is left out.
    // A column titled "Count" shows in the first block alone (the others
    // hold it at width 0).
    const float gap = 2.0f * t.BodyHeight;
    bool beganAPage = false;
    if (!firstPlaced) {
        s.currentY = first.Top;
    } else if (s.printableHeight - (first.Top + gap) - s.bottomMargin - first.CalculatedTableHeight < 1.0f) {
        changePageForTable(true); // the first block stands on this page
        beganAPage = true;
    } else {
        s.currentY = first.Top + first.CalculatedTableHeight + gap;
    }
    for (std::size_t b = 1; b < m_blocks.size(); ++b) {
        markFurtherBlockTitle(part);
        clsTableAttributes block =
            makeBlock(part, furtherBlockColumns(b), [this](qint32 c) { return shownInFurtherBlocks(c); }, colours, s.currentY);
        if (showsNothingOfItsRows(block))
            continue;
        const float height = block.CalculatedTableHeight;

        if (s.printableHeight - s.currentY - s.bottomMargin - height < 1.0f)
            changePageForTable(false);
        block.Top = s.currentY;
        s.page().emplace_back(std::move(block));

        s.currentY += gap;
        m_tableTop = s.currentY;
        m_lastPartHeight = height;
        if (b + 1 < m_blocks.size())
            s.currentY += height;
    }
    return beganAPage;
}

const std::vector<qint32>& TableLayout::furtherBlockColumns(std::size_t block) const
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

TableLayout::Part TableLayout::fillPlannedPart(const std::vector<PlanRow>& rows, std::size_t first, std::size_t count)
{
    // The rows of the table the part holds, whole or, of a row cut at its
    // lines, the lines the plan gives the part.
    struct Piece {
        qint32 row;
        std::optional<std::pair<qint32, qint32>> lines; // from, up to
    };
    std::vector<Piece> pieces;
    for (std::size_t i = first; i < first + count; ++i) {
        const PlanRow& planned = rows[i];
        const qint32 row = m_titleRows + 1 + static_cast<qint32>(planned.row);
        if (!planned.line)
            pieces.push_back({row, std::nullopt});
        else if (!pieces.empty() && pieces.back().row == row && pieces.back().lines)
            pieces.back().lines->second = *planned.line + 1;
        else
            pieces.push_back({row, std::pair{*planned.line, *planned.line + 1}});
    }
    const auto partRows = static_cast<qint32>(static_cast<std::size_t>(m_titleRows) + pieces.size());
    Part part;
    part.cells = CellArray(m_partColumns, partRows);
    part.lines.assign(static_cast<std::size_t>(partRows), 0);
    qint32 partRow = 1;
    for (qint32 row = 1; row <= m_titleRows; ++row) {
        copyRow(part, partRow++, row);
        part.sourceRows.push_back(row);
    }
    for (const Piece& piece : pieces) {
        copyRow(part, partRow, piece.row);
        part.sourceRows.push_back(piece.row);
        if (piece.lines) {
            const auto [from, to] = *piece.lines;
            for (qint32 c = 1; c <= m_dataColumns; ++c)
                part.cells(c, partRow) = textLines(m_cells.at(c, piece.row), from, to);
            keepEntriesOfPiece(part.cells, partRow, m_dataColumns, from == 0,
                               to >= m_rowLines[static_cast<std::size_t>(piece.row - 1)]);
            part.lines[static_cast<std::size_t>(partRow - 1)] = drawnLinesOf(part.cells, partRow);
        }
        ++partRow;
    }
    if (!pieces.empty())
        m_lastPlaced = pieces.back().row;
    return part;
}

void TableLayout::placePlanned(const TablePlan& plan)
{
    // Each part's blocks one below the other, 2 body heights apart, each at
    // the top of a new page where the plan says; after a part in blocks the
    // table goes on 2 body heights below its last block, after a part in
    // one block right below it.
    const float gap = 2.0f * t.BodyHeight;
    const std::vector<PlanRow> rows = planRows({s.usableHeight, 0, gap}, measuredBlocks());
    for (const PlannedPart& planned : plan.parts) {
        if (partsPlaced() && t.AddCont) {
            markTitle(true); // a continued part repeats the title with the mark
            m_markAdded = true;
        }
        if (planned.newPage) {
            changePageForTable(true);
            if (!partsPlaced())
                marksFollow();
        }
        Part part = fillPlannedPart(rows, planned.first, planned.rows);
        const std::vector<CellColours> colours = inColumnBlocks() ? coloursOf(part) : std::vector<CellColours>{};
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
    }
}

} // namespace vty::printctl
