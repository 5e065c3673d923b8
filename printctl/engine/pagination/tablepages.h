#pragma once
// The pages of a table whose rows stay whole and are counted below its
// title rows (a stored analysis table, in one column block or several;
// internal to pagination): one pure function lays its parts and their
// blocks out on pages, part by part as the table layout places them, and
// the table layout places each part and block where that plan says. The
// plan the layout places is the one of the first part's choices that takes
// the fewest pages as what follows the table meets them (planTable; below
// a caption that went along with the table, where the caption alone and
// the caption kept take about as many, the layout lays out what follows
// after each, weighPlans); the title rows are set by the pages of such
// plans (titlerules.h). A row higher than a page's room below the
// title rows is planned as every row is: each of its lines is a row of the
// plan (planRows), so that it is cut where a page ends.

#include <QtGlobal>

#include <optional>
#include <vector>

namespace vty::printctl {

// Where a table's parts stand (mm).
struct PageRoom {
    float page = 0;  // the height of a page's text area
    float start = 0; // where the table begins on its first page, below the text area's top
    float gap = 0;   // between column blocks
    // The room what follows the table needs at least below its end on its
    // last page: where less is left, what follows begins the next page. 0:
    // what follows begins a page of its own (or nothing follows), wherever
    // the table ends.
    float following = 0;
};

// A row as a column block draws it: as high as the texts of the block's
// own columns make it, and whether the block shows any text of it.
struct DrawnRow {
    float height = 0;
    bool text = true;
};

// A table in column blocks as one setting of its titles draws it (mm).
struct BlockedTable {
    // The title rows of each column block as the parts after the first
    // show them (with the continuation mark where the table carries one).
    std::vector<float> titles;
    // Each row below them as a part counts it: as high as its tallest text
    // in any column.
    std::vector<float> rows;
    // The title rows of each block as the first part shows them (its first
    // block before the continuation mark); none where they are as `titles`.
    std::vector<float> firstTitles;
    // Each row as each block draws it; none where every block draws every
    // row as `rows` says, with text.
    std::vector<std::vector<DrawnRow>> blockRows;
    // The height of a line of the rows: a row higher than a page's room
    // below the title rows is cut at its lines; 0: no row is cut.
    float line = 0;
};

// A row of a table's plan: a row of the table (from 0, below the title
// rows), or one line of a row higher than a page's room below the title
// rows, which is cut at its lines.
struct PlanRow {
    std::size_t row = 0;
    std::optional<qint32> line; // the line of the row (from 0); none: the whole row
    bool operator==(const PlanRow&) const = default;
};

// The rows of the plan of ‹table› on pages ‹room.page› high: its rows in
// their order, each row higher than the room below the tallest title rows
// as its lines (as many as its height holds of ‹table.line›).
std::vector<PlanRow> planRows(const PageRoom& room, const BlockedTable& table);

struct TablePages {
    qint32 pages = 0;
    qint32 partsOfOneRow = 0; // parts that hold a single row, but the table's last
    // The caption the table keeps with stands alone on its page, before the
    // table, which begins the next page: fewer rows than asked of the table
    // fit below it (the caption fills its page), or kept with the table's
    // first part it would take more pages.
    bool captionAlone = false;
    // Its last page leaves what follows less room than it needs
    // (PageRoom::following): what follows begins the next.
    bool lastPageFull = false;
    // The pages as what follows the table meets them: its own, and the next
    // where its last is full.
    qint32 pagesBeforeWhatFollows() const { return pages + (lastPageFull ? 1 : 0); }
    // Fewer pages as what follows meets them, or as many with fewer parts of
    // a single row, or as many of both with the caption kept with the table.
    bool operator<(const TablePages& other) const
    {
        if (pagesBeforeWhatFollows() != other.pagesBeforeWhatFollows())
            return pagesBeforeWhatFollows() < other.pagesBeforeWhatFollows();
        return partsOfOneRow != other.partsOfOneRow ? partsOfOneRow < other.partsOfOneRow
                                                    : !captionAlone && other.captionAlone;
    }
    bool operator==(const TablePages&) const = default;
};

// How the first part stands on the table's first page, where it holds
// fewer rows or blocks than fit there, and where the parts after it stand.
struct FirstPage {
    // The rows it holds (at least one, no more than fit); none: all that fit.
    std::optional<std::size_t> rows;
    // Its blocks that stand on the table's first page (at least one, the
    // blocks after them beginning the next); none: as many as fit there.
    std::optional<std::size_t> blocksOnItsPage;
    // Once the table has turned a page, each part goes on below the last
    // block of the part before wherever its title rows and a row fit there.
    bool partsGoOnBelow = false;
};

// A part as the plan places it: its rows (rows of the plan, planRows, from
// 0), whether it begins a new page, and its blocks (those that show a text
// of its rows, in their order), each below the one before or at the top of
// a new page.
struct PlannedBlock {
    std::size_t block = 0;
    bool newPage = false;
    bool operator==(const PlannedBlock&) const = default;
};
struct PlannedPart {
    std::size_t first = 0;
    std::size_t rows = 0;
    bool newPage = false;
    std::vector<PlannedBlock> blocks;
    bool operator==(const PlannedPart&) const = default;
};
struct TablePlan {
    std::vector<PlannedPart> parts;
    TablePages pages;
    // Where what follows the table goes on, below the top of its last page.
    float end = 0;
};

// The table laid out from ‹room.start› below its first page's top, its
// first part as ‹first› says. Each part holds the rows that stand whole
// below the tallest of its blocks' title rows (at least one at the top of a
// page; where none fits below the position, the table begins the next
// page; a row cut at its lines keeps two of them at least at a page's foot,
// or begins the next page); its blocks stand one below the other, 2 body heights (the gap)
// apart, a block that does not fit below the one before (1 mm to spare) at
// the top of the next page. The next part begins a new page, or, where
// ‹first.partsGoOnBelow› and once the table has turned a page, goes on
// below the last block of the part before wherever a row fits there.
TablePlan layOutTable(const PageRoom& room, const BlockedTable& table, const FirstPage& first = {});

// What the first part may hold where the layout places it.
struct FirstPartRules {
    // The fewest rows it holds where that many fit (the table's least rows
    // on a page; all the table's rows where it has fewer).
    std::size_t leastRows = 1;
    // The table may begin the next page where it begins below its page's
    // top: what stands before it stays (a caption that begins its page then
    // stands alone on it), or what it keeps with goes along.
    bool mayBeginNextPage = false;
    // Where it begins there: below what goes along with it.
    float nextPageStart = 0;
    // A caption it keeps with went along with it to this page and stands
    // right above it: its first part stands below it here, the least rows
    // where that many fit. The caption stands alone on its page before the
    // table, which begins the next page, where that takes fewer pages than
    // keeping it with the table, as what follows meets them, whatever the
    // first part holds (or as many, what follows beginning higher): a
    // caption kept with its table never costs more pages than the caption
    // alone (one below other items goes along to the next page,
    // belowCaptionThere, and stands alone there where that takes fewer
    // pages). Where fewer rows than asked fit below it, its first part
    // holds as many as fit where that takes as many pages as the caption
    // alone, and the caption stands alone otherwise (so it does where not
    // a row fits): a longer caption never takes fewer pages for a first
    // part held to fewer rows than a shorter one.
    bool belowCaption = false;
    // Where the table begins the next page, the caption it keeps with goes
    // along and stands right above it there (as belowCaption says).
    bool belowCaptionThere = false;
};

// The plan the table layout places: of the first part's choices, the one
// that takes the fewest pages as what follows meets them (of those, the one
// with the fewest parts of a single row, then the one after which what
// follows begins highest, so that what follows never stands lower below a
// table that begins higher; the first of those): from all rows that fit
// down to the least it
// holds, each count with as many of its blocks on the first page as fit
// there or fewer, and the parts after going on below their blocks or not;
// or, where it may, the whole table beginning the next page, planned as a
// table met there (below what goes along with it, which it may leave in
// turn where that begins the page). Where fewer rows than the least fit and
// the table may begin the next page, it does; below a caption, as
// belowCaption says: the caption alone before the table where that takes
// fewer pages than any plan that keeps it with the table, so that a longer
// caption never takes fewer pages either. So a table that begins lower on its
// page (below content that stays or goes along with it) takes no fewer
// pages, nor, with as many pages and parts of a single row, ends higher:
// what a lower start lays out, the first part's rows and blocks on the
// first page and all after them as they stand from the next page's top, a
// higher start has among its choices, and the next page is either's.
TablePlan planTable(const PageRoom& room, const BlockedTable& table, const FirstPartRules& rules = {});

// The plan planTable places, and below a caption that went along with the
// table its rival: the caption's other way (alone before the table, or
// kept with its first part) where the two take as many pages as what
// follows meets them, or keeping the caption one more (or, with a short
// first part, one fewer). Which of the two leaves what follows fewer pages
// only laying it out tells: the table layout does so where it can, and
// takes the caption kept where that leaves what follows no more pages
// (with a short first part, as many).
struct PlanChoice {
    TablePlan plan;
    std::optional<TablePlan> rival;
    // The caption kept holds the first part to fewer rows than asked.
    bool shortFirstPart = false;
};
PlanChoice weighPlans(const PageRoom& room, const BlockedTable& table, const FirstPartRules& rules);

} // namespace vty::printctl
