#include "columnfit.h"
#include "paginator.h"

#include "document/tablegeometry.h"
#include "document/textlayout.h"

#include <algorithm>
#include <cmath>

namespace vty::printctl {

qint32 firstColumnBeyond(const std::vector<float>& widths, qint32 first, float room)
{
    // Only the columns side by side are looked at, so that finding every
    // block of a wide table takes as long as its columns.
    const auto columns = static_cast<qint32>(widths.size());
    float sum = 0;
    for (qint32 c = 1; c <= columns; c = c == 2 ? std::max(3, first) : c + 1) {
        sum += widths[static_cast<std::size_t>(c - 1)];
        if (sum > room)
            return c;
    }
    return columns + 1;
}

qint32 firstFurtherColumn(const std::vector<float>& widths, qint32 fix, qint32 firstCounted, float room)
{
    const auto columns = static_cast<qint32>(widths.size());
    if (fix > 0) {
        const FixedColumnBreak fixed{columns, fix};
        return fixed.splits() ? fixed.firstFurther() : columns + 1;
    }
    return firstColumnBeyond(widths, firstCounted, room);
}

qint32 lastColumnOfBlock(const std::vector<float>& widths, qint32 fix, qint32 first, float room)
{
    const auto columns = static_cast<qint32>(widths.size());
    if (fix > 0)
        return FixedColumnBreak{columns, fix}.lastOf(first);
    const qint32 beyond = firstColumnBeyond(widths, first, room);
    return beyond > columns ? columns : std::max(beyond - 1, first);
}

std::vector<std::vector<qint32>> splitBlocks(const std::vector<float>& widths, qint32 fix, qint32 firstCounted,
                                             float room)
{
    const auto columns = static_cast<qint32>(widths.size());
    const qint32 further = std::min(firstFurtherColumn(widths, fix, firstCounted, room), columns + 1);
    std::vector<std::vector<qint32>> blocks(1);
    for (qint32 c = 1; c < further; ++c)
        blocks.front().push_back(c);
    for (qint32 first = further; first <= columns;) {
        const qint32 last = lastColumnOfBlock(widths, fix, first, room);
        std::vector<qint32>& block = blocks.emplace_back();
        for (qint32 c = 1; c <= std::min(2, first - 1); ++c)
            block.push_back(c);
        for (qint32 c = first; c <= last; ++c)
            block.push_back(c);
        first = last + 1;
    }
    return blocks;
}

std::vector<std::vector<qint32>> blockColumns(qint32 columns, qint32 fix)
{
    const auto withFirstTwo = [&](qint32 from, qint32 to) {
        std::vector<qint32> block;
        for (qint32 c = 1; c <= std::min(2, columns); ++c)
            block.push_back(c);
        for (qint32 c = std::max(from, 3); c <= to; ++c)
            block.push_back(c);
        return block;
    };
    std::vector<std::vector<qint32>> blocks;
    if (fix > 0) {
        const FixedColumnBreak fixed{columns, fix};
        if (!fixed.splits())
            return {withFirstTwo(3, columns)};
        blocks.push_back(withFirstTwo(3, fixed.firstFurther() - 1));
        for (qint32 next = fixed.firstFurther(); next <= columns; next = fixed.lastOf(next) + 1)
            blocks.push_back(withFirstTwo(next, fixed.lastOf(next)));
        return blocks;
    }
    if (columns <= 2)
        return {withFirstTwo(3, columns)};
    for (qint32 c = 3; c <= columns; ++c)
        blocks.push_back(withFirstTwo(c, c));
    return blocks;
}

float leastWidth(const clsTableAttributes& table, qint32 column, const TextMeasurer& measurer, float linebreakFactor)
{
    double widest = 0;
    for (qint32 row = 1; row <= table.TextArray.rows(); ++row)
        widest = std::max(widest, WidestWord(table.TextArray.at(column, row), measurer, rowFont(table, row), linebreakFactor));
    constexpr float kRounding = 0.05f; // mm, so that a word measured whole fits whole
    return measurePixelsToMm(static_cast<float>(widest)) + 2.0f * table.CellSpacing + kRounding;
}

namespace {

// A column's width narrowed to ‹cap›: a column no wider keeps its width, a
// wider one takes the cap, and while words are kept not less than its least
// width.
float narrowed(float width, float least, float cap, bool keepWords)
{
    if (!(width > cap))
        return width;
    return keepWords ? std::min(width, std::max(cap, least)) : cap;
}

// The largest cap at which a block's columns, each narrowed to it, stand
// within ‹room› side by side, for a block wider than the room. Each column
// grows with the cap between the widths where it turns from its least width
// to the cap and from the cap to its own width, so the block's width is
// straight between those widths: the cap is found between the two of them
// where the block's width passes the room.
float capWithin(const std::vector<float>& widths, const std::vector<float>& least, float room, bool keepWords)
{
    const auto total = [&](float cap) {
        float sum = 0;
        for (std::size_t i = 0; i < widths.size(); ++i)
            sum += narrowed(widths[i], least[i], cap, keepWords);
        return sum;
    };
    std::vector<float> turns{0};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        turns.push_back(widths[i]);
        if (keepWords && least[i] < widths[i])
            turns.push_back(least[i]);
    }
    std::sort(turns.begin(), turns.end());
    turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
    std::size_t within = 0; // the last turn at which the block stands within the room
    for (std::size_t i = 0; i < turns.size(); ++i)
        if (total(turns[i]) <= room)
            within = i;
    if (within + 1 == turns.size())
        return turns[within];
    const float from = turns[within], to = turns[within + 1];
    const float before = total(from), after = total(to);
    float cap = from + (room - before) * (to - from) / (after - before);
    cap = std::clamp(cap, from, to);
    // In single precision: the block stands within the room at the cap.
    while (cap > from && total(cap) > room)
        cap = std::nextafter(cap, from);
    return cap;
}

} // namespace

FittedWidths fitColumnsToRoom(std::vector<float> widths, std::vector<std::vector<qint32>> blocks, float room,
                              const std::function<float(qint32)>& leastWidthOf)
{
    FittedWidths fitted{std::move(widths)};
    if (!(room > 0) || fitted.widths.empty())
        return fitted;
    std::vector<float>& w = fitted.widths;
    const auto at = [](qint32 c) { return static_cast<std::size_t>(c - 1); };
    const auto widthOf = [&](const std::vector<qint32>& block) {
        float sum = 0;
        for (qint32 c : block)
            sum += w[at(c)];
        return sum;
    };
    std::stable_sort(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) { return widthOf(a) > widthOf(b); });
    std::vector<float> least(w.size(), -1.0f);
    for (const std::vector<qint32>& block : blocks) {
        if (!(widthOf(block) > room))
            continue;
        std::vector<float> blockWidths, blockLeast;
        for (qint32 c : block) {
            if (least[at(c)] < 0)
                least[at(c)] = leastWidthOf(c);
            blockWidths.push_back(w[at(c)]);
            blockLeast.push_back(least[at(c)]);
        }
        // Words are kept whole when the block then fits at all.
        float leastTotal = 0;
        for (std::size_t i = 0; i < blockWidths.size(); ++i)
            leastTotal += narrowed(blockWidths[i], blockLeast[i], 0, true);
        const bool keepWords = leastTotal <= room;
        const float cap = capWithin(blockWidths, blockLeast, room, keepWords);
        for (std::size_t i = 0; i < block.size(); ++i)
            w[at(block[i])] = narrowed(blockWidths[i], blockLeast[i], cap, keepWords);
        fitted.reduced = true;
    }
    return fitted;
}

bool keepsWordsWhole(const clsTableAttributes& table, float room, const TextMeasurer& measurer, float linebreakFactor)
{
    const qint32 columns = std::max(table.Columns.count() - 1, 0);
    std::vector<std::vector<qint32>> blocks{{}};
    if (table.SupportsColumnBreaks) {
        blocks = blockColumns(columns, table.ColumnBreakFix);
    } else {
        for (qint32 c = 1; c <= columns; ++c)
            blocks.front().push_back(c);
    }
    std::vector<float> kept(static_cast<std::size_t>(columns), -1.0f); // by column from 1, measured when asked
    const auto keptWidth = [&](qint32 c) {
        float& width = kept[static_cast<std::size_t>(c - 1)];
        if (width < 0)
            width = std::min(table.Columns.Item(c).ColumnWidth, leastWidth(table, c, measurer, linebreakFactor));
        return width;
    };
    for (const std::vector<qint32>& block : blocks) {
        float width = 0;
        for (qint32 c : block)
            width += table.Columns.Item(c).ColumnWidth;
        if (!(width > room))
            continue;
        width = 0;
        for (qint32 c : block)
            width += keptWidth(c);
        if (width > room)
            return false;
    }
    return true;
}

} // namespace vty::printctl
