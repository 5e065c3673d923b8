#pragma once
// A read-only session on a database file, for reading many rows fast.
//
// The session has a connection of its own, with the file opened read-only.
// On it, it links tables of other files (survey data) and defines queries
// for itself alone: they live as temporary objects of the session and are
// never written into the database file or the linked files. A scan runs one
// read-only Jet SELECT and hands each row over cell by cell, as a number or
// a text, straight from the statement: nothing is copied or turned into a
// QVariant, and only the columns the statement selects are read.

#include "daotypes.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3_stmt;

namespace vty::dao {

class Database;

namespace detail {
class Connection;
} // namespace detail

// One cell of a scan's row: its kind and, for a number, its value.
struct ScanCell {
    enum class Kind { Null, Number, Text, Blob };
    Kind kind = Kind::Null;
    double number = 0.0;
    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Number; }
};

// The current row of a scan; valid only inside the scan's callback.
class ScanRow {
public:
    // The kind and number of a cell in one step (the cheapest way to read a number).
    ScanCell cell(int column) const;
    int columnCount() const;
    bool isNull(int column) const;
    bool isNumber(int column) const;  // an integer or a real
    double number(int column) const;  // the number of a number cell
    QString text(int column) const;   // the text of a text cell
    QString columnName(int column) const;
    // The field type (DataType) of a column read from a table or link, by
    // its declaration; 0 for a column that is computed.
    int fieldType(int column) const;

private:
    friend class ReadSession;
    explicit ScanRow(sqlite3_stmt* statement) : m_statement(statement) {}
    sqlite3_stmt* m_statement;
};

class ReadSession {
public:
    // Opens the file read-only (a Jet file through the layer's converter).
    // Raises the open's errors (3024, 3044, 3343, ...). The session belongs
    // to the thread that opens it: only that thread may use it (its calls
    // into SQLite take no lock).
    static std::unique_ptr<ReadSession> open(const QString& databasePath);
    // A session on the file that `database` has open, the one a program
    // judged when it opened it (and, with Database::takeInPlaceOnly, each
    // file it took in its place), read through the database's own
    // connection: the file is opened once and read as it was judged. The
    // session's links and queries live in that connection beside the
    // database's, hiding objects of the same name from its statements too,
    // and nothing the catalogue says changes them; while the session lasts
    // the database reads the same file (a file renamed over it is taken at
    // the database's first use after the session ended).
    static std::unique_ptr<ReadSession> on(Database& database);
    // A session of its own beside `database`, on the name `database` has
    // open, for a thread of its own: it reads the file the database has open
    // (proved by identity: while the database holds that file, no other
    // file can have its device and inode), or one that `takes` takes, asked
    // of the session's own connection as the database would ask it. Another
    // file there is not read: 3197 says so.
    static std::unique_ptr<ReadSession> openBeside(Database& database, const TakesInPlace& takes);
    ~ReadSession();
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    QString databasePath() const;
    // What the path of the database file leads to now, where that is no
    // longer the file the session opened; nothing while it is. Another
    // program may have renamed another database over it, removed or moved
    // it (nothing there), or put a folder or a file that is no database
    // there. The session goes on reading the file it opened: a caller that
    // keeps a session opens a new one to read another database put there.
    // A linked file replaced so is attached anew at its next link or use.
    // With `takesInPlace`, a database there that it does not take (asked
    // with that file open on its own: TakesInPlace) is
    // Replacement::OtherDatabase, as for a Database told so
    // (Database::takeInPlaceOnly). A database there that cannot be
    // read without the log or journal the old file left beside it, which
    // another program still uses, is Replacement::OldFileInUse
    // (handover.h); a session opened there meanwhile fails with 3197,
    // saying what is still in use there and what ends that.
    // A judgement cut short by a wait for another program's lock that the
    // user cancelled, or that lasted as long as it may, raises that (3059,
    // 3050): it says nothing of the file.
    std::optional<Replacement> replacedBy(const TakesInPlace& takesInPlace = {}) const;

    // The most rows the table `table` of the database file `file` holds as
    // it is: the span of its rowids, which two lookups in its tree tell,
    // read through a read-only connection of its own that reads nothing
    // else of the file (no links, no queries). nullopt when the table has
    // no rowids of its own (a view, WITHOUT ROWID, a virtual table) or the
    // file cannot be read; a read that waited for another program's lock
    // as long as it may, or that the user cancelled, raises (3050, 3059).
    static std::optional<quint64> rowidSpan(const QString& file, const QString& table);

    // The SQLite file that a link to the data file `dataFile` reads: the file
    // itself, or a Jet file's copy in the converter's cache (converted now
    // when it has none for the file as it is). Raises what such a link
    // raises (3024, 3044, 3343, the converter's errors and its Cancel).
    static QString linkedFile(const QString& dataFile);

    // True when the database file itself holds a table or a stored query of
    // that name (compared without regard to case); a link it keeps is none.
    bool hasObject(const QString& name) const;

    // Makes the table `name` of the file `dataFile` readable under that name
    // in this session (the file attached read-only; a Jet file through the
    // converter's cache). Linking the name again to another file moves it.
    // 3024 when the file is missing, 3011 when it lacks the table.
    void link(const QString& name, const QString& dataFile);
    // A query of this session under that name (Jet SQL, one SELECT); it
    // hides a stored query of the same name while the session lasts.
    // 3075 when the text cannot be run.
    void defineQuery(const QString& name, const QString& jetSql);

    // Runs one Jet SELECT with values bound to its "?" and calls `row` for
    // each row until it returns false. Only reading is allowed: a second
    // statement is refused with 3142, anything that would write, attach or
    // change settings with 3219. Returns the number of rows handed over.
    qint64 scan(const QString& jetSql, const QVariantList& parameters, const std::function<bool(const ScanRow&)>& row);

private:
    ReadSession(std::shared_ptr<detail::Connection> connection, bool ownsConnection);
    std::shared_ptr<detail::Connection> m_connection;
    bool m_ownsConnection = true; // false: a database's, which closes it
};

} // namespace vty::dao
