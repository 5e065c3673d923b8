// Reading the options table of a codebook database into the database
// options and the view table.
#include "dboptions.h"

#include <gtest/gtest.h>

using namespace vty::services;

namespace {

OptionRow row(const char* name, const char* value)
{
    OptionRow r;
    if (name)
        r.name = QString::fromUtf8(name);
    if (value)
        r.value = QString::fromUtf8(value);
    return r;
}

} // namespace

TEST(DatabaseOptions, ViewsAreReadAndInvalidRowsDropped)
{
    const auto result = readDatabaseOptions({row("frmExplorer3Table", "Z"), row("frmExplorer1Name", "A"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer1Table", "X"),
                                             row("frmExplorer3Name", "C"), row("NumberOfFrmExplorers", "3"),
                                             row("OpenFrmExplorerAtStart", "2")});
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 2);
    ASSERT_EQ(result.views.lastRow(), 2);
    EXPECT_EQ(result.views.cell(1, ViewName), QStringLiteral("A"));
    EXPECT_EQ(result.views.cell(1, ViewTable), QStringLiteral("X"));
    EXPECT_EQ(result.views.cell(2, ViewName), QStringLiteral("C"));
    EXPECT_EQ(result.views.cell(2, ViewTable), QStringLiteral("Z"));
    EXPECT_EQ(result.options.OpenFrmExplorerAtStart, 2);
    EXPECT_FALSE(result.views.hasCell(0, ViewName));
}

struct CountCase {
    const char* value;
    int expected;
};

class NumberOfViews : public ::testing::TestWithParam<CountCase> {};

TEST_P(NumberOfViews, IsHeldBetweenOneAndNine)
{
    std::vector<OptionRow> rows{row("NumberOfFrmExplorers", GetParam().value)};
    for (int d = 1; d <= 9; ++d) {
        rows.push_back(row(QStringLiteral("frmExplorer%1Name").arg(d).toUtf8().constData(), "N"));
        rows.push_back(row(QStringLiteral("frmExplorer%1Table").arg(d).toUtf8().constData(), "T"));
    }
    EXPECT_EQ(readDatabaseOptions(rows).options.NumberOfFrmExplorers, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberOfViews,
                         ::testing::Values(CountCase{"12", 9}, CountCase{"0", 1}, CountCase{"-3", 1},
                                           CountCase{"x", 1}, CountCase{nullptr, 1}, CountCase{"4abc", 4},
                                           CountCase{" 2.5", 2}, CountCase{"99999999", 9}));

TEST(DatabaseOptions, OpenAtStartBeyondTheViewsBecomesOne)
{
    const auto result = readDatabaseOptions({row("OpenFrmExplorerAtStart", "5"), row("NumberOfFrmExplorers", "3"),
                                             row("frmExplorer1Name", "A"), row("frmExplorer1Table", "T1"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "T2"),
                                             row("frmExplorer3Name", "C"), row("frmExplorer3Table", "T3")});
    EXPECT_EQ(result.options.OpenFrmExplorerAtStart, 1);
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 3);
}

TEST(DatabaseOptions, NoValidRowLeavesRowZeroOnly)
{
    const auto result = readDatabaseOptions({row("NumberOfFrmExplorers", "2"), row("frmExplorer1Name", "A")});
    EXPECT_EQ(result.views.lastRow(), 0);
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 0);
}

TEST(DatabaseOptions, WithoutTheCountRowOneViewIsRead)
{
    // Without NumberOfFrmExplorers the table is sized for one view, and the
    // rows of tree type 1 land there (not in a table read before).
    const auto result = readDatabaseOptions({row("frmExplorer1Name", "A"), row("frmExplorer1Table", "X"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "Y")});
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 1);
    EXPECT_EQ(result.views.cell(1, ViewName), QStringLiteral("A"));
}

TEST(DatabaseOptions, FlagsNamesAndOddRows)
{
    const auto result = readDatabaseOptions(
        {row("NumberOfFrmExplorers", "1"), row("frmExplorer1Name", "A"), row("frmExplorer1Table", "X"),
         row("frmExplorer1Type", "2"), row("frmExplorer1CompAnalysis", "1"), row("frmExplorer1DescName", nullptr),
         row("frmExplorer10Name", "ignored"), row("frmexplorer1NameEnglish", "ignored"),
         row("DefaultEnglishContents", " 1"), row("ShowVarGroupInfo", "2"), row("VarGroupInfoName", "Welle"),
         row("RemoveTableLinksOnExitDB", "1"), row("CodebookCreationMode", "0"), row(nullptr, "x"),
         row("showvargroupinfo", "0")});
    EXPECT_FALSE(result.views.hasCell(1, ViewType));
    EXPECT_EQ(result.views.cell(1, ViewCompAnalysis), QStringLiteral("1"));
    EXPECT_TRUE(result.views.hasCell(1, ViewDescName));
    EXPECT_EQ(result.views.cell(1, ViewDescName), QString());
    EXPECT_EQ(result.views.cell(1, ViewName), QStringLiteral("A"));
    EXPECT_FALSE(result.views.hasCell(1, ViewNameEnglish));
    ASSERT_TRUE(result.englishContents.has_value());
    EXPECT_FALSE(*result.englishContents); // a leading blank is not "1"
    EXPECT_TRUE(result.options.ShowVarGroupInfo);
    EXPECT_EQ(result.options.VarGroupInfoName, QStringLiteral("Welle"));
    EXPECT_TRUE(result.options.RemoveTableLinksOnExitDB);
    EXPECT_FALSE(result.options.CodebookCreationMode);
    EXPECT_EQ(result.problems.size(), 1); // the row without a name, skipped
}

TEST(DatabaseOptions, TableSuffixThatIsNotAPlainNameIsRefused)
{
    const auto result = readDatabaseOptions({row("NumberOfFrmExplorers", "2"), row("frmExplorer1Name", "A"),
                                             row("frmExplorer1Table", "X; DROP TABLE tkey_Study"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "Kat_2")});
    ASSERT_EQ(result.views.lastRow(), 1);
    EXPECT_EQ(result.views.cell(1, ViewTable), QStringLiteral("Kat_2"));
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_TRUE(result.problems[0].contains(QStringLiteral("X; DROP TABLE tkey_Study")));
}

TEST(DatabaseOptions, SecondDatabaseInheritsNothingFromTheFirst)
{
    const auto first = readDatabaseOptions({row("NumberOfFrmExplorers", "3"), row("frmExplorer1Name", "A"),
                                            row("frmExplorer1Table", "X"), row("frmExplorer2Name", "B"),
                                            row("frmExplorer2Table", "Y"), row("frmExplorer3Name", "C"),
                                            row("frmExplorer3Table", "Z"), row("ShowVarGroupInfo", "1"),
                                            row("RemoveTableLinksOnExitDB", "1"), row("DefaultEnglishContents", "1")});
    EXPECT_EQ(first.views.lastRow(), 3);
    const auto second = readDatabaseOptions({row("frmExplorer1Name", "K"), row("frmExplorer1Table", "Kat")});
    EXPECT_EQ(second.views.lastRow(), 1);
    EXPECT_EQ(second.views.cell(1, ViewName), QStringLiteral("K"));
    EXPECT_FALSE(second.options.ShowVarGroupInfo);
    EXPECT_FALSE(second.options.RemoveTableLinksOnExitDB);
    EXPECT_FALSE(second.englishContents.has_value());
}

TEST(DatabaseOptions, DefaultsForAStudyTableWithoutOptions)
{
    const auto result = defaultDatabaseOptions();
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 1);
    EXPECT_EQ(result.views.cell(1, ViewName), QStringLiteral("Studien"));
    EXPECT_EQ(result.views.cell(1, ViewNameEnglish), QStringLiteral("Studies"));
    EXPECT_EQ(result.views.cell(1, ViewTable), QStringLiteral("Study"));
    EXPECT_EQ(result.views.cell(1, ViewType), QStringLiteral("1"));
    EXPECT_EQ(result.views.cell(1, ViewCompAnalysis), QStringLiteral("0"));
    EXPECT_FALSE(result.views.hasCell(1, ViewDescReport));
    EXPECT_TRUE(result.options.RemoveTableLinksOnExitDB);
    EXPECT_EQ(result.englishContents, std::optional<bool>(true));
    const auto none = emptyDatabaseOptions();
    EXPECT_EQ(none.views.lastRow(), 0);
    EXPECT_EQ(none.options.NumberOfFrmExplorers, 0);
}

TEST(DatabaseOptions, LeadingNumber)
{
    EXPECT_EQ(leadingNumber(QStringLiteral("  12abc")), 12.0);
    EXPECT_EQ(leadingNumber(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(leadingNumber(QStringLiteral("x1")), 0.0);
    EXPECT_EQ(leadingNumber(QString()), 0.0);
}
