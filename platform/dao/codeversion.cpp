/*
 * Turns a code address into the file it was loaded from, and that file's identity, size and times
 * into one comparable byte string, kept by file name until the process ends.
 */
#include "codeversion.h"

#include "fileversion.h"

#include <QHash>

#include <dlfcn.h>
#include <mutex>

namespace vty::dao {

std::optional<QByteArray> codeVersion(const void* code)
{
    Dl_info info{};
    if (dladdr(code, &info) == 0 || !info.dli_fname)
        return std::nullopt;
    const QByteArray file(info.dli_fname);
    static std::mutex mutex;
    static QHash<QByteArray, std::optional<QByteArray>> taken; // by file, once in the process
    const std::lock_guard lock(mutex);
    if (const auto it = taken.constFind(file); it != taken.constEnd())
        return *it;
    std::optional<QByteArray> version;
    if (const std::optional<files::FileVersion> now = files::fileVersion(file)) {
        version = file;
        for (const qint64 part : {qint64(now->identity.device), qint64(now->identity.inode), now->size, now->modifiedNs, now->changedNs})
            version->append('|').append(QByteArray::number(part));
    }
    // A failed look is kept too: a file that could not be read at first gives nothing later
    // either.
    taken.insert(file, version);
    return version;
}

} // namespace vty::dao
