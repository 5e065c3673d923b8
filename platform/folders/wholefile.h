#pragma once
// Files the programs replace as a whole (the registry's hive files, option
// files, the error logs) are written atomically: into a temporary file beside
// the old one, which takes the old one's place only once every byte has
// reached the disk. Every write, the final flush and the sync are checked:
// Qt 6.4 still commits a save file whose buffered bytes failed to reach a
// full disk, and renames the empty temporary file over the old one. On any
// failure here the temporary file is dropped and the old file stays whole.
#include <QByteArray>
#include <QString>

namespace vty::folders {

// True when the file now holds exactly `bytes`; false when it could not be
// written, and then the file is as it was (or still missing). With `error`,
// a failure leaves there the system's error number of the step that failed
// (ENOSPC or EFBIG for a full disk, EACCES, ENOENT, ...).
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes, int* error = nullptr);

// The reason of a failed write, as the error numbers of the system group it.
enum class WriteFailure { DiskFull, NoPermission, NoFolder, Other };
WriteFailure writeFailureOf(int error);

} // namespace vty::folders
