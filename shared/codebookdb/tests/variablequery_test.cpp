// qry_<T>Variable: made for a codebook that lacks it, one row per
// assignment with the columns the node reports read, Null for what the
// codebook lacks; never made twice, never in a file opened read-only.
#include "variablequery.h"

#include "dao.h"
#include "testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vty::dao;
using vty::codebookdb::ensureVariableQuery;
using vty::codebookdb::variableQueryName;

namespace {

// The order counts as well: the first test compares this list with the query's fields one by one.
const QStringList kReportColumns = {
    QStringLiteral("fid"), QStringLiteral("fi_StudyNo"), QStringLiteral("fi_VariableNo"), QStringLiteral("id_VarName"),
    QStringLiteral("dt_Position"), QStringLiteral("dt_VarLabel"), QStringLiteral("dt_EnVarLabel"), QStringLiteral("dt_QuestionText"),
    QStringLiteral("dt_EnQuestionText"), QStringLiteral("dt_Year"), QStringLiteral("dt_VarGroupName"),
    QStringLiteral("dt_VarGroupNameEn"), QStringLiteral("dt_FileNameShowCard"), QStringLiteral("dt_FileNameEnShowCard"),
    QStringLiteral("dt_Table"), QStringLiteral("dt_TableLayout"), QStringLiteral("dt_Graph"), QStringLiteral("dt_GraphLayout")};

// A codebook with the topic tree; `full` adds the variable groups and the
// optional columns of the variables.
QString codebook(const QString& name, bool full)
{
    // The codebooks of this file share one directory, so every test has to pass a file name that
    // no other test uses.
    const QString path = vty::test::scratchDir(QStringLiteral("variablequery")) + QLatin1Char('/') + name;
    auto db = DBEngine::instance().createDatabase(path);
    db->execute(QStringLiteral("CREATE TABLE tkey_Study(id_StudyNo TEXT COLLATE NOCASE, fid TEXT, dt_Year INTEGER)"));
    // One row here is one assignment of a variable to a category, with the category in fid. The
    // query under test gives one row for each of them.
    db->execute(QStringLiteral("CREATE TABLE trel_VariableTopic(fid INTEGER, fi_StudyNo TEXT COLLATE NOCASE, fi_VariableNo TEXT COLLATE NOCASE)"));
    // The lean table ends after dt_QuestionText: no English question, group, show cards, tables or
    // graphs. The inserts below name no columns, so their values must match the chosen form in
    // number and order, 14 for the full one and 6 for the lean one.
    db->execute(full ? QStringLiteral("CREATE TABLE tkey_Variable(id_VarName TEXT COLLATE NOCASE, fi_StudyNo TEXT COLLATE NOCASE, "
                                      "dt_Position INTEGER, dt_VarLabel TEXT, dt_EnVarLabel TEXT, dt_QuestionText TEXT, "
                                      "dt_EnQuestionText TEXT, dt_VarGroup INTEGER, dt_FileNameShowCard TEXT, dt_FileNameEnShowCard TEXT, "
                                      "dt_Table TEXT, dt_TableLayout TEXT, dt_Graph BLOB, dt_GraphLayout TEXT)")
                     : QStringLiteral("CREATE TABLE tkey_Variable(id_VarName TEXT COLLATE NOCASE, fi_StudyNo TEXT COLLATE NOCASE, "
                                      "dt_Position INTEGER, dt_VarLabel TEXT, dt_EnVarLabel TEXT, dt_QuestionText TEXT)"));
    if (full) {
        db->execute(QStringLiteral("CREATE TABLE tkey_VarGroups(id_VarGroup INTEGER, dt_VarGroupName TEXT, dt_VarGroupNameEn TEXT)"));
        db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(7, 'Demografie', 'Demography')"));
    }
    // Studies and assignments go in against the expected order, S2 before S1 and v2 before v1, so
    // that rows coming back in insertion order would fail the comparison.
    db->execute(QStringLiteral("INSERT INTO tkey_Study VALUES('S2', '0', 2016)"));
    db->execute(QStringLiteral("INSERT INTO tkey_Study VALUES('S1', '0', 2014)"));
    db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES(3, 'S2', 'v1')"));
    db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES(3, 'S1', 'v2')"));
    db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES(3, 'S1', 'v1')"));
    // S1's v1 is assigned a second time, to category 4. Reading category 3 must still give three
    // rows.
    db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES(4, 'S1', 'v1')"));
    if (full) {
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES('v1', 'S1', 2, 'Alter', 'Age', 'Wie alt?', 'How old?', 7, 'k1.pdf', "
                                   "'c1.pdf', NULL, NULL, NULL, NULL)"));
        // v2 belongs to no group and has no question text. Its row must come through with Null in
        // those columns, so a missing group may not remove the assignment.
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES('v2', 'S1', 1, 'Geschlecht', 'Sex', NULL, NULL, NULL, NULL, NULL, "
                                   "NULL, NULL, NULL, NULL)"));
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES('v1', 'S2', 1, 'Alter', 'Age', NULL, NULL, 7, NULL, NULL, NULL, "
                                   "NULL, NULL, NULL)"));
    } else {
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES('v1', 'S1', 2, 'Alter', 'Age', 'Wie alt?')"));
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES('v2', 'S1', 1, 'Geschlecht', 'Sex', NULL)"));
        db->execute(QStringLiteral("INSERT INTO tkey_Variable VALUES('v1', 'S2', 1, 'Alter', 'Age', NULL)"));
    }
    // Closed here and returned as a path, so that each test opens the file in the mode it needs,
    // writable or read-only.
    db->close();
    return path;
}

// The rows the node report reads for category 3, as text.
QStringList reportRows(Database& db, const QStringList& columns)
{
    // fid is qualified with the query's name, so the query has to be stored under exactly this
    // name before the function is called.
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM qry_TopicVariable WHERE qry_TopicVariable.fid = 3 "
                                              "ORDER BY fi_StudyNo, dt_Position;"),
                               dbOpenSnapshot);
    QStringList rows;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (const QString& column : columns) {
            const QVariant value = rs->value(column);
            // Null is written out as a word; toString alone would make it look the same as an
            // empty text.
            cells << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(VariableQuery, IsMadeWithEveryColumnTheReportsRead)
{
    const QString path = codebook(QStringLiteral("full.trvx"), true);
    auto db = DBEngine::instance().openDatabase(path);
    ASSERT_TRUE(ensureVariableQuery(*db, QStringLiteral("Topic"), QStringLiteral("Study")));
    EXPECT_EQ(variableQueryName(QStringLiteral("Topic")), QStringLiteral("qry_TopicVariable"));
    auto rs = db->openRecordset(QStringLiteral("qry_TopicVariable"), dbOpenSnapshot);
    QStringList names;
    for (int i = 0; i < rs->fields().count(); ++i)
        names << rs->fields().item(i).name();
    // Compares names, number and order of the fields in one step.
    EXPECT_EQ(names, kReportColumns);
    // Within S1, v2 comes first because its position is 1 and that of v1 is 2. The year is that of
    // each study, 2014 for S1 and 2016 for S2, and group 7 gives both v1 rows their two group
    // names.
    EXPECT_EQ(reportRows(*db, {QStringLiteral("fi_StudyNo"), QStringLiteral("id_VarName"), QStringLiteral("dt_Position"),
                               QStringLiteral("dt_Year"), QStringLiteral("dt_VarGroupName"), QStringLiteral("dt_VarGroupNameEn"),
                               QStringLiteral("dt_QuestionText"), QStringLiteral("dt_FileNameEnShowCard")}),
              (QStringList{QStringLiteral("S1|v2|1|2014|NULL|NULL|NULL|NULL"),
                           QStringLiteral("S1|v1|2|2014|Demografie|Demography|Wie alt?|c1.pdf"),
                           QStringLiteral("S2|v1|1|2016|Demografie|Demography|NULL|NULL")}));
    // Made once: a second call finds it.
    EXPECT_TRUE(ensureVariableQuery(*db, QStringLiteral("Topic"), QStringLiteral("Study")));
    // The second call also returns true, so the result says that the query is there, not that it
    // was made just now; the count shows that no second one was added.
    EXPECT_EQ(db->queryDefs().count(), 1);
    db->close();
}

TEST(VariableQuery, ColumnsTheCodebookLacksAreNull)
{
    const QString path = codebook(QStringLiteral("lean.trvx"), false);
    auto db = DBEngine::instance().openDatabase(path);
    ASSERT_TRUE(ensureVariableQuery(*db, QStringLiteral("Topic"), QStringLiteral("Study")));
    auto rs = db->openRecordset(QStringLiteral("qry_TopicVariable"), dbOpenSnapshot);
    // The lean codebook still gives all 18 columns, so a report can read any of them by name
    // without asking first whether the codebook has it.
    EXPECT_EQ(rs->fields().count(), kReportColumns.size());
    // Two kinds of Null meet here: the group name and the graph have no column in this codebook,
    // while the question text has one that is Null for two of the variables. "Wie alt?" shows that
    // an existing column is still read.
    EXPECT_EQ(reportRows(*db, {QStringLiteral("fi_StudyNo"), QStringLiteral("id_VarName"), QStringLiteral("dt_Year"),
                               QStringLiteral("dt_VarGroupName"), QStringLiteral("dt_QuestionText"), QStringLiteral("dt_Graph")}),
              (QStringList{QStringLiteral("S1|v2|2014|NULL|NULL|NULL"), QStringLiteral("S1|v1|2014|NULL|Wie alt?|NULL"),
                           QStringLiteral("S2|v1|2016|NULL|NULL|NULL")}));
    db->close();
}

TEST(VariableQuery, IsNotMadeWhereItCannotBe)
{
    const QString path = codebook(QStringLiteral("readonly.trvx"), true);
    {
        // The last argument opens the file read-only. The codebook has everything the query needs,
        // so the mode alone makes the call return false, and it does so without an error.
        auto readOnly = DBEngine::instance().openDatabase(path, false, true);
        EXPECT_FALSE(ensureVariableQuery(*readOnly, QStringLiteral("Topic"), QStringLiteral("Study")));
        readOnly->close();
    }
    // Opened again, now writable, to see what the file itself holds after the refused call.
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(db->queryDefs().count(), 0);
    // A tree without its assignment table gets none either.
    EXPECT_FALSE(ensureVariableQuery(*db, QStringLiteral("Place"), QStringLiteral("Study")));
    EXPECT_EQ(db->queryDefs().count(), 0);
    // One that exists stays as it is.
    db->createQueryDef(QStringLiteral("qry_TopicVariable"), QStringLiteral("SELECT fid FROM trel_VariableTopic"));
    EXPECT_TRUE(ensureVariableQuery(*db, QStringLiteral("Topic"), QStringLiteral("Study")));
    EXPECT_EQ(db->queryDefs().item(QStringLiteral("qry_TopicVariable"))->sql(), QStringLiteral("SELECT fid FROM trel_VariableTopic"));
    db->close();
}

TEST(VariableQuery, OptionalColumnsAreReadByWhatTheCodebookHas)
{
    using vty::codebookdb::columnOrNull;
    using vty::codebookdb::columnsOf;
    using vty::codebookdb::hasVariableGroups;
    struct Case {
        const char* file;
        bool full;
    };
    // The codebooks are opened read-only, since finding out which columns exist must not need
    // write access.
    for (const Case c : {Case{"groups.trvx", true}, Case{"nogroups.trvx", false}}) {
        auto db = DBEngine::instance().openDatabase(codebook(QString::fromLatin1(c.file), c.full), false, true);
        // The columns are collected once, and the lookups below work on this result without going
        // back to the database.
        const auto has = columnsOf(*db);
        EXPECT_EQ(hasVariableGroups(has), c.full) << c.file;
        // The table was created as tkey_VarGroups and is asked for as TKEY_VarGroups. It is found
        // all the same, and the result keeps the caller's spelling. A missing column becomes Null
        // under its own name, so the selected row keeps its shape.
        EXPECT_EQ(columnOrNull(has, QStringLiteral("TKEY_VarGroups"), QStringLiteral("dt_VarGroupName")),
                  c.full ? QStringLiteral("TKEY_VarGroups.dt_VarGroupName") : QStringLiteral("Null AS dt_VarGroupName"))
            << c.file;
        EXPECT_EQ(columnOrNull(has, QStringLiteral("tkey_Variable"), QStringLiteral("dt_Table")),
                  c.full ? QStringLiteral("tkey_Variable.dt_Table") : QStringLiteral("Null AS dt_Table"))
            << c.file;
        // A column of a table the query does not join is Null all the same.
        EXPECT_EQ(columnOrNull(has, QStringLiteral("tkey_Study"), QStringLiteral("dt_Year"), false),
                  QStringLiteral("Null AS dt_Year"));
        db->close();
    }
}

TEST(VariableQuery, AReadOnlyCodebookWithoutItReadsTheSameRowsAndStaysAsItWas)
{
    using vty::codebookdb::variableQuerySource;
    const QStringList columns{QStringLiteral("fi_StudyNo"), QStringLiteral("id_VarName"), QStringLiteral("dt_Year"),
                              QStringLiteral("dt_VarGroupNameEn"), QStringLiteral("dt_FileNameEnShowCard")};
    // Both sources run through the same statement, so a difference in the rows can only come from
    // the source. It is put in as text after FROM, while the category is passed as a parameter.
    const auto rowsFrom = [&](Database& db, const QString& source) {
        auto rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE fid = ? ORDER BY fi_StudyNo, dt_Position").arg(source),
                                   {3}, dbOpenSnapshot);
        QStringList rows;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (const QString& column : columns)
                cells << rs->value(column).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    // Two codebooks with the same content are compared: this one has the query stored, the other
    // never gets it.
    const QString stored = codebook(QStringLiteral("stored.trvx"), true);
    {
        // Storing the query needs a writable database, so it is done in a first opening; the
        // reading below is read-only, as for the second codebook.
        auto db = DBEngine::instance().openDatabase(stored);
        ASSERT_TRUE(ensureVariableQuery(*db, QStringLiteral("Topic"), QStringLiteral("Study")));
        db->close();
    }
    auto withQuery = DBEngine::instance().openDatabase(stored, false, true);
    EXPECT_EQ(variableQuerySource(*withQuery, QStringLiteral("Topic"), QStringLiteral("Study")),
              QStringLiteral("[qry_TopicVariable]"));
    const QStringList expected = rowsFrom(*withQuery, QStringLiteral("[qry_TopicVariable]"));
    withQuery->close();
    // Without this, two empty results would count as equal and the comparison below would prove
    // nothing.
    ASSERT_EQ(expected.size(), 3);

    const QString path = codebook(QStringLiteral("without.trvx"), true);
    // The file itself loses its write permission too, so the test does not depend only on the mode
    // the database is opened in. The bytes are kept for the comparison at the end.
    QFile::setPermissions(path, QFile::ReadOwner);
    const QByteArray before = vty::test::readFile(path);
    auto db = DBEngine::instance().openDatabase(path, false, true);
    // With no stored query to name, the source must be something that can stand after FROM and
    // gives the same columns and rows.
    const QString source = variableQuerySource(*db, QStringLiteral("Topic"), QStringLiteral("Study"));
    EXPECT_EQ(rowsFrom(*db, source), expected);
    EXPECT_FALSE(db->queryDefs().contains(QStringLiteral("qry_TopicVariable")));
    // A tree without its assignment table has nothing to read: the query's name, whose error says so.
    EXPECT_EQ(variableQuerySource(*db, QStringLiteral("Place"), QStringLiteral("Study")), QStringLiteral("[qry_PlaceVariable]"));
    db->close();
    // Compared after closing, so that anything written on close would be seen as well.
    EXPECT_EQ(vty::test::readFile(path), before);
    // Write permission is given back so that a later run can replace the file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}
