// The pages of a table whose rows stay whole (see tablepages.h): its parts
// and blocks laid out page by page, and the first part's choice that takes
// the fewest pages.

#include "tablepages.h"

#include <algorithm>
#include <utility>

namespace vty::printctl {

namespace {

// Below this much room a column block goes to the next page (mm).
constexpr float kLeastBlockRoom = 1.0f;

float tallest(const std::vector<float>& heights)
{
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

DrawnRow drawnRow(const BlockedTable& table, std::size_t block, std::size_t row)
{
    return table.blockRows.empty() ? DrawnRow{table.rows[row], true} : table.blockRows[block][row];
}

// The height of block ‹block› of the part of ‹rows› rows from ‹first›
// below ‹titles›.
float drawnHeight(const BlockedTable& table, const std::vector<float>& titles, std::size_t block, std::size_t first,
                  std::size_t rows)
{
    float height = titles.empty() ? 0.0f : titles[block];
    for (std::size_t row = first; row < first + rows; ++row)
        height += drawnRow(table, block, row).height;
    return height;
}

// Whether block ‹block› shows a text of the ‹rows› rows from ‹first›.
bool showsText(const BlockedTable& table, std::size_t block, std::size_t first, std::size_t rows)
{
    for (std::size_t row = first; row < first + rows; ++row)
        if (drawnRow(table, block, row).text)
            return true;
    return false;
}

// The title rows of each block as part ‹part› shows them.
const std::vector<float>& titlesOf(const BlockedTable& table, std::size_t part)
{
    return part == 0 && !table.firstTitles.empty() ? table.firstTitles : table.titles;
}

// The rows from ‹next› on that stand whole below ‹titles› in the room left
// below ‹y›, no more than ‹most›.
std::size_t rowsThatFit(const PageRoom& room, const BlockedTable& table, std::size_t next, float y, float titles,
                        std::size_t most)
{
    std::size_t fit = 0;
    float used = 0;
    while (next + fit < table.rows.size() && fit < most && used + table.rows[next + fit] <= room.page - y - titles) {
        used += table.rows[next + fit];
        ++fit;
    }
    return fit;
}

} // namespace

TablePlan layOutTable(const PageRoom& room, const BlockedTable& table, const FirstPage& first)
{
    TablePlan plan;
    plan.pages.pages = 1;
    const std::size_t rows = table.rows.size();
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
        std::size_t fit = rowsThatFit(room, table, next, y, tallest(titles), most);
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
            if (showsText(table, b, next, fit))
                shown.emplace_back(b, drawnHeight(table, titles, b, next, fit));
        if (shown.empty())
            shown.emplace_back(0, drawnHeight(table, titles, 0, next, fit));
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
        if (next < rows && (!below || room.page - y - tallest(table.titles) < table.rows[next]))
            turnPage();
    }
    return plan;
}

namespace {

// The blocks of the plan's first part that stand on the table's first page.
std::size_t blocksOnTheFirstPage(const TablePlan& plan)
{
    if (plan.parts.empty() || plan.parts.front().newPage)
        return 0;
    const std::vector<PlannedBlock>& blocks = plan.parts.front().blocks;
    return static_cast<std::size_t>(
        std::find_if(blocks.begin(), blocks.end(), [](const PlannedBlock& b) { return b.newPage; }) - blocks.begin());
}

} // namespace

TablePlan planTable(const PageRoom& room, const BlockedTable& table, const FirstPartRules& rules)
{
    const std::size_t rows = table.rows.size();
    if (rows == 0)
        return layOutTable(room, table);
    // The whole table from the next page's top, below what goes along with
    // it, what stands before that staying on this one.
    std::optional<TablePlan> nextPage;
    if (rules.mayBeginNextPage && room.start > 0) {
        PageRoom top = room;
        top.start = rules.nextPageStart;
        nextPage = planTable(top, table, {rules.leastRows, top.start > 0, 0});
        nextPage->parts.front().newPage = true;
        ++nextPage->pages.pages;
    }
    const std::size_t fit = rowsThatFit(room, table, 0, room.start, tallest(titlesOf(table, 0)), rows);
    const std::size_t least = std::min(std::max<std::size_t>(rules.leastRows, 1), rows);
    if (fit < least && nextPage)
        return *nextPage;
    std::optional<TablePlan> best;
    const auto consider = [&](const FirstPage& first) {
        TablePlan plan = layOutTable(room, table, first);
        const std::size_t onItsPage = blocksOnTheFirstPage(plan);
        if (!best || plan.pages.pages < best->pages.pages)
            best = std::move(plan);
        return onItsPage;
    };
    // Each count of rows with as many of its blocks on the first page as
    // fit there, then with each fewer.
    const std::size_t fewest = fit < least ? 1 : least;
    for (const bool below : {true, false}) {
        consider({std::nullopt, std::nullopt, below});
        for (std::size_t held = fit; held >= fewest && held > 0; --held) {
            const std::size_t blocksThatFit = consider({held, std::nullopt, below});
            for (std::size_t blocks = 1; blocks < blocksThatFit; ++blocks)
                consider({held, blocks, below});
        }
    }
    if (nextPage && nextPage->pages.pages < best->pages.pages)
        best = std::move(*nextPage);
    return *best;
}

} // namespace vty::printctl
