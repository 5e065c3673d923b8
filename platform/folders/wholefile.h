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
// written, and then the file is as it was (or still missing).
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace vty::folders
