// The frequency table: layout, marks, percentages, options and the limits.
#include "frequencyengine.h"
#include "grid_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <set>

using namespace vty::engines;

namespace {

// The count is optional because a record may come without one; such records cause a warning,
// tested further down.
CountRecord rec(double v, std::optional<double> n) { return {Value::number(v), n}; }
// A record whose code is system-missing.
CountRecord nullRec(double n) { return {Value::null(), n}; }

// Five cases, of which code 9 is missing, so four are valid. Percentages of all cases and of valid
// cases therefore differ: code 1 has 3 / 5 = 60 and 3 / 4 = 75. Tests change single fields of this
// input.
FrequencyInput example(const char* locale = "en_US")
{
    FrequencyInput in;
    in.counts = {rec(1, 3), rec(2, 1), rec(9, 1)};
    in.labels = {{Value::number(1), QStringLiteral("Ja")}, {Value::number(2), QStringLiteral("Nein")},
                 {Value::number(9), QStringLiteral("k.A.")}};
    in.missingDefinition = QStringLiteral("9");
    in.locale = QLocale(QString::fromLatin1(locale));
    return in;
}

TEST(Frequency, TheExampleTable)
{
    const FrequencyTable t = BuildFrequencyTable(example());
    EXPECT_EQ(t.status, EngineStatus::Complete);
    // The cumulative column adds up the valid percentages, 75 + 25 = 100. The missing row holds
    // one space in both valid columns, not an empty text, and the comparison tells the two apart.
    EXPECT_EQ(gridText(t.grid),
              L({"Wert|Ausprägung|Missing|Anzahl|Prozent|Gült.Prozent|Kumul.Prozent",
                           "1|Ja||3|60.0|75.0|75.0", "2|Nein||1|20.0|25.0|100.0", "9|k.A.|X|1|20.0| | ",
                           "|Summe||5|100.0|100.0|", "||||||", "|Gültige Fälle||4|||"}));
    EXPECT_EQ(t.grid.tag, QStringLiteral("Frequency"));
    EXPECT_EQ(t.grid.fixedRows, 1);
    EXPECT_EQ(t.grid.fixedCols, 1);
    EXPECT_EQ(t.grid.rowHeight(1), 228);
    EXPECT_EQ(t.grid.cell(1, 1).alignment, align::LeftCentre);
    EXPECT_EQ(t.grid.cell(1, 2).alignment, align::RightTop);
    EXPECT_EQ(t.grid.cell(0, 3).alignment, align::RightTop);
    // The cell keeps the number beside its formatted text.
    EXPECT_EQ(t.grid.value(1, 4), 60.0);
    // Header in row 0, values in rows 1 to 3, sum in row 4, then an empty row and the valid cases
    // in row 6.
    EXPECT_EQ(t.sumRow, 4);
    EXPECT_EQ(t.validCasesRow, 6);
}

TEST(Frequency, OptionsThatChangeTheLayout)
{
    struct Case {
        bool cumulated, separate, comma;
        const char* locale;
        std::vector<const char*> tail; // the value row of 1, then the rows from the sum row on
    };
    // Without the cumulative column each row is one cell shorter; without the separation the empty
    // row before the valid cases goes. As in the crosstab, comma false swaps the separator of the
    // locale, so en_US then shows 60,0.
    const Case cases[] = {
        {true, true, true, "de_DE", {"1|Ja||3|60,0|75,0|75,0", "|Summe||5|100,0|100,0|", "||||||", "|Gültige Fälle||4|||"}},
        {false, true, true, "en_US", {"1|Ja||3|60.0|75.0", "|Summe||5|100.0|100.0", "|||||", "|Gültige Fälle||4||"}},
        {true, false, true, "en_US", {"1|Ja||3|60.0|75.0|75.0", "|Summe||5|100.0|100.0|", "|Gültige Fälle||4|||"}},
        {true, true, false, "de_DE", {"1|Ja||3|60.0|75.0|75.0", "|Summe||5|100.0|100.0|", "||||||", "|Gültige Fälle||4|||"}},
        {true, true, false, "en_US", {"1|Ja||3|60,0|75,0|75,0", "|Summe||5|100,0|100,0|", "||||||", "|Gültige Fälle||4|||"}},
    };
    for (const Case& c : cases) {
        FrequencyInput in = example(c.locale);
        in.options.cumulatedPercent = c.cumulated;
        in.options.separateValidCases = c.separate;
        in.options.commaInPercent = c.comma;
        const FrequencyTable t = BuildFrequencyTable(in);
        // One value row is enough to see the number format; the rows from the sum row on show the
        // layout, whatever the number of value rows.
        QStringList got{rowText(t.grid, 1)};
        for (int r = t.sumRow; r < t.grid.rows(); ++r)
            got << rowText(t.grid, r);
        EXPECT_EQ(got, L(c.tail)) << c.locale << c.cumulated << c.separate << c.comma;
        EXPECT_EQ(t.grid.cols(), c.cumulated ? 7 : 6);
    }
}

TEST(Frequency, ColumnWidthsFromTheTexts)
{
    FrequencyInput in = example();
    // Ten pixels a character, so that the expected widths can be worked out by hand.
    in.measure = [](const QString& s) { return 10.0 * s.size(); };
    // With automatic width off, the column keeps the fixed 2000 although a measuring function is
    // set.
    in.options.autoColWidth = false;
    EXPECT_EQ(BuildFrequencyTable(in).grid.colWidth(1), 2000);
    in.options.autoColWidth = true;
    const FrequencyTable t = BuildFrequencyTable(in);
    // "Ausprägung": 10 characters → 100 px × 15 × 1.2 + 50.
    EXPECT_EQ(t.grid.colWidth(1), 1850);
    // "Gült.Prozent" header (12 chars) is wider than every cell measured.
    EXPECT_EQ(t.grid.colWidth(5), 2210);
    EXPECT_EQ(t.grid.colWidth(0), 770); // "Wert": 40 px × 15 × 1.2 + 50
}

TEST(Frequency, OrderNullAsZeroAndTextCodesByNumber)
{
    FrequencyInput in;
    // The Null record comes first here but has to move behind -1.
    in.counts = {nullRec(1), rec(-1, 1), rec(1, 1), rec(2, 1)};
    in.locale = QLocale(QStringLiteral("en_US"));
    FrequencyTable t = BuildFrequencyTable(in);
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("-1|||1|25.0|33.3|33.3"));
    // The missing row counts towards all cases, 1 / 4 = 25.0, but has no valid or cumulative
    // percentage.
    EXPECT_EQ(rowText(t.grid, 2), QStringLiteral("|SYSMIS|X|1|25.0| | "));
    // The cumulative percentage runs on past the missing row: 33.3 for -1, then 66.7 here.
    EXPECT_EQ(rowText(t.grid, 3), QStringLiteral("1|||1|25.0|33.3|66.7"));

    // Text codes that can be read as numbers are sorted by number; as texts, "10" would come
    // before "9".
    in.counts = {{Value::text(QStringLiteral("1")), 1}, {Value::text(QStringLiteral("10")), 1},
                 {Value::text(QStringLiteral("9")), 1}};
    t = BuildFrequencyTable(in);
    EXPECT_EQ(t.grid.text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(t.grid.text(2, 0), QStringLiteral("9"));
    EXPECT_EQ(t.grid.text(3, 0), QStringLiteral("10"));

    // A fractional code under a decimal-comma locale sorts by its value.
    in.counts = {rec(1, 1), rec(1.5, 1), rec(1.25, 1)};
    in.locale = QLocale(QStringLiteral("de_DE"));
    t = BuildFrequencyTable(in);
    EXPECT_EQ(t.grid.text(2, 0), QStringLiteral("1,25"));
    EXPECT_EQ(t.grid.text(3, 0), QStringLiteral("1,5"));
}

TEST(Frequency, EmptyCodeLabelAndSystemMissingNumber)
{
    FrequencyInput in;
    in.locale = QLocale(QStringLiteral("en_US"));
    // The label for Null replaces the SYSMIS text, and a label entry without a text leaves the
    // label cell empty.
    in.labels = {{Value::null(), QStringLiteral("keine Angabe")}, {Value::number(1), std::nullopt}};
    // The data's system-missing number joins the Null row and is never valid.
    in.counts = {nullRec(2), rec(-DBL_MAX, 1), rec(1, 3)};
    const FrequencyTable t = BuildFrequencyTable(in);
    // Three records give two rows, since Null and the system-missing number are merged.
    ASSERT_EQ(t.rows.size(), 2u);
    // The merged count is 2 + 1 = 3 of 6 cases, which gives 50.0.
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("|keine Angabe|X|3|50.0| | "));
    EXPECT_EQ(rowText(t.grid, 2), QStringLiteral("1|||3|50.0|100.0|100.0"));
    EXPECT_EQ(t.validTotal, 3);
}

TEST(Frequency, WeightedPercentagesAddUpToHundred)
{
    FrequencyInput in;
    in.locale = QLocale(QStringLiteral("en_US"));
    in.counts = {rec(1, 2.5), rec(2, 1.5)};
    const FrequencyTable t = BuildFrequencyTable(in);
    // Percentages come from the unrounded weights: 2.5 / 4 = 62.5. Dividing the displayed 3 by the
    // sum of the displayed counts, 5, would give 60.0.
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("1|||3|62.5|62.5|62.5"));
    EXPECT_EQ(rowText(t.grid, 2), QStringLiteral("2|||2|37.5|37.5|100.0"));
    // The sum is rounded once at the end, 2.5 + 1.5 = 4, so it may differ from the sum of the
    // displayed counts, 3 + 2.
    EXPECT_EQ(rowText(t.grid, 3), QStringLiteral("|Summe||4|100.0|100.0|"));
}

TEST(Frequency, ZeroAndNegativeWeights)
{
    FrequencyInput in;
    in.locale = QLocale(QStringLiteral("en_US"));
    // A value with weight 0 keeps its row and shows 0.0, unlike a record without a count, which
    // gets no row.
    in.counts = {rec(1, 0), rec(2, 4)};
    FrequencyTable t = BuildFrequencyTable(in);
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("1|||0|0.0|0.0|0.0"));
    EXPECT_EQ(rowText(t.grid, 2), QStringLiteral("2|||4|100.0|100.0|100.0"));
    // Weights that cancel out leave no base: no percentages instead of wrong ones.
    in.counts = {rec(1, -2), rec(2, 2)};
    t = BuildFrequencyTable(in);
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("1|||-2|||"));
    // The total is -2 + 2 = 0. The value rows leave their percentages empty, while the sum row
    // prints 0.0.
    EXPECT_EQ(rowText(t.grid, 3), QStringLiteral("|Summe||0|0.0|0.0|"));
}

TEST(Frequency, AllRowsMissingAndOneValue)
{
    FrequencyInput in = example();
    // The range covers all three codes, so no valid case is left.
    in.missingDefinition = QStringLiteral("1 thru 9");
    FrequencyTable t = BuildFrequencyTable(in);
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("1|Ja|X|3|60.0| | "));
    // Without valid cases the valid percentage of the sum row is 0.0 instead of 100.0, and the
    // valid cases row shows 0.
    EXPECT_EQ(rowText(t.grid, 4), QStringLiteral("|Summe||5|100.0|0.0|"));
    EXPECT_EQ(t.grid.text(6, 3), QStringLiteral("0"));

    in.counts = {rec(1, 3)};
    in.options.separateValidCases = false;
    t = BuildFrequencyTable(in);
    // One value in row 1 puts the sum in row 2. With the separation off, the valid cases follow
    // directly in row 3.
    EXPECT_EQ(t.sumRow, 2);
    EXPECT_EQ(t.validCasesRow, 3);
    EXPECT_EQ(t.grid.rows(), 4);
}

TEST(Frequency, RecalculationKeepsHandMarks)
{
    FrequencyInput in = example();
    // The marks come back one for each value row in table order, so index 0 is code 1 and index 2
    // is code 9.
    std::vector<ValueMark> marks = BuildFrequencyTable(in).marks();
    ASSERT_EQ(marks.size(), 3u);
    marks[0].mark = Mark::Missing; // the user marks 1 and clears 9
    marks[2].mark = Mark::Cleared;
    // The missing definition still names 9. The hand marks have to win over it, or the
    // recalculation would undo what the user changed.
    in.handMarks = marks;
    const FrequencyTable t = BuildFrequencyTable(in);
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("1|Ja|X|3|60.0| | "));
    // Codes 2 and 9 are now the valid ones with one case each, so each has 1 / 2 = 50.0.
    EXPECT_EQ(rowText(t.grid, 2), QStringLiteral("2|Nein||1|20.0|50.0|50.0"));
    // A cleared mark shows as one space, which keeps it apart from a value that had no mark.
    EXPECT_EQ(rowText(t.grid, 3), QStringLiteral("9|k.A.| |1|20.0|50.0|100.0"));
    EXPECT_EQ(t.grid.text(t.validCasesRow, 3), QStringLiteral("2"));
}

TEST(Frequency, WeightWarningRowLimitAbortAndBadInput)
{
    FrequencyInput in = example();
    // Translates one text and returns the others unchanged, so the warning can still be compared
    // in German.
    in.getText = [](const QString& s) { return s == QLatin1String("Summe") ? QStringLiteral("Sum") : s; };
    // Codes 2 and 3 form one run without a count and code 5 another, which gives two warnings.
    // These records get no row; codes 1 and 4 remain.
    in.counts = {rec(1, 3), rec(2, std::nullopt), rec(3, std::nullopt), rec(4, 1), rec(5, std::nullopt)};
    FrequencyTable t = BuildFrequencyTable(in);
    EXPECT_EQ(t.messages.size(), 2u); // once for each run of records without a count
    EXPECT_EQ(t.messages[0].text, QStringLiteral("Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable."));
    EXPECT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.grid.text(3, 1), QStringLiteral("Sum"));

    in.counts.clear();
    t = BuildFrequencyTable(in);
    EXPECT_EQ(t.status, EngineStatus::Empty);
    // Without records the result is still a grid of two rows, but with no header texts.
    EXPECT_EQ(t.grid.rows(), 2);
    EXPECT_TRUE(t.grid.text(0, 0).isEmpty());

    // Exactly the limit is still a complete table; one more value ends the run with RowLimit.
    for (int n : {kMaxValueRows, kMaxValueRows + 1}) {
        in.counts.clear();
        for (int i = 0; i < n; ++i)
            in.counts.push_back(rec(n - i, 1)); // descending: every row must move
        t = BuildFrequencyTable(in);
        if (n == kMaxValueRows) {
            EXPECT_EQ(t.status, EngineStatus::Complete);
            EXPECT_EQ(t.grid.text(1, 0), QStringLiteral("1"));
            EXPECT_EQ(t.grid.text(t.sumRow, 3), QStringLiteral("25000"));
        } else {
            EXPECT_EQ(t.status, EngineStatus::RowLimit);
            ASSERT_EQ(t.messages.size(), 1u);
            EXPECT_EQ(t.messages[0].text, QStringLiteral("25000 Zeilen erreicht, Abbruch"));
            // When the limit is exceeded there is no sum row, so sumRow is -1 and must not be used
            // as a row index. The percentages stay empty as well.
            EXPECT_EQ(t.sumRow, -1);
            EXPECT_EQ(t.grid.rows(), kMaxValueRows + 2);
            EXPECT_TRUE(t.grid.text(1, 4).isEmpty());
        }
    }

    in = example();
    int calls = 0;
    // Returns true on the second call and not again, so the engine has to stop at the first true
    // it gets.
    in.abort = [&calls] { return ++calls == 2; };
    t = BuildFrequencyTable(in);
    EXPECT_EQ(t.status, EngineStatus::Aborted);
    // The table is left half finished: the second value row already has its percentage and the
    // third has none.
    EXPECT_EQ(t.grid.text(2, 4), QStringLiteral("20.0"));
    EXPECT_TRUE(t.grid.text(3, 4).isEmpty());

    in = example();
    // A single value followed by a range is rejected here, while the range followed by a single
    // value used in the random test below is accepted.
    in.missingDefinition = QStringLiteral("9; 1 thru 3");
    t = BuildFrequencyTable(in);
    EXPECT_EQ(t.status, EngineStatus::Failed);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].title, QStringLiteral("Fehler"));

    // Text codes that are no numbers get no mark and sort after the numbers.
    in = example();
    in.counts = {{Value::text(QStringLiteral("b")), 1}, {Value::text(QStringLiteral("a")), 1}, rec(9, 1)};
    t = BuildFrequencyTable(in);
    EXPECT_EQ(rowText(t.grid, 1), QStringLiteral("9|k.A.|X|1|33.3| | "));
    // The codes a and b have no number, so both are valid and each has 1 / 2 = 50.0. They follow
    // the 9 in text order.
    EXPECT_EQ(rowText(t.grid, 2), QStringLiteral("a|||1|33.3|50.0|50.0"));
}

} // namespace

namespace {

// Random tables with fractional weights: the percentages of the value rows
// always add up to the 100.0 of the sum row, and the cumulative percentage
// of the last valid row is 100.
TEST(Frequency, PercentagesAlwaysAddUp)
{
    // The fixed seed repeats the same sequence of random numbers, so a failing round can be run
    // again.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> size(1, 40);
    std::uniform_real_distribution<double> weight(0.01, 9.99);
    // The range reaches into the missing codes -5 and 20 to 30, so tables mix valid and missing
    // rows and may hold missing rows alone.
    std::uniform_int_distribution<int> code(-5, 30);
    for (int round = 0; round < 200; ++round) {
        FrequencyInput in;
        in.locale = QLocale(QStringLiteral("en_US"));
        in.missingDefinition = QStringLiteral("20 thru 30, -5");
        // Odd rounds separate the valid cases row and even rounds do not, so both layouts are
        // covered.
        in.options.separateValidCases = round % 2;
        std::set<int> used;
        const int n = size(rng);
        for (int i = 0; i < n; ++i) {
            const int c = code(rng);
            // Skips a code drawn before, so each code occurs once and a table may have fewer than
            // n rows. Code 0 is turned into Null, which adds a system-missing row to some tables.
            if (used.insert(c).second)
                in.counts.push_back(c == 0 ? CountRecord{Value::null(), weight(rng)} : rec(c, weight(rng)));
        }
        const FrequencyTable t = BuildFrequencyTable(in);
        ASSERT_EQ(t.status, EngineStatus::Complete);
        double percent = 0.0, valid = 0.0;
        // Stays empty when every row is missing, because missing rows have no cumulative
        // percentage.
        std::optional<double> lastCumulative;
        for (const FrequencyRow& row : t.rows) {
            percent += row.percent.value_or(0.0);
            valid += row.validPercent.value_or(0.0);
            // Overwritten row by row in table order, so after the loop it holds the value of the
            // last valid row.
            if (row.cumulativePercent)
                lastCumulative = row.cumulativePercent;
        }
        // Adding up many fractions leaves small rounding errors, hence a tolerance for the sum and
        // an exact comparison for the printed text.
        EXPECT_NEAR(percent, 100.0, 1e-9);
        EXPECT_EQ(t.grid.text(t.sumRow, 4), QStringLiteral("100.0"));
        // With no valid case the valid percentages add up to 0 and there is no last cumulative
        // value to read. All weights are above 0, so the total is positive as soon as one valid
        // row exists.
        if (t.validTotal > 0) {
            EXPECT_NEAR(valid, 100.0, 1e-9);
            EXPECT_NEAR(*lastCumulative, 100.0, 1e-9);
            EXPECT_EQ(t.grid.text(t.sumRow, 5), QStringLiteral("100.0"));
        }
    }
}

} // namespace
