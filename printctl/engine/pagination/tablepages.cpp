// The pages of a table whose rows stay whole (see tablepages.h): its parts
// and blocks laid out page by page, and the first part's choice that takes
// the fewest pages.

#include "tablepages.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vty::printctl {

namespace {

// Below this much room a column block goes to the next page (mm).
constexpr float kLeastBlockRoom = 1.0f;

float tallest(const std::vector<float>& heights)
{
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

// The title rows of each block as part ‹part› shows them.
const std::vector<float>& titlesOf(const BlockedTable& table, std::size_t part)
{
    return part == 0 && !table.firstTitles.empty() ? table.firstTitles : table.titles;
}

// The lines a height of rows holds, one at least.
qint32 linesOf(float height, float line) { return std::max<qint32>(1, static_cast<qint32>(std::lround(height / line))); }

// The rows of a table's plan (planRows) as a part counts them and as each
// block draws them.
class PlannedRows {
public:
    PlannedRows(const PageRoom& room, const BlockedTable& table) : m_table(table), m_rows(planRows(room, table)) {}

    std::size_t count() const { return m_rows.size(); }
    // The table's own rows.
    std::size_t tableRows() const { return m_table.rows.size(); }
    // A further line of the row the row before is a line of.
    bool continues(std::size_t row) const { return m_rows[row].line.value_or(0) > 0; }
    // The rows of the table ‹count› rows of the plan from the first begin.
    std::size_t begun(std::size_t count) const
    {
        std::size_t begun = 0;
        for (std::size_t row = 0; row < count; ++row)
            begun += continues(row) ? 0 : 1;
        return begun;
    }
    // The first ‹count› rows of the plan end with the first line of a row
    // whose other lines follow.
    bool endWithAFirstLine(std::size_t count) const
    {
        return count > 0 && count < m_rows.size() && continues(count) && !continues(count - 1);
    }
    // As high as a part counts the row: as its tallest text makes it.
    float height(std::size_t row) const
    {
        const PlanRow& r = m_rows[row];
        return r.line ? m_table.line : m_table.rows[r.row];
    }
    // The height of block ‹block› of the ‹rows› rows from ‹first› below
    // ‹titles›: the lines of a row cut at its lines that the block shows,
    // each block drawing a row one line high at least.
    float drawnHeight(const std::vector<float>& titles, std::size_t block, std::size_t first, std::size_t rows) const
    {
        float height = titles.empty() ? 0.0f : titles[block];
        float cut = 0; // the lines of the row being cut
        for (std::size_t row = first; row < first + rows; ++row) {
            if (!m_rows[row].line) {
                height += drawn(block, row).height;
                continue;
            }
            cut += drawn(block, row).height;
            if (row + 1 == first + rows || !continues(row + 1)) {
                height += std::max(cut, m_table.line);
                cut = 0;
            }
        }
        return height;
    }
    // Whether block ‹block› shows a text of the ‹rows› rows from ‹first›.
    bool showsText(std::size_t block, std::size_t first, std::size_t rows) const
    {
        for (std::size_t row = first; row < first + rows; ++row)
            if (drawn(block, row).text)
                return true;
        return false;
    }

private:
    DrawnRow drawn(std::size_t block, std::size_t row) const
    {
        const PlanRow& r = m_rows[row];
        const DrawnRow whole = m_table.blockRows.empty() ? DrawnRow{m_table.rows[r.row], true} : m_table.blockRows[block][r.row];
        if (!r.line)
            return whole;
        // The block shows as many lines of the row as its own texts have.
        const bool shown = *r.line < linesOf(whole.height, m_table.line);
        return {shown ? m_table.line : 0.0f, shown && whole.text};
    }

    const BlockedTable& m_table;
    std::vector<PlanRow> m_rows;
};

// The rows from ‹next› on that stand whole below ‹titles› in the room left
// below ‹y›, no more than ‹most›; a row cut at its lines is not left with
// its first line alone there.
std::size_t rowsThatFit(const PageRoom& room, const PlannedRows& rows, std::size_t next, float y, float titles,
                        std::size_t most)
{
    std::size_t fit = 0;
    float used = 0;
    while (next + fit < rows.count() && fit < most && used + rows.height(next + fit) <= room.page - y - titles) {
        used += rows.height(next + fit);
        ++fit;
    }
    if (fit > 0 && next + fit < rows.count() && rows.continues(next + fit) && !rows.continues(next + fit - 1))
        --fit;
    return fit;
}

TablePlan layOut(const PageRoom& room, const BlockedTable& table, const PlannedRows& plannedRows, const FirstPage& first)
{
    TablePlan plan;
    plan.pages.pages = 1;
    const std::size_t rows = plannedRows.count();
    const std::size_t blocks = std::max<std::size_t>(table.titles.size(), 1);
    float y = room.start;
    bool newPage = false; // the next part or block begins a new page
    bool below = false;
    const auto nextPage = [&] {
        ++plan.pages.pages;
        y = 0;
        newPage = true;
    };
    const auto turnPage = [&] {
        nextPage();
        below = below || first.partsGoOnBelow;
    };
    for (std::size_t next = 0; next < rows;) {
        const bool firstPart = plan.parts.empty();
        const std::vector<float>& titles = titlesOf(table, plan.parts.size());
        const std::size_t most = firstPart && first.rows ? std::max<std::size_t>(*first.rows, 1) : rows;
        std::size_t fit = rowsThatFit(room, plannedRows, next, y, tallest(titles), most);
        if (fit == 0 && y > 0) {
            // Not a row fits below the position: the table begins the next
            // page, as one met there.
            nextPage();
            continue;
        }
        fit = std::max<std::size_t>(fit, 1); // at the top of a page a row always stands
        if (fit == 1 && next + 1 < rows)
            ++plan.pages.partsOfOneRow;
        PlannedPart& part = plan.parts.emplace_back();
        part.first = next;
        part.rows = fit;
        part.newPage = std::exchange(newPage, false);
        // The blocks that show a text of the part's rows, one below the
        // other; where none does, the first stands for them.
        std::vector<std::pair<std::size_t, float>> shown; // each block and its height
        for (std::size_t b = 0; b < blocks; ++b)
            if (plannedRows.showsText(b, next, fit))
                shown.emplace_back(b, plannedRows.drawnHeight(titles, b, next, fit));
        if (shown.empty())
            shown.emplace_back(0, plannedRows.drawnHeight(titles, 0, next, fit));
        float end = y;
        for (const auto& [block, height] : shown) {
            const std::size_t placed = part.blocks.size();
            if (placed > 0) {
                if (firstPart && plan.pages.pages == 1 && first.blocksOnItsPage
                    && placed == std::max<std::size_t>(*first.blocksOnItsPage, 1)) {
                    turnPage();
                } else if (placed == 1 && part.blocks.front().block == 0 && room.page - y < kLeastBlockRoom) {
                    turnPage(); // the first block fills its page: the blocks after it begin the next
                }
                if (y > 0 && room.page - y - height < kLeastBlockRoom)
                    turnPage();
            }
            part.blocks.push_back({block, placed > 0 && std::exchange(newPage, false)});
            end = y + height;
            y = end + room.gap;
        }
        const bool further = part.blocks.size() > 1;
        if (!further)
            y = end;
        next += fit;
        if (next < rows && (!below || room.page - y - tallest(table.titles) < plannedRows.height(next)))
            turnPage();
    }
    plan.end = y;
    plan.pages.lastPageFull = room.following > 0 && room.page - y < room.following;
    return plan;
}

// The blocks of the plan's first part that stand on the table's first page.
std::size_t blocksOnTheFirstPage(const TablePlan& plan)
{
    if (plan.parts.empty() || plan.parts.front().newPage)
        return 0;
    const std::vector<PlannedBlock>& blocks = plan.parts.front().blocks;
    return static_cast<std::size_t>(
        std::find_if(blocks.begin(), blocks.end(), [](const PlannedBlock& b) { return b.newPage; }) - blocks.begin());
}

// Where what follows the table begins on the page it meets: below the
// table's end, or at the top of the next page where the last holds nothing
// below it.
float whereWhatFollowsBegins(const TablePlan& plan) { return plan.pages.lastPageFull ? 0.0f : plan.end; }

// Fewer pages as what follows meets them, then fewer parts of a single row,
// then what follows beginning higher.
bool better(const TablePlan& a, const TablePlan& b)
{
    if (a.pages.pagesBeforeWhatFollows() != b.pages.pagesBeforeWhatFollows())
        return a.pages.pagesBeforeWhatFollows() < b.pages.pagesBeforeWhatFollows();
    if (a.pages.partsOfOneRow != b.pages.partsOfOneRow)
        return a.pages.partsOfOneRow < b.pages.partsOfOneRow;
    return whereWhatFollowsBegins(a) < whereWhatFollowsBegins(b);
}

PlanChoice choosePlan(const PageRoom& room, const BlockedTable& table, const PlannedRows& rows, const FirstPartRules& rules)
{
    if (rows.count() == 0)
        return {layOut(room, table, rows, {})};
    // The whole table from the next page's top, below what goes along with
    // it, what stands before that staying on this one.
    const auto fromTheNextPage = [&](float start, const FirstPartRules& there) {
        PageRoom top = room;
        top.start = start;
        TablePlan plan = choosePlan(top, table, rows, there).plan;
        plan.parts.front().newPage = true;
        ++plan.pages.pages;
        plan.pages.captionAlone = false; // what stands alone there goes along with the table
        return plan;
    };
    std::optional<TablePlan> nextPage;
    if (rules.mayBeginNextPage && room.start > 0)
        nextPage = fromTheNextPage(rules.nextPageStart, {rules.leastRows, rules.nextPageStart > 0 && !rules.belowCaptionThere,
                                                         0, rules.belowCaptionThere});
    // The caption it keeps with, where it begins this page, standing alone
    // on it before the table, which begins the next page's top (one below
    // other items goes along and stands so on the next page).
    std::optional<TablePlan> captionAlone;
    if (rules.belowCaption && !rules.belowCaptionThere && room.start > 0) {
        captionAlone = fromTheNextPage(0, {rules.leastRows});
        captionAlone->pages.captionAlone = true;
    }
    const std::size_t fit = rowsThatFit(room, rows, 0, room.start, tallest(titlesOf(table, 0)), rows.count());
    const std::size_t least = std::min(std::max<std::size_t>(rules.leastRows, 1), rows.tableRows());
    const bool fewerThanAsked = rows.begun(fit) < least;
    // Where fewer rows than asked fit, the table begins the next page where
    // it may (with the caption it keeps with going along). Below a caption
    // it keeps with, the table's first part stands below it, the least rows
    // where that many fit, or the caption stands alone on its page before
    // the table where that takes fewer pages; where fewer rows
    // than asked fit, as many as fit only where that takes as many pages as
    // the caption alone (a lower start never takes fewer pages for holding
    // fewer rows than a higher one may), the caption alone otherwise; so it
    // stands where not a row fits.
    if (nextPage && fewerThanAsked)
        return {*nextPage};
    if (captionAlone && fewerThanAsked && fit == 0)
        return {*captionAlone};
    std::optional<TablePlan> best;
    const auto consider = [&](const FirstPage& first) {
        TablePlan plan = layOut(room, table, rows, first);
        const std::size_t onItsPage = blocksOnTheFirstPage(plan);
        if (!best || better(plan, *best))
            best = std::move(plan);
        return onItsPage;
    };
    // Each count of rows with as many of its blocks on the first page as
    // fit there, then with each fewer.
    const std::size_t fewest = fewerThanAsked ? 1 : least;
    for (const bool below : {true, false}) {
        consider({std::nullopt, std::nullopt, below});
        for (std::size_t held = fit; held > 0 && rows.begun(held) >= fewest; --held) {
            if (rows.endWithAFirstLine(held))
                continue;
            const std::size_t blocksThatFit = consider({held, std::nullopt, below});
            for (std::size_t blocks = 1; blocks < blocksThatFit; ++blocks)
                consider({held, blocks, below});
        }
    }
    if (nextPage && better(*nextPage, *best))
        best = std::move(*nextPage);
    if (!captionAlone)
        return {std::move(*best)};
    // The caption alone and the caption kept are weighed by the pages what
    // follows meets, whatever the first part holds, and on as many by where
    // what follows begins: the caption stays with the table where what
    // follows begins no lower. Where keeping takes as many pages or one
    // more, the other is the rival, which laying out what follows may
    // prefer.
    const qint32 alone = captionAlone->pages.pagesBeforeWhatFollows();
    const qint32 kept = best->pages.pagesBeforeWhatFollows();
    const bool close = kept - alone == 0 || kept - alone == 1 || (fewerThanAsked && alone - kept == 1);
    const bool higher = room.following > 0 && whereWhatFollowsBegins(*captionAlone) < whereWhatFollowsBegins(*best);
    PlanChoice choice{std::move(*best), std::nullopt, fewerThanAsked};
    if (fewerThanAsked ? alone != kept || higher : alone < kept || (alone == kept && higher))
        std::swap(choice.plan, *captionAlone);
    if (close)
        choice.rival = std::move(*captionAlone);
    return choice;
}

} // namespace

std::vector<PlanRow> planRows(const PageRoom& room, const BlockedTable& table)
{
    std::vector<PlanRow> rows;
    rows.reserve(table.rows.size());
    const float titles = std::max(tallest(table.titles), tallest(table.firstTitles));
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        if (!(table.line > 0) || titles + table.rows[row] <= room.page) {
            rows.push_back({row, std::nullopt});
            continue;
        }
        const qint32 lines = linesOf(table.rows[row], table.line);
        for (qint32 line = 0; line < lines; ++line)
            rows.push_back({row, line});
    }
    return rows;
}

TablePlan layOutTable(const PageRoom& room, const BlockedTable& table, const FirstPage& first)
{
    return layOut(room, table, PlannedRows(room, table), first);
}

PlanChoice weighPlans(const PageRoom& room, const BlockedTable& table, const FirstPartRules& rules)
{
    return choosePlan(room, table, PlannedRows(room, table), rules);
}

TablePlan planTable(const PageRoom& room, const BlockedTable& table, const FirstPartRules& rules)
{
    return weighPlans(room, table, rules).plan;
}

} // namespace vty::printctl
