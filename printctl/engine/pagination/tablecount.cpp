// What the next part of a table holds (see tablelayout.h): the rows and
// lines that fit its room, and the rules of a row cut at a page's foot.

#include "tablelayout.h"

#include "document/textlayout.h"
#include "paginationstate.h"
#include "rowcount.h"

#include <algorithm>

namespace vty::printctl {

TableLayout::Count TableLayout::count(float more) const
{
    const float available = m_available + more;
    if (t.TotalColumns > 1)
        return sideBySideCount(available);
    if (!m_cutRow.carried())
        return rowsCount(available);
    // The carried rest of a row heads the part; the rows after it share what
    // room it leaves. Alone it takes the lines that fit.
    const float carried = TableGeometry::rowHeight(t, drawnLines(m_cutRow.lines(m_widths)));
    if (carried <= available) {
        const Count after = rowsCount(available - carried);
        if (after.rows > 0)
            return after;
    }
    return {0, wholeLines(available, t.BodyHeight), false};
}

TableLayout::Count TableLayout::rowsCount(float available) const
{
    if (!m_lineBreaks)
        return {wholeLines(available, t.BodyHeight), 1, false};
    const std::size_t from = static_cast<std::size_t>(m_lastPlaced);
    const RowWalk walk = walkRows(t, m_rowLines, from, available);
    // A title row is never cut where it fits a page: it goes to the next
    // part whole. One higher than a page is cut as any row is.
    if (walk.overruns && walk.rows > 0 && isColumnTitleTable()
        && TableGeometry::rowHeight(t, m_rowLines[from + static_cast<std::size_t>(walk.rows) - 1]) <= s.usableHeight)
        return {walk.rows - 1, 0, false};
    return {walk.rows, linesLeft(t, m_rowLines, from, available), walk.overruns};
}

TableLayout::Count TableLayout::sideBySideCount(float available) const
{
    // Rows side by side in blocks: as many rows as fit when the part is
    // drawn. When not even one row fits, the carried rest or the next row is
    // laid out alone, and cut if it is higher than the room.
    const float room = available + m_titlesHeight;
    std::vector<qint32> lines(m_rowLines.begin(), m_rowLines.begin() + m_titleRows);
    if (m_cutRow.carried())
        lines.push_back(drawnLines(m_cutRow.lines(m_widths)));
    qint32 fitting = 0;
    for (std::size_t row = static_cast<std::size_t>(m_lastPlaced); row < m_rowLines.size(); ++row) {
        lines.push_back(m_rowLines[row]);
        if (!(drawnHeight(lines) <= room))
            break;
        ++fitting;
    }
    if (fitting > 0 || !m_lineBreaks)
        return {fitting, 1, false};
    if (m_cutRow.carried())
        return {0, wholeLines(available, t.BodyHeight), false};
    const RowWalk walk = walkRows(t, m_rowLines, static_cast<std::size_t>(m_lastPlaced), available);
    return {std::min(walk.rows, 1), wholeLines(available, t.BodyHeight), walk.overruns};
}

TableLayout::Plan TableLayout::plan(const Count& count) const
{
    Plan plan;
    plan.count = count;
    plan.firstBody = m_lastPlaced + 1;
    plan.lastBody = m_lastPlaced;
    if (m_titlesOnly) {
        plan.count.rows = 0; // one part of the title rows, which ends the table
        return plan;
    }
    if (count.rows > 0) {
        const qint32 lastRow = m_cells.rows();
        if (plan.firstBody > lastRow) {
            plan.finished = true;
            return plan;
        }
        const qint64 last = static_cast<qint64>(m_lastPlaced) + count.rows;
        plan.lastBody = static_cast<qint32>(std::clamp<qint64>(last, plan.firstBody, lastRow));
    }
    return plan;
}

bool TableLayout::nothingFits(const Count& count) const
{
    if (m_titlesOnly)
        return !(m_available >= 0);
    if (count.rows == 0)
        return !m_cutRow.carried() || count.free == 0 || !m_cutRow.pieceHasText(count.free);
    // A part whose rows hold no text (a row cut before the first of its
    // lines, an empty first row of a record) brings nothing, when text
    // follows it: the text would stand apart from what keeps with it.
    return bringsNoText(count);
}

bool TableLayout::rowHasText(qint32 row) const
{
    // A column of width 0 shows nothing.
    for (qint32 c = 1; c <= m_dataColumns; ++c)
        if (m_widths[static_cast<std::size_t>(c - 1)] > 0 && holdsText(m_cells.at(c, row)))
            return true;
    return false;
}

bool TableLayout::bringsNoText(const Count& count) const
{
    if (m_cutRow.carried() || count.rows <= 0)
        return false;
    const qint32 last = static_cast<qint32>(std::min<qint64>(static_cast<qint64>(m_lastPlaced) + count.rows, m_cells.rows()));
    for (qint32 row = m_lastPlaced + 1; row <= last; ++row) {
        const bool cut = row == last && count.overruns;
        if (cut ? pieceHasText(row, count.free) : rowHasText(row))
            return false;
    }
    if (count.overruns && last >= m_lastPlaced + 1 && rowHasText(last))
        return true; // the rest of the cut row holds the text
    for (qint32 row = last + 1; row <= m_cells.rows(); ++row)
        if (rowHasText(row))
            return true;
    return false;
}

bool TableLayout::pieceHasText(qint32 row, qint32 freeLines) const
{
    // What of the row stays in a part cut after ‹freeLines› lines, in the
    // columns that show it.
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        const QString& text = m_cells.at(c, row);
        if (m_widths[static_cast<std::size_t>(c - 1)] > 0 && holdsText(keptOfCutText(text, CountLines(text), freeLines)))
            return true;
    }
    return false;
}

bool TableLayout::tooFewLinesAtTheFoot(const Plan& plan) const
{
    // The last row would be cut with fewer free lines than MinRowsQT asks.
    const Count& c = plan.count;
    if (c.rows <= 0 || !m_lineBreaks || !c.overruns || plan.lastBody < 1)
        return false;
    const qint32 lines = m_rowLines[static_cast<std::size_t>(plan.lastBody - 1)];
    return t.MinRowsQT > 0 && lines > c.free && t.MinRowsQT > c.free && c.free > 0;
}

qint32 TableLayout::linesKeptOfCutRow(qint32 row, qint32 freeLines) const
{
    // A column of width 0 shows nothing.
    StandingLines standing(freeLines);
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        if (m_widths[static_cast<std::size_t>(c - 1)] > 0)
            standing.add(m_cells.at(c, row));
    }
    return standing.lines();
}

std::optional<TableLayout::Count> TableLayout::withoutWholeRowCut(const Plan& plan, bool atPageTop) const
{
    // A row that stays whole heads the next part rather than being cut
    // here; alone at the top of a page it is higher than the room, and is cut.
    const Count& c = plan.count;
    if (!rowsStayWhole() || c.rows <= 0 || !c.overruns || plan.lastBody < plan.firstBody)
        return std::nullopt;
    Count held = c;
    held.rows = plan.lastBody - plan.firstBody;
    held.overruns = false;
    if (held.rows == 0 && atPageTop && !m_cutRow.carried())
        return std::nullopt;
    if (held.rows == 0 && m_cutRow.carried())
        held.free = wholeLines(m_available, t.BodyHeight); // the carried rest fits: it goes in whole
    return held;
}

std::optional<TableLayout::Count> TableLayout::withoutCutRow(const Plan& plan) const
{
    // A row cut so that one line of it or less would stand on this page (a
    // name beside empty cells, one line of a label) goes whole to the next
    // page: this part ends before it.
    const Count& c = plan.count;
    if (c.rows == 0 && m_cutRow.carried() && c.free > 0 && !m_titlesOnly) {
        // The carried rest of a row, cut again.
        if (m_cutRow.standingLines(c.free) > 1 || m_cutRow.lines(m_widths) <= c.free)
            return std::nullopt;
        return Count{0, 0, false}; // nothing of it fits
    }
    if (c.rows <= 0 || !m_lineBreaks || !c.overruns || plan.lastBody < plan.firstBody)
        return std::nullopt;
    if (linesKeptOfCutRow(plan.lastBody, c.free) > 1)
        return std::nullopt;
    Count held = c;
    held.rows = plan.lastBody - plan.firstBody;
    held.overruns = false;
    if (held.rows == 0 && m_cutRow.carried())
        held.free = wholeLines(m_available, t.BodyHeight); // the carried rest fits: it goes in whole
    return held;
}

} // namespace vty::printctl
