// The crosstab: headers, counts and sums, the three percentage variants for
// the option combinations that change them, and the finishing.
#include "crosstabengine.h"
#include "grid_text.h"

#include <gtest/gtest.h>

using namespace vty::engines;

namespace {

// Builds a record with number codes on both axes. Tests that need Null, text codes or a record
// without a count write the CrosstabRecord out instead.
CrosstabRecord rec(double r, double c, double n) { return {Value::number(r), Value::number(c), n}; }

// Rows A (1), B (2) × columns x (1), y (2): 30, 10 / 40, 20; optionally a
// third column m (3) with 5, 15 that the column's missing values marks missing.
CrosstabInput fixture(bool withMarkedColumn = false, const char* locale = "de_DE")
{
    CrosstabInput in;
    in.rowVariable = QStringLiteral("r");
    in.columnVariable = QStringLiteral("c");
    in.records = {rec(1, 1, 30), rec(1, 2, 10), rec(2, 1, 40), rec(2, 2, 20)};
    if (withMarkedColumn) {
        // Goes in ahead of (2, 1), so the records stay ordered by row and then by column.
        in.records.insert(in.records.begin() + 2, rec(1, 3, 5));
        in.records.push_back(rec(2, 3, 15));
        in.columnMissingDefinition = QStringLiteral("3");
        // Without this option a missing code gets no column at all, and the marked column could
        // not be looked at.
        in.options.includeMissingXTab = true;
    }
    in.rowLabels = {{Value::number(1), QStringLiteral("A")}, {Value::number(2), QStringLiteral("B")}};
    // Code 3 is labelled even when no record uses it. A label alone creates no column: the plain
    // fixture yields just x and y.
    in.columnLabels = {{Value::number(1), QStringLiteral("x")}, {Value::number(2), QStringLiteral("y")},
                       {Value::number(3), QStringLiteral("m")}};
    in.locale = QLocale(QString::fromLatin1(locale));
    return in;
}

// Finds a row by its text in column 0, which holds the codes and also the captions of the total
// rows. So "1" finds row A, while "A" would not be found. The result is -1 when there is no such
// row, which the tests use to check that a row was removed.
int row(const ResultGrid& g, const char* label)
{
    for (int r = 0; r < g.rows(); ++r)
        if (g.text(r, 0) == S(label))
            return r;
    return -1;
}

// The texts of one row from column 3 on.
QString values(const ResultGrid& g, const char* label)
{
    const int r = row(g, label);
    // A text of its own keeps a row that is not there apart from a row whose cells are all empty.
    if (r < 0)
        return QStringLiteral("<no row>");
    QStringList cells;
    // Columns 0 to 2 hold code, label and mark; the value columns start at 3 and the totals follow
    // them.
    for (int c = 3; c < g.cols(); ++c)
        cells << g.text(r, c);
    return cells.join(u'|');
}

TEST(Crosstab, AbsoluteTable)
{
    const CrosstabResult x = BuildCrosstab(fixture());
    EXPECT_EQ(x.status, EngineStatus::Complete);
    // Three header rows (codes, labels, marks) come before the value rows. The grand total 100
    // stands where the two "Summe" lines cross and the valid total where the two "Gült. Summe"
    // lines cross; the two mixed corners stay empty.
    EXPECT_EQ(gridText(x.absolute), L({"|c||1|2|Summe|Gült. Summe", "r|||x|y||", "||Missing||||",
                                       "1|A||30|10|40|40", "2|B||40|20|60|60", "Summe|||70|30|100|",
                                       "Gült. Summe|||70|30||100"}));
    EXPECT_EQ(x.absolute.tag, QStringLiteral("Crosstab"));
    EXPECT_EQ(x.absolute.fixedRows, 2);
    EXPECT_EQ(x.absolute.fixedCols, 2);
    EXPECT_EQ(x.absolute.cell(0, 3).alignment, align::RightTop);
    EXPECT_EQ(x.absolute.cell(3, 1).alignment, align::LeftCentre);
    EXPECT_EQ(x.absolute.colWidth(2), 0); // no row marked: the mark column is hidden
    // The headers list the data codes alone, without the total rows and columns.
    EXPECT_EQ(x.headers.rows.size(), 2u);
    EXPECT_EQ(x.headers.columns[1].label, QStringLiteral("y"));
}

TEST(Crosstab, PercentagesWithDefaultOptions)
{
    const CrosstabResult x = BuildCrosstab(fixture());
    // The empty total rows are gone from the percentage variants.
    EXPECT_EQ(row(x.columnPercent, "Summe"), -1);
    // Each cell is divided by the valid sum of its column: 30 / 70 = 42.9, 10 / 30 = 33.3, and 40
    // / 100 = 40.0 in the last column. The empty third cell belongs to the "Summe" column.
    EXPECT_EQ(values(x.columnPercent, "1"), QStringLiteral("42,9%|33,3%||40,0%"));
    EXPECT_EQ(values(x.columnPercent, "2"), QStringLiteral("57,1%|66,7%||60,0%"));
    EXPECT_EQ(values(x.columnPercent, "Gült. Summe"), QStringLiteral("100,0%|100,0%||100,0%"));
    // Here the base is the valid sum of the row: 30 / 40 = 75.0 and 10 / 40 = 25.0.
    EXPECT_EQ(values(x.rowPercent, "1"), QStringLiteral("75,0%|25,0%||100,0%"));
    EXPECT_EQ(values(x.rowPercent, "2"), QStringLiteral("66,7%|33,3%||100,0%"));
    EXPECT_EQ(values(x.rowPercent, "Gült. Summe"), QStringLiteral("70,0%|30,0%||100,0%"));
    // Here the base is the valid grand total of 100, so each percentage equals its count.
    EXPECT_EQ(values(x.totalPercent, "1"), QStringLiteral("30,0%|10,0%||40,0%"));
    EXPECT_EQ(values(x.totalPercent, "2"), QStringLiteral("40,0%|20,0%||60,0%"));
    EXPECT_EQ(values(x.totalPercent, "Gült. Summe"), QStringLiteral("70,0%|30,0%||100,0%"));
    // Column 5 is "Summe": three leading columns, then x and y. Unlike the "Summe" row, it stays
    // in the grid and is hidden by a width of 0, so column indexes match those of the absolute
    // table.
    EXPECT_EQ(x.rowPercent.colWidth(5), 0); // the total column holds only its label
}

TEST(Crosstab, MarkedColumnInBothPercentModes)
{
    CrosstabInput in = fixture(true);
    CrosstabResult x = BuildCrosstab(in);
    // "Summe" counts the marked cell, 30 + 10 + 5 = 45, and "Gült. Summe" leaves it out, 40.
    EXPECT_EQ(values(x.absolute, "1"), QStringLiteral("30|10|5|45|40"));
    EXPECT_EQ(values(x.absolute, "Summe"), QStringLiteral("70|30|20|120|"));
    EXPECT_EQ(values(x.absolute, "Gült. Summe"), QStringLiteral("70|30|||100"));
    // m is the third data column, so its mark stands in column 3 + 2 = 5 of the mark row.
    EXPECT_EQ(x.absolute.text(2, 5), QStringLiteral("X"));
    // By default the marked column shows no percentage and does not enter the base: 30 / 40 is
    // still 75.0, as without the column.
    EXPECT_EQ(values(x.rowPercent, "1"), QStringLiteral("75,0%|25,0%|||100,0%"));
    EXPECT_EQ(values(x.totalPercent, "1"), QStringLiteral("30,0%|10,0%|||40,0%"));

    in.options.includeMissingInPercentXTab = true;
    x = BuildCrosstab(in);
    // The base is now the full row sum of 45: 30 / 45 = 66.7, 5 / 45 = 11.1, and the valid part is
    // 40 / 45 = 88.9.
    EXPECT_EQ(values(x.rowPercent, "1"), QStringLiteral("66,7%|22,2%|11,1%|100,0%|88,9%"));
    // The base is the full total of 120: 30 / 120 = 25.0, 5 / 120 = 4.2, 45 / 120 = 37.5 and 40 /
    // 120 = 33.3.
    EXPECT_EQ(values(x.totalPercent, "1"), QStringLiteral("25,0%|8,3%|4,2%|37,5%|33,3%"));
    EXPECT_EQ(values(x.totalPercent, "Gült. Summe").split(u'|').last(), QStringLiteral("83,3%"));
    // With missing values in the base the "Summe" row has percentages to show and is kept, whereas
    // the default options remove it.
    EXPECT_EQ(values(x.columnPercent, "Summe"), QStringLiteral("100,0%|100,0%|100,0%|100,0%|"));

    // The same input is used again, so the option has to be switched back to return to the valid
    // sums as base.
    in.options.includeMissingInPercentXTab = false;
    in.options.includeNinXTabPercent = true;
    x = BuildCrosstab(in);
    // The count follows its percentage in parentheses. The marked cell has no percentage but still
    // shows its count, after the space that would separate the two.
    EXPECT_EQ(values(x.rowPercent, "1"), QStringLiteral("75,0% (30)|25,0% (10)| (5)||100,0% (40)"));
    // Changes the order set up by the option above, which is still on. A cell without a percentage
    // then shows the bare count, 5, with no parentheses.
    in.options.includeNinXTabPercentNFirst = true;
    x = BuildCrosstab(in);
    EXPECT_EQ(values(x.rowPercent, "1"), QStringLiteral("30 (75,0%)|10 (25,0%)|5||40 (100,0%)"));
}

TEST(Crosstab, EmptyCountCellsAndSeparators)
{
    struct Case {
        const char* locale;
        bool comma, sign;
        const char* rowA; // row % of row A when its y cell is empty, counts included in percentages
    };
    // A true comma flag keeps the decimal separator of the locale, and false swaps it for the
    // other one: de_DE goes from 100,0 to 100.0 and en_US from 100.0 to 100,0. The name of the
    // flag therefore does not tell which character appears.
    const Case cases[] = {{"de_DE", true, true, "100,0%|0,0%|100,0%"},
                          {"de_DE", false, false, "100.0|0.0|100.0"},
                          {"en_US", true, true, "100.0%|0.0%|100.0%"},
                          {"en_US", false, true, "100,0%|0,0%|100,0%"}};
    for (const Case& c : cases) {
        CrosstabInput in = fixture(false, c.locale);
        // There is no record for row 1 and column 2. The row sum is 30, so x gets 30 / 30 = 100.0
        // and y gets 0.0 instead of an empty cell.
        in.records = {rec(1, 1, 30), rec(2, 1, 40), rec(2, 2, 20)};
        in.options.includeMissingInPercentXTab = true;
        in.options.commaInPercent = c.comma;
        in.options.showPercentSign = c.sign;
        const CrosstabResult x = BuildCrosstab(in);
        // No mark anywhere: the valid sums are trimmed from the percentage variants.
        EXPECT_EQ(values(x.rowPercent, "1"), S(c.rowA)) << c.locale << c.comma;
        EXPECT_EQ(row(x.rowPercent, "Gült. Summe"), -1);
    }
}

TEST(Crosstab, NRowsAndColumns)
{
    CrosstabInput in = fixture(true);
    in.options.includeNinXTab = true;
    in.options.includeMissingInPercentXTab = true;
    const CrosstabResult x = BuildCrosstab(in);
    const ResultGrid& g = x.rowPercent;
    // The two extra columns are "N Summe" and "N Gült. Summe", each directly after the percentage
    // column it belongs to.
    EXPECT_EQ(g.cols(), x.absolute.cols() + 2);
    QStringList lastLabels;
    for (int c = g.cols() - 4; c < g.cols(); ++c)
        lastLabels << g.text(0, c);
    EXPECT_EQ(lastLabels, L({"Summe", "N Summe", "Gült. Summe", "N Gült. Summe"}));
    EXPECT_EQ(values(g, "1"), QStringLiteral("66,7%|22,2%|11,1%|100,0%|(45)|88,9%|(40)"));
    // In the N rows the totals stand under the N columns, and the percentage columns beside them
    // stay empty: (120) is below "N Summe", not below "Summe".
    EXPECT_EQ(values(g, "N Summe"), QStringLiteral("(70)|(30)|(20)||(120)||"));
    // The marked column has no valid count, so its cell is empty, and the valid total of 100
    // appears in the last column.
    EXPECT_EQ(values(g, "N Gült. Summe"), QStringLiteral("(70)|(30)|||||(100)"));

    // Count first also drops the parentheses in the N rows and columns, although this test does
    // not switch on counts inside the percentage cells.
    in.options.includeNinXTabPercentNFirst = true;
    EXPECT_EQ(values(BuildCrosstab(in).rowPercent, "N Summe"), QStringLiteral("70|30|20||120||"));
}

TEST(Crosstab, ValidSumsCanBeLeftOut)
{
    CrosstabInput in = fixture();
    // Hides the valid sums themselves but not their N lines: those depend on includeNinXTab and
    // remain the last row and column captions to look for.
    in.options.showValidSums = false;
    in.options.includeNinXTab = true;
    const CrosstabResult x = BuildCrosstab(in);
    EXPECT_EQ(row(x.absolute, "Gült. Summe"), -1);
    EXPECT_EQ(x.absolute.text(0, x.absolute.cols() - 1), QStringLiteral("Summe"));
    EXPECT_GE(row(x.rowPercent, "N Gült. Summe"), 0);
    EXPECT_EQ(x.rowPercent.text(0, x.rowPercent.cols() - 1), QStringLiteral("N Gült. Summe"));
}

TEST(Crosstab, HeaderOrderAndMissingValues)
{
    CrosstabInput in = fixture(false, "en_US");
    // Given in descending order to show that columns are sorted by number: as texts, 10 would come
    // before 2.
    in.records = {rec(1, 10, 1), rec(1, 2, 1), rec(1, 1, 1)};
    CrosstabResult x = BuildCrosstab(in);
    EXPECT_EQ(rowText(x.absolute, 0), QStringLiteral("|c||1|2|10|Summe|Gült. Summe"));

    // Text codes are compared with case, so capital B comes before a and b.
    in.records = {{Value::number(1), Value::text(QStringLiteral("b")), 1},
                  {Value::number(1), Value::text(QStringLiteral("a")), 1},
                  {Value::number(1), Value::text(QStringLiteral("B")), 1}};
    x = BuildCrosstab(in);
    EXPECT_EQ(rowText(x.absolute, 0), QStringLiteral("|c||B|a|b|Summe|Gült. Summe"));

    // Missing values: Null and user-missing get no row or column unless asked for,
    // on both axes alike, labelled or not.
    in.records = {rec(1, 1, 5), rec(9, 1, 2), rec(8, 1, 3), {Value::null(), Value::number(1), 4},
                  {Value::number(1), Value::null(), 6}, {Value::null(), Value::null(), 7}, rec(1, -1, 1)};
    // This definition covers the rows alone. The column code -1 is therefore an ordinary value and
    // keeps its column.
    in.rowMissingDefinition = QStringLiteral("8;9");
    in.rowLabels.push_back({Value::number(9), QStringLiteral("k.A.")});
    x = BuildCrosstab(in);
    // Leaves out the three header rows. Of the records, just (1, 1) and (1, -1) remain, 5 + 1 = 6;
    // the records with a missing code on either axis are absent from the sums too.
    EXPECT_EQ(gridText(x.absolute).mid(3), L({"1|A||1|5|6|6", "Summe|||1|5|6|", "Gült. Summe|||1|5||6"}));

    in.options.includeMissingXTab = true;
    x = BuildCrosstab(in);
    // The Null column has an empty code and is sorted as if it were 0, between -1 and 1.
    EXPECT_EQ(rowText(x.absolute, 0), QStringLiteral("|c||-1||1|Summe|Gült. Summe"));
    EXPECT_EQ(rowText(x.absolute, 1), QStringLiteral("r||||SYSMIS|x||"));
    EXPECT_EQ(rowText(x.absolute, 2), QStringLiteral("||Missing||X|||"));
    EXPECT_EQ(rowText(x.absolute, 3), QStringLiteral("|SYSMIS|X||7|4|11|")); // both Null: counted
    // Row sum 1 + 6 + 5 = 12; without the Null column the valid sum is 1 + 5 = 6.
    EXPECT_EQ(rowText(x.absolute, 4), QStringLiteral("1|A||1|6|5|12|6"));
    EXPECT_EQ(rowText(x.absolute, 5), QStringLiteral("8||X|||3|3|"));
    EXPECT_EQ(rowText(x.absolute, 6), QStringLiteral("9|k.A.|X|||2|2|"));

    // An empty-code label replaces SYSMIS and still gives one system-missing column.
    in.columnLabels.push_back({Value::null(), QStringLiteral("ohne Angabe")});
    // A second row with a Null column code: both records have to meet in the same column.
    in.records.push_back({Value::number(2), Value::null(), 1});
    x = BuildCrosstab(in);
    EXPECT_EQ(rowText(x.absolute, 1), QStringLiteral("r||||ohne Angabe|x||"));
    EXPECT_EQ(x.headers.columns.size(), 3u);
}

TEST(Crosstab, CodesThatLookLikeHeadersOrNeedTheirValue)
{
    // A code equal to the variable's name, and an empty text that is not Null,
    // get columns of their own and keep their cases.
    CrosstabInput in = fixture(false, "de_DE");
    in.records = {{Value::number(1), Value::text(QStringLiteral("c")), 2},
                  {Value::number(1), Value::text(QString()), 3},
                  {Value::number(1), Value::null(), 4}};
    CrosstabResult x = BuildCrosstab(in);
    // The Null column is left out because missing values were not asked for, which leaves the
    // empty text and "c".
    EXPECT_EQ(x.headers.columns.size(), 2u);
    // The empty text is sorted before "c", hence 3 and then 2. The sum of 5 does not hold the 4
    // cases of the Null column.
    EXPECT_EQ(values(x.absolute, "1"), QStringLiteral("3|2|5|5"));

    // Fractional codes under a decimal-comma locale are ordered by value.
    in.records = {rec(1, 1.5, 1), rec(1, 1.25, 1), rec(1, 1, 1), rec(1.5, 1, 1), rec(1.25, 1, 1)};
    x = BuildCrosstab(in);
    EXPECT_EQ(rowText(x.absolute, 0), QStringLiteral("|c||1|1,25|1,5|Summe|Gült. Summe"));
    // Value rows start at grid row 3 with code 1, so row 4 is 1.25 and row 5 is 1.5.
    EXPECT_EQ(x.absolute.text(4, 0), QStringLiteral("1,25"));
    EXPECT_EQ(x.absolute.text(5, 0), QStringLiteral("1,5"));
}

TEST(Crosstab, NoLabelsOptionsAndRecalculation)
{
    CrosstabInput in = fixture(true);
    in.options.noColumnLabels = true;
    in.options.noRowLabels = true;
    // Adds a system-missing row. It sorts as 0, so it becomes the first value row, row 3.
    in.records.push_back({Value::null(), Value::number(1), 1});
    CrosstabResult x = BuildCrosstab(in);
    EXPECT_EQ(rowText(x.absolute, 1), QStringLiteral("r|||||||"));
    // SYSMIS is shown even with row labels switched off.
    EXPECT_EQ(x.absolute.text(3, 1), QStringLiteral("SYSMIS"));

    // Recalculation: a mark removed by hand stays removed; a new value has none.
    in = fixture(true);
    // A first run supplies the headers in column order x, y, m; the marks are then changed in this
    // copy and handed back.
    CrosstabHeaders marked = BuildCrosstab(in).headers;
    marked.columns[2].mark = Mark::Cleared; // m
    marked.columns[0].mark = Mark::Missing; // x
    in.handMarked = marked;
    in.records.push_back(rec(1, 4, 2));
    x = BuildCrosstab(in);
    // A mark removed by hand shows as one space, while a column that had no mark shows an empty
    // text. The new code 4 is not in the headers handed back and is empty as well.
    EXPECT_EQ(rowText(x.absolute, 2), QStringLiteral("||Missing|X|| |||"));
    // Hand marks win over the missing definition, which still names 3: x drops out, m counts
    // again, and 30 + 20 + 2 = 52.
    EXPECT_EQ(values(x.absolute, "Gült. Summe"), QStringLiteral("|30|20|2||52"));
}

TEST(Crosstab, RoundingRemovalLimitAndAbort)
{
    CrosstabInput in = fixture(false, "en_US");
    // Halves round up, 2.5 to 3, while 2.49 gives 2 and 0.4 gives 0.
    in.records = {rec(1, 1, 2.5), rec(1, 2, 0.4), rec(2, 1, 2.49), rec(2, 2, 1), rec(3, 2, 0.4)};
    CrosstabResult x = BuildCrosstab(in);
    EXPECT_EQ(values(x.absolute, "1"), QStringLiteral("3|0|3|3"));
    EXPECT_EQ(values(x.absolute, "2"), QStringLiteral("2|1|3|3"));
    EXPECT_EQ(row(x.absolute, "3"), -1); // every count rounds to 0
    // The removed row adds nothing to the sums: y is 0.4 + 1 = 1.4, shown as 1. With the 0.4 of
    // row 3 it would be 1.8 and show 2.
    EXPECT_EQ(values(x.absolute, "Summe"), QStringLiteral("5|1|6|"));

    in.records.clear();
    EXPECT_EQ(BuildCrosstab(in).status, EngineStatus::Empty);

    // The limit itself is still allowed. One record more sets the flag and gives one message, but
    // the status stays Complete.
    for (int n : {kMaxCrosstabRecords, kMaxCrosstabRecords + 1}) {
        in.records.clear();
        // Quotient and remainder give each record a cell of its own in at most 50 columns: i = 123
        // becomes row 2, column 23.
        for (int i = 0; i < n; ++i)
            in.records.push_back(rec(i / 50, i % 50, 1));
        x = BuildCrosstab(in);
        EXPECT_EQ(x.status, EngineStatus::Complete);
        EXPECT_EQ(x.recordLimitReached, n > kMaxCrosstabRecords);
        EXPECT_EQ(x.messages.size(), n > kMaxCrosstabRecords ? 1u : 0u);
    }

    in = fixture();
    in.abort = [] { return true; };
    EXPECT_EQ(BuildCrosstab(in).status, EngineStatus::Aborted);
    in = fixture();
    // A missing definition that cannot be read fails the whole run with one message instead of
    // being ignored.
    in.rowMissingDefinition = QStringLiteral("1, 2 3");
    x = BuildCrosstab(in);
    EXPECT_EQ(x.status, EngineStatus::Failed);
    EXPECT_EQ(x.messages.size(), 1u);
    in = fixture();
    // A record without a count adds nothing: cell (1, 1) stays at 30 and the run still completes.
    in.records.push_back({Value::number(1), Value::number(1), std::nullopt});
    EXPECT_EQ(values(BuildCrosstab(in).absolute, "1"), QStringLiteral("30|10|40|40"));
}

TEST(Crosstab, ColumnWidthsMeasureMarksAsMis)
{
    CrosstabInput in = fixture(true);
    // Ten pixels a character make the widths predictable as pixels × 15 × 1.2 + 50: "Mis" gives 30
    // and so 590, "Summe" gives 50 and so 950. Measuring "Missing" would give 1310.
    in.measure = [](const QString& s) { return 10.0 * s.size(); };
    // Marks a row as missing so that the mark column holds an "X" to measure.
    in.rowMissingDefinition = QStringLiteral("2");
    const CrosstabResult x = BuildCrosstab(in);
    // Mark column: "X" measured as "Mis" (3 chars); "Missing" in (2, 2) does not count.
    EXPECT_EQ(x.absolute.colWidth(2), 590);
    // The total column is as wide as its label when that is wider than its values.
    EXPECT_EQ(x.absolute.colWidth(x.absolute.cols() - 2), 950);
}

} // namespace

namespace {

// Every option combination over awkward data: Null everywhere, counts
// without a value, zero and negative weights, text codes, one record. The
// tables keep their shape: the percentage grids are never smaller than the
// header block, and every label row of the absolute table is in place.
TEST(Crosstab, EveryOptionCombinationOnAwkwardData)
{
    const std::vector<std::vector<CrosstabRecord>> datasets{
        {rec(1, 1, 1)},
        {{Value::null(), Value::null(), 3}},
        {{Value::null(), Value::null(), std::nullopt}, {Value::number(1), Value::number(1), std::nullopt}},
        {rec(1, 1, 0), rec(1, 2, -2), rec(2, 1, 2), {Value::text(QStringLiteral("x")), Value::number(9), 1.5}},
        {rec(1, 1, 30), rec(1, 2, 10), rec(2, 1, 40), rec(2, 2, 20), rec(9, 1, 4), {Value::null(), Value::number(2), 2}},
    };
    for (const auto& records : datasets) {
        // Each bit stands for one option, which makes 2048 combinations for every dataset. The
        // number is printed on failure and identifies the combination.
        for (int bits = 0; bits < (1 << 11); ++bits) {
            CrosstabInput in;
            in.rowVariable = QStringLiteral("r");
            in.columnVariable = QStringLiteral("c");
            in.records = records;
            in.rowMissingDefinition = QStringLiteral("9");
            in.columnMissingDefinition = QStringLiteral("2");
            in.locale = QLocale(QStringLiteral("en_US"));
            CrosstabOptions& o = in.options;
            // The pointers lead into the options of this input, so writing through them sets the
            // options. Their order gives the bits their meaning: 5 = 1 + 4 switches on
            // includeMissingXTab and noRowLabels. A new option needs an entry here and a higher
            // count in both loops.
            bool* flags[] = {&o.includeMissingXTab, &o.noColumnLabels, &o.noRowLabels, &o.includeMissingInPercentXTab,
                             &o.includeNinXTab, &o.includeNinXTabPercent, &o.includeNinXTabPercentNFirst,
                             &o.showPercentSign, &o.commaInPercent, &o.showValidSums, &o.autoColWidth};
            for (int i = 0; i < 11; ++i)
                *flags[i] = (bits >> i) & 1;
            const CrosstabResult x = BuildCrosstab(in);
            // Complete is expected even where the options leave no row or column, as with the Null
            // records when missing values are not included. Empty is the result for input without
            // records.
            ASSERT_EQ(x.status, EngineStatus::Complete) << bits;
            for (const ResultGrid* g : {&x.absolute, &x.columnPercent, &x.rowPercent, &x.totalPercent}) {
                // The size checks stop the test before cell (2, 2) is read, which needs three rows
                // and three columns.
                ASSERT_GE(g->rows(), 3) << bits;
                ASSERT_GE(g->cols(), 3) << bits;
                EXPECT_EQ(g->text(2, 2), QStringLiteral("Missing")) << bits;
            }
        }
    }
}

} // namespace
