#pragma once
// The files SQLite keeps beside a database file: the write-ahead log, the
// log's shared memory and the rollback journal. SQLite, of this process or
// another, puts them beside the file the database's name leads to (every
// link followed), under that file's name with a suffix: a database opened
// through a second hard link has its own beside that link. A file written
// under such a name would be taken for the database's log or a hot journal.
#include <QByteArray>
#include <QString>

#include <optional>

namespace vty::files {

enum class Companion { Log, SharedMemory, Journal };
inline constexpr Companion kCompanions[] = {Companion::Log, Companion::SharedMemory, Companion::Journal};

// "-wal", "-shm", "-journal".
const char* companionSuffix(Companion companion);

// Where SQLite puts that companion of the database that `database` names
// (the system's bytes; as text, for a name whose links lead to names that
// are text too).
QByteArray companionPath(const QByteArray& database, Companion companion);
QString companionPath(const QString& database, Companion companion);

// The companion a name is by its suffix, and the database name it belongs
// to (the name without the suffix); nothing for any other name. The suffix
// is compared without regard to case: on a file system that ignores case
// (vfat, exFAT, a share of another system) "C.trvx-WAL" is the log SQLite
// opens as "C.trvx-wal".
struct CompanionName {
    Companion companion;
    QByteArray database;
};
std::optional<CompanionName> companionNamed(const QByteArray& path);

} // namespace vty::files
