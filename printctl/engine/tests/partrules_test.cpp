// The rules of a table's next part: from what the layout found before the
// part, which count it places and what happens to it (it stands, the page
// changes, or what ends the page before comes along), every rule as a row.

#include "pagination/partrules.h"

#include <gtest/gtest.h>

namespace vty::printctl {

// GoogleTest finds this overload through argument-dependent lookup, so it has to stay in the
// namespace of the printed type; moved into the anonymous namespace below, it would no longer be
// picked up and failures would fall back to a generic dump. The two enums are printed as numbers,
// to be looked up in their declarations, so inserting an enumerator shifts what a message shows.
// An expected decision of {S::Place, C::Counted, true} ends in "marks 1".
void PrintTo(const PartDecision& d, std::ostream* out)
{
    *out << "step " << static_cast<int>(d.step) << ", count " << static_cast<int>(d.count) << ", marks "
         << d.marksFollow;
}

} // namespace vty::printctl

using namespace vty::printctl;

namespace {

// Every field is at its default, yet handing this to wholeRowHeld or cutRowHeld is not the same as
// leaving that field out: empty facts expect a plain S::Place, while .wholeRowHeld = kFits expects
// C::WholeRowHeld as the count.
constexpr CountFacts kFits{};
// Only nothingFits is set, and noProgress keeps its default; the row about a part without progress
// spells out both. As cutRowHeld it says that holding the cut row back leaves nothing to place, so
// at the top of a page the expected decision turns from C::CutRowHeld to a plain S::Place.
constexpr CountFacts kNothingFits{.nothingFits = true};

// The decision is tested as a function from facts to a result, with no document or page set up.
// Rows with several facts also settle which rule wins: finished together with force expects
// S::Finished, and force together with a held whole row expects S::PlaceForced without
// C::WholeRowHeld.
TEST(PartRules, EachRuleSaysWhatHappensToThePart)
{
    // Rows name just the facts that matter and leave the others at their defaults, so a changed
    // default in PartFacts alters many rows at once. Designated initializers must follow
    // declaration order, so reordering the fields there stops the rows from compiling. The
    // decision is filled by position: C::Counted has to be written out where the marks flag comes
    // after it.
    struct Case {
        const char* name;
        PartFacts facts;
        PartDecision decision;
    };
    using S = PartStep;
    using C = PartCount;
    // Neighbouring rows often differ by one fact, which shows what tips the decision. With
    // picture, kept tables and headings all able to follow, S::PictureFollows is expected; without
    // the picture it is S::KeptTablesFollow; with the headings alone, S::HeadingsFollow. The rows
    // after these take away a condition, such as a page after the first, and expect S::Place. When
    // adding a rule, add both the row where it applies and the nearest one where it doesn't.
    const Case cases[] = {
        {"nothing is left", {.finished = true, .force = true}, {S::Finished}},
        {"rows fit below the position", {}, {S::Place}},
        {"the first part on a later page takes the marks that ended the page before",
         {.atPageTop = true, .pageEmpty = true, .pageAfterTheFirst = true, .pageAfterTheTablesFirst = true},
         {S::Place, C::Counted, true}},
        {"a later part takes no marks",
         {.atPageTop = true, .partsPlaced = true, .pageEmpty = true, .pageAfterTheTablesFirst = true},
         {S::Place}},
        // Which count the part places.
        {"a row that stays whole heads the next part", {.wholeRowHeld = kFits}, {S::Place, C::WholeRowHeld}},
        {"a row cut with a line or less at the foot goes to the next page", {.cutRowHeld = kFits}, {S::Place, C::CutRowHeld}},
        {"at the top of a page a cut row held back would leave nothing: it is cut",
         {.atPageTop = true, .cutRowHeld = kNothingFits},
         {S::Place}},
        {"below tables moved here the part brings rows",
         {.movedWhatItKeepsWith = true, .keptItemsMovedHere = true, .cutRowHeld = kNothingFits},
         {S::Place}},
        {"below kept tables that do not end with column titles a cut row goes, with nothing before it",
         {.keepsWithPrevious = true, .keptTablesBeginThePage = true, .cutRowHeld = kNothingFits},
         {S::NextPage, C::CutRowHeld}},
        // Forced parts.
        {"a forced part places what was counted", {.force = true, .wholeRowHeld = kFits}, {S::PlaceForced}},
        {"a fresh page takes a row however high it is",
         {.atPageTop = true, .counted = {.noProgress = true}},
         {S::PlaceForced}},
        {"a part without progress below the position is not forced",
         {.counted = {.nothingFits = true, .noProgress = true}},
         {S::NextPage}},
        // Headings and column titles that begin the page.
        {"the column titles go with a row that would not begin below them, the headings stay",
         {.keptTablesBeginThePage = true,
          .keptTablesEndWithColumnTitles = true,
          .titlesGoWithoutHeadings = true,
          .cutRowHeld = kNothingFits},
         {S::TitlesGoWithoutHeadings}},
        {"the column titles stand compact where the row would begin below them then",
         {.keptTablesBeginThePage = true,
          .keptTablesEndWithColumnTitles = true,
          .titlesGoWithoutHeadings = true,
          .compactTitlesLetTheRowBegin = true,
          .cutRowHeld = kNothingFits},
         {S::TitlesStandCompact}},
        {"titles moved along before stand as they are",
         {.keptTablesBeginThePage = true,
          .keptTablesEndWithColumnTitles = true,
          .movedWhatItKeepsWith = true,
          .titlesGoWithoutHeadings = true,
          .compactTitlesLetTheRowBegin = true,
          .cutRowHeld = kNothingFits},
         {S::Place}},
        {"a row that begins below them is cut there",
         {.keptTablesBeginThePage = true, .keptTablesEndWithColumnTitles = true, .cutRowHeld = kNothingFits},
         {S::Place}},
        {"titles moved along before stay with the headings",
         {.keptTablesBeginThePage = true,
          .keptTablesEndWithColumnTitles = true,
          .movedWhatItKeepsWith = true,
          .titlesGoWithoutHeadings = true,
          .cutRowHeld = kNothingFits},
         {S::Place}},
        // Nothing fits.
        {"nothing fits below the table it keeps with: the table starts the next page",
         {.keepsWithPrevious = true, .counted = kNothingFits},
         {S::StartBeforeKeptTable}},
        {"nothing fits below its own part", {.partsPlaced = true, .keepsWithPrevious = true, .counted = kNothingFits}, {S::NextPage}},
        {"nothing fits below the position", {.counted = kNothingFits}, {S::NextPage}},
        {"nothing fits at the top of a page, and nothing comes: the part stands",
         {.atPageTop = true, .counted = kNothingFits},
         {S::Place}},
        // The foot of the page.
        {"too few lines of the cut row at the foot", {.counted = {.tooFewLinesAtTheFoot = true}}, {S::CutRowToNextPage}},
        {"too few lines of the cut row below kept tables that begin the page",
         {.keptTablesBeginThePage = true, .counted = {.tooFewLinesAtTheFoot = true}},
         {S::Place}},
        {"too few lines of the cut row, which could go alone",
         {.counted = {.tooFewLinesAtTheFoot = true}, .cutRowHeld = kFits},
         {S::CutRowToNextPage}},
        {"too few rows at the foot", {.counted = {.fewerRowsThanAsked = true}}, {S::TooFewRowsToNextPage}},
        {"too few rows on a page changed for them already",
         {.pageChangedEarly = true, .counted = {.fewerRowsThanAsked = true}},
         {S::Place}},
        {"too few rows below tables moved here",
         {.movedWhatItKeepsWith = true, .keptItemsMovedHere = true, .counted = {.fewerRowsThanAsked = true}},
         {S::Place}},
        // What comes along to a fresh page.
        {"the picture comes first",
         {.atPageTop = true,
          .pageEmpty = true,
          .pageAfterTheFirst = true,
          .keepsWithPrevious = true,
          .pictureCanFollow = true,
          .keptTablesCanFollow = true,
          .headingsCanFollow = true},
         {S::PictureFollows}},
        {"then the tables it keeps with",
         {.atPageTop = true,
          .pageEmpty = true,
          .pageAfterTheFirst = true,
          .keepsWithPrevious = true,
          .keptTablesCanFollow = true,
          .headingsCanFollow = true},
         {S::KeptTablesFollow}},
        {"tables it does not keep with stay",
         {.atPageTop = true, .pageEmpty = true, .pageAfterTheFirst = true, .keptTablesCanFollow = true},
         {S::Place}},
        {"then the headings",
         {.atPageTop = true, .pageEmpty = true, .pageAfterTheFirst = true, .headingsCanFollow = true},
         {S::HeadingsFollow}},
        {"nothing comes to the first page",
         {.atPageTop = true, .pageEmpty = true, .pictureCanFollow = true, .headingsCanFollow = true},
         {S::Place}},
        {"nothing comes to a page that holds something",
         {.pageAfterTheFirst = true, .pictureCanFollow = true, .headingsCanFollow = true},
         {S::Place}},
        {"nothing more comes after something came",
         {.pageEmpty = true, .pageAfterTheFirst = true, .movedWhatItKeepsWith = true, .headingsCanFollow = true},
         {S::Place}},
        {"nothing comes before a later part",
         {.atPageTop = true, .partsPlaced = true, .pageEmpty = true, .pageAfterTheFirst = true, .headingsCanFollow = true},
         {S::Place}},
    };
    // Each pass hands over just its own row's facts, so rows can be added or regrouped without
    // adjusting others.
    for (const Case& c : cases) {
        // All rows fail at the same source line, so the name is what tells them apart. The trace
        // lasts until the end of the loop body and therefore has to come before the check.
        SCOPED_TRACE(c.name);
        // A mismatch is not fatal, so the remaining rows still run and one changed rule shows
        // every row it affects. The computed decision is the first operand and the expected one
        // the second, which is the order in the failure message.
        EXPECT_EQ(decidePart(c.facts), c.decision);
    }
}

} // namespace
