#pragma once
// Constants of the object model, with Jet's values.

#include "language.h"

#include <QString>
#include <functional>
#include <optional>

namespace vty::dao {

enum RecordsetType : int {
    dbOpenTable = 1,       // opened as a dynaset (no Seek/Index here)
    dbOpenDynaset = 2,     // the default
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8, // read once from first to last, without a copy
};

// Execute options.
inline constexpr int dbFailOnError = 128;

// Field types (Field.Type).
enum DataType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,    // only read from Jet files: replication ids
    dbDecimal = 20, // only read from Jet files: Jet's Numeric
};

// Field attributes.
inline constexpr int dbFixedField = 1;
inline constexpr int dbVariableField = 2;
inline constexpr int dbAutoIncrField = 16;
inline constexpr int dbUpdatableField = 32;
inline constexpr int dbHyperlinkField = 32768;

// Table attributes.
inline constexpr int dbAttachedTable = 0x40000000;
inline constexpr int dbSystemObject = static_cast<int>(0x80000002u);

// What a file is, judged by its first bytes.
enum class FileFormat { Missing, Unknown, SQLite, Jet3, Jet4, Ace };

// What the file at `path` is: missing (or a folder), a database by its first
// bytes as platform/files tells them (files::databaseFormatOfHead), or unknown.
FileFormat detectFileFormat(const QString& path);
QString fileFormatName(FileFormat format);

// Why a foreign (Jet) file reaches the layer.
enum class ForeignFileUse { Database, LinkedData };

// Given a non-SQLite file, returns the path of the SQLite file to open in its
// place (a converted copy or a cache). May throw DaoError. An empty result
// means the file cannot be used.
using ForeignFileHandler = std::function<QString(const QString& path, FileFormat format, ForeignFileUse use)>;

// Asked while a statement runs long (milliseconds so far): false stops it.
using LongStatementHandler = std::function<bool(qint64 elapsedMilliseconds)>;

// A steady clock in milliseconds, by which statements are timed.
using MillisecondClock = std::function<qint64()>;

// What a database holds under a name its programs read as a table: what a
// statement naming it reads. A stored query or a link is read before a
// table of the same name would be; a view written into the file by other
// means (the layer writes none) is neither table nor stored query.
enum class ObjectKind {
    Nothing,       // no table, link, stored query or view of that name
    Table,         // a table of the file's own
    StoredQuery,   // a stored query
    View,          // a view the file holds of its own
    LinkedTable,   // a link to a table of another file
    LinkedView,    // a link to a view that the linked file holds of its own
    LinkedNothing, // a link whose file cannot be read or holds nothing of that name
    // What a module's code or an expression gives as its rows, not rows of
    // the file's own: a virtual table (a full-text index over any content,
    // a module this program may not have), and a table with a generated
    // column (VIRTUAL or STORED: computed from its expression).
    VirtualTable,
    GeneratedColumns,
    LinkedVirtualTable,     // a link to a virtual table of the linked file
    LinkedGeneratedColumns, // a link to a table with a generated column
};

// What a database's name leads to: said before a program opens it (every
// program says why a name it was given cannot be read as a database), and,
// where the database has a file open, taken as what another program put
// under the name in place of that file (renamed over it, or the file removed
// first).
enum class Replacement {
    Database,      // a database that can be read there (in the file's place: it is open there now)
    Nothing,       // nothing: the name leads to no file (its folder is there)
    NotADatabase,  // a file that is no database (a text, a pipe, a device)
    Damaged,       // a database file shorter than its first page says it is (cut short, a part of
                   // a copy): SQLite refuses it as damaged
    Folder,        // a folder
    NoFolder,      // nothing, and the folder the name is in does not exist either
    Unreadable,    // a file this user may not read
    WalReadOnly,   // a database in write-ahead-log mode whose -wal and -shm are not there, in a
                   // place where they cannot be made: SQLite cannot read it there
    OtherDatabase, // in a database's place: a database it does not take there (of another
                   // kind, or one the check it was handed refuses: Database::takeInPlaceOnly),
                   // which it does not open
    OldFileInUse,  // in a database's place: a database, but the log or journal of the file it
                   // replaced lies beside it while another program still uses one of the two,
                   // so that it cannot be opened without reading it through them
};

// What a database's name leads to now. Only a regular file is opened, to
// read its first bytes; permissions are those of the calling thread.
Replacement replacementAt(const QString& path);

// The longest path, in bytes, of a database SQLite opens: its file layer's
// limit less the 8 bytes the name of a database's journal adds. A path is
// taken as SQLite resolves it (absolute, its links followed), so no shorter
// name of the same file opens it: the -journal, -wal and -shm must lie
// beside the file the name leads to, where other programs look for them.
int longestDatabasePath();
// A name that leads to no file the programs can open, for the length of
// the path it resolves to (absolute, its links followed, as SQLite resolves
// it, at any length): longer than a database's may be where what lies there
// is no Jet or ACE file (whose converted copy is opened in its place), or
// longer than the system resolves a path at all, whatever lies there. A
// relative name is taken from the current folder, however deep it lies.
// The path is the resolved one: where a short name or link leads to the
// long path, the long path, with its own bytes.
struct TooLongPath {
    QString path;
    int bytes = 0;
};
std::optional<TooLongPath> tooLongPath(const QString& path);
// Whether `path` is such a name.
bool pathTooLong(const QString& path);
// The message for it, naming the path and its bytes, in the language given.
QString pathTooLongText(const TooLongPath& path, ui::Language language);

class Database;

// Whether a database that another program put under the name of a database
// that is open, in place of its file, is taken there (Database::
// takeInPlaceOnly, ReadSession::replacedBy). Asked with that file open on
// its own, read-only and immutable (detail::Connection::openAlone): no
// lock is taken and nothing beside the name is read (the -wal and -shm of
// that name may be those of the file it replaced), so that what it asks
// sees the file's objects as they are there, a view as a view. A Jet file
// there is left to its converter, which judges it when it is opened. A
// DaoError it raises is a refusal, but for a wait for another program's
// lock that ended (3059, 3050), which is no verdict.
//
// Where another file was renamed under the name after the judgement, before
// it was opened, it is asked again with the connection opened there, which
// becomes the database's when it is taken.
using TakesInPlace = std::function<bool(Database& inPlace)>;

// Told the name of a database whose file another program replaced under
// that name, and what it put there, once the call of the layer that
// noticed it has ended.
using ReplacedFileHandler = std::function<void(const QString& path, Replacement what)>;

// What a connection is given when it is made, by the engine that keeps them:
// how long it waits for another connection's lock (taken when it opens; a
// connection that only reads waits as long as a read may), who converts a
// foreign file it opens or links, who is asked while one of its
// statements runs long, and who is told when a database's file was
// replaced and opened anew (as they are when they are needed).
struct ConnectionSettings {
    int lockWaitMilliseconds = 5000;
    int readLockWaitMilliseconds = 60000;
    ForeignFileHandler foreignFileHandler;
    LongStatementHandler longStatementHandler;
    ReplacedFileHandler replacedFileHandler;
};

} // namespace vty::dao
