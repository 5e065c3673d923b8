// The list of a node's variables for each variant (study and category,
// with and without variable groups, English and original labels), the
// columns, and bad input.
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "codebookfixture.h"
#include "treereader.h"
#include "windowbook.h"

#include <gtest/gtest.h>

using namespace vty::tree;

namespace {

// Reads the variable lists of studies and categories from a small generated codebook and checks
// rows, cell texts, the SQL behind them and the columns. readListRows yields either rows or an
// error, and listCellText then picks the text of one cell by its column key. The two helpers boil
// rows and columns down to short strings, so that one comparison covers content and order. Each
// test that reads rows makes a codebook under a name of its own.
QStringList variables(const ListReadResult& result)
{
    QStringList names;
    for (const ListRow& row : result.rows)
        names << row.studyNo + "/" + row.variable;
    return names;
}

// Keeps the keys in column order, since the order is part of what the column tests compare.
QStringList keys(const std::vector<ListColumn>& columns)
{
    QStringList k;
    for (const ListColumn& c : columns)
        k << c.key;
    return k;
}

} // namespace

// The second row is v2, the one with all its texts filled, and the first row supplies the Null
// cases. The last argument of listCellText selects the language of the group name: Kern without
// it, Core with it.
TEST(ListFill, StudyListInPositionOrderWithGroupsAndYear)
{
    auto db = fixture::makeCodebook("list_study");
    const auto result = readListRows(*db, true, "Study", "Study", "S1");
    ASSERT_FALSE(result.error);
    EXPECT_EQ(variables(result), QStringList({"S1/v1", "S1/v2"}));
    const ListRow& income = result.rows[1];
    EXPECT_EQ(listCellText(income, "VL", false), QStringLiteral("Einkommen"));
    EXPECT_EQ(listCellText(income, "EL", false), QStringLiteral("Income"));
    EXPECT_EQ(listCellText(income, "SY", false), QStringLiteral("2014"));
    EXPECT_EQ(listCellText(income, "ST", false), QStringLiteral("Welle 1"));
    EXPECT_EQ(listCellText(income, "QT", false), QStringLiteral("Wie hoch?"));
    EXPECT_EQ(listCellText(income, "EQ", false), QStringLiteral("How much?"));
    EXPECT_EQ(listCellText(income, "WE", false), QStringLiteral("Kern"));
    EXPECT_EQ(listCellText(income, "WE", true), QStringLiteral("Core"));
    // The variable name gets no cell text here, although the row itself carries v2 in its variable
    // field.
    EXPECT_EQ(listCellText(income, "VN", false), QString());
    EXPECT_EQ(listCellText(result.rows[0], "WE", true), QString()); // Null English group name: empty
    EXPECT_EQ(listCellText(result.rows[0], "QT", false), QString());
}

// S2 lists v1 before beruf, so the order is not alphabetical.
TEST(ListFill, StudyNumbersReachSqlAsValues)
{
    auto db = fixture::makeCodebook("list_study_values");
    EXPECT_EQ(variables(readListRows(*db, true, "Study", "Study", "S2")), QStringList({"S2/v1", "S2/beruf"}));
    // Pasted into the SQL text, this value would make the condition true for every row. Bound as a
    // value it is just a study number that no row has, so the result is empty and without an
    // error.
    const auto injected = readListRows(*db, true, "Study", "Study", "x' OR 'a'='a");
    EXPECT_FALSE(injected.error);
    EXPECT_TRUE(injected.rows.empty());
    EXPECT_TRUE(readListRows(*db, true, "Study", "Study", "0").rows.empty()); // the root: no study "0"
}

// Category 2 holds variables of two studies, and each row takes the year of its own study: 2016
// for the row of S2. The fourth argument names the study table that supplies it. Category 4 exists
// for this check as an empty list, which is not an error.
TEST(ListFill, CategoryListWithYearFromTheStudyTable)
{
    auto db = fixture::makeCodebook("list_category");
    const auto result = readListRows(*db, false, "Topic", "Study", "2");
    ASSERT_FALSE(result.error);
    EXPECT_EQ(variables(result), QStringList({"S1/v2", "S2/beruf"}));
    EXPECT_EQ(listCellText(result.rows[1], "SY", false), QStringLiteral("2016"));
    EXPECT_EQ(listCellText(result.rows[1], "WE", false), QStringLiteral("Kern"));
    EXPECT_EQ(listCellText(result.rows[1], "ST", false), QString()); // category lists have no study title
    EXPECT_TRUE(readListRows(*db, false, "Topic", "Study", "4").rows.empty());
}

TEST(ListFill, WithoutVarGroupsTheGroupColumnIsEmptyText)
{
    // The false makes a codebook without variable groups, so both kinds of list have to do without
    // the group table.
    auto db = fixture::makeCodebook("list_nogroups", false);
    for (bool study : {true, false}) {
        const auto result = study ? readListRows(*db, true, "Study", "Study", "S1")
                                  : readListRows(*db, false, "Topic", "Study", "2");
        ASSERT_FALSE(result.error);
        ASSERT_EQ(result.rows.size(), 2u);
        for (const ListRow& row : result.rows) {
            // The query gives the empty text, not Null, in both languages.
            for (bool englishTree : {false, true}) {
                const QString cell = listCellText(row, "WE", englishTree);
                EXPECT_TRUE(cell.isEmpty());
                // QString compares a null string equal to an empty one, so a plain comparison
                // could not tell Null from ''. Only isNull shows the difference.
                EXPECT_FALSE(cell.isNull());
            }
        }
    }
}

// Without groups the query still returns a column dt_VarGroupName, filled with '', so that the
// code reading the rows finds the same columns either way. The category id arrives as the text "2"
// and leaves as the bound number 2.
TEST(ListFill, QueriesJoinGroupsOnlyWhenAsked)
{
    const auto with = buildListQuery(false, "Topic", "Study", true, "2");
    const auto without = buildListQuery(false, "Topic", "Study", false, "2");
    ASSERT_TRUE(with.query && without.query);
    EXPECT_TRUE(with.query->sql.contains("tkey_VarGroups"));
    EXPECT_FALSE(without.query->sql.contains("tkey_VarGroups"));
    EXPECT_TRUE(without.query->sql.contains("'' AS dt_VarGroupName"));
    EXPECT_EQ(with.query->parameters, QVariantList{QVariant(2LL)}); // not QVariantList({2}): clang takes that for a size
}

// Each case spoils one part of the input. In "2 OR 1=1" the leading 2 must not be taken as the
// number with the rest dropped: the text as a whole has to be a number.
TEST(ListFill, BadInputGivesAnErrorAndNoRows)
{
    auto db = fixture::makeCodebook("list_bad");
    struct Case { bool study; QString suffix; QString studySuffix; QString id; };
    for (const Case& c : {Case{false, "Missing", "Study", "2"},       // no trel_VariableMissing
                          Case{false, "Topic", "Missing", "2"},       // no study table for the year
                          Case{false, "Topic", "Study", "2 OR 1=1"},  // not a category number
                          Case{true, "Stu dy", "Stu dy", "S1"},       // unusable suffix
                          Case{false, "Topic]", "Study", "2"}}) {
        const auto result = readListRows(*db, c.study, c.suffix, c.studySuffix, c.id);
        // The error has to be set as well, because an empty result alone would look like a
        // category without variables.
        EXPECT_TRUE(result.error) << c.suffix.toStdString() << " " << c.id.toStdString();
        EXPECT_TRUE(result.rows.empty());
    }
}

// The second argument is the language of the tree and swaps the two label columns: VL before EL
// normally, EL before VL in an English tree. The third is the language of the headers. The group
// column WE, when shown, takes index 2 and moves the year and the labels one to the right.
TEST(ListColumns, KeysOrderAndHeaders)
{
    BrowserOptions options;
    EXPECT_EQ(keys(listColumns(options, false, vty::ui::Language::German)), QStringList({"VN", "SN", "SY", "VL", "EL"}));
    options.showVarGroupInfo = true;
    options.varGroupInfoName = "Welle";
    options.varGroupInfoNameEnglish = "Wave";
    const auto english = listColumns(options, true, vty::ui::Language::English);
    EXPECT_EQ(keys(english), QStringList({"VN", "SN", "WE", "SY", "EL", "VL"}));
    EXPECT_EQ(english[2].header, QStringLiteral("Wave"));
    EXPECT_EQ(english[4].header, QStringLiteral("Label (English)"));
    EXPECT_EQ(english[4].widthTwips, 4000);
    // In this order index 4 is VL again, hence the header for the original language, while in the
    // English tree above index 4 was EL.
    EXPECT_EQ(listColumns(options, false, vty::ui::Language::German)[2].header, QStringLiteral("Welle"));
    EXPECT_EQ(listColumns(options, false, vty::ui::Language::German)[4].header, QStringLiteral("Label (Originalsprache)"));
    EXPECT_EQ(automaticNameColumnWidth(8), 1600);
}
