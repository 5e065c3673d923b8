// The comparison over several entries: merged value rows, totals, labels and
// the two variants.
#include "comparisonengine.h"
#include "grid_text.h"

#include <gtest/gtest.h>

using namespace vty::engines;

namespace {

CountRecord rec(double v, double n) { return {Value::number(v), n}; }

// Builds an entry in which 9 is user-missing unless the caller passes another definition. The
// labels also name values that the counts may lack; the first test expects no row for such a
// label.
ComparisonEntry entry(const char* header, std::vector<CountRecord> counts, const char* userMissing = "9")
{
    ComparisonEntry e;
    e.header = S(header);
    e.counts = std::move(counts);
    e.missingDefinition = S(userMissing);
    e.labels = {{Value::number(1), QStringLiteral("Ja")}, {Value::number(2), QStringLiteral("Nein")},
                {Value::number(5), QStringLiteral("Vielleicht")}, {Value::number(9), QStringLiteral("k.A.")}};
    return e;
}

// Adds two entries with partly different values and expects one sorted set of rows, with an empty
// cell where an entry lacks the value.
TEST(Comparison, MergesEntriesIntoSharedRows)
{
    ComparisonOptions opt;
    opt.headerValAddVar = false;
    ComparisonTable t(QLocale(QStringLiteral("de_DE")), opt);
    // The header, the two total rows and the blank last row are there before any entry.
    EXPECT_EQ(t.grid().rows(), 4);
    EXPECT_EQ(rowText(t.grid(), 0), QStringLiteral("Wert|Ausprägung|Missing"));

    EXPECT_EQ(t.addEntry(entry("Studie 1999", {rec(1, 3), rec(2, 1), rec(9, 1)})), EngineStatus::Complete);
    EXPECT_EQ(gridText(t.grid()), L({"Wert|Ausprägung|Missing|Studie 1999", "1|Ja||3", "2|Nein||1", "9|k.A.|X|1",
                                     "|Summe||5", "|Gültige Fälle||4", "|||"}));
    EXPECT_EQ(t.grid().tag, QStringLiteral("Trend"));

    // 5 is new and has to go in before 9, moving the rows below it down. The first entry's column
    // stays empty there.
    EXPECT_EQ(t.addEntry(entry("Studie 2001", {rec(2, 2), rec(5, 2)})), EngineStatus::Complete);
    EXPECT_EQ(gridText(t.grid()),
              L({"Wert|Ausprägung|Missing|Studie 1999|Studie 2001", "1|Ja||3|", "2|Nein||1|2", "5|Vielleicht|||2",
                 "9|k.A.|X|1|", "|Summe||5|4", "|Gültige Fälle||4|4", "||||"}));
    // The base is the valid count, not the sum: 3 of 4 gives 75,0 for the first entry, whose 9 is
    // missing and gets no percentage.
    EXPECT_EQ(gridText(t.percentGrid()).mid(1),
              L({"1|Ja||75,0|", "2|Nein||25,0|50,0", "5|Vielleicht|||50,0", "9|k.A.|X||", "|Summe|||",
                 "|Gültige Fälle||100,0|100,0", "||||"}));
    EXPECT_EQ(gridText(t.absoluteGrid()), gridText(t.grid()));

    // An entry without records changes no row.
    EXPECT_EQ(t.addEntry(entry("leer", {})), EngineStatus::Empty);
    EXPECT_EQ(t.grid().rows(), 8);
    // Reading column 5 needs the empty entry to have a column of its own; its "Summe" cell holds
    // no text.
    EXPECT_EQ(t.grid().text(5, 5), QString());
}

TEST(Comparison, LabelsNullRowsAndSeparators)
{
    ComparisonOptions opt;
    opt.commaInPercent = false;
    ComparisonTable t(QLocale(QStringLiteral("de_DE")), opt);
    ComparisonEntry e = entry("Studie 2001 (gewichtet)", {{Value::null(), 1}, rec(1, 2.5), rec(2, 1.5)});
    e.labels.push_back({Value::null(), QStringLiteral("ohne Angabe")});
    t.addEntry(e);
    // The label takes the entry's header without its "(gewichtet)" part.
    EXPECT_EQ(rowText(t.grid(), 1), QStringLiteral("|ohne Angabe (Studie 2001)|X|1"));
    // Counts are rounded only for display: 2.5 shows as 3, while the percentage below uses 2.5 / 4
    // = 62.5. With commaInPercent off, the German locale's comma gives way to a point.
    EXPECT_EQ(rowText(t.grid(), 2), QStringLiteral("1|Ja (Studie 2001)||3"));
    EXPECT_EQ(rowText(t.grid(), 4), QStringLiteral("|Summe||5"));
    EXPECT_EQ(rowText(t.grid(), 5), QStringLiteral("|Gültige Fälle||4"));
    EXPECT_EQ(t.percentGrid().text(2, 3), QStringLiteral("62.5"));
    EXPECT_EQ(t.percentGrid().text(3, 3), QStringLiteral("37.5"));
    // The next entry's Null count joins the one system-missing row.
    t.addEntry(entry("Studie 2005", {{Value::null(), 3}, rec(1, 1)}));
    // Null, 1 and 2. The Null row keeps the label of the first entry, though the second has none
    // for it.
    EXPECT_EQ(t.rows().size(), 3u);
    EXPECT_EQ(rowText(t.grid(), 1), QStringLiteral("|ohne Angabe (Studie 2001)|X|1|3"));

    opt = {};
    opt.headerValFirst = false;
    ComparisonTable plain(QLocale(QStringLiteral("en_US")), opt);
    // No label is given for Null here, so "SYSMIS" stands in. With headerValFirst off the label
    // "Ja" of value 1 is expected to be absent.
    plain.addEntry(entry("A", {{Value::null(), 1}, rec(1, 1)}));
    EXPECT_EQ(plain.grid().text(1, 1), QStringLiteral("SYSMIS"));
    EXPECT_EQ(plain.grid().text(2, 1), QString());
}

TEST(Comparison, MarksValidCountsAndLimits)
{
    ComparisonTable t(QLocale(QStringLiteral("en_US")));
    // An entry whose valid count is 0 shows no percentages.
    t.addEntry(entry("A", {rec(9, 4)}));
    // Row 3 is the valid count, after the header, the row for 9 and the sum.
    EXPECT_EQ(t.grid().text(3, 3), QStringLiteral("0"));
    EXPECT_EQ(t.percentGrid().text(3, 3), QString());

    // Recalculation: the rows and the hand marks stay, the counts are new.
    ComparisonTable r(QLocale(QStringLiteral("en_US")));
    r.addEntry(entry("A", {rec(1, 1), rec(2, 3), rec(9, 4)}));
    // Marks count value rows from 0, without the header: 1 becomes missing and 9 becomes valid.
    // The valid count is then 3 + 4 = 7 of 8, and value 2 has 3 / 7 = 42.9 percent.
    r.setMark(0, Mark::Missing);
    r.setMark(2, Mark::Cleared);
    r.clearCounts();
    r.addEntry(entry("A", {rec(1, 1), rec(2, 3), rec(9, 4)}), true);
    EXPECT_EQ(gridText(r.grid()).mid(1, 5), L({"1|Ja (A)|X|1", "2|Nein (A)||3", "9|k.A. (A)| |4", "|Summe||8", "|Gültige Fälle||7"}));
    EXPECT_EQ(r.percentGrid().text(2, 3), QStringLiteral("42.9"));

    ComparisonTable bad(QLocale(QStringLiteral("en_US")));
    // The range has no upper end, so the definition can't be read and the entry fails with one
    // message.
    EXPECT_EQ(bad.addEntry(entry("A", {rec(1, 1)}, "lowest thru")), EngineStatus::Failed);
    EXPECT_EQ(bad.messages().size(), 1u);

    ComparisonTable big(QLocale(QStringLiteral("en_US")));
    std::vector<CountRecord> many;
    // One distinct value more than the table takes.
    for (int i = 0; i < kMaxValueRows + 1; ++i)
        many.push_back(rec(i, 1));
    EXPECT_EQ(big.addEntry(entry("A", many)), EngineStatus::RowLimit);
    // ASSERT, because the next line reads the first message.
    ASSERT_EQ(big.messages().size(), 1u);
    EXPECT_EQ(big.messages()[0].text, QStringLiteral("25000 Zeilen erreicht, Abbruch"));
    // The row right after the header and the full set of value rows, where the sum would stand.
    EXPECT_TRUE(big.grid().text(kMaxValueRows + 1, 3).isEmpty()); // no totals

    ComparisonTable stop(QLocale(QStringLiteral("en_US")));
    // The callback asks to stop at its first call; the sum is expected in the main grid all the
    // same.
    EXPECT_EQ(stop.addEntry(entry("A", {rec(1, 1)}), false, [] { return true; }), EngineStatus::Aborted);
    EXPECT_EQ(stop.grid().text(2, 3), QStringLiteral("1"));
    EXPECT_EQ(stop.percentGrid().cols(), 3); // the variants are not rebuilt after an abort
}

} // namespace
