#pragma once
// How the layer opens the SQLite files it is given, which users chose and
// which are untrusted: the file checked (a foreign file handed to the
// engine's converter), the defensive settings every connection gets, the
// read-only side connections to linked files, and the guards that keep
// statements from changing a connection's settings.

#include "daotypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct sqlite3;

namespace vty::dao::detail {

// The URI that opens `path` read-only.
QString readOnlyUri(const QString& path);
// The URI that opens `path` read-only and immutable: the file alone, with no
// lock and none of the -wal, -shm and -journal of its name.
QString immutableUri(const QString& path);

// Defensive mode, no trusted schema, no extensions, no triggers, extended
// result codes, the lock wait (a connection that only reads waits as reads
// do: lockwait.h), and the Jet functions and collation. The settings
// must outlive the connection.
void hardenConnection(sqlite3* db, const ConnectionSettings* settings);

// What guardCallerStatement is given as its context, and what it tells of
// the statement it guards.
struct CallerGuard {
    // The link objects by lower-case name: a linked file is read only
    // through them.
    const QHash<QString, QString>* links = nullptr;
    // A catalogue table the statement would drop, make or alter (refused).
    QString refusedCatalogueTable;
    // Whether it writes rows of the catalogue's lists (holdsCatalogueLists).
    bool writesCatalogueLists = false;
};

// Authorizers. The first refuses attaching, detaching, pragmas and
// transaction statements; the second (its context a CallerGuard) also
// lets a caller's statement read a linked file only through its links,
// has it delete rows of the catalogue's lists one by one
// (holdsCatalogueLists), tells where it writes rows of them, and refuses
// it a drop, a make or an alter of a catalogue table.
int denyConfigurationChanges(void*, int action, const char*, const char*, const char*, const char*);
int guardCallerStatement(void* context, int action, const char* first, const char* second, const char* database, const char* view);

// A read-only side connection to a linked file (catalogue reads, copies);
// `db` is null when the file cannot be opened. The settings must outlive it.
// An immutable one reads the file alone: no locks, no -wal or -shm.
struct SideConnection {
    enum Kind { Shared, Immutable };
    sqlite3* db = nullptr;
    SideConnection(const QString& path, const ConnectionSettings* settings, Kind kind = Shared);
    ~SideConnection();
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;
};

// Refuses a name whose path is too long to be opened (tooLongPath,
// daotypes.h) with 3055, saying so, naming the long path: SQLite would call
// it a file it cannot open, which the open would take for a file in use, and
// the system finds no file at a path longer than it resolves.
void refuseTooLongPath(const QString& file, const char* sourceName);

// The SQLite file to open for `absolutePath`: a path too long to be opened
// is refused first (3055), then the folder and the file are checked (3044,
// 3024), a Jet/ACE file is handed to `handler` (3343 without one or when it
// gives no SQLite file), and anything else is refused (3343).
QString sqliteFileFor(const QString& absolutePath, ForeignFileUse use, const char* sourceName, const ForeignFileHandler& handler);

} // namespace vty::dao::detail
