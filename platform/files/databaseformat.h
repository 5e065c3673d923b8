#pragma once
// What a file is by its first bytes: an SQLite 3 database ("SQLite format 3"
// and a NUL at its start) or a Jet or ACE database ("Standard Jet DB" or
// "Standard ACE DB" at offset 4, its version in the byte at 0x14). A file is
// told so whatever name or mount it is reached by: a second mount with a
// device number of its own, a network share mounted twice or a copy shows
// the same bytes under another identity.
#include <QByteArray>

#include <optional>

namespace vty::files {

enum class DatabaseFormat { SQLite, Jet3, Jet4, Ace };

// How many of a file's first bytes tell its format.
inline constexpr qint64 kDatabaseHeadBytes = 0x20;

// The database format that a file's first bytes tell; nothing for a file
// that is no database (or too short to be one).
std::optional<DatabaseFormat> databaseFormatOfHead(const QByteArray& head);

// The database format of the regular file a name (the system's bytes, after
// links) leads to, its first bytes read as readRegularFile reads them;
// nothing when it names no regular file, it cannot be read or it is no
// database.
std::optional<DatabaseFormat> databaseFormatOf(const QByteArray& path);

} // namespace vty::files
