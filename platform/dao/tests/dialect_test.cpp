// The Jet SQL the system's statements use, run through the layer against a
// small codebook, one row per construct; and the Jet functions on their own.
#include "datecomparisons.h"
#include "fixture.h"
#include "jetsql.h"
#include "localtimezone.h"

#include <QFileInfo>
#include <QLocale>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::dao;
using fixture::rowsOf;

namespace {

// One statement and its result. The name becomes part of the test's name, so it must be unique and
// consist of letters, digits and underscores.
struct StatementCase {
    const char* name;
    const char* sql;
    // One list of cell texts for each row, in the order the statement gives them. A Null is
    // written "NULL" and a true Yes/No field "True"; an empty list means that no row may come
    // back, as in D4_like_empty_never_null.
    std::vector<QStringList> expected;
    bool ignoreCase = false; // the value a group shows may be any spelling of it
};

// The codebook is made once and shared by all the statements of the suite, so a case here must
// only read. Statements that change data belong to JetStatementsMore, where each test makes a
// codebook of its own.
class JetStatements : public ::testing::TestWithParam<StatementCase> {
protected:
    static void SetUpTestSuite() { db = fixture::codebook(QStringLiteral("dialect")); }
    // The shared pointer is static; without the reset the database would stay open until the
    // program's static objects are destroyed.
    static void TearDownTestSuite() { db.reset(); }
    static std::shared_ptr<Database> db;
};
std::shared_ptr<Database> JetStatements::db;

// Builds an expected row from UTF-8 literals, so that umlauts such as those of "Bärenstudie"
// compare as characters and not as single bytes.
QStringList row(std::initializer_list<const char*> cells)
{
    QStringList list;
    for (const char* c : cells)
        list << QString::fromUtf8(c);
    return list;
}

} // namespace

// Opens the statement as a snapshot and compares it row by row. The number of rows is asserted
// first because the loop indexes the expected rows by the rows received. The cells of a row are
// joined by "|", so one comparison covers the row and a failure shows it whole.
TEST_P(JetStatements, ReturnsTheExpectedRows)
{
    const StatementCase& c = GetParam();
    std::unique_ptr<Recordset> rs;
    try {
        rs = db->openRecordset(QString::fromUtf8(c.sql), dbOpenSnapshot);
    } catch (const DaoError& e) {
        // The translated SQL is printed beside the error, so it can be seen whether the
        // translation or SQLite's execution went wrong. FAIL also returns, so the recordset is not
        // used below when opening it failed.
        FAIL() << c.name << ": " << e.what() << "\n  as SQLite: " << translateJetSql(QString::fromUtf8(c.sql)).toStdString();
    }
    const auto rows = rowsOf(*rs);
    ASSERT_EQ(rows.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].join(QLatin1Char('|')).compare(c.expected[i].join(QLatin1Char('|')), c.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive), 0)
            << c.name << " row " << i << ": " << rows[i].join(QLatin1Char('|')).toStdString();
}

// Some results worth tracing: 1 + 2 & 'x' gives "3x" because & binds more loosely than +. 5--2
// gives 7, since two hyphens start no comment in Jet as they do in SQLite. dt_StudyDescription <>
// '' drops a study whose description is Null, and like '' does not find a Null either. ORDER BY
// dt_Value puts Nulls first. True alone is -1, while a Yes/No field reads back as "True". Cases
// that group or unite different spellings set ignoreCase, because which spelling is shown is not
// fixed.
INSTANTIATE_TEST_SUITE_P(
    Dialect, JetStatements,
    ::testing::Values(
        StatementCase{"D1_brackets", "SELECT [id_StudyNo] FROM [tkey_Study] WHERE [fid]='ROOT' ORDER BY [order] ASC;", {row({"QK2000"}), row({"QK1919"})}},
        StatementCase{"D2_order_after_dot", "SELECT tkey_Topic.order FROM tkey_Topic WHERE tkey_Topic.id = 3", {row({"2"})}},
        StatementCase{"D2_index_and_key", "select wert from sys where index = 1 and key  = 'Language'", {row({"1"})}},
        StatementCase{"D2_aliases", "SELECT Count(*) AS Count, Max(dt_order) as Maximum FROM tsys_Comparison", {row({"0", "NULL"})}},
        StatementCase{"D3_names_ignore_case", "SELECT id_varname FROM tkey_Variable WHERE fi_studyno = 'qk1919' ORDER BY dt_position", {row({"V5"}), row({"W"})}},
        StatementCase{"D4_like_umlaut", "SELECT id_StudyNo, dt_StudyTitle FROM tkey_Study WHERE dt_StudyTitle LIKE '*ÄR*'  ORDER BY id_StudyNo;", {row({"QK1919", "Bärenstudie"})}},
        StatementCase{"D4_like_without_wildcards", "select id_VarName from tkey_Variable where fi_StudyNo like 'qk1919' order by id_VarName;", {row({"V5"}), row({"W"})}},
        StatementCase{"D4_like_empty_never_null", "SELECT dt_Label FROM tkey_Value WHERE dt_Value like ''", {}},
        StatementCase{"D4_like_number", "SELECT dt_Label FROM tkey_Value WHERE dt_Value like '1.5'", {row({"eins komma fünf"})}},
        StatementCase{"D5_false", "SELECT count(*) FROM tkey_Variable where false or fi_StudyNo='QK1919'", {row({"2"})}},
        StatementCase{"D5_large_literal", "SELECT 1.79769313486231E+308 AS big", {row({"1.79769313486231E+308"})}},
        StatementCase{"D5_double_quoted_text", "SELECT id_StudyNo FROM tkey_Study WHERE id_StudyNo = \"qk1919\"", {row({"QK1919"})}},
        StatementCase{"D6_yes_no_zero", "Select id_StudyNo from tkey_Study Where dt_IsGroup = 0 order by id_StudyNo", {row({"QK1919"}), row({"QK2000"})}},
        StatementCase{"D6_yes_no_true", "Select id_StudyNo, dt_IsGroup from tkey_Study Where dt_IsGroup = True", {row({"ROOT", "True"})}},
        StatementCase{"D7_is_null", "SELECT id_VarName FROM tkey_Variable WHERE (dt_VarGroup Is Null)", {row({"W"})}},
        StatementCase{"D8_not_empty_drops_null", "SELECT id_StudyNo FROM tkey_Study Where (dt_StudyDescription <> '') Order By [fid], [order];", {row({"ROOT"}), row({"QK1919"})}},
        StatementCase{"D9_val", "SELECT Val('12abc'), Val('&H1F'), Val(' 1 2 3'), Val('x')", {row({"12", "31", "123", "0"})}},
        StatementCase{"D9_order_by_val", "SELECT id_VarName FROM tkey_Variable ORDER BY  Val([dt_SelectionCriteria]), id_VarName", {row({"V1"}), row({"W"}), row({"V5"})}},
        StatementCase{"D10_weighted_count", "SELECT QK1919_1.V5 AS [Value], Sum(q.W2) AS Count FROM (q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID) GROUP BY QK1919_1.V5 ORDER BY QK1919_1.V5;", {row({"a", "7"}), row({"b", "3.5"})}, true},
        StatementCase{"D10_mode", "SELECT COUNT(VAR) AS COUNT, VAR FROM stat GROUP BY VAR ORDER BY COUNT(VAR) DESC, VAR ASC;", {row({"4", "a"}), row({"2", "b"})}, true},
        StatementCase{"D11_order_desc_ignores_case", "SELECT dt_OptionName FROM tsys_Options ORDER BY dt_OptionName DESC",
                      {row({"ShowVarGroupInfo"}), row({"RemoveTableLinksOnExitDB"}), row({"OpenFrmExplorerAtStart"}), row({"NumberOfFrmExplorers"}),
                       row({"frmExplorer1Table"}), row({"frmExplorer1Name"})}},
        StatementCase{"D12_nested_left_joins",
                      "SELECT tkey_Variable.id_VarName, tkey_Study.dt_Year, tkey_VarGroups.dt_VarGroupName, trel_VariableTopic.fid FROM ((tkey_Variable "
                      "LEFT JOIN tkey_Study ON tkey_Variable.fi_StudyNo = tkey_Study.id_StudyNo) LEFT JOIN tkey_VarGroups ON tkey_Variable.dt_VarGroup = "
                      "tkey_VarGroups.id_VarGroup) LEFT JOIN trel_VariableTopic ON (tkey_Variable.id_VarName = trel_VariableTopic.fi_VariableNo) AND "
                      "(tkey_Variable.fi_StudyNo = trel_VariableTopic.fi_StudyNo) ORDER BY tkey_Variable.fi_StudyNo, tkey_Variable.dt_Position",
                      {row({"V5", "1919", "Demografie", "2"}), row({"W", "1919", "NULL", "NULL"}), row({"V1", "2000", "Demografie", "2"})}},
        StatementCase{"D13_inner_join_chain",
                      "SELECT Count(q.ID) FROM ((q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID)INNER JOIN QK1919_2 ON q.ID = QK1919_2.dt_CaseID)"
                      "INNER JOIN QK1919_3 ON q.ID = QK1919_3.dt_CaseID",
                      {row({"6"})}},
        StatementCase{"D14_right_join_counts_zero",
                      "SELECT tkey_Topic.id, Count(trel_VariableTopic.fi_VariableNo) AS CountOf FROM trel_VariableTopic RIGHT JOIN tkey_Topic ON "
                      "trel_VariableTopic.fid = tkey_Topic.id GROUP BY tkey_Topic.id, tkey_Topic.order ORDER BY tkey_Topic.id;",
                      {row({"1", "0"}), row({"2", "2"}), row({"3", "0"})}},
        StatementCase{"D15_constant_columns",
                      "SELECT '0' AS fid, tkey_Variable.id_VarName AS fi_VariableNo, '' AS dt_VarGroupName, 999999999 as dt_ReportSort FROM tkey_Variable WHERE id_VarName = 'w'",
                      {row({"0", "W", "", "999999999"})}},
        StatementCase{"D16_union_ignores_case",
                      "SELECT fi_StudyNo FROM trel_VariableTopic WHERE fid = 2 UNION SELECT id_StudyNo FROM tkey_Study WHERE id_StudyNo = 'QK2000'",
                      {row({"QK1919"}), row({"QK2000"})}, true},
        StatementCase{"D16_union_of_literals", "SELECT 'QK1919' AS x UNION SELECT 'qk1919'", {row({"QK1919"})}, true},
        StatementCase{"D18_query_over_query_over_link", "SELECT ID, W2, VAR FROM stat WHERE ID < 3 ORDER BY ID", {row({"1", "0.5", "A"}), row({"2", "1", "b"})}},
        StatementCase{"D18_stored_query_in_from", "SELECT * FROM qry_TopicVariable WHERE qry_TopicVariable.fid = 2 ORDER BY fi_StudyNo ASC;",
                      {row({"2", "QK1919", "V5", "1", "Geschlecht"}), row({"2", "QK2000", "v1", "1", "Alter"})}},
        StatementCase{"D19_trailing_blank_semicolon", "SELECT id_StudyNo FROM tkey_Study  WHERE id_StudyNo = 'QK1919' ;", {row({"QK1919"})}},
        StatementCase{"S1_text_equal_ignores_case", "SELECT count(*) FROM tkey_Study WHERE dt_StudyTitle = 'BÄRENSTUDIE'", {row({"1"})}},
        StatementCase{"S3_group_by_ignores_case", "SELECT Count(*) FROM QK1919_1 GROUP BY V5 ORDER BY V5", {row({"4"}), row({"2"})}},
        StatementCase{"S7_null_first", "SELECT dt_Label FROM tkey_Value ORDER BY dt_Value", {row({"missing"}), row({"sysmis"}), row({"eins komma fünf"})}},
        StatementCase{"Amp_null_counts_empty", "SELECT id_VarName & ' (' & dt_VarGroup & ')' FROM tkey_Variable WHERE id_VarName='W'", {row({"W ()"})}},
        StatementCase{"Amp_below_arithmetic", "SELECT 1 + 2 & 'x' AS t", {row({"3x"})}},
        StatementCase{"IIf", "SELECT IIf(dt_IsGroup, 'G', 'L') FROM tkey_Study ORDER BY id_StudyNo", {row({"L"}), row({"L"}), row({"G"})}},
        StatementCase{"Nz", "SELECT Nz(dt_VarGroup, 0), Nz(dt_VarGroup) FROM tkey_Variable WHERE id_VarName='W'", {row({"0", ""})}},
        StatementCase{"Date_literals", "SELECT #12/31/2020# AS d, #2020-01-02 10:30# AS e", {row({"2020-12-31 00:00:00", "2020-01-02 10:30:00"})}},
        StatementCase{"Distinctrow", "SELECT DISTINCTROW id_StudyNo FROM tkey_Study WHERE id_StudyNo='ROOT'", {row({"ROOT"})}},
        StatementCase{"Top", "SELECT TOP 2 id_VarName FROM tkey_Variable ORDER BY id_VarName;", {row({"V1"}), row({"V5"})}},
        StatementCase{"True_False", "SELECT True, False", {row({"-1", "0"})}},
        StatementCase{"No_comments", "SELECT 5--2 AS x", {row({"7"})}},
        StatementCase{"IsNull_function", "SELECT IsNull(dt_VarGroup) FROM tkey_Variable ORDER BY id_VarName", {row({"0"}), row({"0"}), row({"-1"})}}),
    [](const ::testing::TestParamInfo<StatementCase>& p) { return std::string(p.param.name); });

// Fills tmp in two steps as a report does: first the sorted variables of one study, then those not
// in tmp yet. The second statement reads the table it inserts into, so it must see the rows of the
// first but not be disturbed by its own.
TEST(JetStatementsMore, InsertSelectFillsReadTheirOwnTarget)
{
    auto db = fixture::codebook(QStringLiteral("tmpfill"));
    auto tmp = db->createTableDef(QStringLiteral("tmp"));
    tmp->fields().append(tmp->createField(QStringLiteral("fi_Varname"), dbText, 255));
    tmp->fields().append(tmp->createField(QStringLiteral("dt_ReportSort"), dbLong));
    db->tableDefs().append(tmp);
    db->execute(QStringLiteral("INSERT INTO tmp (fi_Varname,dt_ReportSort) select id_VarName, dt_Position from tkey_Variable where false or "
                               "fi_StudyNo='QK1919' order by dt_Position, fi_StudyNo DESC;"),
                dbFailOnError);
    // V5 and W, the variables of QK1919, with their positions 1 and 2.
    EXPECT_EQ(db->recordsAffected(), 2);
    db->execute(QStringLiteral("INSERT INTO tmp (fi_Varname, dt_ReportSort) SELECT tkey_Variable.id_VarName, 999999999 as dt_ReportSort FROM "
                               "tkey_Variable left join tmp on tmp.fi_Varname=tkey_Variable.id_Varname where (tmp.fi_Varname Is Null) AND "
                               "(false or fi_StudyNo='QK2000')"));
    // The left join leaves tmp.fi_Varname Null for V1, which is the one variable of QK2000 and not
    // in tmp yet. It gets 999999999 and therefore sorts last below.
    EXPECT_EQ(db->recordsAffected(), 1);
    auto rs = db->openRecordset(QStringLiteral("select * from tmp order by tmp.dt_ReportSort ASC"));
    EXPECT_EQ(rowsOf(*rs), (std::vector<QStringList>{row({"V5", "1"}), row({"W", "2"}), row({"V1", "999999999"})}));
}

TEST(JetStatementsMore, ActionQueryReportsRowsAffected)
{
    auto db = fixture::codebook(QStringLiteral("action"));
    db->execute(QStringLiteral("update sys set wert = 2 where key  = 'Language'"), dbFailOnError);
    EXPECT_EQ(db->recordsAffected(), 1);
    // No row has this key, so none is changed. That is a count of 0 and not an error, even with
    // dbFailOnError.
    db->execute(QStringLiteral("update sys set wert = ? where key  = ?"), {3, QStringLiteral("NoSuchSetting")}, dbFailOnError);
    EXPECT_EQ(db->recordsAffected(), 0);

    // A statement that fails half-way leaves nothing behind.
    db->execute(QStringLiteral("INSERT INTO tkey_Study(id_StudyNo) VALUES('NEW1')"));
    // For V5, at position 1, the SELECT builds 'NEW1', the key inserted just before, so the
    // statement ends with DuplicateKey.
    EXPECT_EQ(fixture::errorOf([&] {
                  db->execute(QStringLiteral("INSERT INTO tkey_Study(id_StudyNo) SELECT 'NEW' & dt_Position FROM tkey_Variable ORDER BY dt_Position"),
                              dbFailOnError);
              }),
              err::DuplicateKey);
    // The three studies of the codebook and NEW1: the refused statement has added none of its
    // rows.
    EXPECT_EQ(db->openRecordset(QStringLiteral("tkey_Study"))->recordCount(), 4);
}

TEST(JetStatementsMore, DuplicateFieldNamesOfAJoinAreQualified)
{
    auto db = fixture::codebook(QStringLiteral("dupnames"));
    auto rs = db->openRecordset(QStringLiteral("Select * from trel_VariableTopic INNER JOIN tkey_Topic ON trel_VariableTopic.fid = tkey_Topic.id "
                                               "Where fi_StudyNo = 'QK1919' And fi_VariableNo = 'V5'"));
    // Both tables have a field fid, and these two alone get their table's name in front; the other
    // names are unique and stay plain. The order is that of the tables in the join, which puts
    // tkey_Topic.fid at index 4.
    QStringList names;
    for (int i = 0; i < rs->fields().count(); ++i)
        names << rs->field(i).name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("trel_VariableTopic.fid"), QStringLiteral("fi_StudyNo"), QStringLiteral("fi_VariableNo"),
                                  QStringLiteral("id"), QStringLiteral("tkey_Topic.fid"), QStringLiteral("order"), QStringLiteral("dt_Name"),
                                  QStringLiteral("dt_IsGroup")}));
    // The two values differ, so a lookup that mixed up the two fields would be noticed: the
    // relation points to topic 2, and topic 2 has 1 as its own fid.
    EXPECT_EQ(rs->value(QStringLiteral("trel_VariableTopic.fid")).toInt(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("tkey_Topic.fid")).toInt(), 1);

    // The same through a stored query.
    db->createQueryDef(QStringLiteral("pane"), QStringLiteral("Select * from trel_VariableTopic INNER JOIN tkey_Topic ON trel_VariableTopic.fid = tkey_Topic.id"));
    // The qualified names must come through the stored query unchanged, at the same positions 0
    // and 4, and still be usable for reading a value.
    auto viaQuery = db->openRecordset(QStringLiteral("SELECT * FROM pane WHERE fi_VariableNo = 'V5'"));
    EXPECT_EQ(viaQuery->field(0).name(), QStringLiteral("trel_VariableTopic.fid"));
    EXPECT_EQ(viaQuery->field(4).name(), QStringLiteral("tkey_Topic.fid"));
    EXPECT_EQ(viaQuery->value(QStringLiteral("tkey_Topic.fid")).toInt(), 1);

    // A table without rowids is read, not kept by key.
    db->execute(QStringLiteral("CREATE TABLE norowid(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID"));
    db->execute(QStringLiteral("INSERT INTO norowid VALUES('a', 1)"));
    auto plain = db->openRecordset(QStringLiteral("norowid"));
    // Rows are otherwise found again by their rowid. Without one the recordset can still be read,
    // but it must say that it is not updatable.
    EXPECT_FALSE(plain->updatable());
    EXPECT_EQ(plain->value(QStringLiteral("v")).toInt(), 1);
}

// A recordset takes one statement. Text after the semicolon is refused with error 3142 whether it
// would change data or only read; a blank after the semicolon alone is fine, as
// D19_trailing_blank_semicolon shows.
TEST(JetStatementsMore, SecondStatementIsRefused)
{
    auto db = fixture::codebook(QStringLiteral("twostatements"));
    for (const char* sql : {"SELECT * FROM sys; DELETE FROM sys", "SELECT * FROM sys; SELECT 1"}) {
        try {
            // Must throw. If it returns, FAIL reports the statement and leaves the test.
            db->openRecordset(QString::fromLatin1(sql));
            FAIL() << sql;
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), 3142) << sql;
        }
    }
    // The row of sys is still there, so the DELETE behind the semicolon was not run before the
    // error was raised.
    auto rs = db->openRecordset(QStringLiteral("sys"));
    EXPECT_EQ(rs->recordCount(), 1);
}

// A field's type has to be found even where SQLite has only an expression or a view to offer:
// through stored queries down to the linked table, and for aggregates, where Count is a Long and
// Sum a Double.
TEST(JetStatementsMore, FieldTypesThroughStoredQueriesAndLinks)
{
    auto db = fixture::codebook(QStringLiteral("fieldtypes"));
    auto rs = db->openRecordset(QStringLiteral("stat2"));
    EXPECT_EQ(rs->field(QStringLiteral("ID")).type(), dbLong);
    EXPECT_EQ(rs->field(QStringLiteral("W2")).type(), dbDouble);
    EXPECT_EQ(rs->field(QStringLiteral("VAR")).type(), dbText);
    auto study = db->openRecordset(QStringLiteral("tkey_Study"));
    EXPECT_EQ(study->field(QStringLiteral("dt_IsGroup")).type(), dbBoolean);
    // The value itself must be a bool and not an integer, since code that turns it into text
    // expects "True" and not a number.
    EXPECT_EQ(study->value(QStringLiteral("dt_IsGroup")).typeId(), QMetaType::Bool);
    auto topic = db->openRecordset(QStringLiteral("tkey_Topic"));
    EXPECT_EQ(topic->field(QStringLiteral("id")).type(), dbLong);
    // An autonumber field is a dbLong like the others and can be told only by its attribute bit.
    EXPECT_TRUE(topic->field(QStringLiteral("id")).attributes() & dbAutoIncrField);
    auto counts = db->openRecordset(QStringLiteral("SELECT Count(*) AS n, Sum(W2) AS s FROM q"), dbOpenSnapshot);
    EXPECT_EQ(counts->field(0).type(), dbLong);
    EXPECT_EQ(counts->field(1).type(), dbDouble);
}

// ------------------------------------------------------------------ functions

struct LikeCase {
    const char* text;
    // * stands for a run of characters of any length, also none, ? for one character, # for one
    // digit; [a-c] and [!a] stand for one character in or outside a set.
    const char* pattern;
    bool matches;
};

// The pattern must cover the whole text: "abc" does not match "a?". % and _ are SQLite's wildcards
// but ordinary characters here, so "50%" matches only itself and "5x" does not match "5_". A
// wildcard in brackets stands for itself, as in "a[*]b", and a bracket that is never closed is an
// ordinary character. "abcabd" like "*abd" needs the matcher to go back: the first "ab" is
// followed by "c", so * has to take more.
TEST(JetFunctions, LikeWithJetWildcards)
{
    const LikeCase cases[] = {
        {"Bär", "*ÄR*", true},  {"abc", "a?c", true},  {"abc", "a?", false},  {"a1c", "a#c", true},   {"abc", "a#c", false},
        {"b", "[a-c]", true},   {"B", "[a-c]", true},  {"d", "[a-c]", false}, {"a", "[!a]", false},   {"b", "[!a]", true},
        {"a*b", "a[*]b", true}, {"axb", "a[*]b", false}, {"", "", true},      {"x", "", false},       {"QK1919", "qk1919", true},
        {"50%", "50%", true},   {"5x", "5_", false},   {"", "*", true},       {"ab", "a*b*", true},   {"a[b", "a[b", true},
        {"ÖL", "öl", true},     {"abcabd", "*abd", true}, {"a?c", "a[?]c", true}, {"abc", "a[?]c", false},
    };
    for (const LikeCase& c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches) << c.text << " like " << c.pattern;
}

// Reading stops at the first character that fits no number, and a text without a number gives 0.
// Blanks are skipped, so " 1 2 3" is 123. D serves as an exponent sign like E: "1.5D1" is 15.
// "&O17" is octal, 8 + 7 = 15, and "&HFFFF" is taken as a signed 16-bit number, hence -1 and not
// 65535.
TEST(JetFunctions, ValReadsTheLeadingNumber)
{
    const std::pair<const char*, double> cases[] = {
        {"12abc", 12}, {"&H1F", 31}, {"&HFFFF", -1}, {" 1 2 3", 123}, {"-1.5e2", -150}, {"1.5D1", 15},
        {"x", 0},      {"", 0},      {".5", 0.5},    {"&O17", 15},    {"2", 2},         {"10", 10},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(jetVal(QString::fromLatin1(text)), value) << text;
}

// Unlike Val, the conversion depends on the regional settings and gives no value for a text that
// is not a number as a whole. The comma is the decimal sign in German but groups digits in
// English, so the same text is a valid double under de and far too large under en.
TEST(JetFunctions, CDblFollowsTheLocale)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_DOUBLE_EQ(*jetCDbl(QStringLiteral("-1,79769313486231E308"), de), -1.79769313486231e308);
    EXPECT_FALSE(jetCDbl(QStringLiteral("-1,79769313486231E308"), en).has_value()); // overflow, as VB
    EXPECT_DOUBLE_EQ(*jetCDbl(QStringLiteral("1.5"), en), 1.5);
    EXPECT_DOUBLE_EQ(*jetCDbl(QStringLiteral("1,5"), de), 1.5);
    EXPECT_FALSE(jetCDbl(QStringLiteral("abc"), de).has_value());

    auto db = fixture::codebook(QStringLiteral("cdbl"));
    // A default-constructed QLocale is a copy of the current default. It is kept because
    // setDefault() acts on the whole process and would reach the tests that run later.
    const QLocale saved;
    QLocale::setDefault(de);
    // The SQL function has no locale argument, so CDbl in a statement has to follow the default
    // locale at the time it runs.
    auto rs = db->openRecordset(QStringLiteral("SELECT CDbl('-1,79769313486231E308') AS v"), dbOpenSnapshot);
    EXPECT_DOUBLE_EQ(rs->value(0).toDouble(), -1.79769313486231e308);
    QLocale::setDefault(saved);
}

// Numbers are written with at most 15 significant digits: 1.7976931348623157 becomes
// 1.79769313486232. A whole number of 15 digits is still written out, while 1e15 goes over to
// 1E+15, and a small number such as 0.00001 to 1E-05, with at least two digits in the exponent.
TEST(JetFunctions, NumberTextAsVisualBasic)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(jetNumberText(5.0, en), QStringLiteral("5"));
    EXPECT_EQ(jetNumberText(1.5, de), QStringLiteral("1,5"));
    EXPECT_EQ(jetNumberText(1.5, en), QStringLiteral("1.5"));
    // The last argument marks a value of single precision. 0.1f widened to double is about
    // 0.100000001490116, which 15 digits would show, so fewer digits must be used to get 0,1.
    EXPECT_EQ(jetNumberText(0.1f, de, true), QStringLiteral("0,1"));
    EXPECT_EQ(jetNumberTextInvariant(-1.7976931348623157E308), QStringLiteral("-1.79769313486232E+308"));
    EXPECT_EQ(jetNumberTextInvariant(0.00001), QStringLiteral("1E-05"));
    EXPECT_EQ(jetNumberTextInvariant(123456789012345.0), QStringLiteral("123456789012345"));
    EXPECT_EQ(jetNumberTextInvariant(1e15), QStringLiteral("1E+15"));
    EXPECT_EQ(jetNumberTextInvariant(-0.0), QStringLiteral("0")); // zero has no sign in Visual Basic's text
    EXPECT_EQ(jetCStr(QVariant(-0.0), de), QStringLiteral("0"));
    EXPECT_EQ(jetCStr(QVariant(5.0), de), QStringLiteral("5"));
    EXPECT_EQ(jetCStr(QVariant(1.5), de), QStringLiteral("1,5"));
    // Here the variant itself holds a float, and jetCStr has to recognise that from its type,
    // since no flag is passed.
    EXPECT_EQ(jetCStr(QVariant(0.1f), de), QStringLiteral("0,1"));
    EXPECT_EQ(jetCStr(QVariant(true), en), QStringLiteral("True"));
    EXPECT_EQ(jetCStr(QVariant(1919), de), QStringLiteral("1919"));
    // Null gives an empty text. QString compares a null and an empty string as equal, so this line
    // does not tell the two apart.
    EXPECT_EQ(jetCStr(QVariant(), de), QString());
}

TEST(JetFunctions, IdentifierHelpers)
{
    EXPECT_TRUE(isPlainIdentifier(QStringLiteral("tkey_Topic")));
    EXPECT_FALSE(isPlainIdentifier(QStringLiteral("a]b")));
    EXPECT_FALSE(isPlainIdentifier(QStringLiteral("1abc")));
    // A quote inside SQLite's quoted form is doubled, so it cannot end the name early.
    EXPECT_EQ(quoteSqlIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(bracketIdentifier(QStringLiteral("V 5")), QStringLiteral("[V 5]"));
    // Brackets have no such way to write a closing bracket inside a name, so the name is refused
    // with an exception instead of being quoted wrongly.
    EXPECT_THROW(bracketIdentifier(QStringLiteral("V]5")), DaoError);
    // An apostrophe in a text is doubled, so the literal does not end at the O.
    EXPECT_EQ(jetStringLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

// Every name in each of the three forms: SQLite's double quotes, Jet's
// brackets, and Jet SQL as plain as it can be ("-" where a form refuses it).
TEST(JetFunctions, NamesInEachQuotedForm)
{
    // SQLite's form can hold each of these names, even an empty one. The bracketed form refuses
    // square brackets, a line break and the empty name. The last form leaves a name bare where it
    // is plain, which includes letters such as those of "Größe", and falls back to brackets for a
    // blank, a leading digit, a quote or a semicolon.
    const struct {
        const char* name;
        const char* sqlite;
        const char* bracketed;
        const char* jet;
    } cases[] = {
        {"QK1919_1", "\"QK1919_1\"", "[QK1919_1]", "QK1919_1"},
        {"V 5", "\"V 5\"", "[V 5]", "[V 5]"},
        {"1abc", "\"1abc\"", "[1abc]", "[1abc]"},
        {"Da\"ta", "\"Da\"\"ta\"", "[Da\"ta]", "[Da\"ta]"},
        {"x; DROP", "\"x; DROP\"", "[x; DROP]", "[x; DROP]"},
        {"Größe", "\"Größe\"", "[Größe]", "Größe"},
        {"V]5", "\"V]5\"", "-", "-"},
        {"V[5", "\"V[5\"", "-", "-"},
        {"a\nb", "\"a\nb\"", "-", "-"},
        {"", "\"\"", "-", "-"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString refused = QStringLiteral("-");
        EXPECT_EQ(quoteSqlIdentifier(name), QString::fromUtf8(c.sqlite)) << c.name;
        // Starts as "-" and is replaced only if bracketIdentifier returns, so a refusal is
        // compared like a result. jetName reports a refusal by an empty optional instead of an
        // exception, hence value_or below.
        QString bracketed = refused;
        try {
            bracketed = bracketIdentifier(name);
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), err::InvalidArgument) << c.name;
        }
        EXPECT_EQ(bracketed, QString::fromUtf8(c.bracketed)) << c.name;
        EXPECT_EQ(jetName(name).value_or(refused), QString::fromUtf8(c.jet)) << c.name;
    }
}

// This collation decides equality, grouping and sorting of text, so it must fold umlauts too;
// SQLite's own NOCASE folds only the letters A to Z.
TEST(JetFunctions, TextCollationFoldsCaseUnicodeAware)
{
    const auto compare = [](const char* a, const char* b) {
        // The lengths are counted in bytes and passed along, as SQLite hands texts to a collation
        // without a terminating zero.
        const int r = compareJetText(a, static_cast<int>(std::strlen(a)), b, static_cast<int>(std::strlen(b)));
        // Only the sign of a comparison has a meaning, so it is reduced to -1, 0 or 1 before it is
        // compared.
        return (r > 0) - (r < 0);
    };
    EXPECT_EQ(compare("QK1919", "qk1919"), 0);
    EXPECT_EQ(compare("Bär", "BÄR"), 0);
    EXPECT_EQ(compare("Weiß nicht", "weiß NICHT"), 0);
    EXPECT_EQ(compare("frmExplorer1Name", "NumberOfFrmExplorers"), -1);
    EXPECT_EQ(compare("Show", "frmA"), 1);
    // Where one text is the beginning of the other, the shorter one sorts first. In the next line
    // the first letters are equal once folded, so the second letters decide.
    EXPECT_EQ(compare("abc", "ABCä"), -1);
    EXPECT_EQ(compare("äb", "Äa"), 1);
    EXPECT_EQ(compare("a_", "aB"), -1); // '_' sorts before letters, as folded to lower case
}

// The lowest double must come through the linked file, the link and the stored queries unchanged
// to the last bit; going through a text of 15 digits anywhere on the way would round it beyond the
// range. The rest checks ordering and umlauts on the same codebook.
TEST(JetStatementsMore, ExtremeDoublesRoundTripThroughALinkAndStoredQueries)
{
    auto db = fixture::codebook(QStringLiteral("extreme"));
    const QString data = QFileInfo(db->name()).absolutePath() + QStringLiteral("/QK1919.mdb");
    {
        // Written in the data file itself through a Database of its own, and released at the end
        // of the block before the codebook reads the value through its link.
        auto file = DBEngine::instance().openDatabase(data);
        file->execute(QStringLiteral("UPDATE QK1919_1 SET W = ? WHERE dt_CaseID = 1"), {QVariant(-1.7976931348623157E308)});
    }
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM stat2 WHERE ID = 1"));
    EXPECT_EQ(rs->value(QStringLiteral("W2")).toDouble(), -1.7976931348623157E308);
    // The text has only 15 digits and is rounded up, so it may be shown but not read back: its
    // value is larger than a double can hold.
    EXPECT_EQ(jetNumberTextInvariant(rs->value(QStringLiteral("W2")).toDouble()), QStringLiteral("-1.79769313486232E+308"));
    EXPECT_EQ(rs->field(QStringLiteral("W2")).type(), dbDouble);

    // Category ids sort as numbers, study parents as text.
    db->execute(QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(10, 1, 'zehn')"));
    db->execute(QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(2, 1, 'zwei')"));
    // fid is a number here, so 2 comes before 10. As text the two rows would change places, which
    // is what the studies below must show.
    auto topics = db->openRecordset(QStringLiteral("SELECT dt_Name FROM tkey_Topic WHERE fid > 1 ORDER BY [fid], [order] ASC"));
    EXPECT_EQ(rowsOf(*topics), (std::vector<QStringList>{{QStringLiteral("zwei")}, {QStringLiteral("zehn")}}));
    db->execute(QStringLiteral("INSERT INTO tkey_Study(id_StudyNo, fid, [order]) VALUES('S9', '10', 1), ('S8', '2', 1)"));
    auto studies = db->openRecordset(QStringLiteral("SELECT id_StudyNo FROM tkey_Study WHERE fid IN ('10', '2') ORDER BY [fid], [order]"));
    // In tkey_Study fid is a text, and '10' sorts before '2' because its first character is
    // smaller. S9 therefore comes first.
    EXPECT_EQ(rowsOf(*studies), (std::vector<QStringList>{{QStringLiteral("S9")}, {QStringLiteral("S8")}}));

    // Umlauts compare without regard to case in joins and finds.
    db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(7, 'ÄRGER')"));
    db->execute(QStringLiteral("INSERT INTO tsys_Options VALUES('ärger', 'x')"));
    // 'ÄRGER' and 'ärger' meet only if the join compares with the Unicode-aware collation; with
    // SQLite's NOCASE the count would be 0.
    auto joined = db->openRecordset(QStringLiteral("SELECT id_VarGroup FROM tkey_VarGroups INNER JOIN tsys_Options ON dt_VarGroupName = dt_OptionName"));
    EXPECT_EQ(joined->recordCount(), 1);
    auto options = db->openRecordset(QStringLiteral("tsys_Options"), dbOpenSnapshot);
    // The criteria of a find must compare in the same way as the join, here with a third spelling.
    EXPECT_TRUE(options->findFirst(QStringLiteral("dt_OptionName = 'Ärger'")));
}

// ------------------------------------------------------------------ dates

// Which comparisons are made as Jet compares dates: those of a Date/Time
// field with literals, in every form, wherever they stand, where the field's
// name resolves for certain to a Date/Time field; and no other.
namespace {

// A connection of its own in memory, with the layer's functions: T.d is a
// Date/Time field, U.d a text, V has no d. The lookup answers as the layer
// does from the catalogue, and counts how often SQLite was asked to tell a
// name's table (a lookup with a database's name).
class DateRewrite {
public:
    // The tables stay empty, since only the names and columns matter for resolving a field. d is
    // declared TEXT in T and in U alike, so the declared type cannot tell the date from the text;
    // the lookup below has to. Jet's functions are registered on the connection so that statements
    // using them can be prepared.
    DateRewrite()
    {
        sqlite3_open(":memory:", &m_db);
        registerJetSql(m_db);
        sqlite3_exec(m_db, "CREATE TABLE T (id INTEGER, d TEXT, e INTEGER); CREATE TABLE U (id INTEGER, d TEXT); CREATE TABLE V (id INTEGER, n INTEGER)",
                     nullptr, nullptr, nullptr);
    }
    ~DateRewrite() { sqlite3_close(m_db); }
    DateRewrite(const DateRewrite&) = delete;
    DateRewrite& operator=(const DateRewrite&) = delete;

    // Expects SQL that is already in SQLite's form, as the translator leaves it: texts carry
    // COLLATE NOCASE, and date arithmetic is written with vty_dateadd and vty_datesubtract.
    QString operator()(const QString& sql) { return detail::compareDatesAsJet(m_db, sql, m_lookup, m_namesAnObject); }

    // Grows with each statement given to the same object. A test that looks at one statement alone
    // has to clear it first, along with the counter below.
    QStringList asked;  // the names asked for as a statement names them
    int toldBySqlite = 0; // the lookups of a table SQLite resolved a name to

private:
    sqlite3* m_db = nullptr;
    // Gives all the fields of an object and then those among them that are dates, or nothing for
    // an unknown object. An empty schema means that the rewriter asks by the name in the
    // statement; otherwise SQLite has already resolved it. The lambda writes to the members of
    // this object, so a copied DateRewrite would count in the wrong one; copying is deleted.
    const detail::DateFieldLookup m_lookup = [this](const QString& schema, const QString& object) -> std::optional<detail::ObjectFields> {
        if (schema.isEmpty())
            asked << object;
        else
            ++toldBySqlite;
        const QString name = object.toLower();
        if (name == QLatin1String("t"))
            return detail::ObjectFields{{QStringLiteral("id"), QStringLiteral("d"), QStringLiteral("e")}, {QStringLiteral("d")}};
        if (name == QLatin1String("u"))
            return detail::ObjectFields{{QStringLiteral("id"), QStringLiteral("d")}, {}};
        if (name == QLatin1String("v"))
            return detail::ObjectFields{{QStringLiteral("id"), QStringLiteral("n")}, {}};
        return std::nullopt;
    };
    // Says whether a word of the statement can be an object at all. It is handed the name in lower
    // case, so it compares with lower-case names only.
    const detail::ObjectNameTest m_namesAnObject = [](const QString& lowerName) {
        return lowerName == QLatin1String("t") || lowerName == QLatin1String("u") || lowerName == QLatin1String("v");
    };
};

} // namespace

// Goes through the rewritten forms one by one. The point of most unchanged cases is that a wrong
// rewrite is worse than none: where the field is a text, is part of an expression, or is compared
// with something that changes from row to row, the statement must stay exactly as written.
TEST(JetDateComparisons, OnlyADateFieldComparedWithLiteralsIsRewritten)
{
    DateRewrite rewrite;
    // vty_datecompare takes the field first and gives a number below, equal to or above 0, which
    // is compared with 0 by the original operator. For "5 >= d" the 0 therefore stands on the
    // left: "0 >= vty_datecompare(d, 5)". If the function gives Null, because a value is no date,
    // COALESCE falls back on the comparison as it was written. For NOT BETWEEN and NOT IN the NOT
    // goes around the COALESCE, so it turns both ways of comparing.
    const struct {
        const char* sql;
        const char* expected; // nullptr: as it is
    } cases[] = {
        {"SELECT * FROM T WHERE d < 5", "SELECT * FROM T WHERE COALESCE(vty_datecompare(d, 5) < 0, d < 5)"},
        {"SELECT * FROM T WHERE 5 >= d", "SELECT * FROM T WHERE COALESCE(0 >= vty_datecompare(d, 5), 5 >= d)"},
        {"SELECT * FROM T WHERE T.d=-1.25 AND id = 3", "SELECT * FROM T WHERE COALESCE(vty_datecompare(T.d, -1.25) = 0, T.d=-1.25) AND id = 3"},
        {"SELECT * FROM \"T\" WHERE \"T\".\"d\" <> 'x' COLLATE NOCASE",
         "SELECT * FROM \"T\" WHERE COALESCE(vty_datecompare(\"T\".\"d\", 'x' COLLATE NOCASE) <> 0, \"T\".\"d\" <> 'x' COLLATE NOCASE)"},
        {"SELECT * FROM T AS x WHERE NOT (x.d > 2)", "SELECT * FROM T AS x WHERE NOT (COALESCE(vty_datecompare(x.d, 2) > 0, x.d > 2))"},
        {"SELECT iif(d < 5, 1, 0) FROM T", "SELECT iif(COALESCE(vty_datecompare(d, 5) < 0, d < 5), 1, 0) FROM T"},
        {"UPDATE T SET e = 5, e = 1 WHERE d = 5", "UPDATE T SET e = 5, e = 1 WHERE COALESCE(vty_datecompare(d, 5) = 0, d = 5)"},
        {"UPDATE T SET e = iif(d < 5, 1, 0)", "UPDATE T SET e = iif(COALESCE(vty_datecompare(d, 5) < 0, d < 5), 1, 0)"},
        {"SELECT * FROM U INNER JOIN T ON U.id = T.id WHERE T.d > 1 ORDER BY U.id",
         "SELECT * FROM U INNER JOIN T ON U.id = T.id WHERE COALESCE(vty_datecompare(T.d, 1) > 0, T.d > 1) ORDER BY U.id"},
        // BETWEEN and IN, with and without NOT, in every kind of statement;
        // a list longer than a function takes, and Null in it.
        {"SELECT * FROM T WHERE d BETWEEN 1 AND -5 AND id = 2",
         "SELECT * FROM T WHERE COALESCE(vty_datebetween(d, 1, -5), d BETWEEN 1 AND -5) AND id = 2"},
        {"SELECT * FROM T WHERE d NOT BETWEEN '1/1/2020' COLLATE NOCASE AND 3",
         "SELECT * FROM T WHERE (NOT COALESCE(vty_datebetween(d, '1/1/2020' COLLATE NOCASE, 3), d BETWEEN '1/1/2020' COLLATE NOCASE AND 3))"},
        {"SELECT * FROM T WHERE d IN (1)", "SELECT * FROM T WHERE COALESCE(vty_datein(d, vty_datelist(1)), d IN (1))"},
        {"SELECT * FROM T WHERE NOT d NOT IN (1, 'x')", "SELECT * FROM T WHERE NOT (NOT COALESCE(vty_datein(d, vty_datelist(1, 'x')), d IN (1, 'x')))"},
        {"SELECT * FROM T WHERE d IN (Null, 1)", "SELECT * FROM T WHERE COALESCE(vty_datein(d, vty_datelist(Null, 1)), d IN (Null, 1))"},
        {"DELETE FROM T WHERE d BETWEEN 1 AND 5", "DELETE FROM T WHERE COALESCE(vty_datebetween(d, 1, 5), d BETWEEN 1 AND 5)"},
        {"UPDATE T SET e = 5 WHERE d IN (1, 2)", "UPDATE T SET e = 5 WHERE COALESCE(vty_datein(d, vty_datelist(1, 2)), d IN (1, 2))"},
        // In parentheses, and in the functions that give back its value.
        {"SELECT * FROM T WHERE (((T.d)<43831))", "SELECT * FROM T WHERE ((COALESCE(vty_datecompare((T.d), 43831) < 0, (T.d)<43831)))"},
        {"SELECT * FROM T WHERE 5 < (d)", "SELECT * FROM T WHERE COALESCE(0 < vty_datecompare((d), 5), 5 < (d))"},
        {"SELECT * FROM T WHERE (((T.d) In (43832)))", "SELECT * FROM T WHERE ((COALESCE(vty_datein((T.d), vty_datelist(43832)), (T.d) IN (43832))))"},
        {"SELECT id FROM T GROUP BY id HAVING Max(d) < 5", "SELECT id FROM T GROUP BY id HAVING COALESCE(vty_datecompare(Max(d), 5) < 0, Max(d) < 5)"},
        {"SELECT id FROM T GROUP BY id HAVING 5 < min((d))", "SELECT id FROM T GROUP BY id HAVING COALESCE(0 < vty_datecompare(min((d)), 5), 5 < min((d)))"},
        {"SELECT * FROM T WHERE Nz(d, 0) BETWEEN 1 AND 2", "SELECT * FROM T WHERE COALESCE(vty_datebetween(Nz(d, 0), 1, 2), Nz(d, 0) BETWEEN 1 AND 2)"},
        // Names resolved by SQLite: an alias, also one named like another
        // table; the nearest SELECT first, then those around it; the one
        // table of a join that has the field; joins in parentheses; a
        // subquery beside the table.
        {"SELECT * FROM T AS U WHERE U.d < 5", "SELECT * FROM T AS U WHERE COALESCE(vty_datecompare(U.d, 5) < 0, U.d < 5)"},
        {"SELECT * FROM U AS y JOIN T AS x ON y.id = x.id WHERE x.d = 5",
         "SELECT * FROM U AS y JOIN T AS x ON y.id = x.id WHERE COALESCE(vty_datecompare(x.d, 5) = 0, x.d = 5)"},
        {"SELECT * FROM T WHERE id IN (SELECT id FROM V WHERE d < 5)",
         "SELECT * FROM T WHERE id IN (SELECT id FROM V WHERE COALESCE(vty_datecompare(d, 5) < 0, d < 5))"},
        {"SELECT * FROM V, T WHERE d < 5", "SELECT * FROM V, T WHERE COALESCE(vty_datecompare(d, 5) < 0, d < 5)"},
        {"SELECT * FROM ((V INNER JOIN U ON V.id = U.id) INNER JOIN T ON T.id = V.id) WHERE T.d > 1 AND n = 2",
         "SELECT * FROM ((V INNER JOIN U ON V.id = U.id) INNER JOIN T ON T.id = V.id) WHERE COALESCE(vty_datecompare(T.d, 1) > 0, T.d > 1) AND n = 2"},
        {"SELECT id FROM U WHERE d = 1 UNION SELECT id FROM T WHERE d = 1",
         "SELECT id FROM U WHERE d = 1 UNION SELECT id FROM T WHERE COALESCE(vty_datecompare(d, 1) = 0, d = 1)"},
        {"SELECT count(*) FROM T INNER JOIN (SELECT id FROM U) AS s ON s.id = T.id WHERE d < 5",
         "SELECT count(*) FROM T INNER JOIN (SELECT id FROM U) AS s ON s.id = T.id WHERE COALESCE(vty_datecompare(d, 5) < 0, d < 5)"},
        // The value in parentheses, a sum or difference of numbers, a date
        // and a number summed (as the translator gives Date() - 30): it
        // stands for one date in every row.
        {"SELECT * FROM T WHERE d < (5)", "SELECT * FROM T WHERE COALESCE(vty_datecompare(d, (5)) < 0, d < (5))"},
        {"SELECT * FROM T WHERE d < 5 + 1", "SELECT * FROM T WHERE COALESCE(vty_datecompare(d, 5 + 1) < 0, d < 5 + 1)"},
        {"SELECT * FROM T WHERE (5 + 1) * -2 >= d", "SELECT * FROM T WHERE COALESCE(0 >= vty_datecompare(d, (5 + 1) * -2), (5 + 1) * -2 >= d)"},
        {"SELECT * FROM T WHERE d BETWEEN (1) AND (2) - 1", "SELECT * FROM T WHERE COALESCE(vty_datebetween(d, (1), (2) - 1), d BETWEEN (1) AND (2) - 1)"},
        {"SELECT * FROM T WHERE d IN ((5), 6 - 1, ('x'))", "SELECT * FROM T WHERE COALESCE(vty_datein(d, vty_datelist((5), 6 - 1, ('x'))), d IN ((5), 6 - 1, ('x')))"},
        {"SELECT * FROM T WHERE d > vty_datesubtract(Date(), 30) AND e = 1",
         "SELECT * FROM T WHERE COALESCE(vty_datecompare(d, vty_datesubtract(Date(), 30)) > 0, d > vty_datesubtract(Date(), 30)) AND e = 1"},
        {"SELECT * FROM T WHERE d >= vty_dateadd('2020-01-01 00:00:00' COLLATE NOCASE, (2))",
         "SELECT * FROM T WHERE COALESCE(vty_datecompare(d, vty_dateadd('2020-01-01 00:00:00' COLLATE NOCASE, (2))) >= 0, d >= "
         "vty_dateadd('2020-01-01 00:00:00' COLLATE NOCASE, (2)))"},
        {"SELECT * FROM T WHERE d < 5 + e", nullptr},
        {"SELECT * FROM T WHERE d < '1/2/2020' COLLATE NOCASE + 1", nullptr},
        {"SELECT * FROM T WHERE d < -('x')", nullptr},
        {"SELECT * FROM T WHERE d < abs(5)", nullptr},
        {"SELECT * FROM T WHERE d IN ((5), e)", nullptr},
        {"SELECT * FROM T WHERE d < (SELECT 5)", nullptr},
        // A number or a text that reads as a date, assigned to a Date/Time
        // field, as the field keeps a date.
        {"UPDATE T SET d = '12/24/2020' COLLATE NOCASE, e = 5 WHERE id = 5", "UPDATE T SET d = '2020-12-24 00:00:00', e = 5 WHERE id = 5"},
        {"UPDATE T SET d = -1.25", "UPDATE T SET d = '1899-12-29 06:00:00'"},
        {"INSERT INTO T VALUES (8, '2/3/2020', 5), (9, 43832, 1)", "INSERT INTO T VALUES (8, '2020-02-03 00:00:00', 5), (9, '2020-01-02 00:00:00', 1)"},
        {"INSERT INTO T (e, d) VALUES (1, 2)", "INSERT INTO T (e, d) VALUES (1, '1900-01-01 00:00:00')"},
        {"UPDATE T SET d = 'x' WHERE d = 'y'", "UPDATE T SET d = 'x' WHERE COALESCE(vty_datecompare(d, 'y') = 0, d = 'y')"},
        {"INSERT INTO U VALUES (1, '2/3/2020')", nullptr},
        {"UPDATE U SET d = 43832", nullptr},
        {"UPDATE T SET d = e + 1", nullptr},
        // A field of no Date/Time type, or not alone on its side.
        {"SELECT * FROM T WHERE id < 5", nullptr},
        {"SELECT * FROM U WHERE d < 5", nullptr},
        {"SELECT * FROM U WHERE (d) IN (5)", nullptr},
        {"SELECT * FROM U, T WHERE U.d < 5", nullptr},
        {"SELECT * FROM U AS T WHERE T.d < 5", nullptr},
        {"SELECT * FROM U WHERE d = 5 AND id IN (SELECT id FROM T)", nullptr},
        {"SELECT * FROM U AS y JOIN T AS x ON y.id = x.id WHERE y.d = 5", nullptr},
        {"SELECT * FROM T WHERE id IN (SELECT id FROM U WHERE d < 5)", nullptr},
        {"SELECT count(*) FROM U INNER JOIN (SELECT id FROM T) AS s ON s.id = U.id WHERE d < 5", nullptr},
        {"SELECT * FROM T WHERE a - 5 < d", nullptr},
        {"SELECT * FROM T WHERE d || 'x' = 'y'", nullptr},
        {"SELECT * FROM T WHERE abs(d) < 5", nullptr},
        {"SELECT * FROM T WHERE max(d, e) < 5", nullptr},
        {"SELECT * FROM T WHERE d = ?", nullptr},
        {"SELECT * FROM T WHERE d = e", nullptr},
        {"SELECT * FROM T WHERE d IS NULL", nullptr},
        {"SELECT * FROM T WHERE d BETWEEN 1 AND e", nullptr},
        {"SELECT * FROM T WHERE d IN (1, e)", nullptr},
        {"SELECT * FROM T WHERE d IN (SELECT d FROM T)", nullptr},
        {"SELECT * FROM T WHERE d IN ()", nullptr},
        {"CREATE TABLE X (d DATETIME CHECK (d > 5))", nullptr},
        {"WITH x AS (SELECT * FROM T) SELECT * FROM x WHERE d < 5", nullptr}, // no Jet statement; the layer's own check
        {"SELECT * FROM T WHERE d < 5)", nullptr},
        // A column of a subquery: the column of a table it reads, as SQLite
        // tells it of a result column, in the FROM clause the name is
        // resolved in (the nearest SELECT's, else those around it), in every
        // form; an expression, or a name no such clause holds, stays as
        // written.
        {"SELECT * FROM (SELECT d FROM T) WHERE d < 5", "SELECT * FROM (SELECT d FROM T) WHERE COALESCE(vty_datecompare(d, 5) < 0, d < 5)"},
        {"SELECT * FROM (SELECT d FROM T) AS x WHERE x.d < 5", "SELECT * FROM (SELECT d FROM T) AS x WHERE COALESCE(vty_datecompare(x.d, 5) < 0, x.d < 5)"},
        {"SELECT * FROM (SELECT d FROM T) WHERE d IN (5)", "SELECT * FROM (SELECT d FROM T) WHERE COALESCE(vty_datein(d, vty_datelist(5)), d IN (5))"},
        {"SELECT * FROM (SELECT d FROM T) WHERE (d) < 5", "SELECT * FROM (SELECT d FROM T) WHERE COALESCE(vty_datecompare((d), 5) < 0, (d) < 5)"},
        {"SELECT * FROM (SELECT id, d FROM (SELECT * FROM T)) AS x WHERE x.d BETWEEN 1 AND 2",
         "SELECT * FROM (SELECT id, d FROM (SELECT * FROM T)) AS x WHERE COALESCE(vty_datebetween(x.d, 1, 2), x.d BETWEEN 1 AND 2)"},
        {"SELECT * FROM (SELECT id, d FROM T) AS x WHERE EXISTS (SELECT id FROM U WHERE U.id = x.id AND x.d < 5)",
         "SELECT * FROM (SELECT id, d FROM T) AS x WHERE EXISTS (SELECT id FROM U WHERE U.id = x.id AND COALESCE(vty_datecompare(x.d, 5) < 0, x.d < 5))"},
        {"SELECT * FROM T INNER JOIN (SELECT id, d FROM U) AS x ON x.id = T.id WHERE x.d > 5", nullptr},
        {"SELECT * FROM (SELECT id, e AS d FROM T) AS x WHERE x.d < 5", nullptr},
        {"SELECT * FROM (SELECT id, d || '' AS d FROM T) AS x WHERE x.d < 5", nullptr},
        {"SELECT * FROM (SELECT id, d FROM T) AS x WHERE id IN (SELECT id FROM (SELECT id, d FROM U) AS x WHERE x.d < 5)", nullptr},
        {"SELECT d FROM (SELECT d FROM T) UNION SELECT d FROM (SELECT d FROM U) WHERE d < 5", nullptr},
        {"SELECT d AS f FROM T WHERE f < 5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        // A missing expectation means that the text must come back unchanged, character for
        // character.
        EXPECT_EQ(rewrite(sql), c.expected ? QString::fromUtf8(c.expected) : sql);
    }
    // A list of any length: in parts of as many literals as a function
    // takes, each a list of its own, in one list.
    QStringList many;
    // 43740 to 43866 are 127 serials, as many as go into one vty_datelist; 43867 is added as the
    // 128th.
    for (int serial = 43740; serial <= 43866; ++serial)
        many << QString::number(serial);
    const QString list = many.join(QStringLiteral(", "));
    // With 127 entries this is the same text as the full list. It is named apart because it stands
    // for the first part, and 43867 goes into a second vty_datelist.
    const QString first = many.mid(0, 127).join(QStringLiteral(", "));
    // The fallback inside COALESCE keeps the list in one piece, since SQL's own IN has no such
    // limit. Both texts go in by one call of arg(), so a marker in the first could not be taken
    // for the second.
    EXPECT_EQ(rewrite(QStringLiteral("SELECT * FROM T WHERE d NOT IN (%1, 43867)").arg(list)),
              QStringLiteral("SELECT * FROM T WHERE (NOT COALESCE(vty_datein(d, vty_datelist(vty_datelist(%1), vty_datelist(43867))), d IN (%2, 43867)))")
                  .arg(first, list));
}

// A statement with no comparison of a field with a literal is given back
// without a look at any object; one with such comparisons asks for the
// objects it names, and SQLite is asked only where one of them has a
// Date/Time field of a compared or assigned name.
TEST(JetDateComparisons, SqliteIsAskedOnlyWhereAComparedNameMayBeADate)
{
    // One object serves the whole test, so the names asked for add up over the first loop.
    DateRewrite rewrite;
    for (const char* sql : {"UPDATE tkey_Study SET dt_StudyDescription = ? WHERE id_StudyNo = ?", "SELECT * FROM T2 WHERE id = ?",
                            "SELECT a, b FROM T WHERE x IS NULL", "INSERT INTO T VALUES (?, ?, ?)", "CREATE TABLE T (d DATETIME CHECK (d > 5))"}) {
        SCOPED_TRACE(sql);
        // The quick look at the text alone: parameters, IS NULL and a CREATE TABLE give nothing to
        // rewrite. The CHECK does hold a comparison with a literal, but such a statement is left
        // out as a whole.
        EXPECT_FALSE(detail::mayCompareWithALiteral(QString::fromUtf8(sql)));
        EXPECT_EQ(rewrite(QString::fromUtf8(sql)), QString::fromUtf8(sql));
    }
    // Checked once after the loop: none of the five statements may have caused a lookup.
    EXPECT_TRUE(rewrite.asked.isEmpty()) << rewrite.asked.join(QLatin1Char(',')).toStdString();
    const struct {
        const char* sql;
        // How often SQLite had to say which table a field belongs to. T has a date field, but as
        // long as d is not among the compared or assigned names the answer is 0. With "d < 5" on U
        // and T in a subquery, d might be T's, so SQLite is asked once and the answer is U. An
        // INSERT without field names into T may reach d, which also takes one question.
        int toldBySqlite;
    } compared[] = {
        {"SELECT * FROM T WHERE id = 5 AND e IN (1, 2)", 0},
        {"SELECT * FROM U WHERE d < 5", 0},
        {"INSERT INTO U VALUES (1, 'x')", 0},
        {"UPDATE T SET e = 1 WHERE id BETWEEN 1 AND 2", 0},
        {"SELECT * FROM U WHERE d < 5 AND id IN (SELECT id FROM T)", 1},
        {"INSERT INTO T VALUES (1, ?, 'x')", 1},
    };
    for (const auto& c : compared) {
        SCOPED_TRACE(c.sql);
        // Reset for each statement, because the same object counts on.
        rewrite.asked.clear();
        rewrite.toldBySqlite = 0;
        rewrite(QString::fromUtf8(c.sql));
        EXPECT_FALSE(rewrite.asked.isEmpty());
        // Of its names, only those of objects are looked up.
        for (const QString& name : std::as_const(rewrite.asked))
            EXPECT_TRUE(name == QLatin1String("t") || name == QLatin1String("u")) << name.toStdString();
        // The counter is compared exactly: a higher number means needless work for SQLite, a lower
        // one that a field was judged by its name alone.
        EXPECT_EQ(rewrite.toldBySqlite, c.toldBySqlite);
    }
}

namespace {

// A codebook with a Date/Time field in a table made through TableDefs (a
// text column the catalogue calls a date), in one declared DATETIME, in a
// linked file, and read through a stored query under another name; each
// with the same nine rows, the first without a date. Texts has a text
// field of the same name.
class DateComparisons : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once for the parametrised suite Zones/DateComparisons and once for the plain suite
    // DateComparisons of the TEST_F tests, since GoogleTest treats them as two suites. Each run
    // makes its own codebook and linked file. A TEST_F test of this class has no parameter and
    // must not call GetParam().
    static void SetUpTestSuite()
    {
        db = fixture::codebook(QStringLiteral("datecompare"));
        const QString dir = QFileInfo(db->name()).absolutePath();
        // Goes through the layer, so the catalogue knows the field as dbDate.
        const auto makeTable = [](Database& file, const QString& name, const QString& id, const QString& date) {
            auto def = file.createTableDef(name);
            def->fields().append(def->createField(id, dbLong));
            def->fields().append(def->createField(date, dbDate));
            file.tableDefs().append(def);
        };
        // Ids count from 1, so the id is the index in kDates plus 1; the expected lists rely on
        // it. A null entry is bound as an invalid QVariant and stored as Null. Dates are bound as
        // QDateTime, so the layer decides how they are kept.
        const auto fill = [](Database& file, const QString& table) {
            for (size_t i = 0; i < std::size(kDates); ++i) {
                const QVariant date = kDates[i] ? QVariant(QDateTime::fromString(QString::fromLatin1(kDates[i]), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                                : QVariant();
                file.execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table), {static_cast<int>(i) + 1, date});
            }
        };
        makeTable(*db, QStringLiteral("Dates"), QStringLiteral("id"), QStringLiteral("d"));
        fill(*db, QStringLiteral("Dates"));
        // Made by SQL and not through TableDefs, so the type has to be recognised from the word
        // DATETIME in the declaration.
        db->execute(QStringLiteral("CREATE TABLE DatesDeclared (id INTEGER, d DATETIME)"));
        fill(*db, QStringLiteral("DatesDeclared"));
        {
            auto data = DBEngine::instance().createDatabase(dir + QStringLiteral("/interviews.mdb"));
            // The fields have other names than in Dates, so a date can be found here only by
            // following the link to its own table.
            makeTable(*data, QStringLiteral("Interviews"), QStringLiteral("dt_CaseID"), QStringLiteral("intdat"));
            fill(*data, QStringLiteral("Interviews"));
            // Closed before the link to the file is made, so the rows are written and the file is
            // free.
            data->close();
        }
        auto link = db->createTableDef(QStringLiteral("Interviews"));
        link->setConnect(QStringLiteral(";DATABASE=") + dir + QStringLiteral("/interviews.mdb"));
        link->setSourceTableName(QStringLiteral("Interviews"));
        db->tableDefs().append(link);
        // The view gives d another name, and a comparison with "dated" must still be traced back
        // to Dates.d.
        db->createQueryDef(QStringLiteral("DatedCases"), QStringLiteral("SELECT id AS n, d AS dated FROM Dates"));
        // The condition lies inside the stored query, over the link; a statement that uses the
        // query holds no date comparison of its own.
        db->createQueryDef(QStringLiteral("EarlyInterviews"), QStringLiteral("SELECT dt_CaseID FROM Interviews WHERE intdat < 43831"));
        // A text field of the same name, holding dates written in several ways.
        auto texts = db->createTableDef(QStringLiteral("Texts"));
        texts->fields().append(texts->createField(QStringLiteral("id"), dbLong));
        texts->fields().append(texts->createField(QStringLiteral("d"), dbText));
        db->tableDefs().append(texts);
        int id = 0;
        // Ids 1 and 3 hold '01/02/2020', ids 2 and 4 the same day in other forms, id 5 no date.
        // Compared as text, '01/02/2020' matches two rows; compared as dates it would match more,
        // so a text wrongly taken for a date changes the count.
        for (const char* text : {"01/02/2020", "2020-01-02 00:00:00", "01/02/2020", "2020-01-02", "x"})
            db->execute(QStringLiteral("INSERT INTO Texts VALUES (?, ?)"), {++id, QString::fromLatin1(text)});
    }
    static void TearDownTestSuite() { db.reset(); }
    // The tests change the default locale of the whole process, so it is put back after each of
    // them, also after one that stopped early.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The ids the statement gives, joined by ",".
    static std::string ids(const QString& sql)
    {
        // A snapshot is enough, as the rows are only read. No rows give an empty text, which is
        // what all("") expects; a count comes back as a single number in text form.
        QStringList ids;
        for (const QStringList& row : rowsOf(*db->openRecordset(sql, dbOpenSnapshot)))
            ids << row.value(0);
        return ids.join(QLatin1Char(',')).toStdString();
    }

    // The serials are days since 1899-12-30, with the time of day as the fraction. Before day zero
    // the fraction still counts forward from the start of the day: -1.25 is day -1, 1899-12-29, at
    // 06:00. The last entry is 43919 + 2.5 / 24 = 43919.104166666664.
    static constexpr const char* kDates[] = {
        nullptr,
        "1899-12-29 06:00:00", // -1.25
        "1899-12-30 00:00:00", // 0
        "1900-01-01 00:00:00", // 2
        "2019-12-31 23:59:59",
        "2020-01-01 00:00:00", // 43831
        "2020-01-02 00:00:00",
        "2020-02-01 00:00:00",
        "2020-03-29 02:30:00", // 43919.104166666664
    };
    static std::shared_ptr<Database> db;
};
std::shared_ptr<Database> DateComparisons::db;

// A condition ("%1" the field) and the ids it holds under C, de_DE, en_US
// and en_GB, counted from the dates above by hand.
struct DateCondition {
    // The marker may stand more than once, as in "%1<43831 AND %1>0": QString::arg() replaces each
    // occurrence of the lowest marker.
    const char* condition;
    std::array<const char*, fixture::kDateLocaleCount> ids;
};

// For conditions that do not depend on the regional settings. It fills exactly four places; with
// more locales the rest would be null pointers, so this line has to grow with kDateLocaleCount.
constexpr std::array<const char*, fixture::kDateLocaleCount> all(const char* ids) { return {ids, ids, ids, ids}; }

// '1/2/2020' is 2 January (id 7) under C and en_US, 1 February (id 8) under de_DE and en_GB.
// '2.1.2020' is a date under de_DE alone. Elsewhere BETWEEN '2.1.2020' AND '31.1.2020' compares
// texts: "2019-..." and "2020-..." lie between them because "0" comes after "." and "2" before
// "3", while "18..." and "19..." begin with "1"; hence 5 to 9. 43919.1041666 finds nothing, as
// serials are not rounded to the second. Nz(%1,0) turns the Null of id 1 into 0, so id 1 comes in.
const DateCondition kConditions[] = {
    // With a number: by serials, also before day zero (-1.25 < -1).
    {"%1<43831", all("2,3,4,5")},
    {"%1>43831", all("7,8,9")},
    {"%1=43831", all("6")},
    {"%1<>43831", all("2,3,4,5,7,8,9")},
    {"%1>=43831", all("6,7,8,9")},
    {"%1<=0", all("2,3")},
    {"%1=-1.25", all("2")},
    {"%1=0", all("3")},
    {"%1=2", all("4")},
    {"%1=43919.104166666664", all("9")},
    {"%1=43919.1041666", all("")},
    {"%1<-1", all("2")},
    {"43831>%1", all("2,3,4,5")},
    {"%1<43831 AND %1>0", all("4,5")},
    {"NOT %1>43831", all("2,3,4,5,6")},
    {"(%1<0 OR %1>43900)", all("2,9")},
    // With a text: read as a date where it is one, in the regional order.
    {"%1='1/2/2020'", {"7", "8", "7", "8"}},
    {"%1>'1/2/2020'", {"8,9", "9", "8,9", "9"}},
    {"'1/2/2020'<%1", {"8,9", "9", "8,9", "9"}},
    {"%1='2.1.2020'", {"", "7", "", ""}},
    {"%1='2020-01-02'", all("7")},
    {"%1=#1/2/2020#", all("7")},
    {"%1>#1/2/2020#", all("8,9")},
    // A text that is no date is compared as text.
    {"%1<'x'", all("2,3,4,5,6,7,8,9")},
    {"%1='x'", all("")},
    {"%1 Is Null", all("1")},
    // BETWEEN and IN, and their NOT, by serials too (a row without a date
    // in neither).
    {"%1 BETWEEN 43831 AND 43833", all("6,7")},
    {"%1 NOT BETWEEN 43831 AND 43833", all("2,3,4,5,8,9")},
    {"%1 BETWEEN -1.25 AND 0", all("2,3")},
    {"%1 BETWEEN 43833 AND 43831", all("")},
    {"%1 IN (43832)", all("7")},
    {"%1 NOT IN (43832)", all("2,3,4,5,6,8,9")},
    {"%1 IN (0,43862,5)", all("3,8")},
    {"%1 BETWEEN '1/1/2020' AND '3/1/2020'", {"6,7,8", "6,7", "6,7,8", "6,7"}},
    {"%1 NOT BETWEEN '1/1/2020' AND '3/1/2020'", {"2,3,4,5,9", "2,3,4,5,8,9", "2,3,4,5,9", "2,3,4,5,8,9"}},
    {"%1 BETWEEN '2.1.2020' AND '31.1.2020'", {"5,6,7,8,9", "7", "5,6,7,8,9", "5,6,7,8,9"}},
    {"%1 IN ('1/2/2020','2020-03-29 02:30:00')", {"7,9", "8,9", "7,9", "8,9"}},
    {"%1 NOT IN ('1/2/2020')", {"2,3,4,5,6,8,9", "2,3,4,5,6,7,9", "2,3,4,5,6,8,9", "2,3,4,5,6,7,9"}},
    {"%1 NOT IN ('x')", all("2,3,4,5,6,7,8,9")},
    {"%1 BETWEEN #1/1/2020# AND #1/2/2020#", all("6,7")},
    {"%1 IN (#1/2/2020#,#2/1/2020#)", all("7,8")},
    {"%1 IN (Null,43832)", all("7")},
    // In parentheses (as Jet's own stored queries write a field), and in Nz.
    {"(((%1)<43831))", all("2,3,4,5")},
    {"(((%1) In (43832)))", all("7")},
    {"(((%1)>='1/2/2020'))", {"7,8,9", "8,9", "7,8,9", "8,9"}},
    {"(%1) NOT BETWEEN 43831 AND 43833", all("2,3,4,5,8,9")},
    {"Nz(%1,0)<43831", all("1,2,3,4,5")},
    {"Nz(%1,43900) BETWEEN 43831 AND 43900", all("1,6,7,8")},
    // A value in parentheses, a sum of numbers, a date plus or less days.
    {"%1<(43831)", all("2,3,4,5")},
    {"(43831)<=%1", all("6,7,8,9")},
    {"%1 BETWEEN (43831) AND (43833)", all("6,7")},
    {"%1 IN ((43832))", all("7")},
    {"%1 IN (43831 + 1,(0))", all("3,7")},
    {"%1<43830 + 1", all("2,3,4,5")},
    {"%1>=#1/1/2020# + 1", all("7,8,9")},
    {"%1 NOT BETWEEN #1/2/2020# - 1 AND 1 + #1/1/2020#", all("2,3,4,5,8,9")},
};

} // namespace

// Runs each condition over each source under each locale, once per time zone. The results must not
// depend on the zone. Id 9 is the sharpest case: 02:30 on 29 March 2020 does not exist on clocks
// in central Europe, which go from 02:00 to 03:00 that night, so a conversion through local time
// would move it and "%1=43919.104166666664" would miss it.
TEST_P(DateComparisons, ADateFieldComparesWithANumberOrATextAsJetCompares)
{
    // Held in a local variable for the whole test, so the zone of the parameter applies until the
    // test ends.
    const vty::test::LocalTimeZone zone(GetParam());
    // Each source: the statement around the condition, and the field.
    const struct {
        // Selects the id under whatever name the source has for it and sorts by it, so one list of
        // expected ids fits all the sources.
        const char* statement;
        // The field as this source names it: plain, qualified by table or alias, renamed by a
        // stored query, or in brackets.
        const char* field;
    } sources[] = {
        {"SELECT id FROM Dates WHERE %1 ORDER BY id", "d"},
        {"SELECT id FROM DatesDeclared WHERE %1 ORDER BY id", "d"},
        {"SELECT dt_CaseID FROM Interviews WHERE %1 ORDER BY dt_CaseID", "intdat"},
        {"SELECT n FROM DatedCases WHERE %1 ORDER BY n", "dated"},
        {"SELECT Dates.id FROM Dates WHERE %1 ORDER BY Dates.id", "Dates.d"},
        {"SELECT x.id FROM Dates AS x WHERE %1 ORDER BY x.id", "x.d"},
        {"SELECT [Dates].[id] FROM Dates INNER JOIN Interviews ON Dates.id = Interviews.dt_CaseID WHERE %1 ORDER BY Dates.id",
         "[Interviews].[intdat]"},
    };
    const auto locales = fixture::dateLocales();
    // The index chooses the expected ids too, so dateLocales() must keep the order in which
    // DateCondition lists them.
    for (size_t l = 0; l < locales.size(); ++l) {
        QLocale::setDefault(locales[l]);
        for (const auto& source : sources) {
            for (const DateCondition& c : kConditions) {
                // The field is put into the condition first and the finished condition into the
                // statement. For the first source and "%1<0" this gives "SELECT id FROM Dates
                // WHERE d<0 ORDER BY id".
                const QString condition = QString::fromLatin1(c.condition).arg(QString::fromLatin1(source.field));
                const QString sql = QString::fromLatin1(source.statement).arg(condition);
                SCOPED_TRACE(locales[l].name().toStdString() + ": " + sql.toStdString());
                // An error is recorded as a failure and the loops go on, so that one refused
                // statement does not hide the results of the others.
                try {
                    EXPECT_EQ(ids(sql), c.ids[l]);
                } catch (const DaoError& e) {
                    ADD_FAILURE() << e.what();
                }
            }
        }
    }
}

// Zone names contain a slash, which GoogleTest does not accept in a test's name, so it is taken
// out.
INSTANTIATE_TEST_SUITE_P(Zones, DateComparisons, ::testing::ValuesIn(vty::test::kDateTestZones),
                         [](const auto& zone) { return QString::fromLatin1(zone.param).remove(QLatin1Char('/')).toStdString(); });

// A field is a Date/Time field only where the table its name resolves to,
// as SQLite resolves it, has one of that name: Texts.d is a text holding
// dates written in several ways, Dates.d (ids 1 to 9 above) a Date/Time
// field. Counted by hand under en_US and de_DE.
TEST_F(DateComparisons, AFieldIsADateWhereTheTableItsNameResolvesToHasOne)
{
    // Each pair of readings gives a different count wherever possible. In the last statement nine
    // dates lose id 1 (Null), id 3 (serial 0) and either id 7 or id 8, depending on the locale,
    // which leaves 6; the one text '2020-01-02' makes 7 under both. In the EXISTS case only ids 1
    // to 5 have a partner in Texts, and id 1 falls out as Null, so 4 remain.
    const struct {
        const char* sql;
        int enUS;
        int deDE;
    } cases[] = {
        // Texts.d compared as text: the two rows that hold the text itself.
        {"SELECT Count(*) FROM Texts WHERE d = '01/02/2020' AND id IN (SELECT id FROM Dates)", 2, 2},
        {"SELECT Count(*) FROM Texts AS y INNER JOIN Dates AS x ON y.id = x.id WHERE y.d = '01/02/2020'", 2, 2},
        {"SELECT Count(*) FROM Texts AS Dates WHERE Dates.d = '01/02/2020'", 2, 2},
        {"SELECT Count(*) FROM Dates WHERE id IN (SELECT id FROM Texts WHERE d = '2020-01-02')", 1, 1},
        // Dates.d by serials: ids 2 to 5 lie before 43831; 7 (en_US) or 8
        // (de_DE) on 01/02/2020, and 7 to 9 or 8 and 9 from it on.
        {"SELECT Count(*) FROM Dates AS Texts WHERE Texts.d < 43831", 4, 4},
        {"SELECT Count(*) FROM Dates AS Texts WHERE Texts.d >= '01/02/2020'", 3, 2},
        {"SELECT Count(*) FROM Texts AS y INNER JOIN Dates AS x ON y.id = x.id WHERE x.d < 43831", 4, 4},
        {"SELECT Count(*) FROM Dates WHERE id IN (SELECT dt_CaseID FROM Interviews WHERE d < 43831)", 4, 4},
        {"SELECT Count(*) FROM Dates WHERE EXISTS (SELECT id FROM Texts WHERE Texts.id = Dates.id AND Dates.d NOT IN ('01/02/2020'))", 4, 4},
        {"SELECT Count(*) FROM Texts INNER JOIN Interviews ON Texts.id = Interviews.dt_CaseID WHERE intdat BETWEEN 0 AND '01/02/2020'", 3, 3},
        {"SELECT Count(*) FROM (Texts INNER JOIN Dates ON Texts.id = Dates.id) INNER JOIN Interviews ON Dates.id = Interviews.dt_CaseID "
         "WHERE Dates.d BETWEEN 0 AND 2",
         2, 2},
        {"SELECT Count(*) FROM (SELECT id FROM Dates WHERE d NOT IN (0, '01/02/2020') UNION ALL SELECT id FROM Texts WHERE d = '2020-01-02')", 7,
         7},
    };
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + ": " + c.sql);
            try {
                // The statements each give one row with one number, so the text from ids() is
                // compared with the number written as text.
                EXPECT_EQ(ids(QString::fromUtf8(c.sql)), std::to_string(locale.language() == QLocale::English ? c.enUS : c.deDE));
            } catch (const DaoError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// A stored query compares its dates as Jet does too, also over a link; an
// assignment of an UPDATE stays one while its condition compares dates.
TEST_F(DateComparisons, StoredQueriesAndActionQueriesCompareDatesAsJet)
{
    // The view was made with the suite's codebook. Ids 2 to 5 lie before serial 43831, 1 January
    // 2020, and id 1 has no date.
    EXPECT_EQ(ids(QStringLiteral("SELECT dt_CaseID FROM EarlyInterviews ORDER BY dt_CaseID")), "2,3,4,5");
    EXPECT_EQ(ids(QStringLiteral("SELECT Count(*) FROM DatedCases WHERE dated > 43831")), "3");
    // From here on each statement works on what the one before left in Copied, so the order of the
    // steps matters. Id 1 never gets in, because a Null date meets none of the conditions used.
    db->execute(QStringLiteral("CREATE TABLE Copied (id INTEGER, d DATETIME)"));
    // A date copied from field to field keeps its form, so the comparisons below work on it as on
    // the source.
    db->execute(QStringLiteral("INSERT INTO Copied SELECT id, d FROM Dates WHERE d >= 43831"));
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM Copied ORDER BY id")), "6,7,8,9");
    // 43862 is 1 February, so ids 6 and 7 change and id 8, on that very day, does not. The "="
    // behind SET is an assignment and must not be rewritten like the one in a condition.
    db->execute(QStringLiteral("UPDATE Copied SET d = #1/1/2021# WHERE d < 43862"));
    EXPECT_EQ(db->recordsAffected(), 2);
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM Copied WHERE d = #1/1/2021# ORDER BY id")), "6,7");
    // 1 January 2021 is 43831 + 366 = 44197, above 44000, so the two rows just changed go and ids
    // 8 and 9 stay.
    db->execute(QStringLiteral("DELETE FROM Copied WHERE d > 44000"));
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM Copied ORDER BY id")), "8,9");
    // Serials 0 and 2 are ids 3 and 4, and 43832 is id 7. Both forms stand in one condition joined
    // by OR, and each is rewritten on its own.
    db->execute(QStringLiteral("INSERT INTO Copied SELECT id, d FROM Dates WHERE d BETWEEN 0 AND 2 OR d IN (43832)"));
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM Copied ORDER BY id")), "3,4,7,8,9");
    // Only id 9, at 43919.1, lies outside 0 to 43900. It is assigned a number, which has to be
    // stored as a date for the next line to find it together with id 7.
    db->execute(QStringLiteral("UPDATE Copied SET d = 43832 WHERE d NOT BETWEEN 0 AND 43900 AND d NOT IN (0)"));
    EXPECT_EQ(db->recordsAffected(), 1);
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM Copied WHERE d IN (43832) ORDER BY id")), "7,9");
    // Takes ids 7 and 9, both on 43832 by now, and leaves 3, 4 and 8.
    db->execute(QStringLiteral("DELETE FROM Copied WHERE d BETWEEN 43831 AND 43833"));
    EXPECT_EQ(db->recordsAffected(), 2);
    // Serial 2 is id 4, so ids 3 and 8 go.
    db->execute(QStringLiteral("DELETE FROM Copied WHERE d NOT IN (2)"));
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM Copied ORDER BY id")), "4");
}

namespace {

// The five dates of a Date/Time field a.d and a text field b.d of the same
// ids: 12/31/2019, 1/1/2020, 1/2/2020, 1/3/2020 10:00, 2/1/2020 (serials
// 43830, 43831, 43832, 43833.42, 43862); b2.d, a text field, holds
// "2020-01-01 00:00:00" to "2020-01-05 00:00:00". Each test has a codebook
// of its own.
class DateFieldsEverywhere : public ::testing::Test {
protected:
    // Runs before each test, so the tests may change the rows freely.
    void SetUp() override
    {
        // The test's own name becomes part of the folder's name and keeps the files of the tests
        // apart.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        db = fixture::codebook(QStringLiteral("dates_") + QString::fromLatin1(test->name()));
        auto a = db->createTableDef(QStringLiteral("a"));
        a->fields().append(a->createField(QStringLiteral("id"), dbLong));
        a->fields().append(a->createField(QStringLiteral("d"), dbDate));
        db->tableDefs().append(a);
        auto b = db->createTableDef(QStringLiteral("b"));
        b->fields().append(b->createField(QStringLiteral("id"), dbLong));
        b->fields().append(b->createField(QStringLiteral("d"), dbText));
        db->tableDefs().append(b);
        // A text field holding texts in the form a Date/Time field keeps.
        auto b2 = db->createTableDef(QStringLiteral("b2"));
        b2->fields().append(b2->createField(QStringLiteral("id"), dbLong));
        b2->fields().append(b2->createField(QStringLiteral("d"), dbText));
        db->tableDefs().append(b2);
        const char* dates[] = {"2019-12-31T00:00:00", "2020-01-01T00:00:00", "2020-01-02T00:00:00", "2020-01-03T10:00:00", "2020-02-01T00:00:00"};
        for (int id = 1; id <= 5; ++id) {
            const QDateTime date = QDateTime::fromString(QString::fromLatin1(dates[id - 1]), Qt::ISODate);
            db->execute(QStringLiteral("INSERT INTO a (id, d) VALUES (?, ?)"), {id, date});
            // Written without leading zeros, so id 3 holds '1/2/2020' exactly as the conditions
            // spell it and can be found by comparing texts.
            db->execute(QStringLiteral("INSERT INTO b (id, d) VALUES (?, ?)"), {id, date.toString(QStringLiteral("M/d/yyyy"))});
            // These are 1 to 5 January in turn, not the dates of a. As text "2020-..." sorts after
            // "2/1/2020" because "0" comes after "/", so all five are greater; read as dates they
            // would all be earlier.
            db->execute(QStringLiteral("INSERT INTO b2 (id, d) VALUES (?, ?)"), {id, QStringLiteral("2020-01-0%1 00:00:00").arg(id)});
        }
        // Set last, as the starting point of a test; a test that needs another locale sets it
        // itself. TearDown puts the system's locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        db.reset();
        QLocale::setDefault(QLocale::system());
    }

    // Lets go of the old Database before opening the file again, so that nothing it has worked out
    // about the stored queries is carried over. The name is copied first because it is gone with
    // the object.
    void reopen()
    {
        const QString name = db->name();
        db.reset();
        db = DBEngine::instance().openDatabase(name);
    }
    // For statements that give at least one row, such as a count or a row picked by its id;
    // front() of an empty result is undefined.
    QString first(const QString& sql) { return rowsOf(*db->openRecordset(sql, dbOpenSnapshot)).front().value(0); }
    // A text that is no number would count as 0, so this is for statements that select a count.
    int count(const QString& sql) { return first(sql).toInt(); }

    // "43740,43741,...": `count` serials from 43740 on; from 63 on, four of
    // them the days of a (43830, 43831, 43832, 43862).
    static QString serialsFrom43740(int count)
    {
        // The last serial is 43740 + count - 1. With 91 it is 43830, the first day of a, and one
        // row matches; with 126 it is 43865, beyond 43862, and four match. Id 4 lies at 43833.42
        // and matches no whole number, so it is the one row left for NOT IN.
        QStringList serials;
        for (int serial = 43740; serial < 43740 + count; ++serial)
            serials << QString::number(serial);
        return serials.join(QLatin1Char(','));
    }

    // `count` serials from 43700 on, none of them a day of a.
    static QString serialsFrom43700(int count)
    {
        // The tests ask for 40, which ends at 43739, before the first day of a. These serials only
        // push the literals that matter past the 32nd place of the list.
        QStringList serials;
        for (int serial = 43700; serial < 43700 + count; ++serial)
            serials << QString::number(serial);
        return serials.join(QLatin1Char(','));
    }

    std::shared_ptr<Database> db;
};

} // namespace

// Wherever SQLite resolves a name to a Date/Time field, it compares as a
// date: beside a subquery, in parentheses, in Max, Min and Nz, in a list of
// any length; counted by hand under en_US and de_DE.
TEST_F(DateFieldsEverywhere, AFieldComparesAsADateWhereverItsNameIsADateFields)
{
    // Worked through: '1/2/2020' with '1/3/2020 10:00' finds ids 3 and 4 in English, but in German
    // 1 February (id 5) and 1 March (no row), hence 2 and 1. With the clock at serial 43876.5,
    // Date() - 30 is 43846 and leaves id 5; Now() - 44 is 43832.5 and leaves ids 4 and 5.
    // #1/1/2020# + 2.5 is 43833.5, which takes in id 4 at 10:00. NOT IN with a Null in the list
    // holds for no row, because an unequal Null is unknown.
    const struct {
        QString sql;
        int enUS;
        int deDE;
    } cases[] = {
        {QStringLiteral("SELECT count(*) FROM a INNER JOIN (SELECT id FROM b) AS s ON s.id = a.id WHERE d < 43832"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM b INNER JOIN (SELECT id FROM a) AS s ON s.id = b.id WHERE d = '1/2/2020'"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1)").arg(serialsFrom43740(127)), 4, 4},
        {QStringLiteral("SELECT count(*) FROM a WHERE d NOT IN (%1)").arg(serialsFrom43740(127)), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1)").arg(serialsFrom43740(126)), 4, 4},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1)").arg(serialsFrom43740(91)), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1)").arg(serialsFrom43740(300)), 4, 4},
        // Null in a long list: it matches nothing, and NOT IN of it holds for no row.
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, Null)").arg(serialsFrom43740(200)), 4, 4},
        {QStringLiteral("SELECT count(*) FROM a WHERE d NOT IN (Null, %1)").arg(serialsFrom43740(200)), 0, 0},
        {QStringLiteral("SELECT count(*) FROM a WHERE d NOT IN (%1)").arg(serialsFrom43740(300)), 1, 1},
        // Past the 32nd literal: texts read under the regional settings, a
        // time of day, a text that is no date (the list then compared as
        // text where no date is found), Null.
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, '1/2/2020', '1/3/2020 10:00')").arg(serialsFrom43700(40)), 2, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, '2.1.2020')").arg(serialsFrom43700(40)), 0, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, #1/3/2020 10:00#, 43833)").arg(serialsFrom43700(40)), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, '2020-01-03 10:00:00', '2020-01-03')").arg(serialsFrom43700(40)), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, 'x')").arg(serialsFrom43700(40)), 0, 0},
        {QStringLiteral("SELECT count(*) FROM a WHERE d NOT IN (%1, 'x')").arg(serialsFrom43700(40)), 5, 5},
        {QStringLiteral("SELECT count(*) FROM a WHERE d NOT IN (%1, 'x', 43832, '2/1/2020')").arg(serialsFrom43700(40)), 3, 4},
        {QStringLiteral("SELECT count(*) FROM a WHERE d NOT IN (%1, Null, 43832)").arg(serialsFrom43700(40)), 0, 0},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (%1, Null, 43832)").arg(serialsFrom43700(40)), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE (((a.d)<43831))"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE (((a.d) In (43832)))"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE (((a.d)>='1/2/2020'))"), 3, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE (d) < 43832"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM (SELECT id FROM a GROUP BY id HAVING Max(d) < 43832)"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM (SELECT id FROM a GROUP BY id HAVING Min((d)) >= #1/2/2020#)"), 3, 3},
        {QStringLiteral("SELECT count(*) FROM a WHERE Nz(d, 0) BETWEEN 43831 AND 43900"), 4, 4},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN (Null, 43832)"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM b WHERE (d) = '1/2/2020'"), 1, 1},
        // A column of a subquery or a view is the column it reads, in every
        // form; a text field read so compares as text ("2020-01-05 ..." >
        // "2/1/2020").
        {QStringLiteral("SELECT count(*) FROM (SELECT d FROM a) WHERE d < 43832"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM (SELECT id, d FROM a) AS x WHERE x.d >= 43832"), 3, 3},
        {QStringLiteral("SELECT count(*) FROM (SELECT id, d FROM b) WHERE d = '1/2/2020'"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a INNER JOIN (SELECT id, d FROM b2) AS x ON x.id = a.id WHERE x.d > '2/1/2020'"), 5, 5},
        {QStringLiteral("SELECT count(*) FROM a INNER JOIN (SELECT id, d FROM b2) AS x ON x.id = a.id WHERE x.d = '1/2/2020'"), 0, 0},
        {QStringLiteral("SELECT count(*) FROM a INNER JOIN (SELECT id, d FROM qb2) AS x ON x.id = a.id WHERE x.d > '2/1/2020'"), 5, 5},
        {QStringLiteral("SELECT count(*) FROM (SELECT id, d FROM a) AS x WHERE x.d IN (43832, 43862)"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM (SELECT * FROM qa) WHERE (d) BETWEEN 43831 AND '1/2/2020'"), 2, 4},
        // A value in parentheses, a sum, and a date plus or less days (the
        // clock at 2/15/2020 12:00).
        {QStringLiteral("SELECT count(*) FROM a WHERE d < (43832)"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM a WHERE d BETWEEN (43831) AND (43833)"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM a WHERE d IN ((43832))"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d < 43831 + 1"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM a WHERE d > Date() - 30"), 1, 1},
        {QStringLiteral("SELECT count(*) FROM a WHERE d >= Now() - 44"), 2, 2},
        {QStringLiteral("SELECT count(*) FROM a WHERE 1 + Date() - 45 <= d"), 3, 3},
        {QStringLiteral("SELECT count(*) FROM a WHERE d BETWEEN #1/1/2020# + 1 AND #1/1/2020# + 2.5"), 2, 2},
    };
    // Two of the statements above read qa and qb2, so the queries must exist before the loops
    // start.
    db->createQueryDef(QStringLiteral("qa"), QStringLiteral("SELECT id, d FROM a"));
    db->createQueryDef(QStringLiteral("qb2"), QStringLiteral("SELECT id, d FROM b2"));
    // Fixes what Date() and Now() give until the end of the test; without it the counts for
    // conditions on the current day would change with the calendar.
    const fixture::FixedJetClock clock(QDateTime(QDate(2020, 2, 15), QTime(12, 0)));
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            // The lists hold up to 300 serials, so only the beginning of a statement is shown with
            // a failure.
            SCOPED_TRACE(locale.name().toStdString() + ": " + c.sql.left(120).toStdString());
            try {
                EXPECT_EQ(count(c.sql), locale.language() == QLocale::English ? c.enUS : c.deDE);
            } catch (const DaoError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    // Stored so too, also with a list longer than a function takes, and
    // texts past its 32nd literal.
    db->createQueryDef(QStringLiteral("InList"), QStringLiteral("SELECT id FROM a WHERE d IN (%1)").arg(serialsFrom43740(127)));
    // Serials read the same under any regional settings, so this count holds although the loop has
    // left German as the default.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM InList")), 4);
    // Made while German is the default. The two counts below differ, so the stored query must keep
    // the texts as they are and read them under the settings in force when it runs.
    db->createQueryDef(QStringLiteral("InTexts"),
                       QStringLiteral("SELECT id FROM a WHERE d IN (%1, '1/2/2020', '1/3/2020 10:00')").arg(serialsFrom43700(40)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // '1/2/2020' is id 3 and '1/3/2020 10:00' is id 4.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM InTexts")), 2);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The same texts are now 1 February, which is id 5, and 1 March, which no row has.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM InTexts")), 1);
}

// A number or a text that reads as a date, assigned by UPDATE or INSERT to
// a Date/Time field, is kept as a date assigned through a recordset is.
TEST_F(DateFieldsEverywhere, ADateAssignedBySqlIsKeptAsTheFieldKeepsADate)
{
    // Month first, as SetUp has made en_US the default: 24 December.
    db->execute(QStringLiteral("UPDATE a SET d = '12/24/2020' WHERE id = 5"));
    EXPECT_EQ(db->recordsAffected(), 1);
    db->execute(QStringLiteral("INSERT INTO a VALUES (8, '2/3/2020')"));
    // The field names stand in another order than in the table, so the value to convert has to be
    // found by name. The half day becomes 12:00.
    db->execute(QStringLiteral("INSERT INTO a (d, id) VALUES (43832.5, 9)"));
    db->execute(QStringLiteral("UPDATE a SET d = 43832 WHERE id = 1"));
    db->execute(QStringLiteral("UPDATE b SET d = 43832 WHERE id = 1"));
    // Reads the value back as a date and writes it in ISO form, so the comparison does not depend
    // on the regional settings. A value stored as a plain number or as '12/24/2020' would not pass
    // for the date expected.
    const auto kept = [&](const QString& table, int id) {
        return QString::fromUtf8(db->openRecordset(QStringLiteral("SELECT d FROM %1 WHERE id = %2").arg(table).arg(id), dbOpenSnapshot)
                                     ->value(0)
                                     .toDateTime()
                                     .toString(Qt::ISODate)
                                     .toUtf8());
    };
    EXPECT_EQ(kept(QStringLiteral("a"), 5), QStringLiteral("2020-12-24T00:00:00"));
    EXPECT_EQ(kept(QStringLiteral("a"), 8), QStringLiteral("2020-02-03T00:00:00"));
    EXPECT_EQ(kept(QStringLiteral("a"), 9), QStringLiteral("2020-01-02T12:00:00"));
    EXPECT_EQ(kept(QStringLiteral("a"), 1), QStringLiteral("2020-01-02T00:00:00"));
    // The same assignment as for a, but b.d is a text field and so must not be given a date.
    EXPECT_EQ(first(QStringLiteral("SELECT d FROM b WHERE id = 1")), QStringLiteral("43832")); // a text field keeps what it is given
    // 1/1, 1/2 (twice), 1/2 at noon, 1/3 10:00 and 2/3 lie before 2/15/2020.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM a WHERE d < #2/15/2020#")), 6);
    QStringList order;
    for (const QStringList& row : rowsOf(*db->openRecordset(QStringLiteral("SELECT id FROM a ORDER BY d, id"), dbOpenSnapshot)))
        order << row.value(0);
    // Ids 1 and 3 are both on 2 January at midnight and fall back on the id; id 9 follows at noon
    // of that day. Values kept in mixed forms would not sort by time like this.
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("2,1,3,9,4,8,5"));
}

// A stored query made while the file is open, over a query not used yet,
// compares its dates by the fields of that query at once.
TEST_F(DateFieldsEverywhere, AQueryMadeWhileTheFileIsOpenComparesTheDatesOfAQueryNotUsedYet)
{
    db->createQueryDef(QStringLiteral("qa"), QStringLiteral("SELECT id, d FROM a"));
    // After reopening, qa is known from the file but has not been read in this session, which is
    // the state the next line needs.
    reopen();
    // To compare d as a date, the fields of qa must be worked out now, while qq is being made;
    // otherwise the condition would be stored as a plain comparison of text with a number.
    db->createQueryDef(QStringLiteral("qq"), QStringLiteral("SELECT * FROM qa WHERE d < 43832"));
    // Ids 1 and 2, on serials 43830 and 43831.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM qq")), 2);
    // Named beside the query it reads, before or after it, it is made after it.
    db->createQueryDef(QStringLiteral("qr"), QStringLiteral("SELECT * FROM qa WHERE d BETWEEN 43831 AND 43832"));
    for (const char* from : {"qr, qa", "qa, qr"}) {
        SCOPED_TRACE(from);
        // Reopened for each order of names, so that neither query has been used when the statement
        // names both. qr reads qa, so qa has to be ready first even where qr is named first.
        reopen();
        // qr holds the rows at 43831 and 43832, and each finds its partner in qa by id.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE qr.id = qa.id").arg(QLatin1String(from))), 2);
    }
}
