#pragma once
// The report's own reader of a codebook: it opens the file read-only through
// the database layer, checks that a table or stored query exists before it
// reads it, and returns snapshots of the studies, of the nodes of a category
// table with their variable counts, of the variables linked with one
// variable's node, and of the database options, each with a result code.
// Beside it the error box of the print component (ShowErrorBox) and Tcf, a
// field value as text.
//
// Table names come from the dialog: a name is used only when it is a plain
// identifier that exists in the codebook's schema; values always reach the
// SQL as bound parameters.

#include "codebookfile.h"
#include "dao.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vty::printctl {

// The application title of the print component's message boxes.
inline constexpr char kControlTitle[] = "Folivo13";

// Result codes of the read operations.
namespace readresult {
inline constexpr qint16 Ok = 0;          // records read; the recordset stands on the first
inline constexpr qint16 Failed = -1;     // table missing (after a message) or an error (after the error box)
inline constexpr qint16 NoRecords = -100; // the recordset is open and empty
inline constexpr qint16 Refused = -2;     // the file is not opened, said plainly
} // namespace readresult

using RecordsetPtr = std::unique_ptr<dao::Recordset>;

class CVTYDBase {
public:
    CVTYDBase() = default;
    // A reader of a codebook a caller has open (the file its run judged):
    // the reader reads it and never closes it.
    explicit CVTYDBase(std::shared_ptr<dao::Database> database);
    ~CVTYDBase();
    CVTYDBase(const CVTYDBase&) = delete;
    CVTYDBase& operator=(const CVTYDBase&) = delete;

    // 0 when the file is open for reading; -1 after the error box, or
    // readresult::Refused after the message that says in the database
    // layer's words why the file is not opened (codebookdb::plainFailure).
    qint16 OpenDataBase(const QString& dbFileName);
    void CloseDataBase();
    // The open database, handed to the caller: the reader no longer closes it.
    std::shared_ptr<dao::Database> handOver();
    bool isOpen() const { return m_database != nullptr; }
    // True when the open database is a codebook (codebookdb::isCodebook);
    // false after the error box when that cannot be read.
    bool holdsCodebook();
    // Why the open codebook is not read (codebookdb::codebookObjectProblem);
    // an empty text after the error box when that cannot be read.
    std::optional<QString> codebookObjectProblem(ui::Language language);

    // The studies of "tkey_" + table: id_StudyNo, dt_StudyTitle,
    // dt_EnStudyTitle, fid, order.
    qint16 ReadStudies(const QString& tableName, RecordsetPtr& rst);
    // The nodes of "tkey_" + table with the number of variables assigned to
    // each (CountOf): CountOf, id, dt_EnIndicatorName, dt_IndicatorName, fid,
    // order.
    qint16 ReadNodes(const QString& tableName, RecordsetPtr& rst);
    // From the assignment table ‹tableName›: the node of one variable of one
    // study, then every variable assigned to that node with its study's
    // English title.
    qint16 ReadVarLinks(const QString& studyNo, const QString& varName, const QString& tableName, RecordsetPtr& rst);
    // The whole options table tsys_Options.
    qint16 ReadOptions(RecordsetPtr& rst);

private:
    // Shows the error box of ‹procedure› when no database is open.
    bool requireOpen(const QString& procedure);
    void showMissingTableMsg(const QString& tableName, const QString& title);
    // A table name that may become SQL, or nothing after the missing-table
    // message.
    std::optional<QString> checkedTable(const QString& tableName, const QString& place);
    qint16 openInto(const QString& sql, const QVariantList& parameters, RecordsetPtr& rst);

    std::shared_ptr<dao::Database> m_database;
    bool m_closesDatabase = true; // false: a caller's
};

// The value of a field as text; Null gives the empty text, numbers their
// text in the regional format.
QString Tcf(const QVariant& value);
// The value of the named field of the current record as text; a record
// without that field raises the layer's error 3265.
QString Tcf(const dao::Recordset& record, const QString& field);

// The error box of the print component, in the dialog language
// (DialogLanguage()): four lines "Fehler bei: " place, "Fehlernummer: "
// number, "Beschreibung: " the standard description of the number,
// "Logtext: " the log text ("Error at: ", "Number: ", "Description: ",
// "Log text: "); critical icon, OK, title "Folivo13".
void ShowErrorBox(const QString& place, qint32 number, const QString& logText = {});
// The box of a failure of the database layer at `place`: one the layer says
// plainly (codebookdb::plainFailure) in its own words alone, with the
// exclamation icon; any other as the error box with its description.
void ShowErrorBox(const QString& place, const dao::DaoError& error);

// The name of an existing table, link or stored query of the database (the
// check every program makes of a codebook's objects: codebookfile.h).
using codebookdb::existingObjectName;

} // namespace vty::printctl
