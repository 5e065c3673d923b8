#pragma once
// What the table layout does with the next part of a table (internal to
// pagination): every rule of that decision in one place, one pure function
// over what the layout found before the part (PartFacts), answering with a
// step. The layout gathers the facts, takes the step and, where the step
// changes the page or moves what the table keeps with, counts the part
// again and asks anew.

#include <optional>

namespace vty::printctl {

// A count of what the next part holds, as the rules read it.
struct CountFacts {
    bool nothingFits = false;          // it brings no row and no line of text
    bool noProgress = false;           // it places no row, nor two lines of a carried row's rest
    bool tooFewLinesAtTheFoot = false; // its last row is cut with fewer lines at the page's foot than MinRowsQT asks
    bool fewerRowsThanAsked = false;   // fewer rows than MinRowsOnPage asks, and rows of the table follow them
};

struct PartFacts {
    bool finished = false;  // nothing of the table is left to place
    bool force = false;     // the part places at least a row, whatever the rules say
    bool atPageTop = false; // the part begins its page
    bool partsPlaced = false; // a part of the table stands already
    // The page was changed for the table before the part was counted.
    bool pageChangedEarly = false;
    bool pageEmpty = false;               // nothing stands on the page yet
    bool pageAfterTheFirst = false;       // the page is not the document's first
    bool pageAfterTheTablesFirst = false; // nor the one the table was met on
    // A table part before this table keeps with it; the tables this one
    // keeps with begin the page (read below the page's top), and the last
    // of them is column titles.
    bool keepsWithPrevious = false;
    bool keptTablesBeginThePage = false;
    bool keptTablesEndWithColumnTitles = false;
    // This table moved what it keeps with (tables, a picture, headings) to
    // the page it starts; and that page is this one.
    bool movedWhatItKeepsWith = false;
    bool keptItemsMovedHere = false;
    // What ends the page before and can come along to this page's top.
    bool pictureCanFollow = false;
    bool keptTablesCanFollow = false;
    bool headingsCanFollow = false;
    // The row the count cuts at the page's foot would not begin below the
    // headings and column titles that begin the page, and the titles with
    // it fit the next page's room (known where holding that row back would
    // leave the part nothing below kept tables that begin the page).
    bool titlesGoWithoutHeadings = false;
    // Where they would go: the column titles that begin the page with the
    // headings stand lower set compact, and the row would begin below them
    // then.
    bool compactTitlesLetTheRowBegin = false;
    // The rows and lines that fit; the count without a row that stays whole
    // (none where no such row is cut, or the part is forced); the count
    // without a row cut with one line of it or less at the page's foot (none
    // where no such row is cut, the part is forced or holds a whole row back).
    CountFacts counted;
    std::optional<CountFacts> wholeRowHeld;
    std::optional<CountFacts> cutRowHeld;
};

// Which count the part places.
enum class PartCount { Counted, WholeRowHeld, CutRowHeld };

enum class PartStep {
    Finished,    // no part: nothing is left
    Place,       // the part stands here
    PlaceForced, // the part stands here with a row at least
    TitlesStandCompact, // the kept column titles stand compact, the part is counted again below them
    // Changes of the page, after which the part is counted again:
    TitlesGoWithoutHeadings, // the kept column titles go with the row to the next page, the headings stay
    StartBeforeKeptTable,    // the table starts the next page, where the table it keeps with follows
    NextPage,                // not a line fits here
    CutRowToNextPage,        // the cut row goes whole to the next page
    TooFewRowsToNextPage,    // the few rows go to the next page
    // What ends the page before comes along to this page's top, after
    // which the part is counted again below it:
    PictureFollows,
    KeptTablesFollow,
    HeadingsFollow,
};

struct PartDecision {
    PartStep step = PartStep::Place;
    PartCount count = PartCount::Counted;
    bool marksFollow = false; // with Place: the page marks that ended the page before come along
    bool operator==(const PartDecision&) const = default;
};

PartDecision decidePart(const PartFacts& facts);

} // namespace vty::printctl
