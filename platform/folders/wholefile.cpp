#include "wholefile.h"

#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace vty::folders {

bool writeWholeFile(const QString& path, const QByteArray& bytes, int* error)
{
    // The error number of the failing step, taken before anything else runs.
    const auto failed = [error] {
        if (error)
            *error = errno != 0 ? errno : EIO;
        return false;
    };
    errno = 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        failed();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failed();
    return true;
}

WriteFailure writeFailureOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // beyond the size a file may take: no room for it either
        return WriteFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return WriteFailure::NoFolder;
    default:
        return WriteFailure::Other;
    }
}

} // namespace vty::folders
