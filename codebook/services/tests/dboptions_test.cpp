// Reading the options table of a codebook database into the database
// options and the view table.
#include "dao.h"
#include "dboptions.h"
#include "runtimeerror.h"
#include "testenv.h"

#include <QFile>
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
    ASSERT_EQ(result.views.count(), 2);
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("A"));
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("X"));
    EXPECT_EQ(result.views.at(2).name, QStringLiteral("C"));
    EXPECT_EQ(result.views.at(2).table, QStringLiteral("Z"));
    EXPECT_EQ(result.options.OpenFrmExplorerAtStart, 2);
    EXPECT_EQ(result.views.find(0), nullptr);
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
    EXPECT_EQ(result.views.count(), 0);
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 0);
}

TEST(DatabaseOptions, WithoutTheCountRowOneViewIsRead)
{
    // Without NumberOfFrmExplorers the table is sized for one view, and the
    // rows of tree type 1 land there (not in a table read before).
    const auto result = readDatabaseOptions({row("frmExplorer1Name", "A"), row("frmExplorer1Table", "X"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "Y")});
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 1);
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("A"));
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
    EXPECT_TRUE(result.views.at(1).type.isEmpty());
    EXPECT_EQ(result.views.at(1).compAnalysis, QStringLiteral("1"));
    EXPECT_EQ(result.views.at(1).descName, QString());
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("A"));
    EXPECT_TRUE(result.views.at(1).nameEnglish.isEmpty());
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
    ASSERT_EQ(result.views.count(), 1);
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("Kat_2"));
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
    EXPECT_EQ(first.views.count(), 3);
    const auto second = readDatabaseOptions({row("frmExplorer1Name", "K"), row("frmExplorer1Table", "Kat")});
    EXPECT_EQ(second.views.count(), 1);
    EXPECT_EQ(second.views.at(1).name, QStringLiteral("K"));
    EXPECT_FALSE(second.options.ShowVarGroupInfo);
    EXPECT_FALSE(second.options.RemoveTableLinksOnExitDB);
    EXPECT_FALSE(second.englishContents.has_value());
}

TEST(DatabaseOptions, DefaultsForAStudyTableWithoutOptions)
{
    const auto result = defaultDatabaseOptions();
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 1);
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("Studien"));
    EXPECT_EQ(result.views.at(1).nameEnglish, QStringLiteral("Studies"));
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("Study"));
    EXPECT_EQ(result.views.at(1).type, QStringLiteral("1"));
    EXPECT_EQ(result.views.at(1).compAnalysis, QStringLiteral("0"));
    EXPECT_TRUE(result.views.at(1).descReport.isEmpty());
    EXPECT_TRUE(result.options.RemoveTableLinksOnExitDB);
    EXPECT_EQ(result.englishContents, std::optional<bool>(true));
    const auto none = emptyDatabaseOptions();
    EXPECT_EQ(none.views.count(), 0);
    EXPECT_EQ(none.options.NumberOfFrmExplorers, 0);
}

TEST(DatabaseOptions, LeadingNumber)
{
    EXPECT_EQ(leadingNumber(QStringLiteral("  12abc")), 12.0);
    EXPECT_EQ(leadingNumber(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(leadingNumber(QStringLiteral("x1")), 0.0);
    EXPECT_EQ(leadingNumber(QString()), 0.0);
}

TEST(ViewTable, ARowOutsideTheTableIsASubscriptError)
{
    CViewTable views;
    views.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QStringLiteral("2"), QStringLiteral("Topics")});
    EXPECT_EQ(views.at(1).caption(1), QStringLiteral("Topics"));
    EXPECT_FALSE(views.at(1).isStudyTree());
    for (int outside : {0, 2, 10, -1}) {
        EXPECT_EQ(views.find(outside), nullptr);
        try {
            views.at(outside);
            ADD_FAILURE() << outside;
        } catch (const vty::ui::RuntimeError& error) {
            EXPECT_EQ(error.number(), 9);
        }
    }
}

TEST(DatabaseOptions, ReadFromAFileByWhatItHolds)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("dboptions_file"));
    auto& engine = vty::dao::DBEngine::instance();
    const auto make = [&](const QString& name, const QStringList& statements) {
        QFile::remove(dir + QLatin1Char('/') + name);
        auto db = engine.createDatabase(dir + QLatin1Char('/') + name);
        for (const QString& sql : statements)
            db->execute(sql);
        return db;
    };
    auto withOptions = make(QStringLiteral("options.trvx"),
                            {QStringLiteral("CREATE TABLE tsys_Options (dt_OptionName TEXT, dt_OptionValue TEXT)"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('NumberOfFrmExplorers', '1')"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Name', 'Themen')"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Table', 'Topic')"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('ShowVarGroupInfo', '1')")});
    const auto read = readDatabaseOptions(*withOptions);
    ASSERT_EQ(read.views.count(), 1);
    EXPECT_EQ(read.views.at(1).table, QStringLiteral("Topic"));
    EXPECT_TRUE(read.options.ShowVarGroupInfo);

    auto studiesOnly = make(QStringLiteral("studies.trvx"), {QStringLiteral("CREATE TABLE tkey_Study (id_StudyNo TEXT)")});
    EXPECT_EQ(readDatabaseOptions(*studiesOnly).views.rows(), defaultDatabaseOptions().views.rows());

    auto neither = make(QStringLiteral("neither.trvx"), {QStringLiteral("CREATE TABLE other (x TEXT)")});
    EXPECT_EQ(readDatabaseOptions(*neither).views.count(), 0);
    for (auto* db : {withOptions.get(), studiesOnly.get(), neither.get()})
        db->close();
}
