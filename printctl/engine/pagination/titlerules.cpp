// The setting of a table's title rows (see titlerules.h), chosen by the
// pages the table takes in each.

#include "titlerules.h"

#include <algorithm>

namespace vty::printctl {

namespace {

// Below this much room a column block goes to the next page (mm), as the
// table layout places them.
constexpr float kLeastBlockRoom = 1.0f;

float tallest(const std::vector<float>& heights)
{
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

struct Candidate {
    TitleSetting setting;
    const BlockedTable* table;
    bool fits; // the titles leave the rows below them the room they need
};

// The table with its titles shortened as ‹titles› says.
BlockedTable withTitles(const BlockedTable& table, const std::vector<float>& titles)
{
    return {titles, table.rows};
}

} // namespace

TablePages pagesTaken(const PageRoom& room, const BlockedTable& table)
{
    const std::size_t rows = table.rows.size();
    if (rows == 0)
        return {1, 0};
    const std::vector<float> blocks = table.titles.empty() ? std::vector<float>{0.0f} : table.titles;
    const float titles = tallest(blocks);
    qint32 pages = 1;
    qint32 partsOfOneRow = 0;
    float y = room.start;
    bool belowTheLast = room.belowTheLast; // a part goes on below the last block where a line fits there
    std::size_t next = 0;
    while (next < rows) {
        // The rows that stand whole below the tallest block's titles; at
        // least one at the top of a page, none here sends the part there.
        const std::size_t most = next == 0 && room.firstPartRows ? *room.firstPartRows : rows;
        std::size_t fit = 0;
        float used = 0;
        while (next + fit < rows && fit < most && used + table.rows[next + fit] <= room.page - y - titles) {
            used += table.rows[next + fit];
            ++fit;
        }
        const bool endsItsPage = next == 0 && room.firstPartRows && blocks.size() > 1;
        if (fit == 0 && y > 0) {
            ++pages;
            y = 0;
            belowTheLast = true;
            continue;
        }
        if (fit == 0) {
            fit = 1;
            used = table.rows[next];
        }
        if (fit == 1 && next + 1 < rows)
            ++partsOfOneRow; // held to a row, with rows after it
        // The blocks one below the other.
        float end = y;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const float height = blocks[b] + used;
            if (b > 0 && y > 0 && room.page - y - height < kLeastBlockRoom) {
                ++pages;
                y = 0;
            }
            end = y + height;
            y = end + room.gap;
            if (b == 0 && blocks.size() > 1 && (endsItsPage || room.page - y < kLeastBlockRoom)) {
                // The first block fills its page: the next begins a page,
                // and the parts after it go on below theirs.
                ++pages;
                y = 0;
                belowTheLast = true;
            }
        }
        next += fit;
        if (next >= rows)
            break;
        // The next part: below the last block where a row fits there.
        y = blocks.size() > 1 ? y : end;
        if (!belowTheLast || room.page - y - titles < table.rows[next]) {
            ++pages;
            y = 0;
        }
    }
    return {pages, partsOfOneRow};
}

FirstPart chooseFirstPart(const PageRoom& room, const BlockedTable& table, std::size_t fitting)
{
    FirstPart best{fitting, false, pagesTaken(room, table)};
    if (table.titles.size() < 2)
        return best;
    for (std::size_t rows = fitting; rows >= 1; --rows) {
        PageRoom ending = room;
        ending.firstPartRows = rows;
        const TablePages pages = pagesTaken(ending, table);
        if (pages.pages < best.pages.pages)
            best = {rows, true, pages};
    }
    return best;
}

bool goesOnBelow(const PageRoom& room, const BlockedTable& rest)
{
    PageRoom below = room;
    below.belowTheLast = true;
    PageRoom nextPage = below;
    nextPage.start = 0;
    return pagesTaken(below, rest).pages <= pagesTaken(nextPage, rest).pages + 1;
}

TitleChoice chooseTitles(const TitleFacts& f)
{
    const float page = f.room.page;
    // The titles whole: the setting that takes the fewest pages (and of
    // those the fewest parts of a single row), the first of those that take
    // as many.
    const Candidate whole[] = {
        {TitleSetting::AsTheyAre, &f.asTheyAre, tallest(f.asTheyAre.titles) + f.tallestRow <= page},
        {TitleSetting::Compact, &f.compact, tallest(f.compact.titles) + f.leastRowRoom <= page},
        {TitleSetting::Widened, f.widened ? &*f.widened : nullptr,
         f.widened && tallest(f.widened->titles) + f.leastRowRoom <= page},
    };
    std::optional<TitleSetting> best;
    TablePages bestPages;
    for (const Candidate& c : whole) {
        if (!c.table || !c.fits)
            continue;
        const TablePages pages = pagesTaken(f.room, *c.table);
        if (!best || pages < bestPages) {
            best = c.setting;
            bestPages = pages;
        }
    }
    // Shortened, the titles keep more of their text in widened columns.
    const bool widened = f.widened.has_value() && !f.widenedShortened.empty();
    const TitleSetting shortSetting = widened ? TitleSetting::Widened : TitleSetting::Compact;
    const BlockedTable& base = widened ? *f.widened : f.compact;
    const std::vector<std::vector<float>>& shortened = widened ? f.widenedShortened : f.compactShortened;
    if (shortened.empty())
        return {best.value_or(shortSetting)};
    // What the table takes with its titles shortened to half a page (or to
    // a line, where not even that leaves half a page): no more pages, nor
    // more parts of a single row, are the titles' to take.
    std::size_t half = 0;
    while (half + 1 < shortened.size() && tallest(shortened[half + 1]) <= page / 2)
        ++half;
    const TablePages bound = pagesTaken(f.room, withTitles(base, shortened[half]));
    const auto withinBound = [&](const TablePages& pages) {
        return pages.pages <= bound.pages && pages.partsOfOneRow <= bound.partsOfOneRow;
    };
    if (best && withinBound(bestPages))
        return {*best};
    // The most lines that leave the rows their room and take no more.
    std::size_t kept = half;
    for (std::size_t lines = shortened.size(); lines-- > half + 1;) {
        if (tallest(shortened[lines]) + f.leastRowRoom <= page
            && withinBound(pagesTaken(f.room, withTitles(base, shortened[lines])))) {
            kept = lines;
            break;
        }
    }
    return {shortSetting, static_cast<qint32>(kept + 1)};
}

} // namespace vty::printctl
