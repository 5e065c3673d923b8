// What the programs read of a codebook by name, checked once when they open
// it: each table of the one list is refused where the file holds it as a
// view of its own, a stored query or a link to a view (what may never end),
// the stored query of a category tree where the file holds a view of its
// own in its place; the sample codebook, and a link to a table, pass.
#include "codebookfile.h"

#include "craftedsample.h"
#include "dao.h"
#include "statementcount.h"
#include "testenv.h"
#include "variablequery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

// `count` category trees more, each its category table tkey_<prefix><n>,
// its assignments trel_Variable<prefix><n> and its stored query
// qry_<prefix><n>Variable, which reads them.
QString moreTrees(const QString& prefix, int count)
{
    QString sql;
    for (int tree = 1; tree <= count; ++tree)
        sql += u"CREATE TABLE tkey_%1%2(id INTEGER PRIMARY KEY); CREATE TABLE trel_Variable%1%2(fid INTEGER, fi_StudyNo TEXT, "
               u"fi_VariableNo TEXT); INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_%1%2Variable', %3, "
               u"'SELECT fid FROM trel_Variable%1%2');"_s.arg(prefix)
                   .arg(tree)
                   .arg(1000 + tree);
    return sql;
}

const QString kAsView = u"Die Codebook-Datenbank %1 enthält %2 als Sicht, nicht als Tabelle, und wird nicht geöffnet."_s;


// The check at open of `codebook` as another run makes it (nothing this
// process found of the file as it was answers): the problem said, with the
// codebook's path as %1, or "none"; `prepared`, how many stored queries the
// check made ready.
std::string checkAtOpen(const QString& codebook, int* prepared)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(codebook).constData(), nullptr, 0);
    const int before = storedQueriesMadeReady();
    auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
    std::optional<QString> problem = codebookObjectProblem(*db, codebook, vty::ui::Language::English);
    db->close();
    *prepared = storedQueriesMadeReady() - before;
    if (problem)
        problem->replace(codebook, u"%1"_s);
    return problem.value_or(u"none"_s).toStdString();
}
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

// A link to what a module's code or an expression gives as rows: a full-text
// index over an endless view, a table with a generated column.
TEST(CodebookObjects, ALinkToAVirtualTableOrAGeneratedColumnIsRefused)
{
    const struct {
        const char* name;
        QString sql;
        QString problem;
    } cases[] = {
        {"link-text-index",
         u"ALTER TABLE tkey_Value RENAME TO tkey_Value_x; CREATE VIEW v_Endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
         u"SELECT n+1 FROM r) SELECT n, 'x' AS dt_Label FROM r; CREATE VIRTUAL TABLE tkey_Value USING fts5(dt_Label, "
         u"content='v_Endless', content_rowid='n');"_s,
         u"The codebook database %1 links tkey_Value to a virtual table, not to a table, and is not opened."_s},
        {"link-generated", u"ALTER TABLE tkey_Value ADD COLUMN z GENERATED ALWAYS AS (length(dt_Label)) VIRTUAL;"_s,
         u"The codebook database %1 links tkey_Value to a table with a generated column, not to a plain table, and is not opened."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString codebook = vty::test::craftedSample(u"codebookfile-"_s + QString::fromLatin1(c.name), {});
        const QString other = QFileInfo(codebook).absolutePath() + u"/Other.trvx"_s;
        ASSERT_TRUE(QFile::copy(codebook, other));
        vty::test::craft(other, c.sql);
        vty::test::craft(codebook, u"ALTER TABLE tkey_Value RENAME TO tkey_Value_gone; UPDATE MSysVtyTables SET Attributes = %1, "
                                   u"Connect = ';DATABASE=%2', SourceTableName = 'tkey_Value' WHERE Name = 'tkey_Value';"_s
                                       .arg(vty::dao::dbAttachedTable)
                                       .arg(other));
        auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
        EXPECT_EQ(codebookObjectProblem(*db, codebook, vty::ui::Language::English), c.problem.arg(codebook));
        db->close();
    }
}

// What a module's code or an expression gives as rows in place of a table
// the programs read: a full-text index whose content is an endless view, a
// virtual table of a module no program has, a generated column. Each is
// judged from the catalogue before any row is read (the check never asks
// the long-statement handler, which would stop it), tkey_Variable before the
// check reads the survey data tables it names, and said plainly.
TEST(CodebookObjects, AVirtualTableOrAGeneratedColumnIsRefusedBeforeAnyRowIsRead)
{
    const QString endlessText = u"CREATE VIEW v_Endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
                                u"SELECT n, 'S2014_1' AS dt_TableName FROM r; "_s;
    const auto textIndex = [&](const QString& table) {
        return u"ALTER TABLE %1 RENAME TO %1_x; "_s.arg(table) + endlessText
            + u"CREATE VIRTUAL TABLE %1 USING fts5(dt_TableName, content='v_Endless', content_rowid='n');"_s.arg(table);
    };
    const auto missingModule = [](const QString& table) {
        return u"ALTER TABLE %1 RENAME TO %1_x; PRAGMA writable_schema=ON; INSERT INTO sqlite_master(type, name, tbl_name, rootpage, "
               u"sql) VALUES('table', '%1', '%1', 0, 'CREATE VIRTUAL TABLE %1 USING vty_nowhere(a)'); PRAGMA writable_schema=OFF;"_s
            .arg(table);
    };
    const QString asVirtual = u"Die Codebook-Datenbank %1 enthält %2 als virtuelle Tabelle, nicht als Tabelle, und wird nicht geöffnet."_s;
    const QString generated =
        u"Die Codebook-Datenbank %1 enthält %2 mit einer berechneten Spalte, nicht als einfache Tabelle, und wird nicht geöffnet."_s;
    const struct {
        const char* what;
        QString sql;
        QString problem;
    } cases[] = {
        {"a text index over an endless view as tkey_Variable", textIndex(u"tkey_Variable"_s), asVirtual.arg(u"%1"_s, u"tkey_Variable"_s)},
        {"a text index over an endless view as tkey_Study", textIndex(u"tkey_Study"_s), asVirtual.arg(u"%1"_s, u"tkey_Study"_s)},
        {"a text index over an endless view as tkey_VarGroups", textIndex(u"tkey_VarGroups"_s),
         asVirtual.arg(u"%1"_s, u"tkey_VarGroups"_s)},
        {"a text index over an endless view as the survey data table",
         endlessText + u"CREATE VIRTUAL TABLE S2014_1 USING fts5(dt_TableName, content='v_Endless', content_rowid='n');"_s,
         asVirtual.arg(u"%1"_s, u"S2014_1"_s)},
        {"a missing module's table as tkey_Study", missingModule(u"tkey_Study"_s), asVirtual.arg(u"%1"_s, u"tkey_Study"_s)},
        {"a missing module's table as a tree's table", missingModule(u"trel_VariableTopic"_s),
         asVirtual.arg(u"%1"_s, u"trel_VariableTopic"_s)},
        {"a virtual generated column in tkey_Study",
         u"ALTER TABLE tkey_Study ADD COLUMN z GENERATED ALWAYS AS (length(printf('%.*c', 900000000, 'x'))) VIRTUAL;"_s,
         generated.arg(u"%1"_s, u"tkey_Study"_s)},
        {"a stored generated column in the survey data table",
         u"CREATE TABLE S2014_1(dt_CaseID INTEGER, z INTEGER GENERATED ALWAYS AS (dt_CaseID * 2) STORED);"_s,
         generated.arg(u"%1"_s, u"S2014_1"_s)},
        {"a missing module's table in place of a tree's stored query",
         u"DELETE FROM MSysVtyQueries WHERE Name = 'qry_TopicVariable'; PRAGMA writable_schema=ON; INSERT INTO sqlite_master(type, "
         u"name, tbl_name, rootpage, sql) VALUES('table', 'qry_TopicVariable', 'qry_TopicVariable', 0, 'CREATE VIRTUAL TABLE "
         u"qry_TopicVariable USING vty_nowhere(a)'); PRAGMA writable_schema=OFF;"_s,
         u"Die Codebook-Datenbank %1 enthält qry_TopicVariable als virtuelle Tabelle, nicht als gespeicherte Abfrage, und wird "
         u"nicht geöffnet."_s},
    };
    int asked = 0;
    vty::dao::DBEngine::instance().setLongStatementHandler([&asked](qint64) {
        ++asked;
        return false;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked = 0;
        std::optional<QString> problem;
        EXPECT_NO_THROW(problem = problemOf(QString::fromLatin1(c.what).replace(u' ', u'-'), c.sql));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(asked, 0) << "a statement of the check ran long";
    }
    vty::dao::DBEngine::instance().setLongStatementHandler({});
    EXPECT_EQ(problemOf(u"english-virtual"_s, textIndex(u"tkey_Variable"_s), vty::ui::Language::English),
              u"The codebook database %1 holds tkey_Variable as a virtual table, not as a table, and is not opened."_s);
}

// The open and the check read the catalogue once, however many objects the
// check judges: a codebook with many more category trees costs no more
// reads of the table and query lists. Checked again while the file stays as it was (the report
// tool, then the report it builds), it reads nothing; once the file changed,
// it is checked anew.
TEST(CodebookObjects, TheCatalogueIsReadOnceACheckAndTheCheckOnceAFile)
{
    // The stored queries' list, which every look for a name by the layer's
    // catalogue reads.
    std::vector<int> reads;
    for (const int trees : {0, 60}) {
        const QString codebook = vty::test::craftedSample(u"codebookfile-trees-%1"_s.arg(trees), moreTrees(u"More"_s, trees));
        // Counted from the open on: the layer reads the catalogue there and
        // keeps it while it stays as it is.
        vty::test::StatementCount queries{QByteArrayLiteral("FROM MSysVtyQueries")};
        auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
        EXPECT_EQ(codebookObjectProblem(*db, codebook, vty::ui::Language::English), std::nullopt);
        reads.push_back(queries.count());
        EXPECT_GE(reads.back(), 1);
        // Checked again, by another database on the file as it is: nothing read.
        auto again = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
        queries.reset();
        EXPECT_EQ(codebookObjectProblem(*again, codebook, vty::ui::Language::English), std::nullopt);
        EXPECT_EQ(queries.count(), 0);
        again->close();
        db->close();
        // The file changed: checked anew, and what it holds now is said.
        vty::test::craft(codebook, endlessView(u"tkey_Parts"_s));
        db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
        EXPECT_EQ(codebookObjectProblem(*db, codebook, vty::ui::Language::English),
                  u"The codebook database %1 holds tkey_Parts as a view, not as a table, and is not opened."_s.arg(codebook));
        db->close();
    }
    EXPECT_EQ(reads[1], reads[0]) << "more trees, more reads of the catalogue";
    EXPECT_LE(reads[0], 2);
}

// Each tree's stored query is made ready to run from its own text, with no
// view of it (a view made of each would cost it every view made before it),
// and one that cannot run is refused all the same, however many trees come
// before it.
TEST(CodebookObjects, TheCheckMakesNoViewOfATreesStoredQuery)
{
    const QString trees = moreTrees(u"More"_s, 20);
    // Each tree's query reading another stored query of its own, which
    // reads its assignments.
    QString readingTrees = trees;
    for (int tree = 1; tree <= 20; ++tree)
        readingTrees += u"UPDATE MSysVtyQueries SET SQL = 'SELECT q.fid FROM qry_More%1Assigned AS q WHERE q.fid >= 0' WHERE Name = "
                        u"'qry_More%1Variable'; INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_More%1Assigned', %2, "
                        u"'SELECT fid FROM trel_VariableMore%1');"_s.arg(tree)
                            .arg(2000 + tree);
    const QString lastNamesAFieldNoneHas =
        u"The codebook database %1 holds the stored query qry_More20Variable, which names a field that none of its tables has, "
        u"and is not opened."_s;
    const QString lastReadsOneNamingAFieldNoneHas =
        u"The codebook database %1 holds the stored query qry_More20Variable, which reads the stored query qry_More20Assigned, "
        u"which names a field that none of its tables has, and is not opened."_s;
    const struct {
        const char* name;
        QString sql;
        std::optional<QString> problem;
        bool viewsMade; // of the queries the one refused reads, as a statement naming it makes them
    } cases[] = {
        {"every query runs", trees, std::nullopt, false},
        {"the last names a field none has", trees + u"UPDATE MSysVtyQueries SET SQL = 'SELECT dt_Gone FROM trel_VariableMore20' "
                                                   u"WHERE Name = 'qry_More20Variable';"_s,
         lastNamesAFieldNoneHas, false},
        {"every query reads another", readingTrees, std::nullopt, false},
        {"the last reads one that names a field none has",
         readingTrees + u"UPDATE MSysVtyQueries SET SQL = 'SELECT dt_Gone AS fid FROM trel_VariableMore20' WHERE Name = "
                        u"'qry_More20Assigned';"_s,
         lastReadsOneNamingAFieldNoneHas, true},
        {"the last reads a field the other does not give", readingTrees + u"UPDATE MSysVtyQueries SET SQL = 'SELECT q.dt_Gone FROM "
                                                                          u"qry_More20Assigned AS q' WHERE Name = 'qry_More20Variable';"_s,
         lastNamesAFieldNoneHas, true},
    };
    int made = 0;
    for (const auto& c : cases) {
        const QString codebook = vty::test::craftedSample(u"codebookfile-noviews-%1"_s.arg(++made), c.sql);
        vty::test::StatementCount views{QByteArrayLiteral("CREATE TEMP VIEW")}; // on the connections opened after it
        auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
        std::optional<QString> problem = codebookObjectProblem(*db, codebook, vty::ui::Language::English);
        if (c.viewsMade)
            EXPECT_LE(views.count(), 2) << c.name;
        else
            EXPECT_EQ(views.count(), 0) << c.name;
        if (problem)
            problem->replace(codebook, u"%1"_s);
        EXPECT_EQ(problem.value_or(u"none"_s).toStdString(), c.problem.value_or(u"none"_s).toStdString()) << c.name;
        db->close();
    }
}

// A check of the trees' stored queries that passed is remembered in the
// user folder's cache: a later run that opens the codebook as it was (its
// file touched since, as a program's next open finds it) makes none of them
// ready again. Any change of what they are made ready from (a query, a
// table's column, the queries the check reads) checks them again, and a
// query that cannot run is said; so does every open where the cache's folder
// is not the user's alone.
TEST(CodebookObjects, ACheckPassedInAnEarlierRunIsNotMadeAgainWhileWhatItReadsIsTheSame)
{
    const QString proofs = qEnvironmentVariable("VANTRY_DATA") + u"/cache/querychecks"_s;
    QDir(proofs).removeRecursively(); // what an earlier run of the tests left
    QString trees = moreTrees(u"Proven"_s, 20);
    // A query no tree reads: no check makes it ready.
    trees += u"INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_HiddenVariable', 3000, 'SELECT dt_Gone FROM trel_VariableProven1');"_s;
    // The problem said, and how many stored queries the check made ready.
    const QString fieldNoneHas = u"The codebook database %1 holds the stored query qry_Proven20Variable, which names a field that none "
                                 u"of its tables has, and is not opened."_s;
    const struct {
        const char* name;
        QString change;
        QString problem;
    } cases[] = {
        {"nothing changed but the file's times", QString(), u"none"_s},
        {"a query's text", u"UPDATE MSysVtyQueries SET SQL = 'SELECT FROM WHERE ((' WHERE Name = 'qry_Proven20Variable';"_s,
         u"The codebook database %1 holds the stored query qry_Proven20Variable, whose SQL is not valid, and is not opened."_s},
        {"the column a query reads, gone", u"ALTER TABLE trel_VariableProven20 RENAME COLUMN fid TO fid_x;"_s, fieldNoneHas},
        {"a tree the options name, whose query no tree read before",
         u"UPDATE tsys_Options SET dt_OptionValue = 'Hidden' WHERE dt_OptionName = 'frmExplorer3Table';"_s,
         u"The codebook database %1 holds the stored query qry_HiddenVariable, which names a field that none of its tables has, and "
         u"is not opened."_s},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString codebook = vty::test::craftedSample(u"codebookfile-proven-%1"_s.arg(++made), trees);
        int prepared = 0;
        EXPECT_EQ(checkAtOpen(codebook, &prepared), "none");
        EXPECT_GE(prepared, 20) << "never checked before";
        EXPECT_EQ(checkAtOpen(codebook, &prepared), "none");
        EXPECT_EQ(prepared, 0) << "checked in an earlier run";
        if (c.change.isEmpty())
            continue;
        vty::test::craft(codebook, c.change);
        EXPECT_EQ(checkAtOpen(codebook, &prepared), c.problem.toStdString());
        EXPECT_GT(prepared, 0) << "checked anew";
    }
    // Where the cache's folder may be entered by others, nothing of it is believed.
    const QString codebook = vty::test::craftedSample(u"codebookfile-proven-shared"_s, trees);
    int prepared = 0;
    EXPECT_EQ(checkAtOpen(codebook, &prepared), "none");
    ASSERT_TRUE(QFile::setPermissions(proofs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    EXPECT_EQ(checkAtOpen(codebook, &prepared), "none");
    EXPECT_GE(prepared, 20) << "a proof in a folder others may enter";
    QDir(proofs).removeRecursively();
}

// A tree's stored query that reads another stored query failing of its
// own names that query with its own fault, however deep it is read, in the
// language asked: where a report reads the tree's query, and where the
// check at open refuses it (its SQL not valid, a field none of its tables
// has); an action query, one without SQL, one reading a table the codebook
// does not hold are said where a report reads them, as before. A query
// that is read fine leaves the fault with the tree's query; a circle
// through the tree's query is its own.
TEST(CodebookObjects, AStoredQueryATreesQueryReadsThatFailsIsNamedWithItsOwnFault)
{
    const QString readsA = u"UPDATE MSysVtyQueries SET SQL = 'SELECT * FROM qry_A' WHERE Name = 'qry_TopicVariable'; "_s;
    const auto storedA = [](const QString& sql) { return u"INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_A', 4001, %1); "_s.arg(sql); };
    const QString validA = storedA(u"'SELECT * FROM trel_VariableTopic'"_s);
    const struct {
        const char* what;
        QString sql;
        QString english; // the clause after qry_TopicVariable
        QString german;
        bool refusedAtOpen;
    } cases[] = {
        {"an action query", readsA + storedA(u"'DELETE FROM tkey_Parts'"_s), u", which reads the stored query qry_A, whose SQL is no select query"_s,
         u", die die gespeicherte Abfrage qry_A, deren SQL keine Auswahlabfrage ist, liest"_s, false},
        {"no SQL", readsA + storedA(u"NULL"_s), u", which reads the stored query qry_A without SQL"_s,
         u", die die gespeicherte Abfrage qry_A ohne SQL liest"_s, false},
        {"SQL that is not valid", readsA + storedA(u"'SELECT FROM WHERE (('"_s),
         u", which reads the stored query qry_A, whose SQL is not valid"_s,
         u", die die gespeicherte Abfrage qry_A, deren SQL nicht gültig ist, liest"_s, true},
        {"a field none of its tables has", readsA + storedA(u"'SELECT dt_Gone FROM trel_VariableTopic'"_s),
         u", which reads the stored query qry_A, which names a field that none of its tables has"_s,
         u", die die gespeicherte Abfrage qry_A, die ein Feld nennt, das keine ihrer Tabellen hat, liest"_s, true},
        {"a table the codebook does not hold", readsA + storedA(u"'SELECT * FROM tkey_Gone'"_s),
         u", which reads the stored query qry_A, which reads tkey_Gone, a table or query that the codebook database does not hold"_s,
         u", die die gespeicherte Abfrage qry_A, die tkey_Gone liest, eine Tabelle oder Abfrage, die die Codebook-Datenbank nicht "
         u"enthält, liest"_s,
         false},
        {"through two more queries",
         u"UPDATE MSysVtyQueries SET SQL = 'SELECT * FROM qry_C' WHERE Name = 'qry_TopicVariable'; INSERT INTO MSysVtyQueries(Name, "
         u"Seq, SQL) VALUES('qry_C', 4003, 'SELECT c.* FROM qry_B AS c'), ('qry_B', 4002, 'SELECT * FROM qry_A'); "_s
             + storedA(u"'SELECT FROM WHERE (('"_s),
         u", which reads, through qry_C and qry_B, the stored query qry_A, whose SQL is not valid"_s,
         u", die über qry_C und qry_B die gespeicherte Abfrage qry_A, deren SQL nicht gültig ist, liest"_s, true},
        {"a query that reads itself", readsA + storedA(u"'SELECT * FROM qry_A'"_s),
         u", which reads the stored query qry_A, which reads itself (directly or through another stored query)"_s,
         u", die die gespeicherte Abfrage qry_A, die sich selbst liest (unmittelbar oder über eine andere gespeicherte Abfrage), liest"_s,
         false},
        {"a query that reads the tree's query", readsA + storedA(u"'SELECT * FROM qry_TopicVariable'"_s),
         u", which reads itself (directly or through another stored query)"_s,
         u", die sich selbst liest (unmittelbar oder über eine andere gespeicherte Abfrage)"_s, false},
        {"the tree's own field, through a query read fine",
         u"UPDATE MSysVtyQueries SET SQL = 'SELECT q.dt_Gone FROM qry_A AS q' WHERE Name = 'qry_TopicVariable'; "_s + validA,
         u", which names a field that none of its tables has"_s, u", die ein Feld nennt, das keine ihrer Tabellen hat"_s, true},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString codebook = vty::test::craftedSample(u"codebookfile-reads-%1"_s.arg(++made), c.sql);
        for (const vty::ui::Language language : {vty::ui::Language::English, vty::ui::Language::German}) {
            const bool english = language == vty::ui::Language::English;
            // Where a report reads the tree's query.
            auto db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
            std::optional<QString> said;
            try {
                db->openRecordset(u"SELECT * FROM qry_TopicVariable WHERE fid = 2"_s, vty::dao::dbOpenSnapshot);
                ADD_FAILURE() << "the tree's query was read";
            } catch (const vty::dao::DaoError& e) {
                said = variableQueryFailure(*db, u"Topic"_s, {}, e, codebook, language);
            }
            db->close();
            const QString asked = english
                ? u"The codebook database %1 holds the stored query qry_TopicVariable%2, and the report cannot be made."_s.arg(codebook, c.english)
                : u"Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable%2, und der Bericht kann nicht erstellt "
                  u"werden."_s.arg(codebook, c.german);
            EXPECT_EQ(said.value_or(u"nothing"_s).toStdString(), asked.toStdString());
            // Where the check at open makes it ready.
            db = vty::dao::DBEngine::instance().openDatabase(codebook, false, true);
            const std::optional<QString> refused = codebookObjectProblem(*db, codebook, language);
            db->close();
            const QString atOpen = english
                ? u"The codebook database %1 holds the stored query qry_TopicVariable%2, and is not opened."_s.arg(codebook, c.english)
                : u"Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable%2, und wird nicht geöffnet."_s.arg(codebook, c.german);
            EXPECT_EQ(refused.value_or(u"nothing"_s).toStdString(), c.refusedAtOpen ? atOpen.toStdString() : "nothing");
        }
    }
}

// A codebook that links another file keeps the proof of its check: a link
// no tree's query reads costs nothing of it (its file's rows may
// change), and where a tree's query reads a link, the proof holds
// while the linked file is read as it was (its rows may change), and the
// check is made again once what a statement reads of it changed: a column
// renamed, a column's type in the file's own field rows, another file put
// in its place, a table of a linked file that no link names but that a
// query names (SQLite finds it there by name).
TEST(CodebookObjects, ALinkedFileKeepsTheProofWhileWhatTheCheckReadsOfItIsTheSame)
{
    const QString proofs = qEnvironmentVariable("VANTRY_DATA") + u"/cache/querychecks"_s;
    QDir(proofs).removeRecursively();
    // The linked file beside the codebook, and the codebook linking its table.
    const auto linkedFile = [](const QString& codebook, const QString& name, const QString& sql) {
        const QString file = QFileInfo(codebook).absolutePath() + u"/"_s + name;
        vty::test::writeFile(file, {}); // an empty file: an empty database
        vty::test::craft(file, sql);
        return file;
    };
    // The linked file's own field rows tell the layer what its columns are
    // (dt_Note a text): what a comparison of them means is read there.
    const QString dataTable = u"CREATE TABLE Data(fid INTEGER, dt_Note TEXT); INSERT INTO Data VALUES(1, 'a'); CREATE TABLE "
                              u"MSysVtyFields(TableName TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, Ordinal INTEGER, Type INTEGER, "
                              u"Size INTEGER, Attributes INTEGER, Required INTEGER, AllowZeroLength INTEGER, PRIMARY KEY(TableName, "
                              u"Name)); INSERT INTO MSysVtyFields VALUES('Data', 'dt_Note', 1, 10, 255, 0, 0, 1);"_s;
    const QString link = u"INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) VALUES('lnk_Data', 5000, %1, "
                         u"';DATABASE=Linked.db', 'Data');"_s.arg(vty::dao::dbAttachedTable);
    const QString readsTheLink = u"UPDATE MSysVtyQueries SET SQL = 'SELECT t.fid FROM trel_VariableLinked20 AS t LEFT JOIN lnk_Data AS d "
                                 u"ON d.fid = t.fid WHERE d.dt_Note Is Null' WHERE Name = 'qry_Linked20Variable';"_s;
    const QString readsTheLinkInCapitals = QString(readsTheLink).replace(u"lnk_Data"_s, u"LNK_DATA"_s);
    const QString namesAHiddenTable = u"UPDATE MSysVtyQueries SET SQL = 'SELECT fid FROM trel_VariableLinked20 WHERE fid NOT IN (SELECT "
                                      u"dt_Gone FROM Hidden)' WHERE Name = 'qry_Linked20Variable';"_s;
    const QString fieldNoneHas = u"The codebook database %1 holds the stored query qry_Linked20Variable, which names a field that none "
                                 u"of its tables has, and is not opened."_s;
    const struct {
        const char* name;
        QString codebook;  // run on the codebook
        QString change;    // run on the linked file after two checks
        bool replaced;     // the change is made in another file renamed over it
        std::string problem;
        bool checkedAgain;
    } cases[] = {
        {"a link no tree reads, its rows changed", link, u"INSERT INTO Data VALUES(2, 'b');"_s, false, "none", false},
        {"a link a tree reads, its rows changed", link + readsTheLink, u"INSERT INTO Data VALUES(2, 'b');"_s, false, "none", false},
        {"a link a tree reads, its column renamed", link + readsTheLink, u"ALTER TABLE Data RENAME COLUMN dt_Note TO dt_Gone;"_s, false,
         fieldNoneHas.toStdString(), true},
        {"a link a tree reads under its name in capitals, its column renamed", link + readsTheLinkInCapitals,
         u"ALTER TABLE Data RENAME COLUMN dt_Note TO dt_Gone;"_s, false, fieldNoneHas.toStdString(), true},
        {"a link a tree reads, another file in its place", link + readsTheLink, u"ALTER TABLE Data RENAME COLUMN dt_Note TO dt_Gone;"_s,
         true, fieldNoneHas.toStdString(), true},
        {"a link a tree reads, its column declared a date in its field rows", link + readsTheLink,
         u"UPDATE MSysVtyFields SET Type = 8 WHERE Name = 'dt_Note';"_s, false, "none", true},
        {"a table of a linked file no link names, which a tree's query names", link + namesAHiddenTable,
         u"CREATE TABLE Hidden(x INTEGER);"_s, false, fieldNoneHas.toStdString(), true},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString codebook = vty::test::craftedSample(u"codebookfile-linkproof-%1"_s.arg(++made), moreTrees(u"Linked"_s, 20) + c.codebook);
        const QString linked = linkedFile(codebook, u"Linked.db"_s, dataTable);
        int prepared = 0;
        EXPECT_EQ(checkAtOpen(codebook, &prepared), "none");
        EXPECT_GE(prepared, 20) << "never checked before";
        EXPECT_EQ(checkAtOpen(codebook, &prepared), "none");
        EXPECT_EQ(prepared, 0) << "checked in an earlier run";
        if (c.replaced) {
            const QString other = linkedFile(codebook, u"Other.db"_s, dataTable + c.change);
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(linked).constData()), 0);
        } else {
            vty::test::craft(linked, c.change);
        }
        EXPECT_EQ(checkAtOpen(codebook, &prepared), c.problem);
        if (c.checkedAgain)
            EXPECT_GT(prepared, 0) << "checked anew";
        else
            EXPECT_EQ(prepared, 0) << "what the check reads is as it was";
    }
    QDir(proofs).removeRecursively();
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
