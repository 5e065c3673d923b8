// The shown result: display variants, missing marks by value, the order of
// rows and columns, and the rules of the grid's double-click and the
// position dialog.
#include "resultfixtures.h"
#include "results/resultgridrules.h"
#include "results/shownresult.h"

#include <gtest/gtest.h>

using namespace vty::analysis;
using namespace fixtures;
using Change = ShownResult::VariantChange;

namespace {

// Joins one column from top to bottom. Empty cells stay as empty entries, so after split(u'|') an
// entry's index is its grid row, and mid(3, 3) gives rows 3 to 5. A cell that contained the
// separator would shift the entries after it.
QString column(const ResultGrid& g, int c)
{
    QStringList cells;
    for (int r = 0; r < g.rows(); ++r)
        cells << g.text(r, c);
    return cells.join(u'|');
}

// A crosstab whose row C (3) has cases only in the marked column m: the
// column percentages have no figure for it, and that variant drops the row.
CrosstabResult crosstabWithRowOnlyInMarkedColumn()
{
    // The arguments are row value, column value and number of cases: rec(3, 3, 7) puts 7 cases
    // into row C, column m.
    auto rec = [](double r, double c, double n) { return CrosstabRecord{Value::number(r), Value::number(c), n}; };
    CrosstabInput in;
    in.rowVariable = S("r");
    in.columnVariable = S("c");
    // Columns x and y sum to 30 + 40 = 70 and 10 + 20 = 30 without row C. Its 7 cases all lie in
    // column 3, which the missing definition below marks.
    in.records = {rec(1, 1, 30), rec(1, 2, 10), rec(1, 3, 5), rec(2, 1, 40), rec(2, 2, 20), rec(2, 3, 15), rec(3, 3, 7)};
    in.columnMissingDefinition = S("3");
    in.options.includeMissingXTab = true;
    in.rowLabels = {{Value::number(1), S("A")}, {Value::number(2), S("B")}, {Value::number(3), S("C")}};
    in.columnLabels = {{Value::number(1), S("x")}, {Value::number(2), S("y")}, {Value::number(3), S("m")}};
    in.locale = QLocale(QStringLiteral("de_DE"));
    return BuildCrosstab(in);
}

} // namespace

TEST(DisplayVariants, CrosstabShowsEachHiddenVariantWhole)
{
    const CrosstabResult x = crosstab();
    ShownResult shown = ShownResult::crosstab(x);
    EXPECT_EQ(gridRows(shown.grid()), gridRows(x.absolute));
    // Indexed by variant position: 0 the counts, 1 column, 2 row and 3 total percentages.
    const ResultGrid* sources[] = {&x.absolute, &x.columnPercent, &x.rowPercent, &x.totalPercent};
    // The jumps go in both directions and end on 0, so the counts have to come back whole after
    // the percentages, and the check of variant() at the end finds 0.
    for (const int position : {2, 1, 3, 0}) {
        EXPECT_EQ(shown.chooseVariant(position), Change::Shown);
        const ResultGrid& source = *sources[position];
        EXPECT_EQ(gridRows(shown.grid()), gridRows(source)) << position;
        EXPECT_EQ(shown.grid().fixedRows, 2);
        EXPECT_EQ(shown.grid().fixedCols, 2);
        // Widths and heights belong to the variant too: each must be the source's own, not left
        // over from the variant shown before.
        for (int c = 0; c < source.cols(); ++c)
            EXPECT_EQ(shown.grid().colWidth(c), source.colWidth(c));
        for (int r = 0; r < source.rows(); ++r)
            EXPECT_EQ(shown.grid().rowHeight(r), source.rowHeight(r));
    }
    // Positions outside 0 to 3 are ignored without a refusal, and the shown variant stays.
    EXPECT_EQ(shown.chooseVariant(4), Change::Unchanged);
    EXPECT_EQ(shown.chooseVariant(-1), Change::Unchanged);
    EXPECT_EQ(shown.variant(), 0);
}

TEST(DisplayVariants, ComparisonHasTwoAndRefusesTheOthers)
{
    const ComparisonTable t = comparison();
    ShownResult shown = ShownResult::comparison(t.numbers(), t.grid(), t.percentGrid());
    EXPECT_EQ(shown.chooseVariant(1), Change::Shown);
    // Figures from row 1 and column 3 on; the header row, the first three
    // columns, the size and the widths stay the table's.
    ResultGrid expected = t.grid();
    for (int r = 1; r < expected.rows(); ++r)
        for (int c = 3; c < expected.cols(); ++c)
            expected.setText(r, c, t.percentGrid().text(r, c));
    EXPECT_EQ(gridRows(shown.grid()), gridRows(expected));
    for (int c = 0; c < expected.cols(); ++c)
        EXPECT_EQ(shown.grid().colWidth(c), t.grid().colWidth(c));

    // A refusal also falls back to the counts. Before the first pass variant 1 is shown; asking
    // for 2 returns Refused and leaves variant 0 with the original grid, not the percentages.
    for (const int refused : {2, 3}) {
        EXPECT_EQ(shown.chooseVariant(refused), Change::Refused);
        EXPECT_EQ(shown.variant(), 0);
        EXPECT_EQ(gridRows(shown.grid()), gridRows(t.grid()));
    }
}

TEST(DisplayVariants, NothingChangesForOtherKindsOrAStoredTable)
{
    const auto f = frequency();
    ShownResult shown = ShownResult::frequency(f, f.grid);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(shown.chooseVariant(p), Change::Unchanged);
    // A stored table consists of one grid and its tag. Even with the tag of a crosstab there is no
    // other variant to switch to, so the column percentages stay.
    ShownResult stored = ShownResult::stored(crosstab().columnPercent, S("Crosstab"));
    EXPECT_TRUE(stored.loadedFromDatabase());
    const QStringList before = gridRows(stored.grid());
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(stored.chooseVariant(p), Change::Unchanged);
    EXPECT_EQ(gridRows(stored.grid()), before);
}

TEST(MissingMarks, FrequencyMarksBelongToTheValues)
{
    const auto f = frequency();
    ShownResult shown = ShownResult::frequency(f, f.grid);
    // The mark cell is column 2. Switching a mark on writes "X", switching it off writes a blank,
    // not an empty string; the checks below depend on that difference.
    shown.toggleRowMark(1);
    EXPECT_EQ(shown.grid().text(1, 2), S("X"));
    shown.toggleRowMark(4); // 9, marked by its definition
    EXPECT_EQ(shown.grid().text(4, 2), S(" "));
    shown.toggleRowMark(1);
    EXPECT_EQ(shown.grid().text(1, 2), S(" "));
    shown.toggleRowMark(1);
    // The marks are listed by value, here grid row minus 1. Value 1 was toggled three times and
    // ends as Missing. Value 9 was marked by its definition, so toggling it once gives Cleared
    // rather than None: the user's decision against the definition is kept.
    const auto marks = shown.frequencyMarks();
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].value, Value::number(1));
    EXPECT_EQ(marks[0].mark, Mark::Missing);
    EXPECT_EQ(marks[1].mark, Mark::None);
    EXPECT_EQ(marks[3].value, Value::number(9));
    EXPECT_EQ(marks[3].mark, Mark::Cleared);
    // The sum row has no value: only its cell changes, no value's mark.
    shown.toggleRowMark(5);
    EXPECT_EQ(shown.grid().text(5, 2), S("X"));
    EXPECT_EQ(shown.frequencyMarks().size(), 4u);
}

TEST(MissingMarks, CrosstabMarksStayWhenTheVariantChanges)
{
    const CrosstabResult x = crosstabWithRowOnlyInMarkedColumn();
    ShownResult shown = ShownResult::crosstab(x);
    // The marks are set in the variant that lacks row C and read back in the one that has it, so
    // they can't be kept by grid position alone.
    ASSERT_EQ(shown.chooseVariant(1), Change::Shown);
    // Row C is missing from the column percentages; rows 3 and 4 are A and B.
    EXPECT_EQ(shown.valueOfRow(3), 0);
    EXPECT_EQ(shown.valueOfRow(4), 1);
    EXPECT_EQ(shown.grid().text(5, 0), x.columnPercent.text(5, 0));
    // Row 5 follows A and B here. It has a label but belongs to no value, so there is no index to
    // return.
    EXPECT_FALSE(shown.valueOfRow(5).has_value());
    shown.toggleRowMark(4);  // B
    shown.toggleColumnMark(5); // m, marked by its definition
    shown.toggleColumnMark(3); // x
    ASSERT_EQ(shown.chooseVariant(0), Change::Shown);
    // Entries 3 to 5 of the mark column are A, B and C: only B carries the X. Column marks stand
    // in grid row 2.
    EXPECT_EQ(column(shown.grid(), 2).split(u'|').mid(3, 3), QStringList({QString(), S("X"), QString()}));
    EXPECT_EQ(shown.grid().text(2, 3), S("X"));
    EXPECT_EQ(shown.grid().text(2, 5), S(" "));
    // The lists cover all values of the crosstab, whichever variant is shown: rows[2] is C, which
    // the column percentages didn't have. Column m was marked by its definition and toggled off,
    // hence Cleared; x was unmarked and toggled on, hence Missing.
    const CrosstabHeaders marks = shown.crosstabMarks();
    EXPECT_EQ(marks.rows[1].mark, Mark::Missing);
    EXPECT_EQ(marks.rows[2].mark, Mark::None);
    EXPECT_EQ(marks.columns[0].mark, Mark::Missing);
    EXPECT_EQ(marks.columns[2].mark, Mark::Cleared);
    EXPECT_EQ(marks.rows[2].value, Value::number(3));
}

TEST(MissingMarks, ComparisonMarksByRow)
{
    const ComparisonTable t = comparison();
    ShownResult shown = ShownResult::comparison(t.numbers(), t.grid(), t.percentGrid());
    // Toggled in the counts and checked in the percentages, so the mark has to go along with the
    // change of variant. Grid row 2 is marks[1]; marks[3] is Missing without a toggle here, so it
    // comes from the comparison itself.
    shown.toggleRowMark(2);
    shown.chooseVariant(1);
    EXPECT_EQ(shown.grid().text(2, 2), S("X"));
    const auto marks = shown.comparisonMarks();
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[1], Mark::Missing);
    EXPECT_EQ(marks[3], Mark::Missing);
}

TEST(ChartEntries, EveryValueRowOfAPercentageVariantIsCharted)
{
    const CrosstabResult x = crosstab();
    ShownResult shown = ShownResult::crosstab(x);
    shown.chooseVariant(1);
    // The column percentages lost their empty total row: counted from the
    // end, the grid's size would leave out the last value row.
    EXPECT_EQ(defaultChartEntries(shown.grid(), 1, true, false).rows, std::vector<int>({3}));
    // The shown result knows which rows belong to values and doesn't count from the end, so both
    // value rows, 3 and 4, are listed.
    const ChartEntries entries = shown.chartEntries();
    EXPECT_EQ(entries.rows, std::vector<int>({3, 4}));
    EXPECT_EQ(entries.columns, std::vector<int>({3, 4}));
    ChartRequest request;
    request.resultAvailable = true;
    // The request holds a pointer to the grid, so shown must live until buildChart has returned.
    // The variant index has to match the variant chosen above.
    request.grid = &shown.grid();
    request.variantIndex = 1;
    request.entries = entries;
    EXPECT_EQ(buildChart(request).model.rows, 2);
}

TEST(TableOrder, RowsMoveByTheirIndexAndKeepTheirValues)
{
    const auto f = frequency(false);
    ShownResult shown = ShownResult::frequency(f, f.grid);
    // The first argument is the first grid row to fill, the list gives the old row for each place.
    // From 1, 2, 3, 9 in rows 1 to 4, {3, 1, 4, 2} makes 3, 1, 9, 2.
    ASSERT_TRUE(shown.moveRows(1, {3, 1, 4, 2}));
    EXPECT_EQ(column(shown.grid(), 0).split(u'|').mid(1, 4), QStringList({S("3"), S("1"), S("9"), S("2")}));
    // The toggle has to find the value through the new order. frequencyMarks keeps the order of
    // the values, so 1 is still entry 0 although it stands in row 2.
    shown.toggleRowMark(2); // now the row of 1
    EXPECT_EQ(shown.frequencyMarks()[0].mark, Mark::Missing);
    EXPECT_EQ(shown.chartEntries().rows, std::vector<int>({1, 2, 3, 4}));
    // Not a permutation of the listed rows: nothing moves.
    EXPECT_FALSE(shown.moveRows(1, {1, 1, 2, 3}));
    EXPECT_FALSE(shown.moveRows(1, {2, 3, 4, 5, 6, 7, 8}));

    // Rows with the same text keep the order the list gives them.
    ResultGrid same(5, 2);
    same.tag = S("Descriptives");
    // The three rows have equal text and differ only in height: 200, 201, 202. After {2, 0, 1} the
    // heights show which row went where, which a comparison of the texts could not.
    for (int r = 0; r < 3; ++r) {
        same.setText(r, 0, S("a"));
        same.setText(r, 1, S("x"));
        same.setRowHeight(r, 200 + r);
    }
    ShownResult descriptives = ShownResult::descriptives(same);
    ASSERT_TRUE(descriptives.moveRows(0, {2, 0, 1}));
    EXPECT_EQ(descriptives.grid().rowHeight(0), 202);
    EXPECT_EQ(descriptives.grid().rowHeight(1), 200);
}

TEST(TableOrder, CrosstabRowsMoveInEveryVariantColumnsOnlyInTheShownOne)
{
    const CrosstabResult x = crosstabWithRowOnlyInMarkedColumn();
    ShownResult shown = ShownResult::crosstab(x);
    // Done in the counts, where all three rows exist; the steps below follow this order into the
    // shorter variant and back.
    ASSERT_TRUE(shown.moveRows(3, {5, 3, 4})); // C, A, B
    EXPECT_EQ(column(shown.grid(), 0).split(u'|').mid(3, 3), QStringList({S("3"), S("1"), S("2")}));
    shown.chooseVariant(1); // without row C, A and B in their order
    EXPECT_EQ(column(shown.grid(), 0).split(u'|').mid(3, 2), QStringList({S("1"), S("2")}));
    // Swapping A and B in the variant without C must not disturb C. In the counts the order was C,
    // A, B; C keeps the first place and the other two change around it, giving 3, 2, 1.
    ASSERT_TRUE(shown.moveRows(3, {4, 3})); // B, A in the column percentages
    shown.chooseVariant(0);
    EXPECT_EQ(column(shown.grid(), 0).split(u'|').mid(3, 3), QStringList({S("3"), S("2"), S("1")}));

    // The width travels with its column, and valueOfColumn still gives the value's own index: m
    // now stands in column 3 but remains 2.
    ASSERT_TRUE(shown.moveColumns(3, {5, 3, 4})); // m, x, y
    EXPECT_EQ(shown.grid().text(1, 3), S("m"));
    EXPECT_EQ(shown.grid().colWidth(3), x.absolute.colWidth(5));
    EXPECT_EQ(shown.valueOfColumn(3), 2);
    // Column 4 holds x after the move, so the mark must land on entry 0. Neither this mark nor
    // that of m takes a column out of the chart entries.
    shown.toggleColumnMark(4); // x
    EXPECT_EQ(shown.crosstabMarks().columns[0].mark, Mark::Missing);
    EXPECT_EQ(shown.chartEntries().columns, std::vector<int>({3, 4, 5}));
    // The order of columns stays behind with the counts, but marks belong to values: x is back in
    // column 3 and brings its X along.
    shown.chooseVariant(2);
    EXPECT_EQ(shown.grid().text(1, 3), S("x")); // the computed column order again
    EXPECT_EQ(shown.grid().text(2, 3), S("X"));
    EXPECT_FALSE(ShownResult::frequency(frequency(), frequency().grid).moveColumns(3, {4, 3}));
}

TEST(GridRules, DoubleClickToggleOrAsk)
{
    using A = MarkClick::Action;
    // These two differ in the first flag alone. In the same 8-row frequency it decides whether row
    // 5 can be toggled.
    const MarkRuleOptions separate{true, false, false};
    const MarkRuleOptions together{false, false, false};
    // Frequency with 4 values and SeparateValidCases: 8 rows.
    EXPECT_EQ(markDoubleClick(S("Frequency"), {1, 2, 1, 2}, 8, 7, separate).action, A::ToggleRow);
    EXPECT_EQ(markDoubleClick(S("Frequency"), {4, 2, 4, 2}, 8, 7, separate).action, A::ToggleRow);
    EXPECT_EQ(markDoubleClick(S("Frequency"), {5, 2, 5, 2}, 8, 7, separate).action, A::Nothing); // the third-last row
    EXPECT_EQ(markDoubleClick(S("Frequency"), {5, 2, 5, 2}, 8, 7, together).action, A::ToggleRow);
    // Column 2 selected from row 1 to the last row, 7, is a click on the whole column, which asks
    // for a recalculation instead of toggling.
    EXPECT_EQ(markDoubleClick(S("Frequency"), {1, 2, 7, 2}, 8, 7, separate).action, A::AskRecalculation);
    EXPECT_EQ(markDoubleClick(S("Frequency"), {2, 3, 2, 3}, 8, 7, separate).action, A::Nothing);
    // A comparison with 3 values: 7 rows; its last three never toggle.
    EXPECT_EQ(markDoubleClick(S("Trend"), {3, 2, 3, 2}, 7, 5, separate).action, A::ToggleRow);
    EXPECT_EQ(markDoubleClick(S("Trend"), {4, 2, 4, 2}, 7, 5, separate).action, A::Nothing);
    EXPECT_EQ(markDoubleClick(S("Trend"), {1, 4, 6, 4}, 7, 5, separate).action, A::AskRecalculation);
    // Crosstab 2 × 2 with sums: 7 × 7; with case numbers in a percentage variant 9 × 9.
    const MarkRuleOptions plain{true, true, false};
    const MarkRuleOptions withN{true, true, true};
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {4, 2, 4, 6}, 7, 7, plain).row, 4);  // a row selected by its label
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {5, 2, 5, 6}, 7, 7, plain).action, A::Nothing);
    // The case numbers add two rows and two columns at the end. The value rows are still 3 and 4,
    // so the rule has to leave out two more rows: row 5 of 9 does nothing, just as row 5 of 7.
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {4, 2, 4, 8}, 9, 9, withN).action, A::ToggleRow);
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {5, 2, 5, 8}, 9, 9, withN).action, A::Nothing);
    // Column marks lie in row 2 and follow the same limits: column 4 is the last value, column 5
    // no longer one. Cell (2,2), where mark row and mark column meet, belongs to neither.
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {2, 4, 2, 4}, 7, 7, plain).column, 4);
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {2, 5, 2, 5}, 7, 7, plain).action, A::Nothing);
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {2, 2, 2, 2}, 7, 7, plain).action, A::Nothing);
    EXPECT_EQ(markDoubleClick(S("Crosstab"), {2, 4, 6, 4}, 7, 7, plain).action, A::AskRecalculation);
    EXPECT_EQ(markDoubleClick(S("Descriptives"), {1, 2, 1, 2}, 7, 7, plain).action, A::Nothing);

    // A whole column is not enough for the button in a frequency, but it is in a crosstab, where
    // it stands for a column value.
    EXPECT_FALSE(setMissingButtonActs(S("Frequency"), {1, 2, 7, 2}));
    EXPECT_TRUE(setMissingButtonActs(S("Trend"), {2, 2, 2, 2}));
    EXPECT_TRUE(setMissingButtonActs(S("Crosstab"), {2, 4, 6, 4}));
}

TEST(GridRules, TheSetMissingButtonActsOnTheMarkCellOfTheCurrentValueRow)
{
    // clicked is the user's selection, passedOn the one the button hands on in its place.
    struct Case {
        const char* tag;
        GridSelection clicked;
        GridSelection passedOn;
    };
    const Case cases[] = {
        {"Frequency", {1, 1, 1, 1}, {1, 2, 1, 2}},  // the label of the first value
        {"Frequency", {3, 5, 3, 5}, {3, 2, 3, 2}},  // a number
        {"Frequency", {2, 1, 2, 6}, {2, 2, 2, 2}},  // a whole row
        {"Frequency", {2, 2, 4, 2}, {2, 2, 2, 2}},  // rows 2 to 4: the current one
        {"Trend", {2, 4, 2, 4}, {2, 2, 2, 2}},
        {"Crosstab", {3, 4, 3, 4}, {3, 2, 3, 2}},   // a count: its row value
        {"Crosstab", {2, 4, 2, 4}, {2, 4, 2, 4}},   // a column value's mark: as it is
        {"Crosstab", {2, 4, 6, 4}, {2, 4, 6, 4}},   // a whole column: as it is
        {"Descriptives", {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const GridSelection s = setMissingButtonSelection(S(c.tag), c.clicked);
        // The tuples compare all four fields at once, so a wrong end row or end column fails as
        // well as a wrong start.
        EXPECT_EQ(std::tie(s.row, s.col, s.rowSel, s.colSel),
                  std::tie(c.passedOn.row, c.passedOn.col, c.passedOn.rowSel, c.passedOn.colSel))
            << c.tag << " " << c.clicked.row << "," << c.clicked.col;
    }
}

TEST(GridRules, RecalculationQuestions)
{
    // Plays the user: each question takes the next answer, whatever its text. The list must be
    // long enough for the questions asked, as reading past its end is undefined; {false} will do
    // because a first no ends the dialog.
    const auto answers = [](std::vector<bool> given) {
        return [given, i = std::size_t(0)](const QString&) mutable { return given[i++]; };
    };
    EXPECT_FALSE(askRecalculation(answers({false}), false).has_value());
    // The second answer decides about the user's marks: no keeps them, yes discards them. The
    // window's missing values are restored only if it is yes and the second argument is true,
    // which the three cases here tell apart.
    const auto keep = askRecalculation(answers({true, false}), true);
    ASSERT_TRUE(keep.has_value());
    EXPECT_TRUE(keep->userMarks);
    EXPECT_FALSE(keep->restoreWindowMissing);
    const auto restore = askRecalculation(answers({true, true}), false);
    EXPECT_FALSE(restore->userMarks);
    EXPECT_FALSE(restore->restoreWindowMissing);
    EXPECT_TRUE(askRecalculation(answers({true, true}), true)->restoreWindowMissing);
}

TEST(GridRules, PositionListsByKindAndSelection)
{
    const auto f = frequency();
    // The selection stays within row 2, so the list is about rows. An entry's data is its grid
    // row, and the current row 2 is therefore selected as entry 1.
    auto rows = tablePositionList(f.grid, {2, 3, 2, 5});
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->tag, S(kOrderRowsTag));
    EXPECT_EQ(rows->size(), f.grid.rows() - 3); // rows 1 .. Rows - 3
    EXPECT_EQ(rows->entries()[0].text, S("1: Ja"));
    EXPECT_EQ(rows->entries()[1].data, 2);
    EXPECT_EQ(rows->selected(), 1);
    // A selection over rows 2 to 4 names no single row to move, so there is no list.
    EXPECT_FALSE(tablePositionList(f.grid, {2, 3, 4, 5}).has_value());

    const ComparisonTable t = comparison();
    // A comparison leaves out one row more at the end than a frequency: rows 1 to Rows - 4.
    EXPECT_EQ(tablePositionList(t.grid(), {1, 1, 1, 1})->size(), t.grid().rows() - 4);

    const CrosstabResult x = crosstab(true);
    // In a crosstab a single count offers the columns, with column 4 as entry 1 because the values
    // begin at column 3. Selecting along row 4 to the end offers the rows instead.
    const auto columns = tablePositionList(x.absolute, {3, 4, 3, 4});
    EXPECT_EQ(columns->tag, S(kOrderColumnsTag));
    EXPECT_EQ(columns->size(), 3);
    EXPECT_EQ(columns->entries()[2].text, S("3: m"));
    EXPECT_EQ(columns->selected(), 1);
    const auto crossRows = tablePositionList(x.absolute, {4, 3, 4, 7});
    EXPECT_EQ(crossRows->tag, S(kOrderRowsTag));
    EXPECT_EQ(crossRows->entries()[0].data, 3);

    ResultGrid d(6, 3);
    d.tag = S("Descriptives");
    // Descriptives have no header row to skip, so their list begins with grid row 0.
    EXPECT_EQ(tablePositionList(d, {0, 0, 0, 2})->entries()[0].data, 0);
}

TEST(GridRules, TheDialogsOrderIsCarriedByIndexFromTheTablesOwnFirstRow)
{
    const auto f = frequency(false);
    ShownResult shown = ShownResult::frequency(f, f.grid);
    auto list = *tablePositionList(shown.grid(), {1, 2, 1, 2});
    // Moving entry 0 down gives the list the data 2, 1, 3, 4. Applied from grid row 1, this swaps
    // the first two value rows; counting from 0 would have pulled the header into the move.
    list.select(0);
    list.moveDown(); // Ja after Nein
    ASSERT_TRUE(applyTablePositions(shown, list));
    EXPECT_EQ(shown.grid().text(1, 1), S("Nein"));
    EXPECT_EQ(shown.grid().text(2, 1), S("Ja"));
    EXPECT_EQ(shown.grid().text(0, 1), S("Ausprägung")); // the header row stays

    vty::tree::PositionList other;
    // The tag tells whether a list orders rows or columns; a list with neither tag is turned down.
    other.tag = S("something else");
    EXPECT_FALSE(applyTablePositions(shown, other));
}
