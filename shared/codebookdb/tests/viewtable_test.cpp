// The view table read once for every program: the options table's rows
// into the database options and the view table; the main program and the
// report dialog size it alike and see the same study views, except where
// their readings are meant to differ (the names' letter case, a Type with
// blanks, a view without a name, a codebook without its options table).
#include "viewtable.h"

#include "dao.h"
#include "runtimeerror.h"
#include "testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vty::codebookdb;

namespace {

// A null pointer leaves the field as OptionRow creates it and stands for a Null in the options
// table. An empty string literal would set an empty text, which is another case.
OptionRow row(const char* name, const char* value)
{
    OptionRow r;
    if (name)
        r.name = QString::fromUtf8(name);
    if (value)
        r.value = QString::fromUtf8(value);
    return r;
}

// The study views a reading finds, as the report dialog lists them.
QStringList studyViews(const std::vector<OptionRow>& rows, ViewReading reading)
{
    const ViewTableRead read = readViewTable(rows, reading);
    QStringList views;
    for (const ViewRow& view : read.views.rows())
        if (view.isStudyTree())
            views << view.table;
    return views;
}

// The caller's rows come first and the three views after them. Views 1 and 2 are study trees. View
// 3 has a name and a table but no Type, so it is a valid view that never appears among the study
// views.
std::vector<OptionRow> withViews(std::vector<OptionRow> rows)
{
    for (const OptionRow& view : {row("frmExplorer1Name", "Studien"), row("frmExplorer1Table", "Study"),
                                  row("frmExplorer1Type", "1"), row("frmExplorer2Name", "Wellen"),
                                  row("frmExplorer2Table", "Waves"), row("frmExplorer2Type", "1"),
                                  row("frmExplorer3Name", "Themen"), row("frmExplorer3Table", "Topic")})
        rows.push_back(view);
    return rows;
}

// One expected list serves both readings; cases where they differ belong in the later test that
// has a list for each.
struct SameCase {
    const char* name;
    std::vector<OptionRow> rows;
    QStringList studyViews;
};

} // namespace

TEST(ViewTable, ViewsAreReadAndInvalidRowsDropped)
{
    // The rows come in mixed order, with the count after most of the views, so the result may not
    // depend on the count being read first. View 2 has a name but no table and is dropped, and
    // view 3 moves up into its place.
    const auto result = readViewTable({row("frmExplorer3Table", "Z"), row("frmExplorer1Name", "A"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer1Table", "X"),
                                             row("frmExplorer3Name", "C"), row("NumberOfFrmExplorers", "3"),
                                             row("OpenFrmExplorerAtStart", "2")});
    // The option follows the views that are left: 3 in the table, 2 after the drop.
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 2);
    ASSERT_EQ(result.views.count(), 2);
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("A"));
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("X"));
    EXPECT_EQ(result.views.at(2).name, QStringLiteral("C"));
    EXPECT_EQ(result.views.at(2).table, QStringLiteral("Z"));
    // 2 still lies within the two remaining views, so it stays as stored.
    EXPECT_EQ(result.options.OpenFrmExplorerAtStart, 2);
    // Views are numbered from 1, and 0 finds nothing even when the table has rows.
    EXPECT_EQ(result.views.find(0), nullptr);
}

// A null value stands for a count row whose value is Null, not for a missing row.
struct CountCase {
    const char* value;
    int expected;
};

class NumberOfViews : public ::testing::TestWithParam<CountCase> {};

TEST_P(NumberOfViews, IsHeldBetweenOneAndNine)
{
    // All nine views are complete, so none is dropped and the resulting number shows the limits on
    // the count alone.
    std::vector<OptionRow> rows{row("NumberOfFrmExplorers", GetParam().value)};
    for (int d = 1; d <= 9; ++d) {
        // The temporary byte array lives until the end of the whole statement, and row has made
        // its own QString by then, so the bare pointer is valid for as long as it is used.
        rows.push_back(row(QStringLiteral("frmExplorer%1Name").arg(d).toUtf8().constData(), "N"));
        rows.push_back(row(QStringLiteral("frmExplorer%1Table").arg(d).toUtf8().constData(), "T"));
    }
    EXPECT_EQ(readViewTable(rows).options.NumberOfFrmExplorers, GetParam().expected);
}

// Digits at the start count and the rest is ignored, so "4abc" gives 4 and " 2.5" gives 2. Text
// without a number and Null read as 0, which the lower limit lifts to 1, and 12 is cut to 9.
INSTANTIATE_TEST_SUITE_P(Cases, NumberOfViews,
                         ::testing::Values(CountCase{"12", 9}, CountCase{"0", 1}, CountCase{"-3", 1},
                                           CountCase{"x", 1}, CountCase{nullptr, 1}, CountCase{"4abc", 4},
                                           CountCase{" 2.5", 2}, CountCase{"99999999", 9}));

TEST(ViewTable, OpenAtStartBeyondTheViewsBecomesOne)
{
    // 5 lies beyond the three views and falls back to the first one, not to the nearest, which
    // would be 3.
    const auto result = readViewTable({row("OpenFrmExplorerAtStart", "5"), row("NumberOfFrmExplorers", "3"),
                                             row("frmExplorer1Name", "A"), row("frmExplorer1Table", "T1"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "T2"),
                                             row("frmExplorer3Name", "C"), row("frmExplorer3Table", "T3")});
    EXPECT_EQ(result.options.OpenFrmExplorerAtStart, 1);
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 3);
}

TEST(ViewTable, NoValidRowLeavesRowZeroOnly)
{
    // View 1 has no table and view 2 has no rows at all, so both are dropped. The lower limit of
    // one applies to the size the table is read with, not to what remains, so the option ends at
    // 0.
    const auto result = readViewTable({row("NumberOfFrmExplorers", "2"), row("frmExplorer1Name", "A")});
    EXPECT_EQ(result.views.count(), 0);
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 0);
}

TEST(ViewTable, WithoutTheCountRowOneViewIsRead)
{
    // Without NumberOfFrmExplorers the table is sized for one view, and the
    // rows of tree type 1 land there (not in a table read before).
    const auto result = readViewTable({row("frmExplorer1Name", "A"), row("frmExplorer1Table", "X"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "Y")});
    // View 2 is complete but lies beyond the size of one, so its rows are passed over.
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 1);
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("A"));
}

TEST(ViewTable, FlagsNamesAndOddRows)
{
    // No reading is named here, and names match by exact letter case: frmexplorer1NameEnglish is
    // not view 1's English name. frmExplorer10Name must not be taken for view 1 either, although
    // it begins the same way.
    const auto result = readViewTable(
        {row("NumberOfFrmExplorers", "1"), row("frmExplorer1Name", "A"), row("frmExplorer1Table", "X"),
         row("frmExplorer1Type", "2"), row("frmExplorer1CompAnalysis", "1"), row("frmExplorer1DescName", nullptr),
         row("frmExplorer10Name", "ignored"), row("frmexplorer1NameEnglish", "ignored"),
         row("DefaultEnglishContents", " 1"), row("ShowVarGroupInfo", "2"), row("VarGroupInfoName", "Welle"),
         row("RemoveTableLinksOnExitDB", "1"), row("CodebookCreationMode", "0"), row(nullptr, "x"),
         row("showvargroupinfo", "0")});
    // The stored Type 2 is not kept; the view reads as one without a type.
    EXPECT_TRUE(result.views.at(1).type.isEmpty());
    EXPECT_EQ(result.views.at(1).compAnalysis, QStringLiteral("1"));
    // A Null value gives an empty description name and does not make the view invalid.
    EXPECT_EQ(result.views.at(1).descName, QString());
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("A"));
    EXPECT_TRUE(result.views.at(1).nameEnglish.isEmpty());
    // The option has a value because its row exists, even though that value turns out to be false;
    // without the row it would be empty.
    ASSERT_TRUE(result.englishContents.has_value());
    EXPECT_FALSE(*result.englishContents); // a leading blank is not "1"
    // The stored 2 counts as true, so this flag is read as a number other than 0, unlike the
    // English contents above. The later row showvargroupinfo with 0 does not switch it off,
    // because its letter case differs.
    EXPECT_TRUE(result.options.ShowVarGroupInfo);
    EXPECT_EQ(result.options.VarGroupInfoName, QStringLiteral("Welle"));
    EXPECT_TRUE(result.options.RemoveTableLinksOnExitDB);
    EXPECT_FALSE(result.options.CodebookCreationMode);
    EXPECT_EQ(result.unnamedRows, 1); // the row without a name, skipped
}

TEST(ViewTable, TableSuffixThatIsNotAPlainNameIsRefused)
{
    // The suffix with blanks and a semicolon makes view 1 invalid just as a missing table would,
    // so Kat_2 becomes the first view. Letters, digits and the underscore are accepted.
    const auto result = readViewTable({row("NumberOfFrmExplorers", "2"), row("frmExplorer1Name", "A"),
                                             row("frmExplorer1Table", "X; DROP TABLE tkey_Study"),
                                             row("frmExplorer2Name", "B"), row("frmExplorer2Table", "Kat_2")});
    ASSERT_EQ(result.views.count(), 1);
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("Kat_2"));
    // The refused view is kept apart with its original text, so a caller can tell it from a view
    // that was merely incomplete.
    ASSERT_EQ(result.refusedViews.size(), 1);
    EXPECT_EQ(result.refusedViews[0].table, QStringLiteral("X; DROP TABLE tkey_Study"));
}

TEST(ViewTable, SecondDatabaseInheritsNothingFromTheFirst)
{
    // The first reading sets three views and three flags that the second one's rows do not
    // mention, so anything carried over would show.
    const auto first = readViewTable({row("NumberOfFrmExplorers", "3"), row("frmExplorer1Name", "A"),
                                            row("frmExplorer1Table", "X"), row("frmExplorer2Name", "B"),
                                            row("frmExplorer2Table", "Y"), row("frmExplorer3Name", "C"),
                                            row("frmExplorer3Table", "Z"), row("ShowVarGroupInfo", "1"),
                                            row("RemoveTableLinksOnExitDB", "1"), row("DefaultEnglishContents", "1")});
    EXPECT_EQ(first.views.count(), 3);
    // Without a count row the size is one again, not the three of the first reading.
    const auto second = readViewTable({row("frmExplorer1Name", "K"), row("frmExplorer1Table", "Kat")});
    EXPECT_EQ(second.views.count(), 1);
    EXPECT_EQ(second.views.at(1).name, QStringLiteral("K"));
    EXPECT_FALSE(second.options.ShowVarGroupInfo);
    EXPECT_FALSE(second.options.RemoveTableLinksOnExitDB);
    // No value means that this codebook does not say, which is not the same as a stored false.
    EXPECT_FALSE(second.englishContents.has_value());
}

TEST(ViewTable, DefaultsForAStudyTableWithoutOptions)
{
    // These are the values used in place of an options table: one view of type 1 on the Study
    // tree, with links removed on exit and English contents on.
    const auto result = defaultViewTable();
    EXPECT_EQ(result.options.NumberOfFrmExplorers, 1);
    EXPECT_EQ(result.views.at(1).name, QStringLiteral("Studien"));
    EXPECT_EQ(result.views.at(1).nameEnglish, QStringLiteral("Studies"));
    EXPECT_EQ(result.views.at(1).table, QStringLiteral("Study"));
    EXPECT_EQ(result.views.at(1).type, QStringLiteral("1"));
    EXPECT_EQ(result.views.at(1).compAnalysis, QStringLiteral("0"));
    EXPECT_TRUE(result.views.at(1).descReport.isEmpty());
    EXPECT_TRUE(result.options.RemoveTableLinksOnExitDB);
    EXPECT_EQ(result.englishContents, std::optional<bool>(true));
    // A result that is merely constructed has no views at all; the default view comes only from
    // calling the function.
    const ViewTableRead none;
    EXPECT_EQ(none.views.count(), 0);
    EXPECT_EQ(none.options.NumberOfFrmExplorers, 0);
}

TEST(ViewTable, LeadingNumber)
{
    // Leading blanks are skipped, then the number is read up to the first character that does not
    // belong to it. Where none stands at the start the result is 0, so "x1" gives 0 and not 1.
    EXPECT_EQ(leadingNumber(QStringLiteral("  12abc")), 12.0);
    EXPECT_EQ(leadingNumber(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(leadingNumber(QStringLiteral("x1")), 0.0);
    EXPECT_EQ(leadingNumber(QString()), 0.0);
}

TEST(ViewTable, ARowOutsideTheTableIsASubscriptError)
{
    CViewTable views;
    // The first appended view gets number 1. Its fields are name, table, type and English name in
    // that order; the English caption is the fourth, and type 2 makes it a view that is no study
    // tree.
    views.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QStringLiteral("2"), QStringLiteral("Topics")});
    EXPECT_EQ(views.at(1).caption(vty::ui::Language::English), QStringLiteral("Topics"));
    EXPECT_FALSE(views.at(1).isStudyTree());
    // With one view in the table, these are the number below it, the one just past it, one beyond
    // the limit of nine and a negative one. find answers each with a null pointer, while at
    // throws.
    for (int outside : {0, 2, 10, -1}) {
        EXPECT_EQ(views.find(outside), nullptr);
        try {
            views.at(outside);
            ADD_FAILURE() << outside;
        } catch (const vty::ui::RuntimeError& error) {
            // Error 9 is the Basic runtime's "Subscript out of range", the same number an array
            // access outside its bounds would give there.
            EXPECT_EQ(error.number(), 9);
        }
    }
}

TEST(ViewTable, BothReadingsSizeTheTableAlike)
{
    // A size of one leaves only Study, a size of two adds Waves, and from three on Topic is read
    // too but is no study view. So " 2.4" gives two views, and 2000000000 is held to nine, of
    // which only three have rows.
    const std::vector<SameCase> cases{
        {"no count row: one view", withViews({}), {QStringLiteral("Study")}},
        {"count Null", withViews({row("NumberOfFrmExplorers", nullptr)}), {QStringLiteral("Study")}},
        {"count 0", withViews({row("NumberOfFrmExplorers", "0")}), {QStringLiteral("Study")}},
        {"count not a number", withViews({row("NumberOfFrmExplorers", "x")}), {QStringLiteral("Study")}},
        {"count with a blank and a fraction", withViews({row("NumberOfFrmExplorers", " 2.4")}),
         {QStringLiteral("Study"), QStringLiteral("Waves")}},
        {"count 3", withViews({row("NumberOfFrmExplorers", "3")}), {QStringLiteral("Study"), QStringLiteral("Waves")}},
        {"count above nine", withViews({row("NumberOfFrmExplorers", "2000000000")}),
         {QStringLiteral("Study"), QStringLiteral("Waves")}},
        {"an unsafe suffix is no view",
         {row("NumberOfFrmExplorers", "2"), row("frmExplorer1Name", "A"), row("frmExplorer1Table", "X; DROP TABLE t"),
          row("frmExplorer1Type", "1"), row("frmExplorer2Name", "B"), row("frmExplorer2Table", "Kat_2"),
          row("frmExplorer2Type", "1")},
         {QStringLiteral("Kat_2")}},
    };
    for (const SameCase& c : cases) {
        const ViewTableRead main = readViewTable(c.rows, ViewReading::MainProgram);
        const ViewTableRead report = readViewTable(c.rows, ViewReading::ReportDialog);
        // All rows are compared here, since the list of study views would not show a difference in
        // Topic or in the order of the views.
        EXPECT_EQ(main.views.rows(), report.views.rows()) << c.name;
        EXPECT_EQ(main.options.NumberOfFrmExplorers, report.options.NumberOfFrmExplorers) << c.name;
        // The expected list is checked for each reading as well; equality alone would also hold if
        // both were wrong in the same way.
        EXPECT_EQ(studyViews(c.rows, ViewReading::ReportDialog), c.studyViews) << c.name;
        EXPECT_EQ(studyViews(c.rows, ViewReading::MainProgram), c.studyViews) << c.name;
    }
}

TEST(ViewTable, TheReportDialogReadsNamesTypesAndViewsAsTheDatabaseFindsThem)
{
    // main and report hold the study views expected from the main program and from the report
    // dialog for the same rows.
    struct Case {
        const char* name;
        std::vector<OptionRow> rows;
        QStringList main, report;
    };
    // In the first case the main program does not recognise the count and sizes the table for one
    // view, whose name and table rows it does not recognise either, so nothing is left. The dialog
    // matches the names in any letter case, takes " 1 " as type 1 and keeps a view that has a
    // table but no name.
    const std::vector<Case> cases{
        {"names in another letter case",
         {row("numberoffrmexplorers", "2"), row("FRMEXPLORER1Name", "S"), row("frmexplorer1table", "Study"),
          row("frmExplorer1TYPE", "1"), row("frmExplorer2Name", "W"), row("frmExplorer2Table", "Waves"),
          row("frmExplorer2Type", "1")},
         {}, // one view by the default count, and that without a name
         {QStringLiteral("Study"), QStringLiteral("Waves")}},
        {"a Type with blanks",
         {row("NumberOfFrmExplorers", "1"), row("frmExplorer1Name", "S"), row("frmExplorer1Table", "Study"),
          row("frmExplorer1Type", " 1 ")},
         {},
         {QStringLiteral("Study")}},
        {"a study view without a name",
         {row("NumberOfFrmExplorers", "1"), row("frmExplorer1Table", "Study"), row("frmExplorer1Type", "1")},
         {},
         {QStringLiteral("Study")}},
        {"two rows of one name: the main program takes the last, the dialog the first",
         {row("NumberOfFrmExplorers", "1"), row("frmExplorer1Name", "S"), row("frmExplorer1Table", "First"),
          row("frmExplorer1Type", "1"), row("frmExplorer1Table", "Last")},
         {QStringLiteral("Last")},
         {QStringLiteral("First")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(studyViews(c.rows, ViewReading::MainProgram), c.main) << c.name;
        EXPECT_EQ(studyViews(c.rows, ViewReading::ReportDialog), c.report) << c.name;
    }
}

TEST(ViewTable, ACodebookIsReadByWhatItHolds)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("viewtable"));
    auto& engine = vty::dao::DBEngine::instance();
    // Removes what an earlier run left before creating the file, so the CREATE TABLE statements
    // meet an empty database. The database is returned open and is closed at the end of the test.
    const auto make = [&](const QString& name, const QStringList& statements) {
        QFile::remove(dir + QLatin1Char('/') + name);
        auto db = engine.createDatabase(dir + QLatin1Char('/') + name);
        for (const QString& sql : statements)
            db->execute(sql);
        return db;
    };
    const QString options = QStringLiteral("CREATE TABLE tsys_Options (dt_OptionName TEXT, dt_OptionValue TEXT)");
    auto withOptions = make(QStringLiteral("options.trvx"),
                            {options, QStringLiteral("INSERT INTO tsys_Options VALUES ('NumberOfFrmExplorers', '1')"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Name', 'Themen')"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Table', 'Topic')"),
                             QStringLiteral("INSERT INTO tsys_Options VALUES ('ShowVarGroupInfo', '1')")});
    // This overload takes the database and fetches the rows itself; everything tested so far
    // worked on rows passed in.
    const ViewTableRead read = readViewTable(*withOptions);
    ASSERT_EQ(read.views.count(), 1);
    EXPECT_EQ(read.views.at(1).table, QStringLiteral("Topic"));
    EXPECT_TRUE(read.options.ShowVarGroupInfo);
    // Without the count row, as a codebook made by other means may be.
    auto withoutCount = make(QStringLiteral("nocount.trvx"),
                             {options, QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Name', 'Wellen')"),
                              QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Table', 'Waves')"),
                              QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Type', '1')")});
    // The default size of one view applies to both readings here too, now with rows that come from
    // a real table.
    for (const ViewReading reading : {ViewReading::MainProgram, ViewReading::ReportDialog}) {
        const ViewTableRead views = readViewTable(*withoutCount, reading);
        ASSERT_EQ(views.views.count(), 1);
        EXPECT_EQ(views.views.studyTable(), QStringLiteral("Waves"));
    }
    // Without an options table: the one study view, for the main program
    // only when the codebook has tkey_Study.
    auto studiesOnly = make(QStringLiteral("studies.trvx"), {QStringLiteral("CREATE TABLE tkey_Study (id_StudyNo TEXT)")});
    auto neither = make(QStringLiteral("neither.trvx"), {QStringLiteral("CREATE TABLE other (x TEXT)")});
    // The whole rows are compared with the default view, so its names and type are covered as well
    // as its table.
    EXPECT_EQ(readViewTable(*studiesOnly, ViewReading::MainProgram).views.rows(), defaultViewTable().views.rows());
    EXPECT_EQ(readViewTable(*studiesOnly, ViewReading::ReportDialog).views.rows(), defaultViewTable().views.rows());
    // With neither table the main program shows no view, while the dialog still offers Study
    // although this codebook has no such table. A caller of the dialog's reading cannot take the
    // view as proof that the table exists.
    EXPECT_EQ(readViewTable(*neither, ViewReading::MainProgram).views.count(), 0);
    EXPECT_EQ(readViewTable(*neither, ViewReading::ReportDialog).views.studyTable(), QStringLiteral("Study"));
    // An options table under another letter case counts for the main program only.
    auto otherCase = make(QStringLiteral("othercase.trvx"),
                          {QStringLiteral("CREATE TABLE TSYS_OPTIONS (dt_OptionName TEXT, dt_OptionValue TEXT)"),
                           QStringLiteral("INSERT INTO TSYS_OPTIONS VALUES ('frmExplorer1Name', 'Wellen')"),
                           QStringLiteral("INSERT INTO TSYS_OPTIONS VALUES ('frmExplorer1Table', 'Waves')"),
                           QStringLiteral("INSERT INTO TSYS_OPTIONS VALUES ('frmExplorer1Type', '1')")});
    EXPECT_EQ(readViewTable(*otherCase, ViewReading::MainProgram).views.studyTable(), QStringLiteral("Waves"));
    // The dialog does not take TSYS_OPTIONS for the options table and falls back to the default
    // view. This is the reverse of the option names, where the dialog ignores letter case and the
    // main program does not.
    EXPECT_EQ(readViewTable(*otherCase, ViewReading::ReportDialog).views.studyTable(), QStringLiteral("Study"));
    for (auto* db : {withOptions.get(), withoutCount.get(), studiesOnly.get(), neither.get(), otherCase.get()})
        db->close();
}

TEST(ViewTable, OptionValuesByReading)
{
    // The two flag rows differ in letter case and in value, so the value found tells which row was
    // used. The other two have a Null name and a Null value.
    const std::vector<OptionRow> rows{row("ShowVarGroupInfo", "1"), row("showvargroupinfo", "0"), row(nullptr, "x"),
                                      row("VarGroupInfoName", nullptr)};
    const OptionValues exact(rows, ViewReading::MainProgram);
    const OptionValues found(rows, ViewReading::ReportDialog);
    // Only the first row has this exact spelling; the second one with 0 is a different name to
    // this reading.
    EXPECT_EQ(exact.text(QStringLiteral("ShowVarGroupInfo")), std::optional<QString>(QStringLiteral("1")));
    EXPECT_EQ(exact.text(QStringLiteral("SHOWVARGROUPINFO")), std::nullopt);
    // Both rows match when letter case is ignored, and the first one wins, so the result is 1 and
    // not 0.
    EXPECT_EQ(found.text(QStringLiteral("SHOWVARGROUPINFO")), std::optional<QString>(QStringLiteral("1")));
    // The row exists with a Null value and gives an empty text. nullopt is kept for a name that
    // has no row at all.
    EXPECT_EQ(found.text(QStringLiteral("VarGroupInfoName")), std::optional<QString>(QString()));
    // The row without a name is counted by both readings, and no lookup can reach it.
    EXPECT_EQ(exact.unnamedRows(), 1);
    EXPECT_EQ(found.unnamedRows(), 1);
}
