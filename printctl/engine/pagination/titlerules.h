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

#include "tablepages.h"

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

namespace vty::printctl {

enum class TitleSetting {
    AsTheyAre, // every title line at the title row's line height
    Compact,   // further lines at the pitch the font sets them
    Widened,   // compact, their columns widened into the room their blocks leave
};

struct TitleChoice {
    TitleSetting setting = TitleSetting::AsTheyAre;
    std::optional<qint32> shortenedTo; // the lines every title row keeps at most
    bool operator==(const TitleChoice&) const = default;
};

struct TitleFacts {
    PageRoom room;             // the page's room; the table counted as one that begins a page
    std::size_t leastRows = 1; // the fewest rows its first part holds where that many fit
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
    // Where the table begins: its pages are counted from room.start with
    // these rules for its first part (tablepages.h); none: as where it
    // begins a page.
    std::optional<FirstPartRules> where;
    // The titles may stand no taller than this setting (whole ones no
    // earlier in as they are, compact, widened; shortened ones to no more
    // lines); none: in any setting.
    std::optional<TitleChoice> noTallerThan;
};

// The pages ‹table› takes where it begins a page, or where ‹facts.where›
// says it begins: those of the plan the table layout places it by there
// (tablepages.h).
TablePages pagesTaken(const TitleFacts& facts, const BlockedTable& table);

// The titles whole in the setting that takes the fewest pages (of those
// the fewest parts of a single row; the first of as they are, compact,
// widened where they take as many), where that takes no more pages nor
// parts of a single row than the titles shortened to half a page would;
// otherwise shortened (in the widened columns where there are such) to the
// most lines that take no more than that. The table layout sets the titles
// as where the table begins a page, and then, where it begins, no taller
// than those (titles no taller than the room asks): a table that begins
// below a caption or other content takes no more pages there for titles it
// would print less tall at a page's top.
TitleChoice chooseTitles(const TitleFacts& facts);

// Whether the titles have a setting no taller than ‹choice› that stands
// less tall in a block, or in widened columns: where none has, every
// setting no taller than it takes the pages it takes, wherever the table
// begins.
bool lessTallSetting(const TitleFacts& facts, const TitleChoice& choice);

} // namespace vty::printctl
