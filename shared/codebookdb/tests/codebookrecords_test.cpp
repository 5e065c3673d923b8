// The codebook's own records as every module reads them: the study list of
// the study trees, one study tree row, the dataset parts and a variable's
// row by study and name.
#include "codebookrecords.h"

#include "dao.h"
#include "runtimeerror.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace vty::codebookdb;
using namespace Qt::Literals::StringLiterals;

namespace {

// Two study trees with groups (one whose dt_IsGroup is Null), a parts table
// and a few variables.
std::shared_ptr<vty::dao::Database> codebook(const QString& name, bool withParts = true)
{
    // The name goes into the directory, so each test works on a codebook of its own and the cases
    // cannot disturb each other.
    const QString path = vty::test::scratchDir(QStringLiteral("codebookrecords-") + name) + QStringLiteral("/codebook.trvx");
    auto db = vty::dao::DBEngine::instance().createDatabase(path);
    // Both trees are created from this one column list. The study list joins them with UNION over
    // Select *, which needs the same number of columns on each side.
    const QString studyColumns = QStringLiteral(
        "(id_StudyNo TEXT COLLATE NOCASE PRIMARY KEY, fid TEXT COLLATE NOCASE, dt_StudyTitle TEXT, dt_EnStudyTitle TEXT, "
        "dt_StudyDescription TEXT, dt_EnStudyDescription TEXT, dt_Year INTEGER, dt_WeightHH TEXT, dt_WeightRE TEXT, "
        "dt_query TEXT, dt_IsGroup INTEGER)");
    // The rows carry the edge cases: S1 has a query of two blanks, S2 has no English title and no
    // year, group 1 holds -1 in dt_IsGroup and group G holds Null. The statements run in list
    // order, so a table has to stand before its rows.
    QStringList sql = {
        QStringLiteral("CREATE TABLE tkey_Study") + studyColumns,
        u"INSERT INTO tkey_Study VALUES('1','0','Umfragen','Surveys',NULL,NULL,NULL,NULL,NULL,NULL,-1)"_s,
        u"INSERT INTO tkey_Study VALUES('S1','1','Welle Eins','Wave One','Erste','First',2014,'w_hh','w_re','  ',0)"_s,
        u"INSERT INTO tkey_Study VALUES('S2','1','Welle Zwei',NULL,NULL,NULL,NULL,NULL,NULL,'SELECT * FROM d WHERE a = 1',0)"_s,
        u"INSERT INTO tkey_Study VALUES('G','1','Gruppe',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL)"_s,
        QStringLiteral("CREATE TABLE tkey_Archive") + studyColumns,
        u"INSERT INTO tkey_Archive VALUES('S3','0','Archivwelle','Archive wave',NULL,NULL,2010,NULL,NULL,NULL,0)"_s,
        u"CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_VarName TEXT COLLATE NOCASE, dt_VarLabel TEXT)"_s,
        u"INSERT INTO tkey_Variable VALUES('S1','v1','Alter')"_s,
        u"INSERT INTO tkey_Variable VALUES('S2','v1','Alter 2')"_s,
        u"INSERT INTO tkey_Variable VALUES('S1','Ärger','Ärger')"_s,
    };
    // Part 10 is inserted before part 9 and part 4 writes its study as s1, so that ordering and
    // letter case are both put to the test. Without this block the codebook has no tkey_Parts at
    // all, which is a different case from an empty table.
    if (withParts)
        sql << u"CREATE TABLE tkey_Parts(id_Part INTEGER, fi_StudyNo TEXT COLLATE NOCASE, dt_PartNo TEXT, dt_PartName TEXT, "
               "dt_EnPartName TEXT, dt_SelectionVariable TEXT, dt_SelectionCriteria TEXT, dt_SeparateAnalysisOnly INTEGER)"_s
            << u"INSERT INTO tkey_Parts VALUES(1,'S1','S1-10','Zehn','Ten','region','10',-1)"_s
            << u"INSERT INTO tkey_Parts VALUES(2,'S1','S1-9','Neun','Nine','region','9',-1)"_s
            << u"INSERT INTO tkey_Parts VALUES(3,'S1',NULL,NULL,NULL,NULL,NULL,0)"_s
            << u"INSERT INTO tkey_Parts VALUES(4,'s1','S1-A','Alt','Age','age','2',-1)"_s
            << u"INSERT INTO tkey_Parts VALUES(5,'S2','S2-1','West','West','region','1',-1)"_s;
    for (const QString& statement : sql)
        db->execute(statement);
    return db;
}

// The numbers are sorted here because the study list has no ORDER BY; a test then compares which
// studies were found, not the order in which they came.
QStringList numbers(const std::vector<StudyRecord>& studies)
{
    QStringList list;
    for (const StudyRecord& s : studies)
        list << s.number;
    list.sort();
    return list;
}

} // namespace

TEST(CodebookRecords, StudyListOfTheStudyTrees)
{
    EXPECT_EQ(studyListSql({u"Study"_s, u"Archive"_s}),
              u"Select * from tkey_Study Where dt_IsGroup = 0 UNION Select * from tkey_Archive Where dt_IsGroup = 0;"_s);
    // With no tree there is no table to select from, so the text is empty, and readStudies below
    // gives an empty list for the same input.
    EXPECT_EQ(studyListSql({}), QString());

    auto db = codebook(u"list"_s);
    // Groups (dt_IsGroup not 0, or Null) never appear; both trees do.
    const auto studies = readStudies(*db, {u"Study"_s, u"Archive"_s});
    // Group 1 fails the condition with -1. G fails it because Null = 0 is not true in SQL.
    EXPECT_EQ(numbers(studies), QStringList({u"S1"_s, u"S2"_s, u"S3"_s}));
    EXPECT_TRUE(readStudies(*db, {}).empty());

    // The lower case s1 finds the row through the NOCASE key, and the record then carries the
    // stored spelling S1, not the one asked for.
    const auto s1 = readStudy(*db, {u"Study"_s, u"Archive"_s}, u"s1"_s);
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->number, u"S1"_s);
    EXPECT_EQ(s1->titleIn(false), u"Welle Eins"_s);
    EXPECT_EQ(s1->titleIn(true), u"Wave One"_s);
    EXPECT_EQ(s1->yearText(), u"2014"_s);
    EXPECT_EQ(s1->weightHH, u"w_hh"_s);
    EXPECT_EQ(s1->weightRE, u"w_re"_s);
    EXPECT_FALSE(s1->caseQuery()) << "a blank stored query leaves the default one";

    const auto s2 = readStudy(*db, {u"Study"_s, u"Archive"_s}, u"S2"_s);
    ASSERT_TRUE(s2);
    EXPECT_FALSE(s2->titleEnglish) << "a Null title stays told apart from an empty one";
    // A Null year gives empty text, not 0.
    EXPECT_EQ(s2->yearText(), u""_s);
    // The fallback "-" makes a missing query show up as a plain mismatch, where reading an empty
    // optional would end the test.
    EXPECT_EQ(s2->caseQuery().value_or(u"-"_s), u"SELECT * FROM d WHERE a = 1"_s);

    // Only the trees passed in are searched: S3 is stored in the archive alone, and S1 is not
    // found there although the codebook has it.
    EXPECT_TRUE(readStudy(*db, {u"Archive"_s}, u"S3"_s));
    EXPECT_FALSE(readStudy(*db, {u"Archive"_s}, u"S1"_s));
    EXPECT_FALSE(readStudy(*db, {u"Study"_s, u"Archive"_s}, u"G"_s)) << "a group is no study";
}

TEST(CodebookRecords, OneStudyTreeRowWithEveryColumn)
{
    auto db = codebook(u"row"_s);
    const auto s1 = readStudyRow(*db, u"Study"_s, u"s1"_s);
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->number, u"S1"_s);
    EXPECT_EQ(s1->parent, u"1"_s);
    EXPECT_EQ(s1->description, u"Erste"_s);
    EXPECT_EQ(s1->descriptionEnglish, u"First"_s);
    EXPECT_EQ(s1->year.toLongLong(), 2014);
    // The row gives the query as stored, both blanks included; it is caseQuery of the study record
    // that treats such text as no query.
    EXPECT_EQ(s1->query, u"  "_s);
    EXPECT_FALSE(s1->isGroup);

    const auto group = readStudyRow(*db, u"Study"_s, u"1"_s);
    ASSERT_TRUE(group);
    // The stored value is -1, so the flag must not be tested against 1.
    EXPECT_TRUE(group->isGroup);
    EXPECT_TRUE(group->year.isNull());
    // The two Null columns of this row read differently: the year stays a Null variant, while the
    // description becomes empty text.
    EXPECT_EQ(group->description, u""_s);

    EXPECT_FALSE(readStudyRow(*db, u"Study"_s, u"S3"_s));
}

// A table suffix becomes part of the SQL text, so one that is not ASCII
// letters, digits and underscores is refused as a table not found, also
// beside good ones (the study list never quietly leaves a tree out).
TEST(CodebookRecords, SuffixesThatCannotNameATableAreRefused)
{
    auto db = codebook(u"refused"_s);
    // Besides the two that would extend the statement there is a letter outside ASCII, an empty
    // suffix, and a line break at the end, which a pattern closed with $ can let through.
    for (const char* suffix : {"x; DROP TABLE tkey_Study", "Study Where 1 = 1 --", "Stüdie", "Study\n", ""}) {
        const QString bad = QString::fromUtf8(suffix);
        // Each reading is wrapped in a function so that one try block serves all three. The bad
        // suffix stands second in the list once and first once, so a check of only one position
        // would be noticed.
        for (const auto& read : std::vector<std::function<void()>>{
                 [&] { readStudies(*db, {u"Study"_s, bad}); },
                 [&] { readStudy(*db, {bad, u"Study"_s}, u"S1"_s); },
                 [&] { readStudyRow(*db, bad, u"S1"_s); },
             }) {
            try {
                read();
                // Reached only when nothing was thrown. The failure is recorded without leaving
                // the loop, so the remaining readings and suffixes are still tried.
                ADD_FAILURE() << "accepted: " << suffix;
            } catch (const vty::ui::RuntimeError& e) {
                EXPECT_EQ(e.number(), vty::dao::err::InputTableNotFound) << suffix;
            }
        }
    }
    EXPECT_EQ(numbers(readStudies(*db, {u"Study"_s})), QStringList({u"S1"_s, u"S2"_s})) << "the table is untouched";
}

TEST(CodebookRecords, DatasetParts)
{
    auto db = codebook(u"parts"_s);
    EXPECT_TRUE(hasParts(*db));
    const auto all = readParts(*db);
    // The parts of all studies are read, S2 included. The size is asserted because the lines below
    // index into the list.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].studyNo, u"S1"_s);
    EXPECT_EQ(textOf(all[0].partNo), u"S1-10"_s);
    EXPECT_EQ(all[0].nameIn(true), u"Ten"_s);
    EXPECT_FALSE(all[2].partNo) << "a part without its own questionnaire";
    EXPECT_EQ(all[2].name, u""_s);
    EXPECT_FALSE(all[2].selectionVariable);

    // Only the parts for separate analysis, by selection variable and then
    // by the number of their criterion (9 before 10).
    QStringList separate;
    // Each part becomes id:variable=criterion. For S1 that leaves 1, 2 and 4: part 3 has 0 in
    // dt_SeparateAnalysisOnly, part 5 belongs to S2, and part 4 counts although its study is
    // written s1.
    for (const PartRecord& p : readSeparateAnalysisParts(*db, u"S1"_s))
        separate << QStringLiteral("%1:%2=%3").arg(p.id).arg(textOf(p.selectionVariable), textOf(p.criterion));
    // age sorts before region although its part has the highest id. Compared as text, "10" would
    // come before "9" and the last two would change places.
    EXPECT_EQ(separate, QStringList({u"4:age=2"_s, u"2:region=9"_s, u"1:region=10"_s}));

    // A codebook without the parts table is a normal case: both readings give empty lists and
    // raise no error.
    auto plain = codebook(u"noparts"_s, false);
    EXPECT_FALSE(hasParts(*plain));
    EXPECT_TRUE(readParts(*plain).empty());
    EXPECT_TRUE(readSeparateAnalysisParts(*plain, u"S1"_s).empty());
}

TEST(CodebookRecords, VariableRowByStudyAndName)
{
    auto db = codebook(u"variable"_s);
    // Study and name must match together, in whatever letter case: s2 with V1 finds "Alter 2",
    // while Ärger exists only under S1. The name v% must find nothing, which shows that it is
    // compared as text and not as a LIKE pattern.
    const struct {
        const char* study;
        const char* name;
        const char* label; // "" when there is no such row
    } cases[] = {
        {"S1", "v1", "Alter"}, {"s2", "V1", "Alter 2"}, {"S1", "Ärger", "Ärger"}, {"S2", "Ärger", ""}, {"S1", "v%", ""}, {"S3", "v1", ""},
    };
    for (const auto& c : cases) {
        const auto rs = openVariableRow(*db, QString::fromUtf8(c.study), QString::fromUtf8(c.name), u"dt_VarLabel, id_VarName"_s);
        // At the end of the recordset there is no value to read. A null QString compares equal to
        // an empty one, so a missing row matches the "" in the table above.
        const QString label = rs->eof() ? QString() : rs->value(0).toString();
        EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.study << " " << c.name;
    }
    // The column list may also be *, which makes fi_StudyNo readable by name though the calls
    // above did not select it.
    const auto all = openVariableRow(*db, u"S1"_s, u"v1"_s, u"*"_s, vty::dao::dbOpenSnapshot);
    ASSERT_FALSE(all->eof());
    EXPECT_EQ(all->value(u"fi_StudyNo"_s).toString(), u"S1"_s);
}
