/*
 * Looks up a path's device and inode with stat, so links are followed to the file itself.
 */
#include "fileidentity.h"

#include <QFile>

namespace vty::folders {

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity::of(status);
}

} // namespace vty::folders
