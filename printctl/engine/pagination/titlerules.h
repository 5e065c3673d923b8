#pragma once
// How a table in column blocks sets its title rows (internal to
// pagination): every rule of that choice in one place, one pure function
// over what the layout measured of the table in each setting (TitleFacts),
// answering with the setting. The titles stand as they are, compact,
// compact in columns widened into the room their blocks leave, or one of
// these shortened; the choice goes by the pages the table then takes, so
// that a title never costs more pages than one of half a page would, nor
// holds the blocks of shorter titles to a row a part where that would not,
// and a shorter title never takes more pages than a longer one.

#include <QtGlobal>

#include <optional>
#include <vector>

namespace vty::printctl {

// Where a table's parts stand (mm).
struct PageRoom {
    float page = 0;  // the height of a page's text area
    float start = 0; // where the table begins on its first page, below the text area's top
    float gap = 0;   // between column blocks
    // The parts go on below the last block of the part before from the
    // start (a first block of the table filled its page before).
    bool belowTheLast = false;
    // The first part holds this many rows (no more than fit), and its first
    // block ends its page: the blocks after it begin the next.
    std::optional<std::size_t> firstPartRows;
};

// A table in column blocks as one setting of its titles draws it (mm).
struct BlockedTable {
    std::vector<float> titles; // the title rows of each column block
    std::vector<float> rows;   // each row below them, as a part counts it
};

struct TablePages {
    qint32 pages = 0;
    qint32 partsOfOneRow = 0; // parts that hold a single row, but the table's last
    // Fewer pages, or as many with fewer parts of a single row.
    bool operator<(const TablePages& other) const
    {
        return pages != other.pages ? pages < other.pages : partsOfOneRow < other.partsOfOneRow;
    }
    bool operator==(const TablePages&) const = default;
};

// The pages a table in column blocks takes, laid out as the table layout
// does: each part holds the rows that stand whole below the tallest block's
// titles (at least one at the top of a page), its blocks one below the
// other, a block that does not fit below the one before on the next page;
// the next part on a new page, or below the last block where the table's
// first part (or a block after its first) had to begin a page.
TablePages pagesTaken(const PageRoom& room, const BlockedTable& table);

// The rows the first part of a table in column blocks holds where it
// begins ‹room.start› below its page's top and holds ‹fitting› rows there
// (at least one): those that take the fewest pages, its first block ending
// its page where it holds fewer than fit. So the pages a table takes never
// grow as it begins higher on its page: every count of rows a lower start
// leaves its first part is one a higher start may take. Where fewer rows
// take no fewer pages, all that fit.
struct FirstPart {
    std::size_t rows = 0;
    bool endsItsPage = false;
    TablePages pages; // what the table then takes
    bool operator==(const FirstPart&) const = default;
};
FirstPart chooseFirstPart(const PageRoom& room, const BlockedTable& table, std::size_t fitting);

// Whether the next part of a table in column blocks goes on below the last
// block of the part before, ‹room.start› below its page's top, rather than
// at the top of the next page: where the rest of the table (‹rest›) takes
// no more pages so.
bool goesOnBelow(const PageRoom& room, const BlockedTable& rest);

enum class TitleSetting {
    AsTheyAre, // every title line at the title row's line height
    Compact,   // further lines at the pitch the font sets them
    Widened,   // compact, their columns widened into the room their blocks leave
};

struct TitleFacts {
    PageRoom room;
    float tallestRow = 0;   // the tallest row, which titles as they are leave room for
    float leastRowRoom = 0; // the least room compact titles leave the rows below them
    BlockedTable asTheyAre;
    BlockedTable compact;
    std::optional<BlockedTable> widened; // none where no title's column can grow, or widening was not measured
    // The titles of each block shortened so that every title row keeps at
    // most 1, 2, … lines (an entry for each, from one line on), compact in
    // the columns as fitted and in the widened columns.
    std::vector<std::vector<float>> compactShortened;
    std::vector<std::vector<float>> widenedShortened;
};

struct TitleChoice {
    TitleSetting setting = TitleSetting::AsTheyAre;
    std::optional<qint32> shortenedTo; // the lines every title row keeps at most
    bool operator==(const TitleChoice&) const = default;
};

// The titles whole in the setting that takes the fewest pages (of those
// the fewest parts of a single row; the first of as they are, compact,
// widened where they take as many), where that takes no more pages nor
// parts of a single row than the titles shortened to half a page would;
// otherwise shortened (in the widened columns where there are such) to the
// most lines that take no more than that.
TitleChoice chooseTitles(const TitleFacts& facts);

} // namespace vty::printctl
