// What the programs read of a codebook by name, checked once when they open
// it: each table of the one list is refused where the file holds it as a
// view of its own, a stored query or a link to a view (what may never end),
// the stored query of a category tree where the file holds a view of its
// own in its place; the sample codebook, and a link to a table, pass.
#include "codebookfile.h"

#include "craftedsample.h"
#include "dao.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vty::codebookdb;
using namespace Qt::Literals::StringLiterals;

namespace {

// The endless view in place of a table of that name.
QString endlessView(const QString& table)
{
    return u"ALTER TABLE %1 RENAME TO %1_x; CREATE VIEW %1 AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
           u"SELECT x.* FROM r, %1_x x;"_s.arg(table);
}

// The problem the check finds in a copy of the sample crafted by `sql`.
std::optional<QString> problemOf(const QString& name, const QString& sql, vty::ui::Language language = vty::ui::Language::German)
{
    const QString codebook = vty::test::craftedSample(u"codebookfile-"_s + name, sql);
    auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
    std::optional<QString> problem = codebookObjectProblem(*db, codebook, language);
    db->close();
    if (problem)
        problem->replace(codebook, u"%1"_s);
    return problem;
}

const QString kAsView = u"Die Codebook-Datenbank %1 enthält %2 als Sicht, nicht als Tabelle, und wird nicht geöffnet."_s;

} // namespace

TEST(CodebookObjects, EveryTableTheProgramsReadIsRefusedAsAViewOfTheFilesOwn)
{
    // The codebook's own tables, those of the trees the options table
    // names (a study tree, two category trees), and a survey data table
    // the variables name.
    for (const char* table : {"tsys_Options", "tkey_Database", "tkey_Variable", "tkey_Value", "tkey_VarGroups", "tkey_Parts",
                              "tsys_Comparison", "tsys_VariableComparison", "tkey_Study", "tkey_Topic", "trel_VariableTopic",
                              "tkey_Instrument", "trel_VariableInstrument"}) {
        const QString name = QString::fromLatin1(table);
        EXPECT_EQ(problemOf(name, endlessView(name)), kAsView.arg(u"%1"_s, name)) << table;
    }
    // A survey data table the codebook holds itself, whatever the case of its name.
    EXPECT_EQ(problemOf(u"data"_s, u"CREATE TABLE S2014_1_x(dt_CaseID INTEGER); CREATE VIEW s2014_1 AS WITH RECURSIVE r(n) AS "
                                   u"(SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT x.* FROM r, S2014_1_x x;"_s),
              kAsView.arg(u"%1"_s, u"S2014_1"_s));
}

TEST(CodebookObjects, WhatMayNeverEndIsRefusedWhereATableOrAStoredQueryIsRead)
{
    const struct {
        const char* what;
        QString sql;
        std::optional<QString> problem;
    } cases[] = {
        {"the sample as it is", u""_s, std::nullopt},
        {"a stored query in place of the study table",
         u"ALTER TABLE tkey_Study RENAME TO tkey_Study_x; INSERT INTO MSysVtyQueries(Name, Seq, SQL) "
         u"VALUES('tkey_Study', 99, 'SELECT a.* FROM tkey_Study_x a, tkey_Variable b, tkey_Value c')"_s,
         u"Die Codebook-Datenbank %1 enthält tkey_Study als gespeicherte Abfrage, nicht als Tabelle, und wird nicht geöffnet."_s},
        {"a stored query beside the study table, which a statement reads in its place",
         u"INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('TKEY_STUDY', 99, 'SELECT a.* FROM tkey_Variable a, tkey_Value c')"_s,
         u"Die Codebook-Datenbank %1 enthält tkey_Study als gespeicherte Abfrage, nicht als Tabelle, und wird nicht geöffnet."_s},
        {"a view in place of a category tree's stored query",
         u"DELETE FROM MSysVtyQueries WHERE Name = 'qry_TopicVariable'; CREATE VIEW qry_TopicVariable AS WITH RECURSIVE "
         u"r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n AS fid FROM r;"_s,
         u"Die Codebook-Datenbank %1 enthält qry_TopicVariable als Sicht, nicht als gespeicherte Abfrage, und wird nicht "
         u"geöffnet."_s},
        {"a tree only a trel_Variable table names",
         u"CREATE TABLE trel_VariableExtra(fid INTEGER); CREATE VIEW tkey_Extra AS WITH RECURSIVE r(n) AS "
         u"(SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n AS id FROM r;"_s,
         kAsView.arg(u"%1"_s, u"tkey_Extra"_s)},
        {"a view of the file's own no program reads", u"CREATE VIEW v_Mine AS SELECT * FROM tkey_Study;"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(problemOf(QString::fromLatin1(c.what).replace(u' ', u'-'), c.sql), c.problem);
    }
}

TEST(CodebookObjects, ALinkIsReadAsWhatItsFileHolds)
{
    // tkey_Value linked to a file of the same folder that holds it as a
    // table, or as an endless view.
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "a link to a view" : "a link to a table");
        const QString name = view ? u"link-view"_s : u"link-table"_s;
        const QString codebook = vty::test::craftedSample(u"codebookfile-"_s + name, {});
        const QString other = QFileInfo(codebook).absolutePath() + u"/Other.trvx"_s;
        ASSERT_TRUE(QFile::copy(codebook, other));
        if (view)
            vty::test::craft(other, endlessView(u"tkey_Value"_s));
        vty::test::craft(codebook, u"ALTER TABLE tkey_Value RENAME TO tkey_Value_gone; UPDATE MSysVtyTables SET Attributes = %1, "
                                   u"Connect = ';DATABASE=%2', SourceTableName = 'tkey_Value' WHERE Name = 'tkey_Value';"_s
                                       .arg(vty::dao::dbAttachedTable)
                                       .arg(other));
        auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
        EXPECT_EQ(db->objectKind(u"tkey_value"_s), view ? vty::dao::ObjectKind::LinkedView : vty::dao::ObjectKind::LinkedTable);
        const std::optional<QString> problem = codebookObjectProblem(*db, codebook, vty::ui::Language::English);
        db->close();
        if (view)
            EXPECT_EQ(problem, u"The codebook database %1 links tkey_Value to a view, not to a table, and is not opened."_s.arg(codebook));
        else
            EXPECT_EQ(problem, std::nullopt);
    }
}

TEST(CodebookObjects, TheMessageSpeaksTheLanguageAsked)
{
    EXPECT_EQ(problemOf(u"english"_s, endlessView(u"tkey_Variable"_s), vty::ui::Language::English),
              u"The codebook database %1 holds tkey_Variable as a view, not as a table, and is not opened."_s);
}

TEST(CodebookObjects, AMissingTableIsSaidAsTheReportsReaderSaysIt)
{
    // The table's name followed directly by "does", in either language.
    EXPECT_EQ(missingTableText(u"tkey_Nowhere"_s, u"/data/C.trvx"_s), u"Table tkey_Nowheredoes not exist in database \r\n/data/C.trvx\r\n"_s);
}
