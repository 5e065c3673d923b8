// The rules of the next part of a table (see partrules.h), in the order
// they are asked: which count the part places, then what happens to it.

#include "partrules.h"

namespace vty::printctl {

namespace {

// Below the tables this one keeps with (moved here, or beginning the page)
// the part stays, or it would leave them alone on their page.
bool belowKeptTables(const PartFacts& f)
{
    return f.keptItemsMovedHere || (!f.atPageTop && f.keptTablesBeginThePage);
}

// At the top of a page, below tables moved here to keep with this one, or
// below column titles that begin the page, the part must bring rows.
bool mustBringRows(const PartFacts& f)
{
    return f.atPageTop || f.keptItemsMovedHere || (f.keptTablesBeginThePage && f.keptTablesEndWithColumnTitles);
}

// A row cut with one line of it or less on this page would go to the next
// one whole, the column titles and contents mark before it along, unless
// MinRowsQT moves the whole part below.
bool cutRowMayGo(const PartFacts& f)
{
    return !f.force && !f.wholeRowHeld && f.cutRowHeld
           && (f.atPageTop || belowKeptTables(f) || !f.counted.tooFewLinesAtTheFoot);
}

// Which count the part places. A row that stays whole goes to the next part
// rather than being cut; a cut row that may go goes, but where the part
// must bring rows and holding it back would leave none, it is cut all the
// same.
PartCount countPlaced(const PartFacts& f)
{
    if (f.force)
        return PartCount::Counted;
    if (f.wholeRowHeld)
        return PartCount::WholeRowHeld;
    if (cutRowMayGo(f) && (!mustBringRows(f) || !f.cutRowHeld->nothingFits))
        return PartCount::CutRowHeld;
    return PartCount::Counted;
}

const CountFacts& factsOf(const PartFacts& f, PartCount count)
{
    switch (count) {
    case PartCount::WholeRowHeld: return *f.wholeRowHeld;
    case PartCount::CutRowHeld: return *f.cutRowHeld;
    case PartCount::Counted: break;
    }
    return f.counted;
}

// Headings and column titles fill the page down to here, and the cut row
// that cannot be held back would not begin below them: the titles go with
// the row to the next page, where they stand whole together, and the
// headings stay.
std::optional<PartStep> titlesLeaveTheHeadings(const PartFacts& f, PartCount)
{
    if (cutRowMayGo(f) && mustBringRows(f) && f.cutRowHeld->nothingFits && !f.atPageTop && !f.movedWhatItKeepsWith
        && f.keptTablesBeginThePage && f.titlesGoWithoutHeadings)
        return PartStep::TitlesGoWithoutHeadings;
    return std::nullopt;
}

// Where the titles would leave the headings, but the row would begin below
// them set compact: they stand compact, and the headings keep what they
// head.
std::optional<PartStep> titlesStandCompact(const PartFacts& f, PartCount count)
{
    if (titlesLeaveTheHeadings(f, count) && f.compactTitlesLetTheRowBegin)
        return PartStep::TitlesStandCompact;
    return std::nullopt;
}

// A fresh page always takes at least a row, however high it is.
std::optional<PartStep> forced(const PartFacts& f, PartCount count)
{
    if (f.force || (f.atPageTop && factsOf(f, count).noProgress))
        return PartStep::PlaceForced;
    return std::nullopt;
}

// No row fits below the table this one keeps with: this table starts the
// next page, where the kept table follows it.
std::optional<PartStep> nothingFitsBelowTheKeptTable(const PartFacts& f, PartCount count)
{
    if (factsOf(f, count).nothingFits && f.keepsWithPrevious && !f.partsPlaced && !f.atPageTop
        && count == PartCount::Counted)
        return PartStep::StartBeforeKeptTable;
    return std::nullopt;
}

// Not a line fits below the current position: the table goes on at the
// top of the next page, not below the foot of this one.
std::optional<PartStep> nothingFitsHere(const PartFacts& f, PartCount count)
{
    if (factsOf(f, count).nothingFits && !f.atPageTop)
        return PartStep::NextPage;
    return std::nullopt;
}

// Too few lines of a long last row would stand at the page's foot: the row
// goes to the next page whole, where the part is counted anew.
std::optional<PartStep> tooFewLinesOfTheCutRow(const PartFacts& f, PartCount count)
{
    if (!f.atPageTop && !belowKeptTables(f) && factsOf(f, count).tooFewLinesAtTheFoot)
        return PartStep::CutRowToNextPage;
    return std::nullopt;
}

// Too few rows would stand at the page's foot.
std::optional<PartStep> tooFewRows(const PartFacts& f, PartCount count)
{
    if (factsOf(f, count).fewerRowsThanAsked && !f.pageChangedEarly && !f.atPageTop && !belowKeptTables(f))
        return PartStep::TooFewRowsToNextPage;
    return std::nullopt;
}

// The table's first part would begin an empty page after the first, with
// nothing moved along to it yet.
bool firstOnAFreshPage(const PartFacts& f)
{
    return !f.partsPlaced && !f.movedWhatItKeepsWith && f.pageAfterTheFirst && f.pageEmpty;
}

// A picture's explanation that starts a page takes its picture (with its
// title) along.
std::optional<PartStep> pictureComesAlong(const PartFacts& f, PartCount)
{
    if (firstOnAFreshPage(f) && f.pictureCanFollow)
        return PartStep::PictureFollows;
    return std::nullopt;
}

// The table part this table keeps with moves to the top of the page this
// table starts, with the column titles before it.
std::optional<PartStep> keptTablesComeAlong(const PartFacts& f, PartCount)
{
    if (firstOnAFreshPage(f) && f.keepsWithPrevious && f.keptTablesCanFollow)
        return PartStep::KeptTablesFollow;
    return std::nullopt;
}

// Headings that end the page before head the table that starts this page.
std::optional<PartStep> headingsComeAlong(const PartFacts& f, PartCount)
{
    if (firstOnAFreshPage(f) && f.headingsCanFollow)
        return PartStep::HeadingsFollow;
    return std::nullopt;
}

} // namespace

PartDecision decidePart(const PartFacts& facts)
{
    if (facts.finished)
        return {PartStep::Finished};
    const PartCount count = countPlaced(facts);
    // Each rule reads the facts and the count the part places, and says what
    // happens to the part or leaves that to the rules after it.
    std::optional<PartStep> step;
    if ((step = titlesStandCompact(facts, count)) || (step = titlesLeaveTheHeadings(facts, count))
        || (step = forced(facts, count)) || (step = nothingFitsBelowTheKeptTable(facts, count)) || (step = nothingFitsHere(facts, count))
        || (step = tooFewLinesOfTheCutRow(facts, count)) || (step = tooFewRows(facts, count))
        || (step = pictureComesAlong(facts, count)) || (step = keptTablesComeAlong(facts, count))
        || (step = headingsComeAlong(facts, count)))
        return {*step, count};
    // The part stands here. Starting a page after the one the table was met
    // on, it takes the page marks that ended the page before along.
    return {PartStep::Place, count, !facts.partsPlaced && facts.pageAfterTheTablesFirst && facts.pageEmpty};
}

} // namespace vty::printctl
