// A table kept with the items before it (see tablelayout.h): the page marks,
// headings and kept tables that go along to the page the table starts.

#include "tablelayout.h"

#include "keptitems.h"
#include "paginationstate.h"

#include <algorithm>

namespace vty::printctl {

void TableLayout::marksFollow()
{
    // A table that starts a page before any of its parts is placed takes
    // the page marks that ended the page before along: a contents entry
    // gives the page where its record begins.
    Page* previous = s.previousPage();
    if (!previous || previous->empty())
        return;
    const std::size_t first = marksBefore(*previous, previous->size());
    if (first < previous->size() && pageLeavesAMark(*previous, first))
        s.moveToCurrentPage(*previous, first);
}

bool TableLayout::keptTablesBeginThePage(bool titlesOnly) const
{
    if (!s.keepWithFollowing || m_partsPlaced || s.out.pages.empty() || s.out.pages.back().empty())
        return false;
    const Page& page = s.out.pages.back();
    const KeptEnd end = keptEndOf(page);
    if (!end.table || end.first != 0)
        return false;
    return !titlesOnly || isColumnTitles(page[*end.table]);
}

void TableLayout::dropBeforeKeepWith()
{
    // Not one row fits below the table this one keeps with: this table
    // starts the next page, where the kept table follows it (with the column
    // titles, headings and page marks before it) when there is room
    // (keepWithPrevious); column titles are never dropped.
    s.NewPage();
    read();
}

bool TableLayout::keepWithPrevious()
{
    // The table part that this table keeps with moves to the top of the page
    // this table starts, with the column titles before it and the page marks
    // between and after them.
    Page* previous = s.previousPage();
    if (!previous || previous->empty())
        return false;
    const KeptEnd end = keptEndOf(*previous);
    if (!end.table)
        return false;
    // What moves must not leave an empty page behind, and must leave room
    // below it for the title rows and a line of this table.
    if (!pageLeavesAMark(*previous, end.first))
        return false;
    auto& kept = std::get<clsTableAttributes>((*previous)[*end.table]);
    auto* header = end.header ? &std::get<clsTableAttributes>((*previous)[*end.header]) : nullptr;
    const float lead = headingsLead(*previous, end);
    const float moving = lead + kept.CalculatedTableHeight + (header ? header->CalculatedTableHeight : 0.0f);
    if (!(s.printableHeight - (m_tableTop + moving) - s.bottomMargin - m_titlesHeight >= t.BodyHeight))
        return false;
    placeHeadingsAt(*previous, end, m_tableTop);
    m_tableTop += lead;
    if (header) {
        header->Top = m_tableTop;
        m_tableTop += header->CalculatedTableHeight;
    }
    kept.Top = m_tableTop;
    m_tableTop += kept.CalculatedTableHeight;
    s.moveToCurrentPage(*previous, end.first);
    s.currentY = m_tableTop; // the moved tables now fill the page down to here
    m_movedKeepWith = true;
    m_movedToPage = s.currentPage;
    updateAvailable();
    return true;
}

bool TableLayout::headingsFollow()
{
    // Headings that end the page before (with the page marks between and
    // after them) head the table that starts this page: they move along.
    Page* previous = s.previousPage();
    if (!previous)
        return false;
    const std::optional<TrailingHeadings> headings = headingsBefore(*previous, m_tableTop);
    if (!headings)
        return false;
    const float below = headings->bottom + (t.PositionIsAbsolute ? 0.0f : t.Top);
    if (!(s.printableHeight - below - s.bottomMargin - m_titlesHeight >= t.BodyHeight))
        return false;
    takeTrailingHeadings(s, *previous, *headings);
    m_tableTop = s.currentY = below;
    m_movedKeepWith = true;
    m_movedToPage = s.currentPage;
    updateAvailable();
    return true;
}

} // namespace vty::printctl
