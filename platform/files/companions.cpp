/*
 * Derives companion names from a database name by adding a suffix, and recognises them by
 * stripping it; only the former follows links.
 */
#include "companions.h"

#include "fileidentity.h"

#include <QFile>

namespace vty::files {

const char* companionSuffix(Companion companion)
{
    switch (companion) {
    case Companion::Log:
        return "-wal";
    case Companion::SharedMemory:
        return "-shm";
    case Companion::Journal:
        return "-journal";
    }
    return "";
}

QByteArray companionPath(const QByteArray& database, Companion companion)
{
    // Links are followed first: a link a to b gives b-wal, not a-wal.
    return pathAfterLinks(database) + companionSuffix(companion);
}

QString companionPath(const QString& database, Companion companion)
{
    return QFile::decodeName(companionPath(QFile::encodeName(database), companion));
}

std::optional<CompanionName> companionNamed(const QByteArray& path)
{
    for (const Companion companion : kCompanions) {
        const QByteArrayView suffix(companionSuffix(companion));
        // A file name must remain before the suffix: "/a/b-WAL" gives "/a/b", but "/a/-wal" and a
        // bare "-wal" give nothing.
        if (path.size() > suffix.size() && path.sliced(path.size() - suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0
            && !path.chopped(suffix.size()).endsWith('/'))
            return CompanionName{companion, path.chopped(suffix.size())};
    }
    return std::nullopt;
}

} // namespace vty::files
