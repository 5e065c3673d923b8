/*
 * Builds a small codebook database and its show card pictures on disk, and hands out the stored
 * table and graph of one variable as raw strings. The writer creates the schema, fills it in one
 * transaction and saves the pictures once the database is closed. The table text has a single
 * source, which the writer cuts at its marker into two columns. The graph is read back from the
 * finished file, so a codebook must be written before its graph is asked for. Rows refer to each
 * other by literal keys, so studies, variables, topics and links have to change together.
 */
#include "reportfixture.h"

#include "dao.h"
#include "graphstring.h"
#include "testenv.h"
#include "variablequery.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace vty::printctl::test {

namespace {

// Column order matters here: several inserts below name no columns and fill them from left to
// right. NOCASE makes "a" and "A" equal in comparisons and in the primary key, so S2's "A" matches
// S1's "a", while one study could not hold both. The brackets keep the keyword order usable as a
// column name.
const char* const kSchema[] = {
    "CREATE TABLE tkey_Database (dt_DatabaseTitle TEXT COLLATE NOCASE, dt_EnDatabaseTitle TEXT COLLATE NOCASE, "
    "dt_DatabaseDescription TEXT COLLATE NOCASE, dt_EnDatabaseDescription TEXT COLLATE NOCASE)",
    "CREATE TABLE tsys_Options (dt_OptionName TEXT COLLATE NOCASE, dt_OptionValue TEXT COLLATE NOCASE)",
    "CREATE TABLE tkey_Study (id_StudyNo TEXT COLLATE NOCASE PRIMARY KEY, fid TEXT COLLATE NOCASE, [order] INTEGER, "
    "dt_StudyTitle TEXT COLLATE NOCASE, dt_EnStudyTitle TEXT COLLATE NOCASE, dt_StudyDescription TEXT COLLATE NOCASE, "
    "dt_EnStudyDescription TEXT COLLATE NOCASE, dt_Year INTEGER)",
    "CREATE TABLE tkey_VarGroups (id_VarGroup INTEGER PRIMARY KEY, dt_VarGroupName TEXT COLLATE NOCASE, "
    "dt_VarGroupNameEn TEXT COLLATE NOCASE)",
    "CREATE TABLE tkey_Variable (fi_StudyNo TEXT COLLATE NOCASE, id_VarName TEXT COLLATE NOCASE, "
    "dt_VarLabel TEXT COLLATE NOCASE, dt_EnVarLabel TEXT COLLATE NOCASE, dt_QuestionText TEXT COLLATE NOCASE, "
    "dt_EnQuestionText TEXT COLLATE NOCASE, dt_Position INTEGER, dt_VarGroup INTEGER, "
    "dt_FileNameShowCard TEXT COLLATE NOCASE, dt_FileNameEnShowCard TEXT COLLATE NOCASE, dt_Table TEXT COLLATE NOCASE, "
    "dt_TableLayout TEXT COLLATE NOCASE, dt_Graph BLOB, dt_GraphLayout TEXT COLLATE NOCASE, "
    "PRIMARY KEY (fi_StudyNo, id_VarName))",
    "CREATE TABLE tkey_Topic (id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER, [order] INTEGER, "
    "dt_IndicatorName TEXT COLLATE NOCASE, dt_EnIndicatorName TEXT COLLATE NOCASE, "
    "dt_IndicatorDescription TEXT COLLATE NOCASE, dt_EnIndicatorDescription TEXT COLLATE NOCASE)",
    "CREATE TABLE trel_VariableTopic (fid INTEGER, fi_StudyNo TEXT COLLATE NOCASE, fi_VariableNo TEXT COLLATE NOCASE)",
};

// A QVariant without a value, which stands for Null in the rows below; an empty QString would be a
// text of no length instead.
const QVariant kNull;

// The picture is drawn and encoded at run time, so the stored graph needs no image file beside the
// tests.
QByteArray chartBytes()
{
    QImage chart(200, 100, QImage::Format_RGB32);
    chart.fill(QColor(30, 80, 140));
    return resultstrings::writeGraphString(chart).value;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure is recorded
// for the running test but ends only this helper; the caller carries on. The folder is made first,
// since QImage::save does not create missing folders.
void savePicture(const QString& path, int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Takes exactly ten values in the order of the column list. The table and graph columns are not
// among them and stay Null unless a later UPDATE fills them.
void insertVariable(dao::Database& db, const QVariantList& values)
{
    db.execute(QStringLiteral("INSERT INTO tkey_Variable (fi_StudyNo, id_VarName, dt_VarLabel, dt_EnVarLabel, "
                              "dt_QuestionText, dt_EnQuestionText, dt_Position, dt_VarGroup, dt_FileNameShowCard, "
                              "dt_FileNameEnShowCard) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
}

} // namespace

QString fixtureStoredTable()
{
    // The sixteen cells run column by column: each group of four begins with its heading, so
    // "Anzahl";"6";"X";"10" is column 3 and its X stands in the third row. The percentages are
    // texts with a decimal comma.
    return QStringLiteral("\"S1, c: Zufriedenheit (N=10)\";Freq;;;4;4;"
                          "\"Wert\";\"1\";\"2\";\"Summe\";\"Label\";\"ja\";\"nein\";\"\";"
                          "\"Anzahl\";\"6\";\"X\";\"10\";\"Prozent\";\"60,0\";\"40,0\";\"100,0\";wgt;"
                          "<TableEnd>"
                          "4;4;1000;2000;1000;1000;240;240;240;240;"
                          "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;7;0;7;7;");
}

QByteArray fixtureStoredGraph(const QString& codebook)
{
    auto db = dao::DBEngine::instance().openDatabase(codebook, false, true);
    // No study is named, which works because only S1 has a variable c. A c or C in another study
    // would match as well and leave open which row is read.
    auto record = db->openRecordset(QStringLiteral("SELECT dt_Graph, dt_GraphLayout FROM tkey_Variable WHERE id_VarName = 'c'"),
                                    dao::dbOpenSnapshot);
    const QByteArray picture = record->value(0).toByteArray();
    const QString layout = record->value(1).toString();
    record->close();
    db->close();
    return resultstrings::graphRawString(picture, layout).value;
}

// Fills the tables in an order that later steps rely on: the schema first, the variables before
// the update of S1 c, the topics before their links. Failed checks are recorded in the running
// test, and the paths are returned all the same.
ReportFixture writeReportFixture(const QString& name)
{
    ReportFixture fixture;
    fixture.folder = vty::test::scratchDir(name);
    fixture.codebook = fixture.folder + QStringLiteral("/Fixture.trvx");
    {
        // Lives only in this block, so the writer's handle is gone before the pictures are saved
        // and the paths are returned.
        std::shared_ptr<dao::Database> db = dao::DBEngine::instance().createDatabase(fixture.codebook);
        dao::Workspace& workspace = dao::DBEngine::instance().workspace();
        // Schema and rows share one transaction, which spares a commit for each statement. It has
        // to be committed before the close, because SQLite rolls back what is still open when a
        // connection ends.
        workspace.beginTrans();
        for (const char* statement : kSchema)
            db->execute(QString::fromLatin1(statement));
        db->execute(QStringLiteral("INSERT INTO tkey_Database VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("Testkodebuch"), QStringLiteral("Test codebook"),
                     QStringLiteral("Beschreibung des Kodebuchs"), QStringLiteral("Description of the codebook")});
        // The count of 2 goes with the two numbered sets of frmExplorer options. Their table
        // values are the names without the prefix: "Topic" for tkey_Topic.
        const std::pair<const char*, const char*> options[] = {
            {"NumberOfFrmExplorers", "2"},   {"ShowVarGroupInfo", "1"},
            {"VarGroupInfoName", "Fragengruppe"}, {"VarGroupInfoNameEnglish", "Question group"},
            {"frmExplorer1Name", "Studien"}, {"frmExplorer1Table", "Study"},
            {"frmExplorer1Type", "1"},       {"frmExplorer1NameEnglish", "Studies"},
            {"frmExplorer2Name", "Themen"},  {"frmExplorer2Table", "Topic"},
            {"frmExplorer2Type", "2"},       {"frmExplorer2NameEnglish", "Topics"},
        };
        for (const auto& [option, value] : options)
            db->execute(QStringLiteral("INSERT INTO tsys_Options VALUES (?, ?)"),
                        {QString::fromLatin1(option), QString::fromLatin1(value)});
        // Row "1" is the group, and the studies hang below it through their fid "1". Missing
        // values are spread out: the group has no descriptions or year, S2 no English title, S3 no
        // descriptions.
        const QVariantList studies[] = {
            {QStringLiteral("1"), QStringLiteral("0"), 1, QStringLiteral("Gruppe"), QStringLiteral("Group"), kNull, kNull, kNull},
            {QStringLiteral("S1"), QStringLiteral("1"), 1, QStringLiteral("Studie Eins"), QStringLiteral("Study One"),
             QStringLiteral("Beschreibung Eins"), QStringLiteral("Description One"), 2001},
            {QStringLiteral("S2"), QStringLiteral("1"), 2, QStringLiteral("Studie Zwei"), kNull,
             QStringLiteral("Beschreibung Zwei"), QStringLiteral("Description Two"), 2002},
            {QStringLiteral("S3"), QStringLiteral("1"), 3, QStringLiteral("Studie Drei"), QStringLiteral("Study Three"),
             kNull, kNull, 2003},
        };
        for (const QVariantList& study : studies)
            db->execute(QStringLiteral("INSERT INTO tkey_Study VALUES (?, ?, ?, ?, ?, ?, ?, ?)"), study);
        db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES (1, 'Einstellungen', 'Attitudes')"));

        // Only bare file names are stored; the pictures themselves are saved at the end in the
        // folder named after the study, S1. Variables a and b share both files.
        const QString card = QStringLiteral("card.png");
        const QString cardEn = QStringLiteral("card_en.png");
        insertVariable(*db, {QStringLiteral("S1"), QStringLiteral("a"), QStringLiteral("Alter"), QStringLiteral("Age"),
                             QStringLiteral("Wie alt sind Sie?"), QStringLiteral("How old are you?"), 1, 1, card, cardEn});
        insertVariable(*db, {QStringLiteral("S1"), QStringLiteral("b"), QStringLiteral("Beruf"), QStringLiteral("Job"),
                             QStringLiteral("Was ist Ihr Beruf?"), QStringLiteral("What is your job?"), 2, 1, card, cardEn});
        insertVariable(*db, {QStringLiteral("S1"), QStringLiteral("c"), QStringLiteral("Zufriedenheit"),
                             QStringLiteral("Satisfaction"), QStringLiteral("Sind Sie zufrieden?"),
                             QStringLiteral("Are you satisfied?"), 3, 1, kNull, kNull});
        // In S2 the positions give b, A but the names give A, b, so an order by position can be
        // told from one by name.
        insertVariable(*db, {QStringLiteral("S2"), QStringLiteral("b"), QStringLiteral("Beruf"), QStringLiteral("Job"),
                             QStringLiteral("Was ist Ihr Beruf?"), QStringLiteral("What is your job?"), 1, 1, kNull, kNull});
        insertVariable(*db, {QStringLiteral("S2"), QStringLiteral("A"), QStringLiteral("Alter"), QStringLiteral("Age"),
                             QStringLiteral("Wie alt sind Sie?"), QStringLiteral("How old are you?"), 2, 1, kNull, kNull});
        // The eighth value, the variable group, is Null for x and y, unlike the variables before
        // them.
        insertVariable(*db, {QStringLiteral("S2"), QStringLiteral("x"), QStringLiteral("Extra"), QStringLiteral("Extra"),
                             QStringLiteral("Neue Frage"), QStringLiteral("New question"), 3, kNull, kNull, kNull});
        insertVariable(*db, {QStringLiteral("S3"), QStringLiteral("x"), QStringLiteral("Extra"), QStringLiteral("Extra"),
                             QStringLiteral("Neue Frage"), QStringLiteral("New question"), 1, kNull, kNull, kNull});
        insertVariable(*db, {QStringLiteral("S3"), QStringLiteral("y"), QStringLiteral("Ypsilon"), kNull,
                             QStringLiteral("Letzte Frage"), kNull, 2, kNull, kNull, kNull});
        const QString stored = fixtureStoredTable();
        // The marker is ten characters long and goes into neither column: dt_Table ends with
        // "wgt;" and dt_TableLayout begins with "4;4;".
        const qsizetype marker = stored.indexOf(QStringLiteral("<TableEnd>"));
        db->execute(QStringLiteral("UPDATE tkey_Variable SET dt_Table = ?, dt_TableLayout = ?, dt_Graph = ?, "
                                   "dt_GraphLayout = ? WHERE fi_StudyNo = 'S1' AND id_VarName = 'c'"),
                    {stored.left(marker), stored.mid(marker + 10), chartBytes(),
                     QStringLiteral("\"Zufriedenheit\";9000;6000;\"1 = ja\";")});

        // The rows give no id. AUTOINCREMENT numbers them 1 to 4 in this order, and the fid 1 of
        // Wahlen and Interesse as well as the links below count on that, so a new topic belongs at
        // the end. Wahlen comes before Interesse here, the reverse of their order by name.
        const QVariantList topics[] = {
            {0, 1, QStringLiteral("Politik"), QStringLiteral("Politics"), QStringLiteral("Politik allgemein"),
             QStringLiteral("Politics in general")},
            {1, 1, QStringLiteral("Wahlen"), QStringLiteral("Elections"), kNull, kNull},
            {1, 1, QStringLiteral("Interesse"), QStringLiteral("Interest"), kNull, kNull},
            {0, 2, QStringLiteral("Leer"), QStringLiteral("Empty"), kNull, kNull},
        };
        for (const QVariantList& topic : topics)
            db->execute(QStringLiteral("INSERT INTO tkey_Topic (fid, [order], dt_IndicatorName, dt_EnIndicatorName, "
                                       "dt_IndicatorDescription, dt_EnIndicatorDescription) VALUES (?, ?, ?, ?, ?, ?)"),
                        topic);
        // Each link is topic id, study, variable. Topic 2 holds b from two studies, topic 4 has no
        // variables, and S2's A is linked nowhere although S1's a is.
        const QVariantList links[] = {
            {1, QStringLiteral("S1"), QStringLiteral("a")},
            {2, QStringLiteral("S1"), QStringLiteral("b")},
            {2, QStringLiteral("S2"), QStringLiteral("b")},
            {3, QStringLiteral("S1"), QStringLiteral("c")},
        };
        for (const QVariantList& link : links)
            db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES (?, ?, ?)"), link);
        // Runs once the tables exist and before the commit, so the query is stored along with the
        // rows. It is an EXPECT because an ASSERT does not compile in a function that returns a
        // value.
        EXPECT_TRUE(codebookdb::ensureVariableQuery(*db, QStringLiteral("Topic"), QStringLiteral("Study")));
        workspace.commitTrans();
        db->close();
    }
    // The two cards differ in size, shape (3:2 and 2:1) and colour, so a mix-up of the languages
    // shows in a report.
    savePicture(fixture.folder + QStringLiteral("/S1/card.png"), 600, 400, QColor(200, 60, 40));
    savePicture(fixture.folder + QStringLiteral("/S1/card_en.png"), 300, 150, QColor(40, 120, 60));
    return fixture;
}

} // namespace vty::printctl::test
