// The pages of a table whose rows stay whole: where its parts and blocks
// stand, part by part as the table layout places them, and which choice of
// its first part the layout places; every rule as a row. A table that
// begins lower on its page, or under a longer caption, never takes fewer
// pages.

#include "pagination/tablepages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

namespace vty::printctl {

void PrintTo(const TablePages& p, std::ostream* out)
{
    *out << p.pages << " pages, " << p.partsOfOneRow << " parts of a row" << (p.captionAlone ? ", the caption alone" : "");
}

} // namespace vty::printctl

using namespace vty::printctl;

namespace {

BlockedTable table(std::vector<float> titles, int rows, float rowHeight)
{
    return {std::move(titles), std::vector<float>(static_cast<std::size_t>(rows), rowHeight)};
}

BlockedTable table(std::vector<float> titles, std::vector<float> rows) { return {std::move(titles), std::move(rows)}; }

// A plan as text: each part its first row, "+", its rows and its blocks in
// brackets, "^" before what begins a new page; then "=" and the pages.
std::string described(const TablePlan& plan)
{
    std::ostringstream text;
    for (const PlannedPart& part : plan.parts) {
        text << (part.newPage ? "^" : "") << part.first << '+' << part.rows << '[';
        for (const PlannedBlock& block : part.blocks)
            text << (block.newPage ? "^" : "") << block.block;
        text << "] ";
    }
    text << '=' << plan.pages.pages << (plan.pages.captionAlone ? " (the caption alone)" : "")
         << (plan.pages.lastPageFull ? " (its last page full)" : "");
    return text.str();
}

TEST(TablePages, EachPartAndBlockStandsWhereTheLayoutPlacesIt)
{
    struct Case {
        const char* name;
        PageRoom room;
        BlockedTable table;
        FirstPage first;
        std::string plan;
        TablePages pages;
    };
    // Two blocks of 10 mm titles whose first part holds two rows (15 mm
    // each) 45 mm below the page's top: the first block leaves 5 mm below
    // it, the second does not fit there.
    const BlockedTable lowTable = table({10, 10}, {15, 15, 20, 20});
    // Rows as tall as the first block's texts make them; the second block's
    // are a quarter as tall.
    BlockedTable ownRows = table({10, 10}, 2, 20);
    ownRows.blockRows = {{{20, true}, {20, true}}, {{5, true}, {5, true}}};
    BlockedTable emptyBlock = table({10, 10, 10}, 2, 10);
    emptyBlock.blockRows = {{{10, true}, {10, true}}, {{10, false}, {10, false}}, {{10, true}, {10, true}}};
    // The continuation mark makes the titles of the parts after the first
    // a line taller.
    BlockedTable markedLater = table({20, 20}, 9, 10);
    markedLater.firstTitles = {10, 10};
    // Three blocks, the third drawing its rows a quarter as tall: the
    // first part fills three pages from the second on, its third block
    // leaving room below it.
    BlockedTable shortThird = table({10, 10, 10}, {20, 20, 20, 15, 25});
    shortThird.blockRows.assign(3, {});
    for (std::size_t block = 0; block < 3; ++block)
        for (const float row : shortThird.rows)
            shortThird.blockRows[block].push_back({block == 2 ? row / 4 : row, true});
    const Case cases[] = {
        {"the rows stand below their titles on one page", {100, 0, 10}, table({20}, 5, 10), {}, "0+5[0] =1", {1, 0}},
        {"rows that do not fit below the titles make a second part on the next page", {100, 0, 10}, table({20}, 10, 10),
         {}, "0+8[0] ^8+2[0] =2", {2, 0}},
        {"a block that does not fit below the block before goes to the next page", {100, 0, 10}, table({10, 10, 10}, 3, 10),
         {}, "0+3[01^2] =2", {2, 0}},
        // The first block fills page 1, the second page 2; the next part
        // begins page 3.
        {"a block higher than the room left goes to the top of the next page", {100, 0, 10}, table({10, 10}, 12, 10), {},
         "0+9[0^1] ^9+3[01] =3", {3, 0}},
        {"a table met low on its page begins the next, and its parts after go on below", {100, 90, 10},
         table({20}, 10, 10), {}, "^0+8[0] ^8+2[0] =3", {3, 0}},
        {"a table that does not fit below the position begins the next page, as one met there", {100, 95, 10},
         shortThird, {}, "^0+4[0^1^2] ^4+1[01^2] =6", {6, 0}},
        {"met there, once it has turned a page its parts go on below the part before", {100, 95, 10}, shortThird,
         {std::nullopt, std::nullopt, true}, "^0+4[0^1^2] 4+1[0^12] =5", {5, 0}},
        {"a table met near its page's foot holds a row there", {100, 65, 10}, table({20}, 10, 10), {},
         "0+1[0] ^1+8[0] ^9+1[0] =3", {3, 1}},
        {"titles that leave no row room take a row a page", {100, 0, 10}, table({95}, 3, 10), {},
         "0+1[0] ^1+1[0] ^2+1[0] =3", {3, 2}},
        {"the part of the table's last row alone is not held to it", {100, 0, 10}, table({20}, 9, 10), {},
         "0+8[0] ^8+1[0] =2", {2, 0}},
        {"a table without rows takes its page", {100, 0, 10}, table({20}, 0, 10), {}, "=1", {1, 0}},
        {"where no first block filled its page the next part begins a new page", {100, 45, 10}, lowTable, {},
         "0+2[0^1] ^2+2[0^1] =4", {4, 0}},
        {"once the table has turned a page the next part goes on below the last block where it may", {100, 45, 10},
         lowTable, {std::nullopt, std::nullopt, true}, "0+2[0^1] 2+2[0^1] =3", {3, 0}},
        {"at the top of its first page it goes on below only once it has turned a page", {100, 0, 10},
         table({10, 10}, 5, 10), {1, std::nullopt, true}, "0+1[01] ^1+4[0^1] =3", {3, 1}},
        {"a first block that fills its page sends the blocks after it to the next, the next part beginning a new page",
         {100, 50, 10}, lowTable, {}, "0+2[0^1] ^2+2[0^1] =4", {4, 0}},
        {"the first part holds the rows it is given", {100, 0, 10}, table({10, 10}, 6, 10), {2},
         "0+2[01] ^2+4[0^1] =3", {3, 0}},
        {"the first block ending the page sends the blocks after it to the next", {100, 0, 10}, table({10, 10}, 6, 10),
         {2, 1, false}, "0+2[0^1] ^2+4[0^1] =4", {4, 0}},
        {"two of its three blocks on the first page, the third beginning the next", {100, 0, 10},
         table({10, 10, 10}, 6, 10), {2, 2, false}, "0+2[01^2] ^2+4[0^1^2] =5", {5, 0}},
        {"the first block ending the page with the parts going on below", {100, 0, 10}, table({10, 10}, 6, 10),
         {2, 1, true}, "0+2[0^1] 2+4[0^1] =3", {3, 0}},
        {"a block is as high as the rows of its own columns", {100, 0, 10}, ownRows, {}, "0+2[01] =1", {1, 0}},
        {"a block that shows no text of the part's rows is left out", {100, 0, 10}, emptyBlock, {}, "0+2[02] =1",
         {1, 0}},
        {"the first part's rows are counted below the titles it shows", {100, 0, 10}, markedLater, {},
         "0+9[0^1] =2", {2, 0}},
    };
    for (const Case& c : cases) {
        const TablePlan plan = layOutTable(c.room, c.table, c.first);
        EXPECT_EQ(described(plan), c.plan) << c.name;
        EXPECT_EQ(plan.pages, c.pages) << c.name;
    }
}

// A table planned from where it begins by the rules of its first part, and
// the plan it takes.
struct PlanCase {
    const char* name;
    PageRoom room;
    BlockedTable table;
    FirstPartRules rules;
    std::string plan;
};

TEST(TablePages, TheFirstPartTakesTheChoiceOfTheFewestPages)
{
    const PlanCase cases[] = {
        {"all rows that fit, as they fit, where nothing takes fewer pages", {100, 0, 10}, table({10, 10}, 12, 10), {},
         "0+9[0^1] ^9+3[01] =3"},
        // Four rows fit at the foot of page 1, three blocks' worth of them
        // leave the last part a page of its own: one row there, its first
        // block ending the page, and the parts after below their blocks.
        {"the first block ending the page, the parts after going on below", {100, 65, 10},
         table({10, 10, 15}, 7, 5), {}, "0+1[0^12] 1+6[0^12] =3"},
        // A row of each block at a time would stand below the blocks of the
        // row before: the parts after the first begin their pages.
        {"the first block ending the page, the parts after beginning new pages", {100, 80, 10},
         table({10, 5, 15, 15}, 11, 5), {}, "0+1[0^123] ^1+10[0^1^2^3] =6"},
        {"the whole table on the next page where that takes fewer, the caption apart", {100, 20, 10},
         table({5, 10, 15, 15}, {5, 10, 10, 15, 10, 10, 10, 5}), {1, true}, "^0+8[0^1^2^3] =5"},
        {"not on the next page where it may not", {100, 20, 10}, table({5, 10, 15, 15}, {5, 10, 10, 15, 10, 10, 10, 5}),
         {1, false}, "0+6[0^1^2^3] ^6+2[012^3] =6"},
    };
    for (const PlanCase& c : cases)
        EXPECT_EQ(described(planTable(c.room, c.table, c.rules)), c.plan) << c.name;
}

TEST(TablePages, TheFirstPartHoldsTheLeastRowsWhereThatManyFit)
{
    // Two rows would take a page fewer; four fit, and three are asked for.
    const BlockedTable crosstab = table({5, 10, 15, 15}, {5, 10, 10, 15, 10, 10, 10, 5});
    EXPECT_EQ(described(planTable({100, 40, 10}, crosstab, {1, false})), "0+2[01^23] ^2+6[0^1^2^3] =6");
    EXPECT_EQ(described(planTable({100, 40, 10}, crosstab, {3, false})), "0+4[0^1^2^3] ^4+4[01^2^3] =7");
    // Two rows fit at the page's foot where three are asked for: below a
    // caption that begins the page, the table begins the next; elsewhere
    // (where the layout placed it all the same) it holds what fits.
    const BlockedTable frequency = table({5}, 13, 5);
    EXPECT_EQ(described(planTable({100, 85, 10}, frequency, {3, true})), "^0+13[0] =2");
    EXPECT_EQ(described(planTable({100, 85, 10}, frequency, {3, false})), "0+2[0] ^2+11[0] =2");
    // A table of two rows is asked for no more.
    EXPECT_EQ(described(planTable({100, 85, 10}, table({5}, 2, 5), {3, true})), "0+2[0] =1");
}

TEST(TablePages, ACaptionStandsWithItsTable)
{
    const BlockedTable crosstab = table({5, 10, 15, 15}, {5, 10, 10, 15, 10, 10, 10, 5});
    const BlockedTable frequency = table({5}, 13, 5);
    const PlanCase cases[] = {
        // The table would take a page fewer from the next page's top: the
        // caption stays alone on its page.
        {"below a caption that went along with it, the caption alone where that takes fewer pages", {100, 20, 10},
         crosstab, {1, false, 0, true}, "^0+8[0^1^2^3] =5 (the caption alone)"},
        {"below a caption that went along with it, its first part stands below it where that takes no more pages",
         {100, 20, 10}, frequency, {3, false, 0, true}, "0+13[0] =1"},
        {"so it does where it holds fewer rows than from the next page's top", {100, 50, 10}, frequency,
         {3, false, 0, true}, "0+9[0] ^9+4[0] =2"},
        {"below a caption that begins its page of its own it may begin the next", {100, 20, 10}, crosstab, {1, true},
         "^0+8[0^1^2^3] =5"},
        // Two rows fit where three are asked for; alone, the caption would
        // take as many pages.
        {"where fewer rows than asked fit below it, as many as fit", {100, 85, 10}, frequency, {3, false, 0, true},
         "0+2[0] ^2+11[0] =2"},
        // Two rows below it would take 2 pages, the caption alone 3: a
        // first part held to fewer rows than asked takes no fewer pages than
        // the caption alone.
        {"where fewer rows than asked would take fewer pages than the caption alone, the caption alone", {100, 85, 10},
         table({5}, 20, 5), {3, false, 0, true}, "^0+19[0] ^19+1[0] =3 (the caption alone)"},
        {"where not a row fits below it, the caption stands alone", {100, 85, 10}, crosstab, {3, false, 0, true},
         "^0+8[0^1^2^3] =5 (the caption alone)"},
        // The caption, 20 mm high, goes along to the next page, where all
        // rows stand below it.
        {"a caption below other items goes along where fewer rows than asked fit below it", {100, 85, 10}, frequency,
         {3, true, 20, true, true}, "^0+13[0] =2"},
        {"a caption below other items stays where the rows asked fit below it", {100, 60, 10}, frequency,
         {3, true, 20, true, true}, "0+7[0] ^7+6[0] =2"},
        // Below it on this page or the next the crosstab would take more
        // pages than from a page's top: the caption goes along and stands
        // alone on the next page, the table beginning the page after (the
        // plan from the next page's top is planned anew there, below the
        // caption).
        {"a caption below other items goes along and stands alone where keeping it takes more pages", {100, 50, 10},
         crosstab, {1, true, 20, true, true}, "^0+8[0^1^2^3] =6"},
        {"a caption below other items stays where keeping it takes no more pages", {100, 30, 10}, crosstab,
         {1, true, 20, true, true}, "0+2[01^23] ^2+6[0^1^2^3] =6"},
    };
    for (const PlanCase& c : cases)
        EXPECT_EQ(described(planTable(c.room, c.table, c.rules)), c.plan) << c.name;
}

// The caption alone and the caption kept are weighed by the pages what
// follows the table meets: where the table leaves its last page less room
// than what follows needs (a line of 5 mm here), what follows begins the
// next. A table of two column blocks, its first part below the caption
// holding three rows, the least asked: each of its blocks takes a page.
// Where keeping takes as many pages or one more, the other way is the
// rival, after which the table layout lays out what follows.
TEST(TablePages, TheCaptionsTwoWaysAreWeighedByThePagesWhatFollowsMeets)
{
    const BlockedTable rows23 = table({5, 5}, 23, 5);
    const BlockedTable rows17 = table({5, 5}, 17, 5);
    const FirstPartRules carried{3, false, 0, true};
    struct Case {
        const char* name;
        PageRoom room;
        BlockedTable table;
        std::string plan;
        std::string rival;
    };
    const Case cases[] = {
        // Four pages either way; kept, the table's last block ends at the
        // page's foot.
        {"kept, the table fills its last page, and what follows begins a page later: the caption alone", {100, 80, 10, 5},
         rows23, "^0+19[0^1] ^19+4[01] =4 (the caption alone)", "0+3[0^1] 3+13[0^1] 16+3[0^1] 19+4[01] =4 (its last page full)"},
        {"where what follows begins a page of its own, on as many pages the caption stays with the table", {100, 80, 10, 0},
         rows23, "0+3[0^1] 3+13[0^1] 16+3[0^1] 19+4[01] =4", "^0+19[0^1] ^19+4[01] =4 (the caption alone)"},
        // Alone, the table fills its third page: what follows begins the
        // fourth either way, higher below the caption alone.
        {"alone, the table fills its last page: as many pages, what follows beginning higher", {100, 80, 10, 5}, rows17,
         "^0+17[0^1] =3 (the caption alone) (its last page full)", "0+3[0^1] 3+13[0^1] 16+1[0^1] =4"},
        {"where what follows begins a page of its own, the caption alone takes a page fewer", {100, 80, 10, 0}, rows17,
         "^0+17[0^1] =3 (the caption alone)", "0+3[0^1] 3+13[0^1] 16+1[0^1] =4"},
        {"kept, a page fewer: no rival", {100, 20, 10, 5}, table({5}, 13, 5), "0+13[0] =1", ""},
    };
    for (const Case& c : cases) {
        const PlanChoice choice = weighPlans(c.room, c.table, carried);
        EXPECT_EQ(described(choice.plan), c.plan) << c.name;
        EXPECT_EQ(choice.rival ? described(*choice.rival) : std::string(), c.rival) << c.name;
        EXPECT_EQ(planTable(c.room, c.table, carried).pages, choice.plan.pages) << c.name;
    }
}

TEST(TablePages, ARowHigherThanAPageIsPlannedAtItsLines)
{
    // Its third row, 150 mm high, is thirty lines of the plan, the others
    // rows of their own.
    BlockedTable tall = table({10}, {5, 5, 150, 5});
    tall.line = 5;
    const std::vector<PlanRow> rows = planRows({100, 0, 10}, tall);
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows[1], (PlanRow{1, std::nullopt}));
    EXPECT_EQ(rows[2], (PlanRow{2, 0}));
    EXPECT_EQ(rows[31], (PlanRow{2, 29}));
    EXPECT_EQ(rows[32], (PlanRow{3, std::nullopt}));
    // Without a line height no row is cut.
    BlockedTable whole = tall;
    whole.line = 0;
    EXPECT_EQ(planRows({100, 0, 10}, whole).size(), 4u);
    // The second of two blocks draws the high row four lines high.
    BlockedTable blocks = table({10, 10}, {5, 5, 150, 5});
    blocks.line = 5;
    blocks.blockRows = {{{5, true}, {5, true}, {150, true}, {5, true}},
                        {{5, true}, {5, true}, {20, true}, {5, true}}};
    const PlanCase cases[] = {
        {"it is cut where its page ends, the rest heading the next", {100, 0, 10}, tall, {}, "0+18[0] ^18+15[0] =2"},
        {"a piece of two lines stands at a page's foot", {100, 70, 10}, tall, {1, false}, "0+4[0] ^4+18[0] ^22+11[0] =3"},
        {"not its first line alone", {100, 75, 10}, tall, {1, false}, "0+2[0] ^2+18[0] ^20+13[0] =3"},
        // Two rows and two of its lines fit: three rows, as asked.
        {"the rows a page is asked for count its lines as one row", {100, 70, 10}, tall, {3, true},
         "0+4[0] ^4+18[0] ^22+11[0] =3"},
        {"below a caption that went along with it", {100, 50, 10}, tall, {3, false, 0, true}, "0+8[0] ^8+18[0] ^26+7[0] =3"},
        {"each block as high as its own lines of it", {100, 0, 10}, blocks, {}, "0+18[0^1] 18+8[0] ^26+7[01] =3"},
    };
    for (const PlanCase& c : cases)
        EXPECT_EQ(described(planTable(c.room, c.table, c.rules)), c.plan) << c.name;
}

// Random tables in column blocks (up to four, titles of one to three lines,
// rows of one to three, up to 14 of them) on a page 100 mm high.
std::vector<BlockedTable> randomTables(int count)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> blocks(1, 4), lines(1, 3), rows(2, 14);
    std::vector<BlockedTable> tables;
    for (int n = 0; n < count; ++n) {
        BlockedTable& t = tables.emplace_back();
        for (int b = blocks(random); b > 0; --b)
            t.titles.push_back(5.0f * static_cast<float>(lines(random)));
        for (int r = rows(random); r > 0; --r)
            t.rows.push_back(n % 2 == 0 ? 5.0f : 5.0f * static_cast<float>(lines(random)));
    }
    return tables;
}

// The pages of ‹t› beginning ‹start› mm below the page's top, millimetre
// by millimetre, for a table that may leave its page to the caption before
// it; "start:pages" where they are fewer than higher up, or more than one
// page more than from the page's top.
std::string fewerOrMoreThanAPageMore(const BlockedTable& t, std::size_t least, float step)
{
    const qint32 fromTheTop = planTable({100, 0, 10}, t, {least, false}).pages.pages;
    std::string wrong;
    qint32 most = 0;
    for (float start = step; start < 100; start += step) {
        const qint32 pages = planTable({100, start, 10}, t, {least, true}).pages.pages;
        if (pages < most || pages > fromTheTop + 1)
            wrong += std::to_string(static_cast<int>(start)) + ":" + std::to_string(pages) + " ";
        most = std::max(most, pages);
    }
    return wrong;
}

TEST(TablePages, ATableThatBeginsLowerNeverTakesFewerPages)
{
    // At 60 to 69 mm one row of it there, its first two blocks on page 1
    // and the others on page 2, takes 8 pages.
    EXPECT_EQ(fewerOrMoreThanAPageMore(table({5, 5, 5, 15, 15, 5}, {5, 15, 15, 10, 15, 10, 10, 5, 5}), 1, 1), "");
    for (const BlockedTable& t : randomTables(200))
        for (const std::size_t least : {1u, 3u})
            EXPECT_EQ(fewerOrMoreThanAPageMore(t, least, 2), "") << "least " << least << ", " << t.titles.size()
                                                                 << " blocks, " << t.rows.size() << " rows";
}

// A random table of the seed ‹seed›: up to six column blocks of title rows
// of one to four lines (the first part's first block a line less where the
// continuation mark makes the later ones a line taller), up to 30 rows of
// one to four lines, each block drawing a row as tall as its own columns
// make it or showing nothing of it, and now and then a row taller than a
// page of 100 mm below its titles.
BlockedTable randomTable(quint32 seed)
{
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    BlockedTable t;
    for (int b = between(1, 6); b > 0; --b)
        t.titles.push_back(5.0f * static_cast<float>(between(1, 4)));
    if (between(0, 3) == 0) {
        t.firstTitles = t.titles;
        t.firstTitles.front() = std::max(5.0f, t.titles.front() - 5.0f);
    }
    for (int r = between(1, 30); r > 0; --r)
        t.rows.push_back(between(0, 40) == 0 ? static_cast<float>(between(80, 120)) : 5.0f * static_cast<float>(between(1, 4)));
    if (t.titles.size() > 1 && between(0, 1) == 0)
        for (std::size_t b = 0; b < t.titles.size(); ++b) {
            std::vector<DrawnRow>& rows = t.blockRows.emplace_back();
            for (const float row : t.rows)
                rows.push_back(b == 0 || between(0, 4) > 0 ? DrawnRow{row, true}
                                                           : DrawnRow{5.0f * static_cast<float>(between(1, 4)), between(0, 1) == 0});
        }
    return t;
}

// The pages a table takes at each step of a series (a start lower, a
// caption longer): "step:pages" each, "(fewer)" after those that take fewer
// pages than a step before.
class PagesSeries {
public:
    void add(int step, qint32 pages)
    {
        m_text += std::to_string(step) + ":" + std::to_string(pages) + " ";
        if (pages < m_most) {
            m_text += "(fewer) ";
            m_fewer = true;
        }
        m_most = std::max(m_most, pages);
    }
    const std::string& text() const { return m_text; }
    bool fewer() const { return m_fewer; }

private:
    std::string m_text;
    qint32 m_most = 0;
    bool m_fewer = false;
};

// The pages of ‹t› beginning at each millimetre of a page 100 mm high
// below a caption ‹kept› mm high that goes along with it to the next page
// (none: at 0 at its top, lower below a caption that begins the page or
// other content, which it may leave for the next page), "start:pages"
// each, "(fewer)" after those that take fewer pages than a higher start.
std::string pagesDownThePage(const BlockedTable& t, std::size_t least, bool& fewer, int kept = 0)
{
    PagesSeries pages;
    for (int start = kept; start < 100; ++start) {
        const FirstPartRules rules{least, start > 0, static_cast<float>(kept)};
        pages.add(start, planTable({100, static_cast<float>(start), 10}, t, rules).pages.pages);
    }
    fewer = pages.fewer();
    return pages.text();
}

// Below a caption or other content that stays, or below a caption that
// goes along with the table to the next page.
TEST(TablePages, ATableThatBeginsLowerNeverTakesFewerPagesInRandomPlans)
{
    for (quint32 seed = 1; seed <= 1000; ++seed) {
        const BlockedTable t = randomTable(seed);
        for (const std::size_t least : {1u, 3u}) {
            bool fewer = false;
            const std::string pages = pagesDownThePage(t, least, fewer);
            EXPECT_FALSE(fewer) << "seed " << seed << ", least " << least << ", " << t.titles.size() << " blocks, "
                                << t.rows.size() << " rows: " << pages;
            const int kept = 5 + static_cast<int>(seed % 6) * 5;
            const std::string belowAKeptCaption = pagesDownThePage(t, least, fewer, kept);
            EXPECT_FALSE(fewer) << "seed " << seed << ", least " << least << ", below a caption of " << kept
                                << " mm that goes along: " << belowAKeptCaption;
        }
    }
}

// The pages what follows the table meets (a line of ‹following› mm after
// it, or where 0 a page of its own) below a caption of each height from 5
// mm on, on a page 100 mm high: below ‹above› mm of other items, the
// caption going along with the table to the next page, or at 0 beginning
// its page (of its own, or carried there with the table where ‹carried›);
// a caption that does not fit below the items begins the next page of its
// own. "height:pages" each, "(fewer)" after those that take fewer pages
// than a shorter caption.
std::string pagesUnderLongerCaptions(const BlockedTable& t, std::size_t least, int above, bool carried, float following,
                                     bool& fewer)
{
    PagesSeries pages;
    for (int caption = 5; caption < 100; ++caption) {
        const auto height = static_cast<float>(caption);
        qint32 taken = 0;
        if (above + caption > 100)
            taken = 1 + planTable({100, height, 10, following}, t, {least, true}).pages.pagesBeforeWhatFollows();
        else if (above > 0)
            taken = planTable({100, static_cast<float>(above) + height, 10, following}, t, {least, true, height, true, true})
                        .pages.pagesBeforeWhatFollows();
        else
            taken = planTable({100, height, 10, following}, t,
                              carried ? FirstPartRules{least, false, 0, true} : FirstPartRules{least, true})
                        .pages.pagesBeforeWhatFollows();
        pages.add(caption, taken);
    }
    fewer = pages.fewer();
    return pages.text();
}

// A longer caption never takes fewer pages, wherever it stands, whether
// what follows the table goes on below it or begins a page of its own: a
// caption kept with its table costs no more pages than the caption alone
// before it, as what follows meets them.
TEST(TablePages, ALongerCaptionNeverTakesFewerPagesInRandomPlans)
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        const BlockedTable t = randomTable(seed);
        for (const std::size_t least : {1u, 3u})
            for (const int above : {0, 10, 35, 60})
                for (const bool carried : {false, true})
                    for (const float following : {0.0f, 5.0f}) {
                        if (above > 0 && carried)
                            continue;
                        bool fewer = false;
                        const std::string pages = pagesUnderLongerCaptions(t, least, above, carried, following, fewer);
                        EXPECT_FALSE(fewer) << "seed " << seed << ", least " << least << ", below " << above << " mm"
                                            << (carried ? ", carried" : "") << ", " << following
                                            << " mm following: " << pages;
                    }
    }
}

// The table of the seed ‹seed› as randomTable makes it, a row higher than a
// page's room cut at its lines of 5 mm.
BlockedTable randomTableCutAtLines(quint32 seed)
{
    BlockedTable t = randomTable(seed);
    t.line = 5;
    for (float& row : t.rows)
        row = 5.0f * std::round(row / 5.0f);
    for (std::vector<DrawnRow>& rows : t.blockRows)
        for (DrawnRow& row : rows)
            row.height = 5.0f * std::round(row.height / 5.0f);
    return t;
}

// The rows of the table ‹plan›'s first part begins (a row cut at its lines
// counting once).
std::size_t firstPartRows(const TablePlan& plan, const std::vector<PlanRow>& rows)
{
    std::size_t begun = 0;
    const PlannedPart& part = plan.parts.front();
    for (std::size_t row = part.first; row < part.first + part.rows; ++row)
        begun += rows[row].line.value_or(0) == 0 ? 1 : 0;
    return begun;
}

// Random tables, rows higher than a page among them planned at their lines,
// beginning at each millimetre of a page 100 mm high, below content they may
// leave for the next page: a table that begins lower takes no fewer pages,
// nor, where it takes as many with as many parts of a single row, ends
// higher on its last page; its first part holds the rows asked for where
// that many fit; and no part ends with the first line alone of a row cut at
// its lines.
TEST(TablePages, ATableThatBeginsLowerNeverTakesFewerPagesNorEndsHigherWithRowsHigherThanAPage)
{
    for (quint32 seed = 1; seed <= 400; ++seed) {
        const BlockedTable t = randomTableCutAtLines(seed);
        for (const std::size_t least : {1u, 3u}) {
            std::string wrong;
            std::tuple<qint32, qint32, float> highest{0, 0, 0.0f};
            for (int start = 0; start < 100; ++start) {
                const PageRoom room{100, static_cast<float>(start), 10};
                const TablePlan plan = planTable(room, t, {least, start > 0});
                const std::vector<PlanRow> rows = planRows(room, t);
                const std::tuple<qint32, qint32, float> ends{plan.pages.pages, plan.pages.partsOfOneRow, plan.end};
                if (ends < highest)
                    wrong += std::to_string(start) + ": fewer pages or parts of a row, or a higher end; ";
                highest = std::max(highest, ends);
                // Where the first part stands on the page the table is met
                // on, it holds the rows asked for where they fit there.
                const std::size_t asked = std::min(least, t.rows.size());
                if (!plan.parts.front().newPage && firstPartRows(plan, rows) < asked
                    && firstPartRows(layOutTable(room, t), rows) >= asked)
                    wrong += std::to_string(start) + ": fewer rows than asked; ";
                for (const PlannedPart& part : plan.parts) {
                    const std::size_t last = part.first + part.rows;
                    if (last < rows.size() && rows[last].line.value_or(0) == 1 && part.rows > 1)
                        wrong += std::to_string(start) + ": a first line alone at a part's foot; ";
                }
            }
            EXPECT_EQ(wrong, "") << "seed " << seed << ", least " << least << ", " << t.titles.size() << " blocks, "
                                 << t.rows.size() << " rows";
        }
    }
}

} // namespace
