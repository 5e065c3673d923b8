/*
 * Builds a small codebook database for tests, with rows chosen to reach the edge cases of tree and
 * list code. One function creates the file, runs a fixed list of statements in order and adds the
 * variable groups on request. Include it ahead of other Qt headers: the #undef has no effect on a
 * string header that has already been read.
 */
#pragma once
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
// A small codebook for the tree and list tests: a study tree tkey_Study, a
// category tree tkey_Topic with its assignments, variables and (optionally)
// variable groups.
#include "dao.h"
#include "testenv.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vty::tree::fixture {

// The name picks the scratch directory. Without variable groups the variables keep their group
// numbers 1 and 2, but no group table exists to look them up in.
inline std::shared_ptr<vty::dao::Database> makeCodebook(const QString& name, bool withVarGroups = true)
{
    const QString dir = vty::test::scratchDir(name);
    auto db = vty::dao::DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.trvx"));
    // Tables come first, because the inserts below depend on them. Several rows are irregular on
    // purpose, so changing one can alter what a test proves: S2 has a single blank as description,
    // X1 and topic 5 name parents that do not exist, topic 6 has no name at all, and topic 3 is
    // inserted before topic 2 although its order value is higher. Variable v2 likewise precedes v1
    // against their positions, and beruf belongs to two topics. Topic ids end at 6, so the next
    // automatic one is 7.
    const QStringList ddl = {
        "CREATE TABLE tkey_Study(id_StudyNo TEXT COLLATE NOCASE PRIMARY KEY, fid TEXT COLLATE NOCASE, [order] INTEGER,"
        " dt_StudyTitle TEXT, dt_EnStudyTitle TEXT, dt_StudyDescription TEXT, dt_EnStudyDescription TEXT,"
        " dt_Year INTEGER, dt_IsGroup INTEGER DEFAULT 0)",
        "CREATE TABLE tkey_Topic(id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER, [order] INTEGER,"
        " dt_IndicatorName TEXT, dt_EnIndicatorName TEXT, dt_IndicatorDescription TEXT, dt_EnIndicatorDescription TEXT)",
        "CREATE TABLE trel_VariableTopic(fid INTEGER, fi_StudyNo TEXT COLLATE NOCASE, fi_VariableNo TEXT COLLATE NOCASE,"
        " dt_QuestionNo TEXT, dt_PrintSelect INTEGER)",
        "CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_VarName TEXT COLLATE NOCASE, dt_VarLabel TEXT,"
        " dt_EnVarLabel TEXT, dt_QuestionText TEXT, dt_EnQuestionText TEXT, dt_Position INTEGER, dt_VarGroup INTEGER)",
        // Studies: group 1 holds S1 and S2; group G001 was moved into G002 and
        // its child's parent number sorts before G001's own row.
        "INSERT INTO tkey_Study VALUES('1','0',1,'Umfragen','Surveys',NULL,NULL,NULL,-1)",
        "INSERT INTO tkey_Study VALUES('S1','1',1,'Welle 1','Wave 1','Beschreibung',NULL,2014,0)",
        "INSERT INTO tkey_Study VALUES('S2','1',2,'Welle 2',NULL,' ',NULL,2016,0)",
        "INSERT INTO tkey_Study VALUES('G002','0',2,'Gruppe 2','Group 2',NULL,NULL,NULL,-1)",
        "INSERT INTO tkey_Study VALUES('G001','G002',1,'Gruppe 1','Group 1',NULL,NULL,NULL,-1)",
        "INSERT INTO tkey_Study VALUES('S9','G001',1,'Welle 9','Wave 9',NULL,NULL,2020,0)",
        "INSERT INTO tkey_Study VALUES('X1','NOPE',1,'Waise','Orphan',NULL,NULL,NULL,0)",
        // Topics: 1 Arbeit (2 Einkommen, 3 Beruf), 4 Freizeit; 5 has no parent.
        "INSERT INTO tkey_Topic VALUES(1,0,1,'Arbeit','Work','Über Arbeit',NULL)",
        "INSERT INTO tkey_Topic VALUES(4,0,2,'Freizeit','Leisure',NULL,NULL)",
        "INSERT INTO tkey_Topic VALUES(3,1,2,'Beruf','Occupation',NULL,NULL)",
        "INSERT INTO tkey_Topic VALUES(2,1,1,'Einkommen',NULL,NULL,NULL)",
        "INSERT INTO tkey_Topic VALUES(5,77,1,'Verwaist','Orphaned',NULL,NULL)",
        "INSERT INTO tkey_Topic VALUES(6,4,1,NULL,NULL,NULL,NULL)",
        "INSERT INTO tkey_Variable VALUES('S1','v2','Einkommen','Income','Wie hoch?','How much?',2,1)",
        "INSERT INTO tkey_Variable VALUES('S1','v1','Alter','Age',NULL,NULL,1,2)",
        "INSERT INTO tkey_Variable VALUES('S2','v1','Alter 2',NULL,NULL,NULL,1,NULL)",
        "INSERT INTO tkey_Variable VALUES('S2','beruf','Beruf','Occupation',NULL,NULL,2,1)",
        "INSERT INTO trel_VariableTopic VALUES(2,'S2','beruf',NULL,NULL)",
        "INSERT INTO trel_VariableTopic VALUES(2,'S1','v2',NULL,NULL)",
        "INSERT INTO trel_VariableTopic VALUES(3,'S2','beruf',NULL,NULL)",
    };
    for (const QString& statement : ddl)
        db->execute(statement);
    if (withVarGroups) {
        db->execute("CREATE TABLE tkey_VarGroups(id_VarGroup INTEGER PRIMARY KEY, dt_VarGroupName TEXT, dt_VarGroupNameEn TEXT)");
        db->execute("INSERT INTO tkey_VarGroups VALUES(1,'Kern','Core')");
        // This group has no English name, so English output meets both a filled and an empty one.
        db->execute("INSERT INTO tkey_VarGroups VALUES(2,'Demografie',NULL)");
    }
    // The tables were created by plain SQL, so the collection of table definitions is read anew
    // before the database is handed out.
    db->tableDefs().refresh();
    return db;
}

} // namespace vty::tree::fixture
