#pragma once
// The codebook database object of the program (StudyDatabase), the engine's
// error text, and the recordset opener every window reads through. Plain
// code: it opens no window and shows nothing itself; its failures go to the
// error handler.
#include "dao.h"

#include <QString>
#include <QVariantList>
#include <memory>

namespace vty::services {

class CDaoDatabase {
public:
    // The open database (nullptr before the first open; closed after a close).
    std::shared_ptr<vty::dao::Database> CurrentDatabase() const { return m_database; }
    // The file name, or "Keine Datenbankdatei ausgewählt" when there is none.
    QString Database() const;
    void setDatabase(const QString& fileName) { m_fileName = fileName; }
    // The workspace of the last open (nullptr before it); tree edits run
    // their transactions on it.
    vty::dao::Workspace* CurrentWorkspace() const { return m_workspace; }
    QString ConnectString() const { return m_connectString; }
    // 1 open, 0 closed.
    qint16 State() const { return m_state; }
    // A table or link of that name, compared without regard to case.
    bool TableExist(const QString& tableName);
    void CloseDatabase();
    // Closes, then opens the file named by Database(), shared and writable.
    // (QK is the name the program has always given its codebook database.)
    void OpenQKDatabase();

private:
    void m_CloseDatabase();

    QString m_fileName;
    vty::dao::Workspace* m_workspace = nullptr;
    std::shared_ptr<vty::dao::Database> m_database;
    QString m_connectString;
    qint16 m_state = 0;
};

// The database object of the codebook the session in force holds (closed
// while none is open).
CDaoDatabase& StudyDatabase();

// The engine's error list joined: description, line break, source, for each.
QString LastDBError();

class CDaoPersistance {
public:
    QString SqlString() const { return m_sql; }
    // Opens and fully fetches a recordset; nullptr (after the report and a
    // line in "Sql.log") when the query fails or the database is nullptr.
    std::unique_ptr<vty::dao::Recordset> GetRecordset(const QString& sql,
                                                      const std::shared_ptr<vty::dao::Database>& database,
                                                      int type = vty::dao::dbOpenDynaset);
    // The same with values bound to the "?" of the SQL text.
    std::unique_ptr<vty::dao::Recordset> GetRecordset(const QString& sql, const QVariantList& parameters,
                                                      const std::shared_ptr<vty::dao::Database>& database,
                                                      int type = vty::dao::dbOpenDynaset);

private:
    QString m_sql;
};

// Appends the time and a failing SQL text to "Sql.log" in the user folder.
void writeSqlLog(const QString& sql);

// True when the name is that of an existing file.
bool FileExists(const QString& fileName);

} // namespace vty::services
