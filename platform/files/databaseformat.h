#pragma once
// What a database file's bytes say, in one place: every reader of the
// process that looks at a database's or a companion's bytes asks here.
//
// What a file is by its first bytes: an SQLite 3 database ("SQLite format 3"
// and a NUL at its start), a Jet or ACE database ("Standard Jet DB" or
// "Standard ACE DB" at offset 4, its version in the byte at 0x14), or one of
// the files SQLite keeps beside a database (companions.h): a write-ahead log
// (its magic number, 0x377f0682 or 0x377f0683, big-endian at its start), a
// rollback journal (its eight magic bytes d9 d5 05 f9 20 a1 63 d7 at its
// start, written once its first pages are on the disk) or the log's shared
// memory (its index header, twice: the version 3007000 in the byte order of
// the machine, marked as written, with a page size SQLite takes). A file is
// told so whatever name or mount it is reached by: a second mount with a
// device number of its own, a network share mounted twice, a hard link under
// another name or a copy shows the same bytes under another identity.
//
// What SQLite's own header says beyond that (its first 100 bytes): whether
// the database is in write-ahead-log mode, and where the bytes lie that
// every committed transaction changes.
#include "companions.h"

#include <QByteArray>

#include <optional>

namespace vty::files {

enum class DatabaseFormat { SQLite, Jet3, Jet4, Ace };

// How many of a file's first bytes tell what it is (a database or a
// companion).
inline constexpr qint64 kDatabaseHeadBytes = 64;

// The database format that a file's first bytes tell; nothing for a file
// that is no database (or too short to be one).
std::optional<DatabaseFormat> databaseFormatOfHead(const QByteArray& head);

// The file SQLite keeps beside a database that a file's first bytes tell:
// a write-ahead log, its shared memory or a rollback journal; nothing for
// any other file, and for a companion whose bytes are not written yet (an
// empty one, a journal whose header SQLite zeroed after its commit or has
// not written yet, shared memory that no connection has set up).
std::optional<Companion> companionOfHead(const QByteArray& head);

// The database format of the regular file a name (the system's bytes, after
// links) leads to, its first bytes read as readRegularFile reads them;
// nothing when it names no regular file, it cannot be read or it is no
// database.
std::optional<DatabaseFormat> databaseFormatOf(const QByteArray& path);

// The length of an SQLite database file's header.
inline constexpr qint64 kSQLiteHeaderBytes = 100;

// Whether an SQLite database's header (its first 20 bytes at least) says
// that the database is kept in write-ahead-log mode (its read and write
// versions).
bool inWriteAheadLogMode(const QByteArray& header);

// The page size an SQLite database's header (its first 20 bytes at least)
// gives (the two bytes at 16, big-endian; 1 for 65536); nothing where it
// gives none that SQLite takes (a power of two from 512 to 65536).
std::optional<qint64> sqlitePageSize(const QByteArray& header);

// The number of pages an SQLite database's header (all its
// kSQLiteHeaderBytes) counts (at 28), where the count is valid: not 0, and
// written with the change counter the header holds (the number at 92 equals
// the one at 24). Nothing where SQLite counts the pages by the file's size.
std::optional<quint32> sqlitePageCount(const QByteArray& header);

// The bytes of an SQLite database's header that every committed
// transaction changes: the change counter and what follows it (the page
// count and the free list).
inline constexpr qint64 kCommitBytesOffset = 24;
inline constexpr int kCommitBytes = 16;

// The length of a rollback journal's header.
inline constexpr qint64 kJournalHeaderBytes = 28;

// Whether a rollback journal's header (its first kJournalHeaderBytes bytes,
// or all of a shorter journal) holds nothing to roll back: SQLite zeroed it
// after the commit (journal_mode=PERSIST).
bool journalHeaderZeroed(const QByteArray& header);

} // namespace vty::files
