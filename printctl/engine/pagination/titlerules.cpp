// The setting of a table's title rows (see titlerules.h), chosen by the
// pages the table takes in each.

#include "titlerules.h"

#include <algorithm>

namespace vty::printctl {

namespace {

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
    return {titles, table.rows, {}, table.blockRows, table.line};
}

} // namespace

TablePages pagesTaken(const TitleFacts& facts, const BlockedTable& table)
{
    if (facts.where) {
        FirstPartRules rules = *facts.where;
        rules.leastRows = facts.leastRows;
        return planTable(facts.room, table, rules).pages;
    }
    PageRoom top = facts.room;
    top.start = 0;
    return planTable(top, table, {facts.leastRows, false}).pages;
}

TitleChoice chooseTitles(const TitleFacts& f)
{
    const float page = f.room.page;
    // Whole titles no taller than the setting they may not pass.
    const auto wholeAllowed = [&](TitleSetting setting) {
        return !f.noTallerThan || (!f.noTallerThan->shortenedTo && setting >= f.noTallerThan->setting);
    };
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
        if (!c.table || !c.fits || !wholeAllowed(c.setting))
            continue;
        const TablePages pages = pagesTaken(f, *c.table);
        if (!best || pages < bestPages) {
            best = c.setting;
            bestPages = pages;
        }
    }
    // Shortened, the titles keep more of their text in widened columns.
    const bool widened = f.widened.has_value() && !f.widenedShortened.empty();
    const TitleSetting shortSetting = widened ? TitleSetting::Widened : TitleSetting::Compact;
    const BlockedTable& base = widened ? *f.widened : f.compact;
    std::vector<std::vector<float>> shortened = widened ? f.widenedShortened : f.compactShortened;
    if (f.noTallerThan && f.noTallerThan->shortenedTo)
        shortened.resize(std::min(shortened.size(), static_cast<std::size_t>(*f.noTallerThan->shortenedTo)));
    if (shortened.empty())
        return {best.value_or(shortSetting)};
    // What the table takes with its titles shortened to half a page (or to
    // a line, where not even that leaves half a page): no more pages, nor
    // more parts of a single row, are the titles' to take.
    std::size_t half = 0;
    while (half + 1 < shortened.size() && tallest(shortened[half + 1]) <= page / 2)
        ++half;
    const TablePages bound = pagesTaken(f, withTitles(base, shortened[half]));
    const auto withinBound = [&](const TablePages& pages) {
        return pages.pages <= bound.pages && pages.partsOfOneRow <= bound.partsOfOneRow;
    };
    if (best && withinBound(bestPages))
        return {*best};
    // The most lines that leave the rows their room and take no more.
    std::size_t kept = half;
    for (std::size_t lines = shortened.size(); lines-- > half + 1;) {
        if (tallest(shortened[lines]) + f.leastRowRoom <= page
            && withinBound(pagesTaken(f, withTitles(base, shortened[lines])))) {
            kept = lines;
            break;
        }
    }
    return {shortSetting, static_cast<qint32>(kept + 1)};
}

bool lessTallSetting(const TitleFacts& f, const TitleChoice& choice)
{
    const bool widened = f.widened.has_value() && !f.widenedShortened.empty();
    const std::vector<std::vector<float>>& shortened = widened ? f.widenedShortened : f.compactShortened;
    const auto heightsOf = [&](const TitleChoice& c) -> const std::vector<float>& {
        if (c.shortenedTo)
            return shortened[static_cast<std::size_t>(*c.shortenedTo - 1)];
        return c.setting == TitleSetting::AsTheyAre ? f.asTheyAre.titles
               : c.setting == TitleSetting::Widened ? f.widened->titles
                                                    : f.compact.titles;
    };
    const std::vector<float>& own = heightsOf(choice);
    const auto lessTall = [&](const std::vector<float>& other) {
        for (std::size_t b = 0; b < std::min(own.size(), other.size()); ++b)
            if (other[b] < own[b])
                return true;
        return false;
    };
    if (!choice.shortenedTo) {
        if (choice.setting == TitleSetting::AsTheyAre && lessTall(f.compact.titles))
            return true;
        if (f.widened && choice.setting != TitleSetting::Widened)
            return true; // its columns wrap the rows anew
    }
    const std::size_t most = choice.shortenedTo ? static_cast<std::size_t>(*choice.shortenedTo) : shortened.size();
    for (std::size_t lines = 0; lines < std::min(most, shortened.size()); ++lines)
        if (lessTall(shortened[lines]))
            return true;
    return false;
}

} // namespace vty::printctl
