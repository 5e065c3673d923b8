/*
 * Builds the data that the search and window tests run on: a database file filled by SQL, the list
 * of views naming its trees, and an environment that supplies texts to windows. The data and the
 * views belong together, because a view's second field completes the name of its "tkey_" table and
 * its place in the list is the tree type used in hit keys. Tests count rows and compare exact
 * texts, so a changed row or a changed order of views alters their expected results. The functions
 * are inline because several test files may include this header.
 */
#pragma once
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
// A small codebook for the search and document windows: two study trees
// (Studien holds S1, S2, S4; Archiv holds S3 and S1 again), a category
// tree, descriptions in both languages (some missing, one empty), dataset
// parts, and texts with umlauts, letter case, apostrophes, "%" and "_".
#include "browserenvironment.h"
#include "dao.h"
#include "testenv.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "texttable.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Texts show readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vty::search::fixture {

// Creates a new database in a scratch directory named after the argument and returns it filled.
// Callers that pass the running test's name keep their data apart from that of other tests.
inline std::shared_ptr<vty::dao::Database> makeCodebook(const QString& name, bool withParts = true)
{
    const QString dir = vty::test::scratchDir(name);
    auto db = vty::dao::DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.trvx"));
    // The statements run in order, so each table comes before its rows. Study numbers compare
    // without regard to ASCII letter case, so 's1' in the archive is the same study as 'S1'. Some
    // rows are there for one edge case: S9 has a variable but stands in no tree, S4 has an empty
    // English description where others have NULL, and v2's question contains a line break and a
    // double blank.
    const QStringList ddl = {
        "CREATE TABLE tkey_Database(dt_DatabaseTitle TEXT, dt_EnDatabaseTitle TEXT, dt_DatabaseDescription TEXT,"
        " dt_EnDatabaseDescription TEXT)",
        "INSERT INTO tkey_Database VALUES('Morvane-Codebuch','Morvane codebook','Über die Datenbank','About the database')",
        "CREATE TABLE tkey_Study(id_StudyNo TEXT COLLATE NOCASE PRIMARY KEY, fid TEXT COLLATE NOCASE, [order] INTEGER,"
        " dt_StudyTitle TEXT, dt_EnStudyTitle TEXT, dt_StudyDescription TEXT, dt_EnStudyDescription TEXT,"
        " dt_Year INTEGER, dt_IsGroup INTEGER DEFAULT 0)",
        "INSERT INTO tkey_Study VALUES('1','0',1,'Umfragen','Surveys',NULL,NULL,NULL,-1)",
        "INSERT INTO tkey_Study VALUES('S1','1',1,'Welle Eins','Wave One','Erste Welle über Ärger','First wave about anger',2014,0)",
        "INSERT INTO tkey_Study VALUES('S2','1',2,'Welle Zwei','Wave Two',NULL,'Second wave',2016,0)",
        "INSERT INTO tkey_Study VALUES('S4','1',3,'Welle Vier',NULL,'Vierte Welle','',2020,0)",
        "INSERT INTO tkey_Study VALUES('G','1',4,'Gruppe ohne Studien','Empty group','Eine Gruppe',NULL,NULL,NULL)",
        "CREATE TABLE tkey_Archive(id_StudyNo TEXT COLLATE NOCASE PRIMARY KEY, fid TEXT COLLATE NOCASE, [order] INTEGER,"
        " dt_StudyTitle TEXT, dt_EnStudyTitle TEXT, dt_StudyDescription TEXT, dt_EnStudyDescription TEXT,"
        " dt_Year INTEGER, dt_IsGroup INTEGER DEFAULT 0)",
        "INSERT INTO tkey_Archive VALUES('S3','0',1,'Archivwelle','Archive wave',NULL,NULL,2010,0)",
        "INSERT INTO tkey_Archive VALUES('s1','0',2,'Welle Eins im Archiv',NULL,NULL,NULL,2014,0)",
        "CREATE TABLE tkey_Topic(id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER, [order] INTEGER,"
        " dt_IndicatorName TEXT, dt_EnIndicatorName TEXT, dt_IndicatorDescription TEXT, dt_EnIndicatorDescription TEXT)",
        "INSERT INTO tkey_Topic VALUES(1,0,1,'Arbeit','Work','Über Arbeit und Beruf',NULL)",
        "INSERT INTO tkey_Topic VALUES(2,1,1,'Einkommen','Income',NULL,'About income')",
        "INSERT INTO tkey_Topic VALUES(3,1,2,'Ärger im Büro','Anger at work','Ärger mit Kollegen','Anger with colleagues')",
        "INSERT INTO tkey_Topic VALUES(4,0,2,'Freizeit','Leisure','50% Freizeit','50% leisure')",
        "INSERT INTO tkey_Topic VALUES(5,0,3,'O''Brien-Skala','O''Brien scale',NULL,NULL)",
        "CREATE TABLE trel_VariableTopic(fid INTEGER, fi_StudyNo TEXT COLLATE NOCASE, fi_VariableNo TEXT COLLATE NOCASE,"
        " dt_QuestionNo TEXT, dt_PrintSelect INTEGER)",
        "INSERT INTO trel_VariableTopic VALUES(3,'S1','ärger',NULL,NULL)",
        "INSERT INTO trel_VariableTopic VALUES(2,'S1','v2',NULL,NULL)",
        "CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_VarName TEXT COLLATE NOCASE, dt_VarLabel TEXT,"
        " dt_EnVarLabel TEXT, dt_QuestionText TEXT, dt_EnQuestionText TEXT, dt_Position INTEGER, dt_VarGroup INTEGER)",
        "INSERT INTO tkey_Variable VALUES('S1','v1','Alter','Age','Wie alt sind Sie?','How old are you?',1,1)",
        "INSERT INTO tkey_Variable VALUES('S1','v2','Einkommen','Income',"
        " 'Wie hoch ist Ihr Einkommen?' || char(13) || char(10) || 'Bitte  schätzen.','How much do you earn?',2,1)",
        "INSERT INTO tkey_Variable VALUES('S1','ärger','Ärger','Anger','Ärgern Sie sich oft? Ärger!','Are you often angry?',3,1)",
        "INSERT INTO tkey_Variable VALUES('S2','v1','Alter 2',NULL,'Wie alt?',NULL,1,NULL)",
        "INSERT INTO tkey_Variable VALUES('S2','v_1','Anteil 50%','Share 50%','Don''t know','Don''t know',2,NULL)",
        "INSERT INTO tkey_Variable VALUES('S2','vx1','Kontrolle','Check',NULL,NULL,3,NULL)",
        "INSERT INTO tkey_Variable VALUES('S3','v9','Archiv','Archive',NULL,NULL,1,NULL)",
        "INSERT INTO tkey_Variable VALUES('S9','x1','Waise','Orphan',NULL,NULL,1,NULL)",
        "CREATE TABLE tkey_VarGroups(id_VarGroup INTEGER PRIMARY KEY, dt_VarGroupName TEXT, dt_VarGroupNameEn TEXT)",
        "INSERT INTO tkey_VarGroups VALUES(1,'Kern','Core')",
    };
    for (const QString& statement : ddl)
        db->execute(statement);
    // Without the parts the table is missing altogether, not just empty, so a caller can test a
    // codebook that never had one.
    if (withParts) {
        db->execute("CREATE TABLE tkey_Parts(id_Part INTEGER PRIMARY KEY, fi_StudyNo TEXT COLLATE NOCASE,"
                    " dt_PartNo TEXT, dt_PartName TEXT)");
        db->execute("INSERT INTO tkey_Parts VALUES(1,'S2','S2-1','West')");
        db->execute("INSERT INTO tkey_Parts VALUES(2,'S2','S2-2','Ost')");
        db->execute("INSERT INTO tkey_Parts VALUES(3,'S2','S2-3',NULL)");
        // The study is written in lower case and the part has no number, while part 3 has a number
        // but no name.
        db->execute("INSERT INTO tkey_Parts VALUES(4,'s4',NULL,'Alles')");
        db->execute("INSERT INTO tkey_Parts VALUES(5,'S4','S4-9','Später')");
    }
    // The tables were made by plain SQL, so the collection of table definitions is refreshed
    // before the database is handed out.
    db->tableDefs().refresh();
    return db;
}

inline std::vector<vty::services::ViewRow> views()
{
    // The order sets the tree types: Studien is 1 (letter A), Themen 2 (B) and Archiv 3 (C).
    // Archiv leaves its two description names empty, and the search then looks through its names
    // only.
    return {{"Studien", "Study", "1", "Studies", "Studienbeschreibungen", "Study Descriptions"},
            {"Themen", "Topic", "2", "Topics", "Themenbeschreibungen", "Topic Descriptions"},
            {"Archiv", "Archive", "1", "Archive", "", ""}};
}

// Appends the rows in the order given, which keeps the tree types of the table in step with those
// of the list. Without an argument it holds the three views above.
inline vty::services::CViewTable viewTable(const std::vector<vty::services::ViewRow>& rows = views())
{
    vty::services::CViewTable table;
    for (const auto& row : rows)
        table.append(row);
    return table;
}

// The environment of the window tests: the codebook and views above, the
// program's own texts (so that an English UI shows what the system
// database holds).
class Environment : public vty::tree::SimpleBrowserEnvironment {
public:
    QString getText(const QString& german) const override { return vty::services::GetText(german); }
    void localise(QWidget* window) override { vty::services::SetCtrlProps(window); }
};

// Works only while a test is running, SetUp included, because GoogleTest has no current test info
// outside one. The name comes without its suite.
inline QString testName()
{
    return QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

} // namespace vty::search::fixture
