// A table kept with the items before it (see tablelayout.h): the page marks,
// headings and kept tables that go along to the page the table starts.

#include "tablelayout.h"

#include "document/textlayout.h"
#include "keptitems.h"
#include "paginationstate.h"
#include "rowcount.h"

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

std::optional<PageEnd> TableLayout::keptTablesAtTheTop() const
{
    if (!s.keepWithFollowing || partsPlaced() || s.out.pages.empty() || s.out.pages.back().empty())
        return std::nullopt;
    // They begin the page where nothing before them leaves a mark (such as
    // the empty last row of a table before them).
    const std::optional<PageEnd> end = keptEndOf(s.out.pages.back());
    if (!end || pageLeavesAMark(s.out.pages.back(), end->first))
        return std::nullopt;
    return end;
}

float TableLayout::keptCaptionHeight() const
{
    if (!s.keepWithFollowing || s.out.pages.empty())
        return 0;
    const Page& page = s.out.pages.back();
    const std::optional<PageEnd> end = keptEndOf(page);
    if (!end || std::get<clsTableAttributes>(page[*end->table]).Tag != itemtag::Caption)
        return 0;
    const KeptEndHeights heights = keptEndHeights(page, *end);
    const float own = heights.lead + heights.columnTitles + heights.table;
    // Where it begins the page, below what leaves no mark, it stays there.
    return pageLeavesAMark(page, end->first) ? own : std::max(own, s.currentY - s.topMargin);
}

void TableLayout::dropBeforeKeepWith()
{
    // Not one row fits below the table this one keeps with: this table
    // starts the next page, where the kept table follows it (with the column
    // titles, headings and page marks before it) when there is room
    // (keptTablesAlong); column titles are never dropped.
    s.NewPage();
    read();
}

std::optional<TableLayout::Along> TableLayout::keptTablesAlong() const
{
    // The table part that this table keeps with moves to the top of the page
    // this table starts, with the column titles before it and the page marks
    // between and after them.
    const Page* previous = s.previousPage();
    if (!previous || previous->empty())
        return std::nullopt;
    const std::optional<PageEnd> end = keptEndOf(*previous);
    if (!end)
        return std::nullopt;
    // What moves must not leave an empty page behind, and must leave room
    // below it for the title rows and a line of this table. Headings that
    // stay leave the page the marks that follow them. Where the page ends
    // with column titles below headings that cannot go along (they begin
    // the page they end, or do not fit with the rest), the headings stay,
    // and the column titles go with this table to the next page, with the
    // nearest headings that leave its first row room to begin there, rather
    // than stand alone at this page's foot. A caption alone goes along to
    // the page a table whose pages are planned starts, room or not: where
    // the table's titles and first row do not fit below it there, it stands
    // alone on that page, as a caption that begins its page does.
    const auto along = [&](const PageEnd& moved, bool recordBegins) -> std::optional<Along> {
        if (!pageLeavesAMark(*previous, moved.first))
            return std::nullopt;
        const KeptEndHeights heights = keptEndHeights(*previous, moved);
        const float moving = heights.lead + heights.table + heights.columnTitles;
        const bool captionAlone = m_pagesPlanned && !moved.heading && !moved.columnTitles
                                  && std::get<clsTableAttributes>((*previous)[*moved.table]).Tag == itemtag::Caption;
        if (!captionAlone
            && !(s.printableHeight - (m_tableTop + moving) - s.bottomMargin - m_titlesHeight >= TableGeometry::rowHeight(t, 1)))
            return std::nullopt;
        if (recordBegins && !firstRowBegins(plan(rowsCount(s.printableHeight - (m_tableTop + moving) - s.bottomMargin - m_titlesHeight))))
            return std::nullopt;
        return Along{moved, 0, heights.footBelow(m_tableTop)}; // the moved tables fill the page down to there
    };
    const auto headingsFrom = [&](std::optional<std::size_t> heading) {
        PageEnd moved = *end;
        moved.heading = heading;
        moved.first = marksBefore(*previous, heading.value_or(end->columnTitles.value_or(*end->table)));
        return moved;
    };
    if (!end->heading || !m_headingsStay) {
        if (const std::optional<Along> all = along(*end, false))
            return all;
    } else if (const std::optional<Along> nearest = along(headingsFrom(headingsThatGoAlong(*previous, *end)), false)) {
        return nearest;
    }
    if (m_headingsStay || !end->heading || !isColumnTitles((*previous)[*end->table]))
        return std::nullopt;
    // First those that fit with the record's first row whole (its first
    // row may be an empty one), then the nearest that leave its first row
    // of text room to begin, then none.
    if (const std::optional<Along> nearest = along(headingsFrom(headingsThatGoAlong(*previous, *end)), true))
        return nearest;
    for (const std::size_t parting : headingPartings(*previous, *end->heading, end->columnTitles.value_or(*end->table)))
        if (const std::optional<Along> headed = along(headingsFrom(parting), true))
            return headed;
    return along(headingsFrom(std::nullopt), true);
}

bool TableLayout::firstRowBegins(const Plan& plan) const
{
    // A row of text stands whole before the last (a cut one), or every text
    // of the last begins.
    if (nothingFits(plan.count))
        return false;
    for (qint32 row = plan.firstBody; row < plan.lastBody; ++row)
        for (qint32 c = 1; c <= m_dataColumns; ++c)
            if (m_widths[static_cast<std::size_t>(c - 1)] > 0 && holdsText(m_cells.at(c, row)))
                return true;
    return cutRowBegins(plan);
}

std::optional<std::size_t> TableLayout::headingsThatGoAlong(const Page& page, const PageEnd& end) const
{
    // The kept tables, this table's title rows and its first row whole below
    // them, and the headings from the parting on above them, fit a page.
    std::vector<qint32> lines(m_rowLines.begin(), m_rowLines.begin() + m_titleRows);
    if (m_lastPlaced < m_cells.rows())
        lines.push_back(m_rowLines[static_cast<std::size_t>(m_lastPlaced)]);
    const KeptEndHeights heights = keptEndHeights(page, end);
    const float below = heights.columnTitles + heights.table + drawnHeight(lines);
    for (const std::size_t parting : headingPartings(page, *end.heading, end.columnTitles.value_or(*end.table))) {
        PageEnd headed = end;
        headed.heading = parting;
        if (keptEndHeights(page, headed).lead + below <= s.usableHeight)
            return parting;
    }
    return std::nullopt;
}

bool TableLayout::cutRowBegins(const Plan& plan) const
{
    if (!plan.count.overruns || plan.lastBody < plan.firstBody)
        return true;
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        const QString& text = m_cells.at(c, plan.lastBody);
        if (m_widths[static_cast<std::size_t>(c - 1)] > 0 && holdsText(text)
            && !holdsText(keptOfCutText(text, CountLines(text), plan.count.free)))
            return false;
    }
    return true;
}

bool TableLayout::titlesGoWithoutHeadings(const Plan& plan) const
{
    if (s.out.pages.empty())
        return false;
    // A row whose every text begins below the headings is read there with
    // them: the headings never stay alone on their page for it.
    if (plan.count.overruns && plan.lastBody >= plan.firstBody && cutRowBegins(plan))
        return false;
    const Page& page = s.out.pages.back();
    const std::optional<PageEnd> end = keptEndOf(page);
    if (!end || !end->heading)
        return false;
    const KeptEndHeights heights = keptEndHeights(page, *end);
    const float height = heights.table + heights.columnTitles;
    std::vector<qint32> lines(m_rowLines.begin(), m_rowLines.begin() + m_titleRows);
    for (qint32 row = plan.firstBody; row <= plan.lastBody; ++row)
        lines.push_back(m_rowLines[static_cast<std::size_t>(row - 1)]);
    return height + drawnHeight(lines) <= s.usableHeight;
}

std::optional<float> TableLayout::compactKeptTitlesLower() const
{
    const std::optional<PageEnd> kept = keptTablesAtTheTop();
    if (!kept || !isColumnTitles(s.page()[*kept->table]))
        return std::nullopt;
    clsTableAttributes titles = std::get<clsTableAttributes>(s.page()[*kept->table]);
    if (titles.CompactTitles)
        return std::nullopt;
    titles.CompactTitles = true;
    const float lower = titles.CalculatedTableHeight - TableGeometry(titles).height();
    return lower > 0 ? std::optional<float>(lower) : std::nullopt;
}

void TableLayout::setKeptTitlesCompact()
{
    const std::optional<float> lower = compactKeptTitlesLower();
    if (!lower)
        return;
    auto& titles = std::get<clsTableAttributes>(s.page()[*keptTablesAtTheTop()->table]);
    titles.CompactTitles = true;
    titles.CalculatedTableHeight -= *lower;
    s.currentY -= *lower;
    m_tableTop -= *lower;
    updateAvailable();
}

float TableLayout::legendHeight() const
{
    return (t.PositionIsAbsolute ? 0.0f : t.Top) + drawnHeight(m_rowLines);
}

bool TableLayout::legendFitsBelowPicture()
{
    // Below a picture that begins its page (with its title) an explanation
    // that does not fit makes the picture smaller until it does.
    if (!isLegend() || s.out.pages.empty())
        return false;
    Page& page = s.page();
    const std::optional<PageEnd> end = pictureEndOf(page);
    if (!end || pageLeavesAMark(page, end->first))
        return false;
    const float over = s.currentY + legendHeight() - (s.topMargin + s.usableHeight);
    if (!(over > 0) || !shrinkPicture(page, *end, over))
        return false;
    s.currentY -= over;
    m_tableTop = s.currentY + (t.PositionIsAbsolute ? 0.0f : t.Top);
    updateAvailable();
    return true;
}

std::optional<TableLayout::Along> TableLayout::pictureAlong() const
{
    // A picture's explanation that starts a page takes the picture (with
    // its title kept with it) along, when the page before keeps something of
    // its own; where all do not fit, the picture is made smaller.
    const Page* previous = s.previousPage();
    if (!isLegend() || !previous)
        return std::nullopt;
    const std::optional<PageEnd> end = pictureEndOf(*previous);
    if (!end || !pageLeavesAMark(*previous, end->first))
        return std::nullopt;
    const float over = pictureEndHeight(*previous, *end) + legendHeight() - s.usableHeight;
    if (over > 0 && !pictureCanShrink(*previous, *end, over))
        return std::nullopt;
    return Along{*end, over, 0};
}

std::optional<TableLayout::Along> TableLayout::headingsAlong() const
{
    // Headings that end the page before (with the page marks between and
    // after them) head the table that starts this page: they move along.
    const Page* previous = s.previousPage();
    if (!previous)
        return std::nullopt;
    const auto along = [&](const PageEnd& headings) -> std::optional<Along> {
        const float below = headingsFoot(*previous, headings, m_tableTop) + (t.PositionIsAbsolute ? 0.0f : t.Top);
        if (!(s.printableHeight - below - s.bottomMargin - m_titlesHeight >= TableGeometry::rowHeight(t, 1)))
            return std::nullopt;
        return Along{headings, 0, below};
    };
    if (const std::optional<PageEnd> headings = trailingHeadingsOf(*previous))
        if (const std::optional<Along> all = along(*headings))
            return all;
    // Where not all of them fit, those nearest the table go along, as many
    // as fit; the others stay.
    const std::optional<std::size_t> first = headingBefore(*previous, previous->size());
    if (!first)
        return std::nullopt;
    for (const std::size_t parting : headingPartings(*previous, *first, previous->size())) {
        PageEnd headings;
        headings.first = headings.heading.emplace(parting);
        if (const std::optional<Along> some = along(headings))
            return some;
    }
    return std::nullopt;
}

void TableLayout::takeAlong(const Along& along)
{
    Page& previous = *s.previousPage();
    float tableTop = along.tableTop;
    if (along.end.picture) {
        if (along.pictureLower > 0)
            shrinkPicture(previous, along.end, along.pictureLower);
        tableTop = m_tableTop + (pictureEndHeight(previous, along.end) + (t.PositionIsAbsolute ? 0.0f : t.Top));
    }
    moveEnd(s, previous, along.end, m_tableTop);
    m_tableTop = s.currentY = tableTop;
    m_movedKeepWith = true;
    m_movedToPage = s.currentPage;
    updateAvailable();
}

} // namespace vty::printctl
