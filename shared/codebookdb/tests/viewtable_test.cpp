// The view table read once for every program: the main program and the
// report dialog size it alike and see the same study views, except where
// their readings are meant to differ (the names' letter case, a Type with
// blanks, a view without a name, a codebook without its options table).
#include "viewtable.h"

#include "dao.h"
#include "testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vty::codebookdb;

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

std::vector<OptionRow> withViews(std::vector<OptionRow> rows)
{
    for (const OptionRow& view : {row("frmExplorer1Name", "Studien"), row("frmExplorer1Table", "Study"),
                                  row("frmExplorer1Type", "1"), row("frmExplorer2Name", "Wellen"),
                                  row("frmExplorer2Table", "Waves"), row("frmExplorer2Type", "1"),
                                  row("frmExplorer3Name", "Themen"), row("frmExplorer3Table", "Topic")})
        rows.push_back(view);
    return rows;
}

struct SameCase {
    const char* name;
    std::vector<OptionRow> rows;
    QStringList studyViews;
};

} // namespace

TEST(ViewTable, BothReadingsSizeTheTableAlike)
{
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
        EXPECT_EQ(main.views.rows(), report.views.rows()) << c.name;
        EXPECT_EQ(main.options.NumberOfFrmExplorers, report.options.NumberOfFrmExplorers) << c.name;
        EXPECT_EQ(studyViews(c.rows, ViewReading::ReportDialog), c.studyViews) << c.name;
        EXPECT_EQ(studyViews(c.rows, ViewReading::MainProgram), c.studyViews) << c.name;
    }
}

TEST(ViewTable, TheReportDialogReadsNamesTypesAndViewsAsTheDatabaseFindsThem)
{
    struct Case {
        const char* name;
        std::vector<OptionRow> rows;
        QStringList main, report;
    };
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
    const auto make = [&](const QString& name, const QStringList& statements) {
        QFile::remove(dir + QLatin1Char('/') + name);
        auto db = engine.createDatabase(dir + QLatin1Char('/') + name);
        for (const QString& sql : statements)
            db->execute(sql);
        return db;
    };
    const QString options = QStringLiteral("CREATE TABLE tsys_Options (dt_OptionName TEXT, dt_OptionValue TEXT)");
    // Without the count row, as a codebook made by other means may be.
    auto withoutCount = make(QStringLiteral("nocount.trvx"),
                             {options, QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Name', 'Wellen')"),
                              QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Table', 'Waves')"),
                              QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer1Type', '1')")});
    for (const ViewReading reading : {ViewReading::MainProgram, ViewReading::ReportDialog}) {
        const ViewTableRead read = readViewTable(*withoutCount, reading);
        ASSERT_EQ(read.views.count(), 1);
        EXPECT_EQ(read.views.studyTable(), QStringLiteral("Waves"));
    }
    // Without an options table: the one study view, for the main program
    // only when the codebook has tkey_Study.
    auto studiesOnly = make(QStringLiteral("studies.trvx"), {QStringLiteral("CREATE TABLE tkey_Study (id_StudyNo TEXT)")});
    auto neither = make(QStringLiteral("neither.trvx"), {QStringLiteral("CREATE TABLE other (x TEXT)")});
    EXPECT_EQ(readViewTable(*studiesOnly, ViewReading::MainProgram).views.rows(), defaultViewTable().views.rows());
    EXPECT_EQ(readViewTable(*studiesOnly, ViewReading::ReportDialog).views.rows(), defaultViewTable().views.rows());
    EXPECT_EQ(readViewTable(*neither, ViewReading::MainProgram).views.count(), 0);
    EXPECT_EQ(readViewTable(*neither, ViewReading::ReportDialog).views.studyTable(), QStringLiteral("Study"));
    // An options table under another letter case counts for the main program only.
    auto otherCase = make(QStringLiteral("othercase.trvx"),
                          {QStringLiteral("CREATE TABLE TSYS_OPTIONS (dt_OptionName TEXT, dt_OptionValue TEXT)"),
                           QStringLiteral("INSERT INTO TSYS_OPTIONS VALUES ('frmExplorer1Name', 'Wellen')"),
                           QStringLiteral("INSERT INTO TSYS_OPTIONS VALUES ('frmExplorer1Table', 'Waves')"),
                           QStringLiteral("INSERT INTO TSYS_OPTIONS VALUES ('frmExplorer1Type', '1')")});
    EXPECT_EQ(readViewTable(*otherCase, ViewReading::MainProgram).views.studyTable(), QStringLiteral("Waves"));
    EXPECT_EQ(readViewTable(*otherCase, ViewReading::ReportDialog).views.studyTable(), QStringLiteral("Study"));
    for (auto* db : {withoutCount.get(), studiesOnly.get(), neither.get(), otherCase.get()})
        db->close();
}

TEST(ViewTable, OptionValuesByReading)
{
    const std::vector<OptionRow> rows{row("ShowVarGroupInfo", "1"), row("showvargroupinfo", "0"), row(nullptr, "x"),
                                      row("VarGroupInfoName", nullptr)};
    const OptionValues exact(rows, ViewReading::MainProgram);
    const OptionValues found(rows, ViewReading::ReportDialog);
    EXPECT_EQ(exact.text(QStringLiteral("ShowVarGroupInfo")), std::optional<QString>(QStringLiteral("1")));
    EXPECT_EQ(exact.text(QStringLiteral("SHOWVARGROUPINFO")), std::nullopt);
    EXPECT_EQ(found.text(QStringLiteral("SHOWVARGROUPINFO")), std::optional<QString>(QStringLiteral("1")));
    EXPECT_EQ(found.text(QStringLiteral("VarGroupInfoName")), std::optional<QString>(QString()));
    EXPECT_EQ(exact.unnamedRows(), 1);
    EXPECT_EQ(found.unnamedRows(), 1);
}
