/*
 * Opens and closes the study database, runs queries for recordsets against a database the caller
 * passes in, and keeps a log of SQL that failed. An open stores the file name, connect string,
 * workspace and state on the object, and the table look-up and the close work only while that
 * state is 1. Standard exceptions from these database calls are caught here and reported, so
 * callers learn of a failure from the state, a false or a null recordset.
 */
#include "studydatabase.h"

#include "codebooksession.h"

#include "cappedlog.h"
#include "codebookfile.h"
#include "errhandler.h"
#include "folders.h"
#include "jetfiles.h"
#include "messagebox.h"
#include "programinfo.h"
#include "waitcursor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace vty::services {

using vty::dao::DBEngine;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void reportFailure(const std::exception& failure) { HandleFailure(failure); }

} // namespace

QString CDaoDatabase::Database() const
{
    return m_fileName.isEmpty() ? QStringLiteral("Keine Datenbankdatei ausgewählt") : m_fileName;
}

// False means either that the table is missing, that no database is open, or that the look-up
// failed and was reported.
bool CDaoDatabase::TableExist(const QString& tableName)
{
    ErrTag tag(QStringLiteral("[CDaoDatabase.TableExist]"));
    // Closing leaves m_database set and only puts m_state to 0, so the pointer alone does not show
    // that a database is open.
    if (!m_database || m_state != 1)
        return false;
    try {
        // One look-up by name, not a walk of the definitions by position.
        return m_database->tableDefs().contains(tableName);
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
    return false;
}

void CDaoDatabase::m_CloseDatabase()
{
    ErrTag tag(QStringLiteral("[CDatabase.m_CloseDatabase]"));
    if (m_database && m_state == 1) {
        try {
            m_database->close();
        } catch (const std::exception& failure) {
            reportFailure(failure);
        }
        // Reached even when close() threw: the object counts as closed and forgets its file either
        // way.
        m_state = 0;
        m_fileName.clear();
    }
}

void CDaoDatabase::CloseDatabase()
{
    ErrTag tag(QStringLiteral("[CDatabase.CloseDatabase]"));
    m_CloseDatabase();
}

void CDaoDatabase::OpenQKDatabase()
{
    ErrTag tag(QStringLiteral("[CDatabase.OpenQKDatabase]"));
    // The close below clears m_fileName when a database is open, so the name to open is kept in a
    // local copy and put back afterwards.
    const QString fileName = m_fileName;
    m_CloseDatabase();
    m_fileName = fileName;
    m_connectString = m_fileName;
    try {
        m_workspace = &DBEngine::instance().workspace(0);
        m_database = m_workspace->openDatabase(m_connectString, false, false);
        m_state = 1;
    } catch (const vty::dao::DaoError& failure) {
        // A conversion the user cancelled ends the open as if no file had
        // been chosen: nothing to report. A file the layer refuses in its
        // own words is said in them.
        m_state = 0;
        if (const std::optional<QString> plain = vty::codebookdb::plainFailure(failure))
            vty::ui::msgBox(*plain, vty::ui::vbExclamation);
        else if (failure.number() != kConversionCancelled)
            reportFailure(failure);
    } catch (const std::exception& failure) {
        m_state = 0;
        reportFailure(failure);
    }
}

CDaoDatabase& StudyDatabase()
{
    return session().codebook().database;
}

QString LastDBError()
{
    QString text;
    const vty::dao::Errors& errors = DBEngine::instance().errors();
    for (int i = 0; i < errors.count(); ++i) {
        const vty::dao::ErrorInfo info = errors.item(i);
        text += info.description + kCrLf + info.source;
    }
    return text;
}

void writeSqlLog(const QString& sql)
{
    // An entry is the date in the locale's short form, a 24-hour time, then the statement on its
    // own line.
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + now.time().toString(QStringLiteral("HH:mm:ss")) + kCrLf + sql + kCrLf;
    vty::files::appendToCappedLog(userFile(QStringLiteral("Sql.log")), entry.toUtf8());
}

std::unique_ptr<vty::dao::Recordset> CDaoPersistance::GetRecordset(
    const QString& sql, const std::shared_ptr<vty::dao::Database>& database, int type)
{
    return GetRecordset(sql, {}, database, type);
}

std::unique_ptr<vty::dao::Recordset> CDaoPersistance::GetRecordset(
    const QString& sql, const QVariantList& parameters, const std::shared_ptr<vty::dao::Database>& database, int type)
{
    ErrTag tag(QStringLiteral("[CDaoPersistance.GetRecordset]"));
    m_sql = sql;
    vty::ui::MousePointer::setHourglass();
    std::unique_ptr<vty::dao::Recordset> recordset;
    if (database) {
        try {
            recordset = database->openRecordset(sql, parameters, static_cast<vty::dao::RecordsetType>(type));
            // Both ends at once mean no rows, and such a recordset is returned as it is, without
            // moving. Otherwise it goes to the last row and back inside the try, so a failure on
            // the way is handled here, and the caller starts at the first row.
            if (!(recordset->bof() && recordset->eof())) {
                recordset->moveLast();
                recordset->moveFirst();
            }
        } catch (const vty::dao::DaoError& failure) {
            // The caller gets null after a failure, as it does when no database was passed.
            recordset.reset();
            // A statement the user stopped in the progress window ends quietly.
            if (failure.number() != vty::dao::err::Cancelled) {
                writeSqlLog(sql);
                reportFailure(failure);
            }
        } catch (const std::exception& failure) {
            writeSqlLog(sql);
            recordset.reset();
            reportFailure(failure);
        }
    }
    vty::ui::MousePointer::setDefault();
    return recordset;
}

bool FileExists(const QString& fileName)
{
    // A folder of that name does not count as a file.
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

} // namespace vty::services
