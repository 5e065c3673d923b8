/*
 * Builds the databases that tests of the data layer run on, and turns recordsets and errors into
 * plain values a test can compare. The codebook builder first has the survey data file written
 * beside it, then creates its own tables, rows, links and stored queries in one transaction and
 * hands back the open database. Both builders use the engine's one shared workspace, so a
 * transaction left open there by a test would enclose theirs. The remaining helpers keep no state:
 * they read a recordset to its end, or run a call and catch the layer's error.
 */
#include "fixture.h"

#include "testenv.h"

#include <QDir>
#include <sqlite3.h>

using namespace vty::dao;

namespace fixture {

QString folder(const QString& name)
{
    return vty::test::scratchDir(name);
}

void writeDataFile(const QString& path, const QStringList& tables, int cases)
{
    auto db = DBEngine::instance().createDatabase(path);
    DBEngine::instance().workspace().beginTrans();
    for (const QString& table : tables) {
        auto def = db->createTableDef(table);
        // The INSERT below names no columns, so its three values rely on this order: dt_CaseID,
        // V5, W.
        def->fields().append(def->createField(QStringLiteral("dt_CaseID"), dbLong));
        def->fields().append(def->createField(QStringLiteral("V5"), dbText, 20));
        def->fields().append(def->createField(QStringLiteral("W"), dbDouble));
        db->tableDefs().append(def);
        // V5 cycles through A, b, a and W is half the case number: case 1 gets "A" and 0.5, case 2
        // "b" and 1.0, case 3 "a" and 1.5. "A" and "a" differ only in case, which shows how a
        // comparison or grouping treats them. The table name is put into the SQL text because a
        // name cannot be a bound parameter.
        for (int i = 1; i <= cases; ++i)
            db->execute(QStringLiteral("INSERT INTO [%1] VALUES(?, ?, ?)").arg(table),
                        {i, (i % 3 == 0) ? QStringLiteral("a") : (i % 3 == 1 ? QStringLiteral("A") : QStringLiteral("b")), 0.5 * i});
    }
    DBEngine::instance().workspace().commitTrans();
    db->close();
}

std::shared_ptr<Database> codebook(const QString& folderName)
{
    const QString dir = folder(folderName);
    // Finished and closed before the codebook's transaction begins, since both use the same
    // workspace; the links made further down point to these three tables.
    writeDataFile(dir + QStringLiteral("/QK1919.mdb"), {QStringLiteral("QK1919_1"), QStringLiteral("QK1919_2"), QStringLiteral("QK1919_3")}, 6);
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.mdb"));
    Workspace& ws = DBEngine::instance().workspace();
    ws.beginTrans();
    // With NOCASE on the key of tkey_Study, 'qk1919' counts as a duplicate of 'QK1919'.
    // trel_VariableTopic has no key, so the same assignment can be stored twice.
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE tkey_Study(id_StudyNo TEXT COLLATE NOCASE PRIMARY KEY, fid TEXT COLLATE NOCASE, [order] INTEGER, "
                       "dt_StudyTitle TEXT COLLATE NOCASE, dt_IsGroup INTEGER DEFAULT 0, dt_StudyDescription TEXT COLLATE NOCASE, "
                       "dt_Year INTEGER)"),
        QStringLiteral("CREATE TABLE tkey_Topic(id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER, [order] INTEGER, "
                       "dt_Name TEXT COLLATE NOCASE, dt_IsGroup INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE trel_VariableTopic(fid INTEGER, fi_StudyNo TEXT COLLATE NOCASE, fi_VariableNo TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE tkey_Variable(id_VarName TEXT COLLATE NOCASE, fi_StudyNo TEXT COLLATE NOCASE, dt_Position INTEGER, "
                       "dt_VarLabel TEXT COLLATE NOCASE, dt_VarGroup INTEGER, dt_SelectionCriteria TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE tkey_VarGroups(id_VarGroup INTEGER, dt_VarGroupName TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE tkey_Value(fi_Varname TEXT COLLATE NOCASE, dt_Value REAL, dt_Label TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE tsys_Options(dt_OptionName TEXT COLLATE NOCASE, dt_OptionValue TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE tsys_Comparison(ID INTEGER PRIMARY KEY AUTOINCREMENT, dt_CompName TEXT COLLATE NOCASE, dt_order INTEGER)"),
        QStringLiteral("CREATE TABLE sys([key] TEXT COLLATE NOCASE, wert TEXT COLLATE NOCASE, [index] INTEGER)"),
    };
    for (const QString& statement : ddl)
        db->execute(statement);
    // The yes/no columns are Jet Booleans.
    for (const char* table : {"tkey_Study", "tkey_Topic"})
        db->execute(QStringLiteral("INSERT INTO MSysVtyFields(TableName, Name, Ordinal, Type, Size, Attributes, Required, AllowZeroLength) "
                                   "VALUES(?, 'dt_IsGroup', 4, 1, 0, 0, 0, 1)"),
                    {QString::fromLatin1(table)});
    // Order matters for the topics: their ids are handed out as 1, 2, 3, and later rows refer to
    // them by number, so Wahlen and Parteien (fid 1) hang under Politik, and both assignments (fid
    // 2) belong to Wahlen. 'qk2000' and 'v1' are in lower case on purpose: they match the variable
    // V1 of QK2000 only when case is ignored.
    const QStringList data = {
        QStringLiteral("INSERT INTO tkey_Study VALUES('ROOT', NULL, 1, 'Alle Studien', -1, 'root', NULL)"),
        QStringLiteral("INSERT INTO tkey_Study VALUES('QK1919', 'ROOT', 2, 'Bärenstudie', 0, 'Eine Studie', 1919)"),
        QStringLiteral("INSERT INTO tkey_Study VALUES('QK2000', 'ROOT', 1, 'Wahlstudie', 0, '', 2000)"),
        QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name, dt_IsGroup) VALUES(0, 1, 'Politik', -1)"),
        QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(1, 1, 'Wahlen')"),
        QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(1, 2, 'Parteien')"),
        QStringLiteral("INSERT INTO trel_VariableTopic VALUES(2, 'QK1919', 'V5')"),
        QStringLiteral("INSERT INTO trel_VariableTopic VALUES(2, 'qk2000', 'v1')"),
        QStringLiteral("INSERT INTO tkey_Variable VALUES('V5', 'QK1919', 1, 'Geschlecht', 1, '10')"),
        QStringLiteral("INSERT INTO tkey_Variable VALUES('W', 'QK1919', 2, 'Gewicht', NULL, '2')"),
        QStringLiteral("INSERT INTO tkey_Variable VALUES('V1', 'QK2000', 1, 'Alter', 1, 'x')"),
        QStringLiteral("INSERT INTO tkey_VarGroups VALUES(1, 'Demografie')"),
        QStringLiteral("INSERT INTO tkey_Value VALUES('V5', NULL, 'missing')"),
        QStringLiteral("INSERT INTO tkey_Value VALUES('V5', 1.5, 'eins komma fünf')"),
        QStringLiteral("INSERT INTO tkey_Value VALUES('V5', -1.7976931348623157E308, 'sysmis')"),
        QStringLiteral("INSERT INTO sys VALUES('Language', '1', 1)"),
    };
    for (const QString& statement : data)
        db->execute(statement);
    for (const char* option : {"OpenFrmExplorerAtStart", "NumberOfFrmExplorers", "frmExplorer1Name", "frmExplorer1Table",
                               "ShowVarGroupInfo", "RemoveTableLinksOnExitDB"})
        db->execute(QStringLiteral("INSERT INTO tsys_Options VALUES(?, '1')"), {QString::fromLatin1(option)});
    // Each link has the same name as its source table, so queries address the survey data as if it
    // were in the codebook.
    for (const char* part : {"QK1919_1", "QK1919_2", "QK1919_3"}) {
        auto link = db->createTableDef(QString::fromLatin1(part));
        link->setConnect(QStringLiteral(";DATABASE=") + dir + QStringLiteral("/QK1919.mdb"));
        link->setSourceTableName(QString::fromLatin1(part));
        db->tableDefs().append(link);
    }
    // stat and stat2 read q by this name and join it back to its own table. Case numbers are
    // unique, so the join keeps six rows; the first has ID 1, W2 0.5 and VAR "A".
    db->createQueryDef(QStringLiteral("q"), QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID, QK1919_1.W AS W2 FROM QK1919_1;"));
    const QString count = QStringLiteral("SELECT q.*, QK1919_1.V5 AS VAR FROM (q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID)");
    db->createQueryDef(QStringLiteral("stat"), count);
    db->createQueryDef(QStringLiteral("stat2"), count);
    // Gives two rows, V5 and V1, the second through the join's caseless match.
    db->createQueryDef(QStringLiteral("qry_TopicVariable"),
                       QStringLiteral("SELECT trel_VariableTopic.fid, tkey_Variable.fi_StudyNo, trel_VariableTopic.fi_VariableNo, "
                                      "tkey_Variable.dt_Position, tkey_Variable.dt_VarLabel FROM trel_VariableTopic INNER JOIN tkey_Variable "
                                      "ON (trel_VariableTopic.fi_VariableNo = tkey_Variable.id_VarName) AND (trel_VariableTopic.fi_StudyNo = tkey_Variable.fi_StudyNo)"));
    ws.commitTrans();
    // Returned open and with the transaction committed; the caller closes it.
    return db;
}

QString cellText(const QVariant& v)
{
    // A text cell holding the word NULL gives the same result, so a test cannot tell the two apart
    // here.
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return jetTextInvariant(v);
}

std::vector<QStringList> rowsOf(Recordset& rs)
{
    std::vector<QStringList> rows;
    // An empty recordset has no first row to move to, so it returns before moveFirst. The count
    // serves just for this check; the loop below goes by eof.
    if (rs.recordCount() == 0)
        return rows;
    // Starts from the first row wherever the caller had left the recordset, and leaves it at the
    // end.
    rs.moveFirst();
    while (!rs.eof()) {
        QStringList row;
        for (int i = 0; i < rs.fields().count(); ++i)
            row << cellText(rs.value(i));
        rows.push_back(row);
        rs.moveNext();
    }
    return rows;
}

// The array's size comes from kDateLocaleCount: a further entry here needs a higher constant to
// compile, while a higher constant alone adds a default QLocale at the end.
std::array<QLocale, kDateLocaleCount> dateLocales()
{
    return {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::English, QLocale::UnitedKingdom)};
}

// Runs the call once and catches DaoError alone; another exception passes through to the test.
// Whatever the call changed before it failed stays changed, including open transactions.
vty::dao::ErrorInfo failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DaoError& e) {
        return e.info();
    }
    return {};
}

int errorOf(const std::function<void()>& call) { return failureOf(call).number; }

} // namespace fixture
