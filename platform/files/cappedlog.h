#pragma once
// Logs that grow by appending ("Sql.log") are capped: once the next entry
// would take the file beyond the cap, the file is renamed to "<name>.1"
// (replacing an older one) and a new file is started.
#include <QByteArray>
#include <QString>

namespace vty::files {

inline constexpr qint64 kLogCapBytes = 1024 * 1024;

// The name of the one rotated copy of a capped log: "<path>.1".
QString rotatedLogPath(const QString& path);

// Appends bytes to the log at path, rotating it first when the entry would
// take it beyond capBytes. Returns false when the log cannot be written, or
// may not: a log is checked as every file the process writes (wholefile.h:
// never a file the process reads, a -wal, -shm or -journal of one, a
// database or a file SQLite keeps beside one, whatever link leads there)
// and opened in place (openDescriptorInPlace): a line costs the open, a look
// at the file opened, its first bytes and the write.
bool appendToCappedLog(const QString& path, const QByteArray& bytes,
                       qint64 capBytes = kLogCapBytes);

} // namespace vty::files
