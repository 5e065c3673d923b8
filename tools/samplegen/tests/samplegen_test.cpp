// The sample codebook generator: contents, schema, references, languages,
// missing-value forms, determinism and the registry defaults.

// The checks below are mostly SQL and names written as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <cfloat>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

#include "cataloguerecord.h"
#include "dao.h"
#include "hangguard.h"
#include "jetsql.h"
#include "registrydefaults.h"
#include "samplegenerator.h"
#include "studylayout.h"
#include "testenv.h"

using namespace vty::samplegen;

namespace {

using Row = std::vector<QVariant>;

// Wraps one read-only SQLite connection for the checks. The query helpers all go through rows(),
// and a failure to open or prepare is recorded as a test failure rather than thrown. The object
// owns its handle and closes it in the destructor, so it is passed by reference or returned
// directly, not copied.
class Db {
public:
    explicit Db(const QString& path)
    {
        // SQLite takes file names as UTF-8. The byte array has to be a named variable because its
        // constData() is used again in the failure message.
        const QByteArray name = path.toUtf8();
        // Opening read-only means a wrong path fails here instead of creating an empty database,
        // and no check can change the sample that other tests share.
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << name.constData();
        vty::dao::registerJetSql(m_db);
    }
    ~Db() { sqlite3_close(m_db); }

    // Returns the whole result as values, in the order the query delivers. A statement that does
    // not prepare is reported with its text and gives an empty result, so callers that use front()
    // or an index check the size first or query something that has rows.
    std::vector<Row> rows(const QString& sql) const
    {
        std::vector<Row> out;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << text.constData();
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // SQLite stores a type with each value, not just with the column, so the type is
                // asked for cell by cell. A Null becomes an invalid QVariant, which isNull() tells
                // apart from an empty text or a zero.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: row.emplace_back(); break;
                case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(stmt, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
                case SQLITE_BLOB:
                    // The pointer belongs to SQLite and holds only until the next step, so the
                    // bytes are copied, with their explicit length because a blob may contain zero
                    // bytes.
                    row.emplace_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
                    break;
                default:
                    row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
                }
            }
            out.push_back(std::move(row));
        }
        // The statement has to be finalized before the connection goes: sqlite3_close refuses to
        // close while statements are still open.
        sqlite3_finalize(stmt);
        return out;
    }
    // Reads the first cell of the first row as a whole number. A failed query gives -1, so a check
    // that expects 0 does not pass by accident. Null reads as 0, a numeric text is parsed, and an
    // average is rounded to a whole number.
    qint64 count(const QString& sql) const
    {
        const auto result = rows(sql);
        return result.empty() ? -1 : result.front().front().toLongLong();
    }
    // table_info gives one row for each column in declared order, with the name in the second
    // cell. A table that does not exist gives no rows and no error, so an empty list is how
    // callers see that a table is missing.
    QStringList columns(const QString& table) const
    {
        QStringList names;
        for (const Row& row : rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            names << row[1].toString();
        return names;
    }
    // Takes the first cell of each row as text; numbers are converted, and a Null becomes an empty
    // string.
    QStringList texts(const QString& sql) const
    {
        QStringList out;
        for (const Row& row : rows(sql))
            out << row.front().toString();
        return out;
    }
    // Every table's rows in a fixed order, as one digest per table.
    std::map<QString, QByteArray> digest() const
    {
        // An ordered map keyed by table name, so comparing two digests with == checks the set of
        // tables as well as their contents. The tables come from sqlite_master, so the catalogue
        // tables are hashed too.
        std::map<QString, QByteArray> out;
        for (const QString& table : texts(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // Each cell is followed by the separator 0x1F, so the cells "ab", "c" hash differently
            // from "a", "bc". Null gets a marker of its own, otherwise it would hash like an empty
            // text. Sorting by rowid keeps the digest independent of the order in which SQLite
            // would happen to return the rows.
            for (const Row& row : rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
                for (const QVariant& cell : row)
                    hash.addData((cell.isNull() ? QStringLiteral("<null>") : cell.toString()).toUtf8() + '\x1f');
            out[table] = hash.result();
        }
        return out;
    }

private:
    // Stays null until the constructor opens the file; sqlite3_close accepts a null handle and
    // does nothing.
    sqlite3* m_db = nullptr;
};

// Sets only the folder and the number of cases; the seed and the other settings keep the defaults
// of SampleOptions. Each caller passes a folder name of its own so that samples do not overwrite
// each other.
SampleOptions smallOptions(const QString& folder)
{
    SampleOptions options;
    options.outDir = vty::test::scratchDir(folder);
    options.cases = 200;
    return options;
}

// The default sample (all variables, four waves) with few cases, written once.
class SampleTest : public ::testing::Test {
protected:
    // Google Test calls this once before the first test of the suite, so all tests read the same
    // generated files. They must leave those files unchanged, or results would depend on the order
    // of the tests; a test that needs to write works on a copy.
    static void SetUpTestSuite()
    {
        options = new SampleOptions(smallOptions(QStringLiteral("default")));
        files = new SampleFiles(generateSample(*options));
    }
    static void TearDownTestSuite()
    {
        delete files;
        delete options;
    }
    // Opens a new connection on each call. The returned object is constructed directly in the
    // caller's variable, so exactly one destructor closes the handle.
    static Db codebook() { return Db(files->codebook); }

    // The file that holds a survey table: the part file when it exists,
    // else the whole-study file, as the analysis links them.
    static QString dataFileOf(const QString& table)
    {
        // Splits the table name at its underscores: "S2016_1" gives the study "S2016" and the part
        // "1". The candidates are then "S2016-1.mdb" and, if that does not exist, "S2016.mdb". The
        // second path is returned without a check that it exists.
        const QString study = table.section(QLatin1Char('_'), 0, 0);
        const QString part = table.section(QLatin1Char('_'), -1);
        const QString partFile = QDir(files->dataFolder).filePath(QStringLiteral("%1-%2.mdb").arg(study, part));
        return QFileInfo::exists(partFile) ? partFile : QDir(files->dataFolder).filePath(study + QStringLiteral(".mdb"));
    }

    // Static because Google Test makes a new fixture object for each test, while the sample has to
    // outlive them all. Both are set in SetUpTestSuite and freed in TearDownTestSuite.
    static SampleOptions* options;
    static SampleFiles* files;
};

SampleOptions* SampleTest::options = nullptr;
SampleFiles* SampleTest::files = nullptr;

// Checks that the listed columns are present, not that they are the only ones: tkey_Value, for
// example, also has dt_EnLabel, which the language test queries. Only tsys_VariableComparison is
// compared as a whole list, so there an added or moved column fails.
TEST_F(SampleTest, TablesHoldTheSchemaColumns)
{
    const Db db = codebook();
    const std::map<QString, QStringList> expected = {
        {"tkey_Database", {"dt_DatabaseTitle", "dt_EnDatabaseTitle", "dt_DatabaseDescription", "dt_EnDatabaseDescription"}},
        {"tkey_Study", {"id_StudyNo", "fid", "order", "dt_StudyTitle", "dt_EnStudyTitle", "dt_StudyDescription",
                        "dt_EnStudyDescription", "dt_Year", "dt_WeightHH", "dt_WeightRE", "dt_query", "dt_IsGroup"}},
        {"tkey_Topic", {"id", "fid", "order", "dt_IndicatorName", "dt_EnIndicatorName", "dt_IndicatorDescription",
                        "dt_EnIndicatorDescription", "dt_IsGroup"}},
        {"tkey_Instrument", {"id", "fid", "order", "dt_IndicatorName", "dt_EnIndicatorName"}},
        {"trel_VariableTopic", {"fid", "fi_StudyNo", "fi_VariableNo", "dt_QuestionNo", "dt_PrintSelect"}},
        {"trel_VariableInstrument", {"fid", "fi_StudyNo", "fi_VariableNo", "dt_QuestionNo", "dt_PrintSelect"}},
        {"tkey_Variable", {"fi_StudyNo", "id_VarName", "dt_VarLabel", "dt_EnVarLabel", "dt_QuestionText",
                           "dt_EnQuestionText", "dt_Position", "dt_VarGroup", "dt_TableName", "dt_FieldName", "dt_Format",
                           "dt_Missing", "dt_FileNameShowCard", "dt_FileNameEnShowCard", "dt_Table", "dt_TableLayout",
                           "dt_Graph", "dt_GraphLayout", "dt_Instruction"}},
        {"tkey_Value", {"fi_StudyNo", "fi_VarName", "dt_Value", "dt_Label"}},
        {"tkey_VarGroups", {"id_VarGroup", "dt_VarGroupName", "dt_VarGroupNameEn"}},
        {"tkey_Parts", {"id_Part", "fi_StudyNo", "dt_PartNo", "dt_PartName", "dt_EnPartName", "dt_SeparateAnalysisOnly",
                        "dt_SelectionVariable", "dt_SelectionCriteria"}},
        {"tsys_Options", {"dt_OptionName", "dt_OptionValue"}},
        {"tsys_Comparison", {"ID", "dt_CompName", "dt_CompNameEn", "dt_CompDesc", "dt_CompDescEn", "dt_order"}},
        {"tsys_VariableComparison", {"ID", "fi_StudyNo", "fi_VariableNo", "fid", "dt_Table", "dt_Field", "dt_Missing",
                                     "dt_Year", "dt_VarGroup", "dt_Weight", "dt_Filter", "dt_order", "dt_WeightInfo",
                                     "dt_FilterInfo", "dt_VarLabel"}},
    };
    for (const auto& [table, columns] : expected) {
        const QStringList present = db.columns(table);
        for (const QString& column : columns)
            EXPECT_TRUE(present.contains(column)) << qPrintable(table) << "." << qPrintable(column);
    }
    // The saved-comparison tables keep their declared column order (the
    // comparison code reads them by position).
    EXPECT_EQ(db.columns(QStringLiteral("tsys_VariableComparison")), expected.at("tsys_VariableComparison"));
}

// Compares the tables SQLite really has with the catalogue rows that describe them. The first type
// check packs two facts into one number: Type 4 times 100, plus 16 when that attribute bit is set,
// gives 416; without the bit it would be 400.
TEST_F(SampleTest, CatalogueDescribesEveryTableAndColumn)
{
    const Db db = codebook();
    // GLOB is used because LIKE would treat the underscore in "sqlite_" as a wildcard for any
    // character. The catalogue's own tables and SQLite's internal ones are left out, as they are
    // not expected to be catalogued.
    const QStringList tables = db.texts(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT GLOB 'MSysVty*' AND name NOT GLOB 'sqlite_*'"));
    // With no tables the loop below would pass without checking anything, so an empty list ends
    // the test.
    ASSERT_FALSE(tables.isEmpty());
    for (const QString& table : tables) {
        EXPECT_EQ(db.count(QStringLiteral("SELECT count(*) FROM MSysVtyTables WHERE Name = '%1' AND Attributes = 0").arg(table)), 1)
            << qPrintable(table);
        const QStringList catalogued = db.texts(QStringLiteral("SELECT Name FROM MSysVtyFields WHERE TableName = '%1' ORDER BY Ordinal").arg(table));
        // Comparing whole lists checks the order too: the columns sorted by Ordinal must match the
        // physical column order one for one.
        EXPECT_EQ(catalogued, db.columns(table)) << qPrintable(table);
    }
    // Creation order: the description first, the comparison tables last.
    const QStringList order = db.texts(QStringLiteral("SELECT Name FROM MSysVtyTables ORDER BY Seq"));
    EXPECT_EQ(order.first(), QStringLiteral("tkey_Database"));
    EXPECT_EQ(order.last(), QStringLiteral("tsys_VariableComparison"));
    // Types as the layer reads them: AutoNumber keys, yes/no, double codes, memo texts.
    EXPECT_EQ(db.count("SELECT Type * 100 + (Attributes & 16) FROM MSysVtyFields WHERE TableName = 'tkey_Topic' AND Name = 'id'"), 416);
    EXPECT_EQ(db.count("SELECT Type FROM MSysVtyFields WHERE TableName = 'tkey_Study' AND Name = 'dt_IsGroup'"), 1);
    EXPECT_EQ(db.count("SELECT Type FROM MSysVtyFields WHERE TableName = 'tkey_Value' AND Name = 'dt_Value'"), 7);
    EXPECT_EQ(db.count("SELECT Type FROM MSysVtyFields WHERE TableName = 'tkey_Variable' AND Name = 'dt_QuestionText'"), 12);
    EXPECT_EQ(db.count("SELECT Size FROM MSysVtyFields WHERE TableName = 'tsys_VariableComparison' AND Name = 'fi_VariableNo'"), 8);
    // Counts the text fields (Type 10) that are recorded as accepting an empty string; none may be
    // in this table.
    EXPECT_EQ(db.count("SELECT count(*) FROM MSysVtyFields WHERE TableName = 'tsys_Comparison' AND Type = 10 AND AllowZeroLength <> 0"), 0);
}

// Works on a copy of the codebook, because remaking the tables adds a second set of them and the
// shared sample must not change. The expected description is not written out here: whatever the
// layer records for the remade table is the standard for the generated one.
TEST_F(SampleTest, EveryTableRecordsItsFieldsAsTheLayerRecordsTheSameFields)
{
    // Each table's fields, read back through the layer and made again
    // through it, are recorded alike: type, size, attributes, rules.
    const QString copy = vty::test::scratchDir(QStringLiteral("catalogue-copy")) + QStringLiteral("/Sample.trvx");
    ASSERT_TRUE(QFile::copy(files->codebook, copy));
    QStringList tables;
    {
        auto db = vty::dao::DBEngine::instance().openDatabase(copy);
        // The names are collected before anything is remade. Remaking adds tables to the same
        // collection, so a single loop over tableDefs() would also meet the new "_again" tables.
        for (int i = 0; i < db->tableDefs().count(); ++i)
            if (!db->tableDefs().item(i)->name().startsWith(QLatin1String("MSys")))
                tables << db->tableDefs().item(i)->name();
        for (const QString& table : tables)
            vty::test::remakeThroughLayer(*db, table, table + QStringLiteral("_again"));
        // The field descriptions are joined to one standard string on each side, so a mismatch
        // prints both in readable form next to the table name.
        for (const QString& table : tables)
            EXPECT_EQ(vty::test::recordedFields(*db, table).join(QLatin1Char(',')).toStdString(),
                      vty::test::recordedFields(*db, table + QStringLiteral("_again")).join(QLatin1Char(',')).toStdString())
                << qPrintable(table);
        // AutoNumber keys are not Required, as Jet has them.
        const auto id = db->tableDefs().item(QStringLiteral("tkey_Topic"))->fields().item(QStringLiteral("id"));
        // An exact comparison: the key must have the fixed-size and the AutoNumber attribute and
        // no further one.
        EXPECT_EQ(id->attributes(), vty::dao::dbFixedField | vty::dao::dbAutoIncrField);
        EXPECT_FALSE(id->required());
        db->close();
    }
    // Keeps the loops above from passing on an empty or shortened list of tables.
    EXPECT_GE(tables.size(), 12);
}

// Groups each table by its key and looks for groups of more than one row. The queries name no
// collation, so whether "ABC" and "abc" fall together is decided by the collation the columns were
// declared with.
TEST_F(SampleTest, KeysAreUniqueWithoutRegardToCase)
{
    const Db db = codebook();
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"tkey_Study", "id_StudyNo"},
        {"tkey_Variable", "fi_StudyNo, id_VarName"},
        {"tkey_Value", "fi_StudyNo, fi_VarName, dt_Value"},
        {"tkey_VarGroups", "id_VarGroup"},
        {"tkey_Parts", "id_Part"},
        {"tkey_Topic", "id"},
        {"trel_VariableTopic", "fid, fi_StudyNo, fi_VariableNo"},
        {"trel_VariableInstrument", "fid, fi_StudyNo, fi_VariableNo"},
        {"tsys_Options", "dt_OptionName"},
    };
    // The inner query gives one row for each key that occurs more than once, and the outer one
    // counts those keys. GROUP BY puts Nulls in one group, so two labels with a Null dt_Value for
    // the same variable would count as a duplicate, although a unique index would let them pass.
    for (const auto& [table, key] : keys)
        EXPECT_EQ(db.count(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1)").arg(table, key)), 0)
            << table << " (" << key << ")";
    // Variable names fit the 8 characters a saved comparison keeps.
    EXPECT_EQ(db.count("SELECT max(length(id_VarName)) FROM tkey_Variable") <= 8, true);
}

// Each query counts the rows whose reference leads nowhere, so 0 is the right answer throughout. A
// root in the trees has the parent 0, held as text in tkey_Study and as a number in tkey_Topic and
// tkey_Instrument.
TEST_F(SampleTest, EveryReferenceResolves)
{
    const Db db = codebook();
    // The "study parent number" query casts the parent to an integer and back to text and expects
    // the same text. "12" survives, while "012" comes back as "12" and "S2014" as "0", so both
    // would be counted. The "comparison variable" query also requires the entry's table to be the
    // one the variable names.
    const std::vector<std::pair<const char*, const char*>> orphans = {
        {"study parent", "SELECT count(*) FROM tkey_Study s WHERE s.fid <> '0' AND NOT EXISTS "
                         "(SELECT 1 FROM tkey_Study p WHERE p.id_StudyNo = s.fid AND p.dt_IsGroup = -1)"},
        {"study parent number", "SELECT count(*) FROM tkey_Study WHERE CAST(fid AS INTEGER) || '' <> fid"},
        {"topic parent", "SELECT count(*) FROM tkey_Topic t WHERE t.fid <> 0 AND NOT EXISTS (SELECT 1 FROM tkey_Topic p WHERE p.id = t.fid)"},
        {"instrument parent", "SELECT count(*) FROM tkey_Instrument t WHERE t.fid <> 0 AND NOT EXISTS (SELECT 1 FROM tkey_Instrument p WHERE p.id = t.fid)"},
        {"topic assignment", "SELECT count(*) FROM trel_VariableTopic r WHERE NOT EXISTS (SELECT 1 FROM tkey_Topic t WHERE t.id = r.fid)"},
        {"instrument assignment", "SELECT count(*) FROM trel_VariableInstrument r WHERE NOT EXISTS (SELECT 1 FROM tkey_Instrument t WHERE t.id = r.fid)"},
        {"assigned variable", "SELECT count(*) FROM trel_VariableTopic r WHERE NOT EXISTS (SELECT 1 FROM tkey_Variable v "
                              "WHERE v.fi_StudyNo = r.fi_StudyNo AND v.id_VarName = r.fi_VariableNo)"},
        {"assigned variable (instrument)", "SELECT count(*) FROM trel_VariableInstrument r WHERE NOT EXISTS (SELECT 1 FROM tkey_Variable v "
                                           "WHERE v.fi_StudyNo = r.fi_StudyNo AND v.id_VarName = r.fi_VariableNo)"},
        {"variable study", "SELECT count(*) FROM tkey_Variable v WHERE NOT EXISTS (SELECT 1 FROM tkey_Study s "
                           "WHERE s.id_StudyNo = v.fi_StudyNo AND s.dt_IsGroup = 0)"},
        {"variable group", "SELECT count(*) FROM tkey_Variable v WHERE v.dt_VarGroup IS NOT NULL AND NOT EXISTS "
                           "(SELECT 1 FROM tkey_VarGroups g WHERE g.id_VarGroup = v.dt_VarGroup)"},
        {"value label", "SELECT count(*) FROM tkey_Value l WHERE NOT EXISTS (SELECT 1 FROM tkey_Variable v "
                        "WHERE v.fi_StudyNo = l.fi_StudyNo AND v.id_VarName = l.fi_VarName)"},
        {"part study", "SELECT count(*) FROM tkey_Parts p WHERE NOT EXISTS (SELECT 1 FROM tkey_Study s WHERE s.id_StudyNo = p.fi_StudyNo)"},
        {"part variable", "SELECT count(*) FROM tkey_Parts p WHERE NOT EXISTS (SELECT 1 FROM tkey_Variable v "
                          "WHERE v.fi_StudyNo = p.fi_StudyNo AND v.id_VarName = p.dt_SelectionVariable)"},
        {"weights", "SELECT count(*) FROM tkey_Study s WHERE s.dt_IsGroup = 0 AND (NOT EXISTS (SELECT 1 FROM tkey_Variable v "
                    "WHERE v.fi_StudyNo = s.id_StudyNo AND v.id_VarName = s.dt_WeightRE) OR NOT EXISTS (SELECT 1 FROM "
                    "tkey_Variable v WHERE v.fi_StudyNo = s.id_StudyNo AND v.id_VarName = s.dt_WeightHH))"},
        {"comparison entry", "SELECT count(*) FROM tsys_VariableComparison e WHERE NOT EXISTS (SELECT 1 FROM tsys_Comparison c WHERE c.ID = e.fid)"},
        {"comparison variable", "SELECT count(*) FROM tsys_VariableComparison e WHERE NOT EXISTS (SELECT 1 FROM tkey_Variable v "
                                "WHERE v.fi_StudyNo = e.fi_StudyNo AND v.id_VarName = e.fi_VariableNo AND v.dt_TableName = e.dt_Table)"},
    };
    for (const auto& [what, sql] : orphans)
        EXPECT_EQ(db.count(QString::fromLatin1(sql)), 0) << what;
    // Studies with dataset parts deliver SE from their case query.
    EXPECT_EQ(db.count("SELECT count(*) FROM tkey_Study s WHERE EXISTS (SELECT 1 FROM tkey_Parts p WHERE p.fi_StudyNo = s.id_StudyNo) "
                       "AND (s.dt_query IS NULL OR instr(upper(s.dt_query), 'AS SE') = 0)"),
              0);
    // The orphan queries find nothing in an empty table either, so these two checks make sure that
    // parts and saved comparisons exist at all.
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Parts"), 0);
    EXPECT_GT(db.count("SELECT count(*) FROM tsys_VariableComparison"), 0);
}

// The trees are described by numbered rows in tsys_Options. The test walks from row 1 to the
// stored number of trees and follows each row to its tree table, its assignment table and its
// stored query.
TEST_F(SampleTest, ViewOptionsNameTheTreeTables)
{
    const Db db = codebook();
    // count() turns the stored option value into a number. If the option is missing it gives -1,
    // and the assertion that follows stops the test.
    const int trees = int(db.count("SELECT dt_OptionValue FROM tsys_Options WHERE dt_OptionName = 'NumberOfFrmExplorers'"));
    ASSERT_GE(trees, 3);
    int studyTrees = 0;
    for (int row = 1; row <= trees; ++row) {
        // Builds the option name from the row and the field: row 2 with "Table" reads
        // frmExplorer2Table. A missing option gives an empty string, which the checks below treat
        // like an empty value.
        auto option = [&](const char* field) {
            const QStringList values = db.texts(QStringLiteral("SELECT dt_OptionValue FROM tsys_Options WHERE dt_OptionName = "
                                                               "'frmExplorer%1%2'").arg(row).arg(QLatin1String(field)));
            return values.isEmpty() ? QString() : values.front();
        };
        const QString table = option("Table");
        ASSERT_FALSE(option("Name").isEmpty());
        // Fatal, because the table name is built into every table name and query that follows in
        // this round.
        ASSERT_FALSE(table.isEmpty());
        EXPECT_FALSE(option("NameEnglish").isEmpty());
        EXPECT_EQ(db.columns(QStringLiteral("tkey_") + table).isEmpty(), false) << qPrintable(table);
        // The tree with Type 1 is the study tree. The checks on an assignment table and a stored
        // query do not apply to it, so the round ends here after the count.
        if (option("Type") == QLatin1String("1")) {
            ++studyTrees;
            EXPECT_EQ(row, 1) << "the category lists take the year from the tree of row 1";
            continue;
        }
        EXPECT_FALSE(db.columns(QStringLiteral("trel_Variable") + table).isEmpty()) << qPrintable(table);
        // The stored query of the tree runs and lists every assignment once.
        const QStringList sql = db.texts(QStringLiteral("SELECT SQL FROM MSysVtyQueries WHERE Name = 'qry_%1Variable'").arg(table));
        // Exactly one stored query per tree is required; the check is fatal because sql.front() is
        // used next.
        ASSERT_EQ(sql.size(), 1) << qPrintable(table);
        // The stored text is run unchanged on the SQLite connection, so it has to be valid there,
        // including any functions it uses.
        const auto rows = db.rows(sql.front());
        // A join that dropped assignments without a match, or repeated them for several matches,
        // would give a different number of rows than the assignment table.
        EXPECT_EQ(qint64(rows.size()), db.count(QStringLiteral("SELECT count(*) FROM trel_Variable%1").arg(table)));
        EXPECT_TRUE(sql.front().contains(QLatin1String("dt_VarGroupNameEn")));
        EXPECT_TRUE(sql.front().contains(QLatin1String("dt_Year")));
    }
    EXPECT_EQ(studyTrees, 1);
    // dt_IsGroup is 0 for a real study and -1, the Jet form of true, for a group that only holds
    // others.
    EXPECT_GE(db.count("SELECT count(*) FROM tkey_Study WHERE dt_IsGroup = 0"), 3);
    EXPECT_GE(db.count("SELECT count(*) FROM tkey_Study WHERE dt_IsGroup = -1"), 2);
    // Counts topics that have a child which itself has a child. One such topic is enough to show
    // three levels.
    EXPECT_GE(db.count("SELECT count(*) FROM tkey_Topic t WHERE EXISTS (SELECT 1 FROM tkey_Topic c WHERE c.fid = t.id "
                       "AND EXISTS (SELECT 1 FROM tkey_Topic g WHERE g.fid = c.id))"),
              1)
        << "the topic tree nests at least three levels";
}

TEST_F(SampleTest, BothLanguagesAreFilled)
{
    const Db db = codebook();
    // coalesce turns Null into an empty text, so one comparison catches both kinds of missing
    // title. The last two queries compare the results of two IS NULL tests, which differ only when
    // exactly one language has a description; empty and blank texts count as present there.
    const std::vector<const char*> empties = {
        "SELECT count(*) FROM tkey_Database WHERE coalesce(dt_DatabaseTitle, '') = '' OR coalesce(dt_EnDatabaseTitle, '') = '' "
        "OR coalesce(dt_DatabaseDescription, '') = '' OR coalesce(dt_EnDatabaseDescription, '') = ''",
        "SELECT count(*) FROM tkey_Study WHERE coalesce(dt_StudyTitle, '') = '' OR coalesce(dt_EnStudyTitle, '') = ''",
        "SELECT count(*) FROM tkey_Topic WHERE coalesce(dt_IndicatorName, '') = '' OR coalesce(dt_EnIndicatorName, '') = ''",
        "SELECT count(*) FROM tkey_Instrument WHERE coalesce(dt_IndicatorName, '') = '' OR coalesce(dt_EnIndicatorName, '') = ''",
        "SELECT count(*) FROM tkey_Variable WHERE coalesce(dt_VarLabel, '') = '' OR coalesce(dt_EnVarLabel, '') = '' "
        "OR coalesce(dt_QuestionText, '') = '' OR coalesce(dt_EnQuestionText, '') = ''",
        "SELECT count(*) FROM tkey_Value WHERE coalesce(dt_Label, '') = '' OR coalesce(dt_EnLabel, '') = ''",
        "SELECT count(*) FROM tkey_VarGroups WHERE coalesce(dt_VarGroupName, '') = '' OR coalesce(dt_VarGroupNameEn, '') = ''",
        "SELECT count(*) FROM tkey_Parts WHERE coalesce(dt_PartName, '') = '' OR coalesce(dt_EnPartName, '') = ''",
        // a description in one language has its twin
        "SELECT count(*) FROM tkey_Topic WHERE (dt_IndicatorDescription IS NULL) <> (dt_EnIndicatorDescription IS NULL)",
        "SELECT count(*) FROM tkey_Study WHERE (dt_StudyDescription IS NULL) <> (dt_EnStudyDescription IS NULL)",
    };
    for (const char* sql : empties)
        EXPECT_EQ(db.count(QString::fromLatin1(sql)), 0) << sql;
    // German texts keep their umlauts; the English ones are not copies.
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Variable WHERE instr(dt_QuestionText, 'ü') > 0 OR instr(dt_QuestionText, 'ä') > 0"), 0);
    // No variable may have the same question text in both languages, so a text that is left
    // untranslated shows up here.
    EXPECT_EQ(db.count("SELECT count(*) FROM tkey_Variable WHERE dt_QuestionText = dt_EnQuestionText"), 0);
    // Descriptions that count as none (Null, "", " ") all occur in the trees.
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Topic WHERE dt_IndicatorDescription IS NULL"), 0);
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Topic WHERE dt_IndicatorDescription = ''"), 0);
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Topic WHERE dt_IndicatorDescription = ' '"), 0);
}

// The form of a missing-value definition, or "" when it is none of the five.
QString missingForm(const QString& userMissing)
{
    // Accepts a whole number with an optional minus sign, or one of the two words in any case. The
    // (?i:...) group captures nothing, so each use of this piece adds exactly one capture group to
    // a pattern.
    static const QString number = QStringLiteral("(-?\\d+|(?i:lowest|highest))");
    // All patterns are anchored, so a definition fits at most one of them. The separator is ", "
    // or ";", and in "three values" the \2 demands the same separator again: "7, 8, 9" and "7;8;9"
    // fit, "7, 8;9" does not. Another capture group in the number piece would shift what \2 refers
    // to.
    const std::vector<std::pair<QString, QString>> forms = {
        {"one value", QStringLiteral("^%1$").arg(number)},
        {"two values", QStringLiteral("^%1(, |;)%1$").arg(number)},
        {"three values", QStringLiteral("^%1(, |;)%1\\2%1$").arg(number)},
        {"range", QStringLiteral("^%1 thru %1$").arg(number)},
        {"range and value", QStringLiteral("^%1 thru %1(, |;)%1$").arg(number)},
    };
    // For example "-9" gives "one value", "97 thru 99" gives "range" and "lowest thru 0;99" gives
    // "range and value". A comma without the blank after it fits no pattern and ends in the empty
    // result.
    for (const auto& [name, pattern] : forms)
        if (QRegularExpression(pattern).match(userMissing).hasMatch())
            return name;
    return {};
}

// Looks at the definitions first and then at the survey data of one study, because a form that is
// only defined would not show that matching values occur among the answers.
TEST_F(SampleTest, EveryMissingValueFormOccursInCodebookAndData)
{
    const Db db = codebook();
    QSet<QString> forms;
    // Each flag is raised by any definition that shows the feature and then stays raised, so one
    // occurrence in the whole codebook is enough.
    bool lowest = false, highest = false, semicolon = false, commaBlank = false;
    for (const Row& row : db.rows("SELECT DISTINCT dt_Missing FROM tkey_Variable WHERE coalesce(dt_Missing, '') <> ''")) {
        const QString userMissing = row[0].toString();
        const QString form = missingForm(userMissing);
        EXPECT_FALSE(form.isEmpty()) << qPrintable(userMissing);
        forms << form;
        lowest = lowest || userMissing.startsWith(QLatin1String("lowest thru"));
        highest = highest || userMissing.endsWith(QLatin1String("thru highest"));
        semicolon = semicolon || userMissing.contains(QLatin1Char(';'));
        commaBlank = commaBlank || userMissing.contains(QLatin1String(", "));
    }
    // Comparing sets requires all five forms and nothing else; an unrecognised definition has put
    // an empty name into the set and fails here as well.
    EXPECT_EQ(forms, QSet<QString>({"one value", "two values", "three values", "range", "range and value"}));
    EXPECT_TRUE(lowest && highest && semicolon && commaBlank);
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Variable WHERE dt_Missing IS NULL"), 0);
    EXPECT_GT(db.count("SELECT count(*) FROM tkey_Value WHERE dt_Value IS NULL"), 0) << "a label for system-missing";

    // The data hold user-missing codes, Null and the lowest double.
    const QString study = db.texts("SELECT id_StudyNo FROM tkey_Study WHERE dt_IsGroup = 0 ORDER BY id_StudyNo DESC").front();
    // The study numbers are sorted as text in descending order, so this is the last one, and its
    // first part table is read. For a study S2018 that is the table S2018_1.
    const Db data(dataFileOf(study + QStringLiteral("_1")));
    const QString table = study + QStringLiteral("_1");
    EXPECT_GT(data.count(QStringLiteral("SELECT count(*) FROM %1 WHERE nettoek >= 99997").arg(table)), 0);
    EXPECT_GT(data.count(QStringLiteral("SELECT count(*) FROM %1 WHERE wahlabs BETWEEN 97 AND 99").arg(table)), 0);
    // A single Null in any of the five columns satisfies this check; it does not ask for one in
    // each.
    EXPECT_GT(data.count(QStringLiteral("SELECT count(*) FROM %1 WHERE lz_allg IS NULL OR polint IS NULL OR gesund IS NULL "
                                        "OR demzuf IS NULL OR sport IS NULL").arg(table)), 0);
    // The lowest double is about -1.8e308, so the limit of -1e308 selects it without its full
    // digits in the SQL text. The value read back is then compared exactly, which works because
    // SQLite keeps a double in its eight bytes unchanged.
    const auto lowestValues = data.rows(QStringLiteral("SELECT bmi FROM %1 WHERE bmi < -1e308").arg(table));
    ASSERT_FALSE(lowestValues.empty());
    EXPECT_EQ(lowestValues.front().front().toDouble(), -DBL_MAX);
}

// Gathers from the codebook which fields each data table should have, then opens the file that
// holds the table and compares them with the real columns, the rows and the catalogue of that
// file.
TEST_F(SampleTest, DataColumnsMatchTheVariables)
{
    const Db db = codebook();
    // Field names are kept as sets because the comparison below concerns which columns exist, not
    // their order.
    std::map<QString, QSet<QString>> columnsByTable;
    for (const Row& row : db.rows("SELECT fi_StudyNo, id_VarName, dt_TableName, dt_FieldName FROM tkey_Variable")) {
        const QString table = row[2].toString();
        // The table name must begin with the study number and an underscore, since dataFileOf()
        // derives the file name from exactly that split.
        EXPECT_TRUE(table.startsWith(row[0].toString() + QLatin1Char('_'))) << qPrintable(table);
        EXPECT_EQ(row[3].toString(), row[1].toString());
        columnsByTable[table] << row[3].toString();
    }
    ASSERT_FALSE(columnsByTable.empty());
    bool partFile = false, sharedFile = false;
    for (const auto& [table, variables] : columnsByTable) {
        const QString file = dataFileOf(table);
        // dataFileOf() may return a path that does not exist; stopping here avoids a series of
        // follow-on failures from an unopened database.
        ASSERT_TRUE(QFileInfo::exists(file)) << qPrintable(file);
        // the whole-study file exists even when the table lies in a part file
        EXPECT_TRUE(QFileInfo::exists(QDir(files->dataFolder).filePath(table.section('_', 0, 0) + QStringLiteral(".mdb"))));
        // a part file is named "<study>-<part>.mdb"; only the file name
        // tells, the folder may hold a "-" of its own
        const bool inPartFile = QFileInfo(file).fileName().contains(QLatin1Char('-'));
        partFile = partFile || inPartFile;
        // True for a part other than the first that lies in the whole-study file: S2016_2 in
        // "S2016.mdb" would count, S2016_1 would not.
        sharedFile = sharedFile || (!table.endsWith(QLatin1String("_1")) && !inPartFile);
        const Db data(file);
        QStringList columns = data.columns(table);
        // value(0) gives an empty string when there are no columns, where an index would fail.
        // Because the check is fatal, the first entry can then be removed without a further test.
        ASSERT_EQ(columns.value(0), QStringLiteral("dt_CaseID")) << qPrintable(table);
        columns.removeFirst();
        EXPECT_EQ(QSet<QString>(columns.begin(), columns.end()), variables) << qPrintable(table);
        EXPECT_EQ(data.count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), options->cases);
        // Together with the row count above this means one row for each case in every part table.
        // DISTINCT counting ignores Null, so a missing case number would also lower the result.
        EXPECT_EQ(data.count(QStringLiteral("SELECT count(DISTINCT dt_CaseID) FROM %1").arg(table)), options->cases);
        // The case number was taken off the list above but is catalogued like any other field,
        // hence the one added.
        EXPECT_EQ(data.count(QStringLiteral("SELECT count(*) FROM MSysVtyFields WHERE TableName = '%1'").arg(table)), columns.size() + 1);
        EXPECT_EQ(data.count(QStringLiteral("SELECT count(*) FROM MSysVtyTables WHERE Name = '%1'").arg(table)), 1);
    }
    EXPECT_TRUE(partFile) << "some study keeps a part in a file of its own";
    EXPECT_TRUE(sharedFile) << "some study keeps several parts in the whole-study file";
    // numeric and text-coded columns keep their types
    const Db data(dataFileOf(QStringLiteral("S2016_1")));
    EXPECT_EQ(data.count("SELECT Type FROM MSysVtyFields WHERE TableName = 'S2016_1' AND Name = 'bland'"), 10);
    EXPECT_EQ(data.count("SELECT Type FROM MSysVtyFields WHERE TableName = 'S2016_1' AND Name = 'wgt_re'"), 7);
    // typeof looks at how each value is stored, not at the declared column type. It reports 'null'
    // for a Null, so the check also requires that this column has none.
    EXPECT_EQ(data.count("SELECT count(*) FROM S2016_1 WHERE typeof(bland) <> 'text'"), 0);
}

// The default seed is fixed and the data depend on it alone, so these averages do not vary between
// runs. The tolerances leave room for the small number of cases.
TEST_F(SampleTest, DistributionsArePlausible)
{
    const Db data(dataFileOf(QStringLiteral("S2018_1")));
    // The conditions drop negative ages and satisfaction codes above 10, and Null too, because a
    // comparison with Null is not true. The average over the CASE, which is 1.0 or 0, is the share
    // of cases with gebiet = 2.
    const auto stats = data.rows("SELECT avg(befalter), avg(wgt_re), min(wgt_re), avg(CASE WHEN gebiet = 2 THEN 1.0 ELSE 0 END), "
                                 "avg(lz_allg) FROM S2018_1 WHERE befalter >= 0 AND lz_allg <= 10");
    // Aggregates without GROUP BY give exactly one row, so any other size means the query failed.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_NEAR(stats[0][0].toDouble(), 50, 5);
    EXPECT_NEAR(stats[0][1].toDouble(), 1, 0.15);
    EXPECT_GT(stats[0][2].toDouble(), 0);
    EXPECT_NEAR(stats[0][3].toDouble(), 0.33, 0.08);
    EXPECT_NEAR(stats[0][4].toDouble(), 7.3, 0.8);
    // answers hang together: income rises with schooling
    EXPECT_GT(data.count("SELECT avg(nettoek) FROM S2018_1 WHERE schulab = 5 AND nettoek < 99997"),
              data.count("SELECT avg(nettoek) FROM S2018_1 WHERE schulab IN (1, 2) AND nettoek < 99997"));
}

// The codebook stores bare file names; the folder is the one named after the study below the
// output folder. Loading each file as a QImage shows that it exists and can be decoded, since
// QImage is null otherwise.
TEST_F(SampleTest, ShowCardsLieInTheStudyFolders)
{
    const Db db = codebook();
    const auto cards = db.rows("SELECT fi_StudyNo, dt_FileNameShowCard, dt_FileNameEnShowCard FROM tkey_Variable "
                               "WHERE dt_FileNameShowCard IS NOT NULL");
    ASSERT_FALSE(cards.empty());
    bool withoutEnglish = false;
    for (const Row& row : cards) {
        const QString folder = QDir(options->outDir).filePath(row[0].toString());
        EXPECT_FALSE(QImage(QDir(folder).filePath(row[1].toString())).isNull()) << qPrintable(row[1].toString());
        // A card need not have an English version: Null means there is none, and at least one such
        // variable has to occur.
        if (row[2].isNull())
            withoutEnglish = true;
        else
            EXPECT_FALSE(QImage(QDir(folder).filePath(row[2].toString())).isNull()) << qPrintable(row[2].toString());
    }
    EXPECT_TRUE(withoutEnglish);
    const QImage picture(files->showCards.front());
    EXPECT_LE(picture.width(), 400);
    EXPECT_LE(picture.height(), 400);
}

// Writes three samples, two with the same seed and one with the next. Databases are compared by
// the digest of their rows and the show cards byte by byte.
TEST(SampleGeneration, SameSeedGivesIdenticalFilesAndAnotherSeedOtherData)
{
    SampleOptions first = smallOptions(QStringLiteral("first"));
    SampleOptions second = smallOptions(QStringLiteral("second"));
    SampleOptions other = smallOptions(QStringLiteral("other"));
    first.cases = second.cases = other.cases = 60;
    // The seed and the folder are all that sets this sample apart from the first, so a difference
    // in the data comes from the seed.
    other.seed = first.seed + 1;
    const SampleFiles a = generateSample(first);
    const SampleFiles b = generateSample(second);
    const SampleFiles c = generateSample(other);

    EXPECT_EQ(Db(a.codebook).digest(), Db(b.codebook).digest());
    // Fatal, because the loop uses one index for the files of both samples.
    ASSERT_EQ(a.dataFiles.size(), b.dataFiles.size());
    bool dataDiffer = false;
    for (int i = 0; i < a.dataFiles.size(); ++i) {
        // Only the names are compared, as the samples lie in different folders.
        EXPECT_EQ(QFileInfo(a.dataFiles[i]).fileName(), QFileInfo(b.dataFiles[i]).fileName());
        const auto digest = Db(a.dataFiles[i]).digest();
        EXPECT_EQ(digest, Db(b.dataFiles[i]).digest()) << qPrintable(a.dataFiles[i]);
        // One file with other contents is enough; the two seeds are not required to differ in
        // every file.
        dataDiffer = dataDiffer || digest != Db(c.dataFiles[i]).digest();
    }
    EXPECT_TRUE(dataDiffer);
    ASSERT_EQ(a.showCards.size(), b.showCards.size());
    for (int i = 0; i < a.showCards.size(); ++i) {
        QFile left(a.showCards[i]), right(b.showCards[i]);
        ASSERT_TRUE(left.open(QIODevice::ReadOnly) && right.open(QIODevice::ReadOnly));
        EXPECT_EQ(left.readAll(), right.readAll()) << qPrintable(a.showCards[i]);
    }
}

// Checks the division into tables on the model and its layout alone; generateSample is not called
// and no database is opened.
TEST(SampleGeneration, ManyVariablesSpillIntoFurtherTables)
{
    const SurveyModel model = buildSurveyModel(3, 2500);
    for (const StudyNode* study : model.studies()) {
        const StudyLayout layout = layoutStudy(model, *study);
        std::size_t total = 0;
        // The sum over the tables must equal the number of variables in the layout, so a variable
        // that is dropped, or placed in two tables, changes the total.
        for (const DataTable& table : layout.tables) {
            EXPECT_LE(int(table.variables.size()), kMaxVariablesPerTable) << qPrintable(table.name);
            total += table.variables.size();
        }
        EXPECT_EQ(total, layout.variables.size());
        EXPECT_GE(layout.tables.size(), 3u);
        // The two weights and the region variable must stay in the first part however many tables
        // there are. The distribution test also reads wgt_re and gebiet from the _1 table.
        for (const char* name : {"wgt_re", "wgt_hh", "gebiet"})
            EXPECT_EQ(layout.tableOf(QString::fromLatin1(name)).part, 1) << name;
        QSet<QString> names;
        for (const VariableDef* variable : layout.variables) {
            names << variable->name;
            EXPECT_LE(variable->name.size(), 8);
        }
        // The set drops repeated names, so equal sizes mean that no name occurs twice in the
        // study.
        EXPECT_EQ(qsizetype(names.size()), qsizetype(layout.variables.size()));
    }
}

TEST(SampleGeneration, RefusesNumbersOutsideTheirRange)
{
    SampleOptions options;
    options.outDir = vty::test::scratchDir(QStringLiteral("refused"));
    // The unchanged options must be valid; otherwise the refusals below would not prove anything
    // about the single value that was changed.
    EXPECT_TRUE(validateOptions(options).isEmpty());
    // Each entry spoils one option. The studies are tried on both sides of their range, with 0 and
    // with 100.
    for (auto change : std::vector<std::function<void(SampleOptions&)>>{
             [](SampleOptions& o) { o.studies = 0; }, [](SampleOptions& o) { o.studies = 100; },
             [](SampleOptions& o) { o.variables = 0; }, [](SampleOptions& o) { o.cases = 0; },
             [](SampleOptions& o) { o.outDir.clear(); }}) {
        // A new copy for each round, so that the changes do not add up and each is refused on its
        // own account.
        SampleOptions changed = options;
        change(changed);
        EXPECT_FALSE(validateOptions(changed).isEmpty());
        // Generating must refuse by itself as well, so a caller that skips validateOptions() still
        // gets an exception.
        EXPECT_THROW(generateSample(changed), SampleError);
    }
}

// A file that is missing or not valid JSON ends as an empty object, and lookups in it give empty
// texts and zeros. The open is checked with EXPECT because the fatal form cannot be used in a
// function that returns a value.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(RegistryDefaults, MergeKeepsOtherKeysAndValues)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("hive"));
    const QString hive = QDir(folder).filePath(QStringLiteral("machine.reg"));
    {
        // The enclosing block closes the file, and so writes out its buffer, before the merge
        // reads it.
        QFile file(hive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // In the raw string the double backslash is JSON's escape for a single one, so the stored
        // key is the same text as the C++ literal "Software\\Other\\Key" used for the lookup
        // below.
        file.write(R"({"Software\\Other\\Key": {"Keep": {"type": "REG_SZ", "value": "me"}},
                       "Software\\Morvane\\Vantry\\3.6\\Default": {
                           "ZoomFactor": {"type": "REG_DWORD", "value": 150},
                           "DataPath": {"type": "REG_SZ", "value": "/old/data"}}})");
    }
    // The merge meets three situations at once: DataPath exists and is replaced, MaxItems is new,
    // and ZoomFactor is not mentioned and must stay. The registry type follows from the value: a
    // text becomes REG_SZ and an integer REG_DWORD.
    mergeRegistryValues(hive, kDefaultKeyPath,
                        {{QStringLiteral("DataPath"), QStringLiteral("/new/data")}, {QStringLiteral("MaxItems"), 20}});
    const QJsonObject root = readJson(hive);
    EXPECT_EQ(root.value("Software\\Other\\Key").toObject().value("Keep").toObject().value("value").toString(), "me");
    const QJsonObject key = root.value(kDefaultKeyPath).toObject();
    EXPECT_EQ(key.value("ZoomFactor").toObject().value("value").toInt(), 150);
    EXPECT_EQ(key.value("ZoomFactor").toObject().value("type").toString(), "REG_DWORD");
    EXPECT_EQ(key.value("DataPath").toObject().value("value").toString(), "/new/data");
    EXPECT_EQ(key.value("DataPath").toObject().value("type").toString(), "REG_SZ");
    EXPECT_EQ(key.value("MaxItems").toObject().value("type").toString(), "REG_DWORD");
    EXPECT_EQ(key.value("MaxItems").toObject().value("value").toInt(), 20);
}

TEST(RegistryDefaults, BrokenStoreFileIsLeftAlone)
{
    const QString hive = QDir(vty::test::scratchDir(QStringLiteral("broken"))).filePath(QStringLiteral("machine.reg"));
    {
        QFile file(hive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    // A store that cannot be parsed must not be replaced by a new one, since the entries of other
    // programs in it would be lost. The exception alone does not show that, so the bytes are read
    // again afterwards.
    EXPECT_THROW(mergeRegistryValues(hive, kDefaultKeyPath, {{QStringLiteral("DataPath"), QStringLiteral("/x")}}), SampleError);
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

TEST(RegistryDefaults, DefaultDatabaseFoldersHaveNoTrailingSeparatorAndNoDataFolder)
{
    const auto values = defaultDatabaseValues(QStringLiteral("/a/b/Sample.trvx"));
    // Reading a missing name with [] inserts it with an empty value, which then fails the
    // comparison. The absence of DataPath is therefore tested with count(), which inserts nothing.
    std::map<QString, QString> byName;
    for (const RegistryValue& value : values)
        byName[value.name] = value.value.toString();
    EXPECT_EQ(byName["DatabasePath"], "/a/b");
    EXPECT_EQ(byName["DatabaseName"], "Sample.trvx");
    // The data folder option serves every codebook: the default names none.
    EXPECT_EQ(byName.count("DataPath"), 0u);
}

TEST(RegistryDefaults, AFolderValueGoesOnlyWhenItNamesOneOfTheFoldersGiven)
{
    const QString hive = QDir(vty::test::scratchDir(QStringLiteral("remove"))).filePath(QStringLiteral("machine.reg"));
    // The first three spellings name the same folder, with a trailing or a doubled slash.
    // "/s/sample/data2" merely begins like a given folder and must stay, so a comparison by prefix
    // would be wrong; an empty value names no folder.
    const struct {
        const char* stored;
        bool removed;
    } cases[] = {
        {"/s/sample/data", true}, {"/s/sample/data/", true}, {"/s/sample//data", true},
        {"/s/other/data", false}, {"/s/sample/data2", false}, {"", false},
    };
    for (const auto& c : cases) {
        // Each case starts without a store file, and the merge that follows creates it, so nothing
        // is left over from the case before.
        QFile::remove(hive);
        mergeRegistryValues(hive, kDefaultKeyPath,
                            {{QStringLiteral("DataPath"), QString::fromLatin1(c.stored)}, {QStringLiteral("MaxItems"), 20}});
        removeRegistryFolderValue(hive, kDefaultKeyPath, QStringLiteral("DataPath"),
                                  {QStringLiteral("/s/sample"), QStringLiteral("/s/sample/data")});
        const QJsonObject key = readJson(hive).value(kDefaultKeyPath).toObject();
        EXPECT_EQ(!key.contains("DataPath"), c.removed) << c.stored;
        // The neighbouring value must survive whether or not the folder value is removed.
        EXPECT_EQ(key.value("MaxItems").toObject().value("value").toInt(), 20) << c.stored;
    }
}

// The command line the run script uses: a small sample, registered as the
// machine default (its speed: bench/samplegen).
TEST(SampleTool, SmallRunWritesAndRegisters)
{
    const QString out = vty::test::scratchDir(QStringLiteral("tool"));
    const QString hive = qEnvironmentVariable("VANTRY_REGISTRY_MACHINE");
    QProcess tool;
    // Starts the built program as a process of its own, so reading the arguments and the exit code
    // are tested along with the generator.
    tool.start(QStringLiteral(VTY_SAMPLEGEN_EXE), {"--out", out, "--cases", "50", "--variables", "10", "--studies", "3",
                                                   "--seed", "7", "--register-default", hive});
    // The exit code is only meaningful once the process has ended, so a run that does not finish
    // stops the test here.
    ASSERT_TRUE(vty::test::finishes(tool));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    const QJsonObject key = readJson(hive).value(kDefaultKeyPath).toObject();
    const QString path = key.value("DatabasePath").toObject().value("value").toString();
    const QString name = key.value("DatabaseName").toObject().value("value").toString();
    EXPECT_FALSE(key.contains("DataPath")) << "no data folder for every codebook";
    // The survey data lie beside the codebook, where the analysis finds them.
    const QString dataPath = path;
    EXPECT_EQ(path, QDir(out).absolutePath());
    ASSERT_TRUE(QFileInfo::exists(path + QLatin1Char('/') + name));
    EXPECT_TRUE(name.endsWith(QLatin1String(".trvx")));
    const Db db(path + QLatin1Char('/') + name);
    // Group rows are excluded: --studies counts real studies only.
    EXPECT_EQ(db.count("SELECT count(*) FROM tkey_Study WHERE dt_IsGroup = 0"), 3);
    for (const QString& study : db.texts("SELECT id_StudyNo FROM tkey_Study WHERE dt_IsGroup = 0")) {
        EXPECT_TRUE(QFileInfo::exists(dataPath + QLatin1Char('/') + study + QStringLiteral(".mdb"))) << qPrintable(study);
        // The number given with --variables is a lower bound for each study; a study may have
        // more.
        EXPECT_EQ(db.count(QStringLiteral("SELECT count(*) FROM tkey_Variable WHERE fi_StudyNo = '%1'").arg(study)) >= 10, true);
        // The first part is read directly from the whole-study file, without the search for a part
        // file that the fixture does.
        const Db data(dataPath + QLatin1Char('/') + study + QStringLiteral(".mdb"));
        EXPECT_EQ(data.count(QStringLiteral("SELECT count(*) FROM %1_1").arg(study)), 50);
    }
    // bad arguments are refused before anything is written
    QProcess refused;
    // "many" is not a number, so the program must end with an exit code other than 0.
    refused.start(QStringLiteral(VTY_SAMPLEGEN_EXE), {"--out", out, "--cases", "many"});
    ASSERT_TRUE(vty::test::finishes(refused));
    EXPECT_NE(refused.exitCode(), 0);
}

// The run script starts the program on a sample the user may have edited:
// with --keep an existing codebook is registered, never written again.
TEST(SampleTool, KeepLeavesAnExistingCodebookAsItIs)
{
    const QString out = vty::test::scratchDir(QStringLiteral("keep"));
    const QString hive = qEnvironmentVariable("VANTRY_REGISTRY_MACHINE");
    const QStringList small{"--cases", "20", "--variables", "5", "--studies", "2"};
    // Runs the tool with the same small settings plus the extra arguments and returns what it
    // printed, which is the path of the codebook. The line end is trimmed so that the result can
    // be used as a path and compared.
    auto run = [&](const QStringList& extra) {
        QProcess tool;
        tool.start(QStringLiteral(VTY_SAMPLEGEN_EXE), QStringList{"--out", out} + small + extra);
        EXPECT_TRUE(vty::test::finishes(tool));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    };
    const QString codebook = run({"--keep"});
    ASSERT_TRUE(QFileInfo::exists(codebook)) << "a missing sample is written";
    {
        sqlite3* db = nullptr;
        // Opened for writing, unlike Db, to play the part of the user's edit. The connection is
        // closed before the file is read, so the bytes kept below include the change.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(codebook).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM tkey_Variable WHERE rowid IN (SELECT min(rowid) FROM tkey_Variable)",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray edited = vty::test::readFile(codebook);
    // The store is shared with the other tool tests; without it, the entries checked below can
    // only come from the next run.
    QFile::remove(hive);
    // The tool must print the same path even when it keeps the codebook and only registers it.
    EXPECT_EQ(run({"--keep", "--register-default", hive}), codebook);
    EXPECT_EQ(vty::test::readFile(codebook), edited) << "the user's edit survives a second start";
    const QJsonObject key = readJson(hive).value(kDefaultKeyPath).toObject();
    EXPECT_EQ(key.value("DatabaseName").toObject().value("value").toString(), QFileInfo(codebook).fileName());
    run({});
    EXPECT_NE(vty::test::readFile(codebook), edited) << "without --keep the sample is written anew";
}

// A sample written by an earlier version kept its data in "data" and the set-up
// pointed the data folder option of the machine at them, so every other
// codebook whose data files carry the same names was analysed with the
// sample's data. The next start moves the files beside the sample's codebook
// and takes the option back; an option that names another folder stays.
TEST(SampleTool, TheEarlierSetUpsDataFolderIsTakenBack)
{
    const QString hive = qEnvironmentVariable("VANTRY_REGISTRY_MACHINE");
    // The first round stores the sample's own data folder in the option, the second a folder the
    // user has chosen.
    for (const bool ours : {true, false}) {
        const QString out = vty::test::scratchDir(QStringLiteral("earlier"));
        SampleOptions earlier;
        earlier.outDir = out;
        earlier.studies = 2;
        earlier.variables = 5;
        earlier.cases = 20;
        // Calling the generator directly leaves the data in the "data" subfolder, which is the
        // starting state needed here; the assertion below confirms it. The tool itself puts the
        // files beside the codebook.
        const SampleFiles files = generateSample(earlier);
        ASSERT_EQ(QFileInfo(files.dataFolder).fileName(), "data");
        // The contents are kept so that the file found later can be recognised as the same one,
        // moved and not lost or changed.
        const QByteArray firstStudy = vty::test::readFile(QDir(files.dataFolder).filePath("S2014.mdb"));
        // An empty result here could equal the empty result for a file that is missing later, and
        // the comparison would then prove nothing.
        ASSERT_FALSE(firstStudy.isEmpty());
        const QString setByHand = QDir(vty::test::scratchDir(QStringLiteral("survey"))).absolutePath();
        QFile::remove(hive);
        mergeRegistryValues(hive, kDefaultKeyPath, {{QStringLiteral("DataPath"), ours ? files.dataFolder : setByHand}});

        QProcess tool;
        // With --keep the existing codebook stays, and the data files have to be moved all the
        // same.
        tool.start(QStringLiteral(VTY_SAMPLEGEN_EXE), {"--out", out, "--keep", "--register-default", hive});
        ASSERT_TRUE(vty::test::finishes(tool));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

        EXPECT_EQ(vty::test::readFile(QDir(out).filePath("S2014.mdb")), firstStudy) << "moved beside the codebook";
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath("S2016.mdb")));
        EXPECT_FALSE(QFileInfo::exists(files.dataFolder));
        const QJsonObject key = readJson(hive).value(kDefaultKeyPath).toObject();
        EXPECT_EQ(key.value("DatabasePath").toObject().value("value").toString(), out);
        // The files are moved in both rounds; only the fate of the option differs. It goes when it
        // named the sample's data folder and keeps its value otherwise.
        if (ours) {
            EXPECT_FALSE(key.contains("DataPath"));
        } else {
            EXPECT_EQ(key.value("DataPath").toObject().value("value").toString(), setByHand);
        }
    }
}

} // namespace
