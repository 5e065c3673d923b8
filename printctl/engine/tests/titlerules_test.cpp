// The setting of a table's title rows: from what the layout measured of a
// table in column blocks in each setting, which setting it prints in (as
// they are, compact, widened, shortened), every rule as a row; and for a
// title growing line by line, the pages never fewer than for a shorter one
// and the rows below it never held to one.

#include "pagination/titlerules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace vty::printctl {

void PrintTo(const TitleChoice& c, std::ostream* out)
{
    *out << "setting " << static_cast<int>(c.setting) << ", shortened to ";
    if (c.shortenedTo)
        *out << *c.shortenedTo;
    else
        *out << "none";
}

} // namespace vty::printctl

using namespace vty::printctl;

namespace {

BlockedTable table(std::vector<float> titles, int rows, float rowHeight)
{
    return {std::move(titles), std::vector<float>(static_cast<std::size_t>(rows), rowHeight)};
}

// A table of three column blocks like a stored crosstab in a narrow room:
// columns 1 and 2 and one category each; the middle category's title has
// ‹lines› lines, the others two. Title lines are 5 mm as they are, compact
// the first 5 mm and each further one 4 mm; its eight rows 5 mm each; a
// page's room 90 mm. Where ‹widenedLines› is given, the tall title stands
// on that many lines in widened columns.
float asTheyAre(qint32 lines) { return 5.0f * static_cast<float>(lines); }
float compact(qint32 lines) { return 5.0f + 4.0f * static_cast<float>(lines - 1); }

std::vector<float> blockTitles(qint32 lines, float (*height)(qint32))
{
    return {height(2), height(lines), height(2)};
}

std::vector<std::vector<float>> shortened(qint32 lines)
{
    std::vector<std::vector<float>> steps;
    for (qint32 kept = 1; kept <= lines; ++kept) {
        steps.push_back({compact(std::min(2, kept)), compact(kept), compact(std::min(2, kept))});
        if (compact(kept) > 90)
            break;
    }
    return steps;
}

TitleFacts crosstab(qint32 lines, std::optional<qint32> widenedLines = std::nullopt, float start = 0)
{
    TitleFacts f;
    f.room = {90, start, 10};
    f.tallestRow = 5;
    f.leastRowRoom = 5;
    f.asTheyAre = table(blockTitles(lines, asTheyAre), 8, 5);
    f.compact = table(blockTitles(lines, compact), 8, 5);
    f.compactShortened = shortened(lines);
    if (widenedLines) {
        f.widened = table(blockTitles(*widenedLines, compact), 8, 5);
        f.widenedShortened = shortened(*widenedLines);
    }
    return f;
}

TEST(TitleRules, EachRuleSaysHowTheTitlesStand)
{
    struct Case {
        const char* name;
        TitleFacts facts;
        TitleChoice choice;
    };
    using S = TitleSetting;
    const Case cases[] = {
        {"titles that cost no page stay as they are", crosstab(3), {S::AsTheyAre}},
        {"titles as they are that leave rows room but cost pages stand compact", crosstab(12), {S::Compact}},
        {"compact titles that cost pages take widened columns", crosstab(19, 4), {S::Widened}},
        {"widened columns that save no page are not taken", crosstab(12, 6), {S::Compact}},
        // Compact, the title leaves room for one row a part (24 pages);
        // shortened to half the page all eight rows stand below it (3
        // pages), and so they do with up to 12 lines.
        {"a title that leaves one row a part is shortened to the most lines that take no more pages than half a page",
         crosstab(20), {S::Compact, 12}},
        {"a title that leaves no row room is shortened the same way", crosstab(40), {S::Compact, 12}},
        {"a title too tall even widened is shortened in its widened columns", crosstab(40, 25), {S::Widened, 12}},
        {"widened titles that still cost pages are shortened in their columns", crosstab(30, 20), {S::Widened, 12}},
        // The titles are set as where the table begins a page, wherever it
        // begins: met low on its page, it would begin the next in any
        // setting; met 60 mm down, titles shortened to a line would leave
        // its first part a row more there.
        {"a table met low on its page sets its titles as one that begins a page", crosstab(12, std::nullopt, 85),
         {S::Compact}},
        {"titles whole at a page's top stand whole wherever the table begins", crosstab(1, std::nullopt, 60),
         {S::AsTheyAre}},
        {"titles widened at a page's top stand widened wherever the table begins", crosstab(19, 4, 40),
         {S::Widened}},
        {"titles shortened at a page's top keep their lines wherever the table begins", crosstab(20, std::nullopt, 70),
         {S::Compact, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseTitles(c.facts), c.choice) << c.name;
}

// Where the table begins below a caption that went along with it (the
// pages counted from there, its first part standing below the caption),
// its titles no taller than where it begins a page: they stand as they
// are, compact or shortened to fewer lines where that takes fewer pages
// there, the rules otherwise as at a page's top.
TEST(TitleRules, WhereTheTableBeginsItsTitlesStandNoTallerThanTheRoomAsks)
{
    struct Case {
        const char* name;
        qint32 lines;
        int rows;
        float start;
        TitleChoice atTheTop;
        TitleChoice there;
    };
    using S = TitleSetting;
    const Case cases[] = {
        {"titles that cost no page stay as they are", 8, 2, 30, {S::AsTheyAre}, {S::AsTheyAre}},
        // As they are, ten lines leave four rows a page's top but not the
        // room below a caption of 30 mm: compact, the table stands whole.
        {"titles as they are at a page's top stand compact where that saves a page", 10, 4, 30, {S::AsTheyAre},
         {S::Compact}},
        {"titles whole at a page's top are shortened where half a page's titles save a page", 14, 3, 20, {S::AsTheyAre},
         {S::Compact, 13}},
        {"titles shortened at a page's top are shortened to fewer lines where that saves a page", 20, 3, 30,
         {S::Compact, 18}, {S::Compact, 11}},
        {"at a page's top as there", 20, 3, 0, {S::Compact, 18}, {S::Compact, 18}},
    };
    for (const Case& c : cases) {
        TitleFacts f = crosstab(c.lines);
        for (BlockedTable* t : {&f.asTheyAre, &f.compact})
            t->rows.assign(static_cast<std::size_t>(c.rows), 5);
        const TitleChoice top = chooseTitles(f);
        EXPECT_EQ(top, c.atTheTop) << c.name;
        EXPECT_TRUE(lessTallSetting(f, top)) << c.name;
        f.room.start = c.start;
        f.where = FirstPartRules{1, false, 0, true};
        f.noTallerThan = top;
        EXPECT_EQ(chooseTitles(f), c.there) << c.name;
    }
}

// Titles of a line as they are stand no less tall compact nor shortened:
// nothing where the table begins can set them otherwise.
TEST(TitleRules, TitlesOfALineHaveNoLessTallSetting)
{
    TitleFacts f = crosstab(1);
    f.compact = f.asTheyAre;
    f.compactShortened = {f.asTheyAre.titles};
    EXPECT_FALSE(lessTallSetting(f, {TitleSetting::AsTheyAre}));
    f.widened = f.compact;
    EXPECT_TRUE(lessTallSetting(f, {TitleSetting::AsTheyAre})); // widened columns wrap the rows anew
}

// The table as the choice prints it.
BlockedTable chosen(const TitleFacts& f, const TitleChoice& c)
{
    const BlockedTable& whole = c.setting == TitleSetting::AsTheyAre ? f.asTheyAre
                                : c.setting == TitleSetting::Widened  ? *f.widened
                                                                      : f.compact;
    if (!c.shortenedTo)
        return whole;
    const auto& steps = c.setting == TitleSetting::Widened ? f.widenedShortened : f.compactShortened;
    return {steps[static_cast<std::size_t>(*c.shortenedTo - 1)], whole.rows};
}

TEST(TitleRules, AGrowingTitleNeverTakesFewerPagesAndLeavesItsBlocksMoreThanARow)
{
    // Line by line from one to 60, with columns that cannot grow and with
    // columns that bring a title to a quarter of its lines. The title
    // shortened to half a page takes three pages: no title takes more.
    for (const bool widens : {false, true}) {
        std::ostringstream table;
        qint32 before = 0;
        for (qint32 lines = 1; lines <= 60; ++lines) {
            const TitleFacts f = crosstab(lines, widens ? std::optional<qint32>((lines + 3) / 4) : std::nullopt);
            const BlockedTable printed = chosen(f, chooseTitles(f));
            const qint32 pages = planTable(f.room, printed, {f.leastRows, false}).pages.pages;
            table << lines << ":" << pages << " ";
            EXPECT_GE(pages, before) << (widens ? "widening: " : "") << table.str();
            EXPECT_LE(pages, 3) << (widens ? "widening: " : "") << table.str();
            // Every block holds more than a row below the tallest titles.
            const float titles = *std::max_element(printed.titles.begin(), printed.titles.end());
            EXPECT_GE(f.room.page - titles, 2 * 5.0f) << lines << " lines" << (widens ? ", widening" : "");
            before = pages;
        }
    }
}

} // namespace
