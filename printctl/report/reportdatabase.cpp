/*
 * Reads a codebook through the database layer for the report, with fixed SELECT statements whose
 * results come back as a recordset plus a result code. A read first makes sure that a database is
 * open, then looks up the stored name of its table, and only then builds the SQL and opens a
 * snapshot inside guarded. Opening, handing over and closing share the database pointer and a flag
 * that says whether this reader closes it. Errors become an error box and a failure value, but a
 * failure that the database layer words plainly leaves the read methods as an exception, so
 * callers must expect both.
 */
#include "reportdatabase.h"

#include "document/printdocument.h"

#include "messagebox.h"
#include "runtimeerror.h"

#include "jetdialect.h"

namespace vty::printctl {

namespace {

// The leading dot joins it to a procedure name: "ReadNodes" gives the place "ReadNodes.CVTYDBase".
QString className() { return QStringLiteral(".CVTYDBase"); }

// Runs a step of the reader; an error shows the error box with the
// procedure's place and gives ‹failed›. A failure the database layer says
// plainly ends the report (or the dialog's step) that asked, which says it:
// nothing the reader gives could go on.
template <class Result, class Step>
Result guarded(const QString& procedure, Result failed, Step step)
{
    try {
        return step();
    } catch (const dao::DaoError& e) {
        // The rethrown exception is not caught by the handler below, which belongs to the same
        // try, so it leaves guarded and ‹failed› is not returned.
        if (codebookdb::plainFailure(e))
            throw;
        // Only the number goes to the box, so its log text line stays empty.
        ShowErrorBox(procedure + className(), e.number());
    } catch (const ui::RuntimeError& e) {
        ShowErrorBox(procedure + className(), e.number());
    }
    return failed;
}

} // namespace

// The reader shares ownership, so the database object lives at least as long as the reader; the
// false flag overrides the default true and keeps the destructor from closing it under the caller.
CVTYDBase::CVTYDBase(std::shared_ptr<dao::Database> database) : m_database(std::move(database)), m_closesDatabase(false) {}

CVTYDBase::~CVTYDBase()
{
    // Releasing the reader closes its database; an error there is not the
    // reader's to report.
    try {
        // After CloseDataBase the pointer is null, so nothing is closed twice. The catch below
        // matters because an exception leaving a destructor ends the program.
        if (m_database && m_closesDatabase)
            m_database->close();
    } catch (...) {
    }
}

qint16 CVTYDBase::OpenDataBase(const QString& dbFileName)
{
    return guarded<qint16>(QStringLiteral("OpenDataBase"), readresult::Failed, [&]() -> qint16 {
        // Reports only read: the file is opened read-only, so nothing that
        // happens here can change it, and a wrong path creates nothing.
        try {
            // When opening throws, the assignment does not happen and the reader keeps the pointer
            // and flag it had.
            m_database = dao::DBEngine::instance().openDatabase(dbFileName, false, true);
        } catch (const dao::DaoError& e) {
            // Plain failures are caught here, before guarded would pass them on, so opening
            // answers them with a message and Refused. Others are rethrown to guarded and end as
            // the error box and -1.
            const std::optional<QString> plain = codebookdb::plainFailure(e);
            if (!plain)
                throw;
            ui::msgBox(*plain, ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
            return readresult::Refused;
        }
        // Needed where the flag is false from a caller's database or an earlier handOver: the file
        // opened here is the reader's own to close.
        m_closesDatabase = true;
        return readresult::Ok;
    });
}

std::shared_ptr<dao::Database> CVTYDBase::handOver()
{
    // The pointer is copied, not moved, so the reader can go on reading; a later CloseDataBase
    // then only drops its share.
    m_closesDatabase = false;
    return m_database;
}

bool CVTYDBase::holdsCodebook()
{
    return guarded<bool>(QStringLiteral("holdsCodebook"), false, [&]() {
        if (!m_database)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        return codebookdb::isCodebook(*m_database);
    });
}

std::optional<QString> CVTYDBase::codebookObjectProblem(ui::Language language)
{
    // The failure value is an optional that holds an empty text, not an empty optional, so a
    // caller can tell a failed check from one that found no problem.
    return guarded<std::optional<QString>>(QStringLiteral("codebookObjectProblem"), QString(), [&]() {
        if (!m_database)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        return codebookdb::codebookObjectProblem(*m_database, m_database->name(), language);
    });
}

void CVTYDBase::CloseDataBase()
{
    guarded<int>(QStringLiteral("CloseDataBase"), 0, [&]() {
        if (!m_database)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        // Closing comes before the reset, so when it throws the pointer stays set and the
        // destructor tries again.
        if (m_closesDatabase)
            m_database->close();
        m_database.reset();
        return 0;
    });
}

bool CVTYDBase::requireOpen(const QString& procedure)
{
    // Called before checkedTable, which with no open database would show the error box and then a
    // missing-table message as well.
    if (m_database)
        return true;
    ShowErrorBox(procedure + className(), ui::err::ObjectNotSet);
    return false;
}

void CVTYDBase::showMissingTableMsg(const QString& tableName, const QString& title)
{
    guarded<int>(QStringLiteral("showMissingTableMsg"), 0, [&]() {
        ui::msgBox(codebookdb::missingTableText(tableName, m_database ? m_database->name() : QString()),
                   ui::vbExclamation | ui::vbOKOnly, title);
        return 0;
    });
}

std::optional<QString> CVTYDBase::checkedTable(const QString& tableName, const QString& place)
{
    // One look at the catalogue: whether the table exists and its stored name.
    std::optional<QString> table = guarded<std::optional<QString>>(QStringLiteral("tableExist"), std::nullopt, [&]() {
        if (!m_database)
            throw ui::RuntimeError(ui::err::ObjectNotSet);
        return existingObjectName(*m_database, tableName);
    });
    // A lookup that failed with an error also arrives here as nothing, so its error box is
    // followed by this message.
    if (!table)
        showMissingTableMsg(tableName, place);
    return table;
}

qint16 CVTYDBase::openInto(const QString& sql, const QVariantList& parameters, RecordsetPtr& rst)
{
    if (!m_database)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    rst = m_database->openRecordset(sql, parameters, dao::dbOpenSnapshot);
    // A recordset that stands before its first and after its last row at once is empty; it still
    // goes to the caller open.
    return rst->bof() && rst->eof() ? readresult::NoRecords : readresult::Ok;
}

qint16 CVTYDBase::ReadStudies(const QString& tableName, RecordsetPtr& rst)
{
    const QString place = QStringLiteral("ReadStudies") + className();
    if (!requireOpen(QStringLiteral("ReadStudies")))
        return readresult::Failed;
    const std::optional<QString> table = checkedTable(QStringLiteral("tkey_") + tableName, place);
    if (!table)
        return readresult::Failed;
    return guarded<qint16>(QStringLiteral("ReadStudies"), readresult::Failed, [&]() {
        // A local table in the order of its rows (by rowid; one WITHOUT ROWID
        // as it keeps them, by its key); a stored query or a link as it
        // delivers them.
        dao::TableDefs& tables = m_database->tableDefs();
        // The contains test comes first because the name may belong to a stored query, which has
        // no table definition to ask. Sorting by rowid would fail on a table without one.
        const bool rowidOrder = tables.contains(*table) && tables.item(*table)->hasRowids();
        return openInto(QStringLiteral("SELECT id_StudyNo, dt_StudyTitle, dt_EnStudyTitle, fid, [order] FROM %1%2")
                            .arg(dao::bracketIdentifier(*table), rowidOrder ? QStringLiteral(" ORDER BY rowid") : QString()),
                        {}, rst);
    });
}

qint16 CVTYDBase::ReadNodes(const QString& tableName, RecordsetPtr& rst)
{
    const QString place = QStringLiteral("ReadNodes") + className();
    if (!requireOpen(QStringLiteral("ReadNodes")))
        return readresult::Failed;
    const std::optional<QString> table = checkedTable(QStringLiteral("tkey_") + tableName, place);
    if (!table)
        return readresult::Failed;
    return guarded<qint16>(QStringLiteral("ReadNodes"), readresult::Failed, [&]() {
        // Only the node table is checked; a missing assignment table makes
        // the query fail like any other error. Nodes without assignments
        // count 0. The rows come in the order of their group keys.
        const QString links = dao::bracketIdentifier(QStringLiteral("trel_Variable") + tableName);
        const QString nodes = dao::bracketIdentifier(*table);
        // Count over a column of the joined table skips Null: a node with three assignments gives
        // 3, one with none gives 0, where Count(*) would give 1.
        return openInto(QStringLiteral("SELECT Count(r.fi_VariableNo) AS CountOf, k.id, k.dt_EnIndicatorName, "
                                       "k.dt_IndicatorName, k.fid, k.[order] FROM %1 AS k LEFT JOIN %2 AS r "
                                       "ON r.fid = k.id GROUP BY k.fid, k.id, k.dt_EnIndicatorName, "
                                       "k.dt_IndicatorName, k.[order] ORDER BY k.fid, k.id")
                            .arg(nodes, links),
                        {}, rst);
    });
}

qint16 CVTYDBase::ReadVarLinks(const QString& studyNo, const QString& varName, const QString& tableName,
                               RecordsetPtr& rst)
{
    const QString place = QStringLiteral("ReadVarLinks") + className();
    if (!requireOpen(QStringLiteral("ReadVarLinks")))
        return readresult::Failed;
    // Only the existence of this table matters here, so the name found is dropped. The joined
    // tkey_Study is not checked, and its absence ends as a query error.
    if (!checkedTable(QStringLiteral("tkey_Variable"), place))
        return readresult::Failed;
    const std::optional<QString> table = checkedTable(tableName, place);
    if (!table)
        return readresult::Failed;
    return guarded<qint16>(QStringLiteral("ReadVarLinks"), readresult::Failed, [&]() -> qint16 {
        const QString links = dao::bracketIdentifier(*table);
        const qint16 found = openInto(
            QStringLiteral("SELECT fi_StudyNo, fi_VariableNo, fid FROM %1 WHERE fi_StudyNo = ? AND fi_VariableNo = ?")
                .arg(links),
            {studyNo, varName}, rst);
        if (found == readresult::NoRecords)
            return found;
        // The node must be read before the recordset closes. If several rows match, the first one
        // delivered decides.
        const qint32 node = rst->value(QStringLiteral("fid")).toInt();
        rst->close();
        // Released before the second query, so that if it throws the caller holds a null pointer
        // and not a closed recordset.
        rst.reset();
        // The left join keeps links whose study is not in tkey_Study, with a Null title. The
        // variable asked for is among the rows too.
        return openInto(QStringLiteral("SELECT %1.fi_StudyNo, %1.fi_VariableNo, %1.fid, tkey_Study.dt_EnStudyTitle "
                                       "FROM %1 LEFT JOIN tkey_Study ON %1.fi_StudyNo = tkey_Study.id_StudyNo "
                                       "WHERE %1.fid = ? ORDER BY %1.fi_StudyNo, %1.fi_VariableNo")
                            .arg(links),
                        {node}, rst);
    });
}

qint16 CVTYDBase::ReadOptions(RecordsetPtr& rst)
{
    const QString place = QStringLiteral("ReadOptions") + className();
    if (!requireOpen(QStringLiteral("ReadOptions")))
        return readresult::Failed;
    const std::optional<QString> table = checkedTable(QStringLiteral("tsys_Options"), place);
    if (!table)
        return readresult::Failed;
    return guarded<qint16>(QStringLiteral("ReadOptions"), readresult::Failed, [&]() {
        return openInto(QStringLiteral("SELECT * FROM %1").arg(dao::bracketIdentifier(*table)), {}, rst);
    });
}

QString Tcf(const QVariant& value)
{
    // Null and an empty text look the same to the caller afterwards.
    if (!value.isValid() || value.isNull())
        return {};
    return dao::jetCStr(value);
}

QString Tcf(const dao::Recordset& record, const QString& field) { return Tcf(record.value(field)); }

void ShowErrorBox(const QString& place, qint32 number, const QString& logText)
{
    const ui::Language language = ui::fromDialogCode(DialogLanguage());
    const QString text = ui::errorReportText(language, place, number, ui::standardErrorDescription(number, language),
                                             ui::DescriptionPlace::AfterLabel)
                         + QStringLiteral("\r\n") + ui::byLanguage(language, QStringLiteral("Log text: "), QStringLiteral("Logtext: "))
                         + logText;
    // guarded calls this from inside its handlers, so an exception from the box would escape in
    // place of the failure value.
    try {
        ui::msgBox(text, ui::vbCritical | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
    } catch (...) {
        // The error box itself never raises.
    }
}

void ShowErrorBox(const QString& place, const dao::DaoError& error)
{
    if (const std::optional<QString> plain = codebookdb::plainFailure(error)) {
        try {
            ui::msgBox(*plain, ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
        } catch (...) {
            // The box itself never raises.
        }
        return;
    }
    // The layer's own description goes into the log text line, while the description line keeps
    // the standard text for the number.
    ShowErrorBox(place, error.number(), error.description());
}

} // namespace vty::printctl
