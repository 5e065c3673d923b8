#include "daotypes.h"

#include "databaseformat.h"
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vty::dao {

FileFormat detectFileFormat(const QString& path)
{
    // A FIFO or device is no database: it is not even opened for reading
    // (an open of a FIFO would wait for a writer). What is not read is
    // looked at again only to tell a missing file.
    const std::optional<QByteArray> content = files::readRegularFile(path, files::kDatabaseHeadBytes);
    if (!content) {
        const QFileInfo info(path);
        return !info.exists() || info.isDir() ? FileFormat::Missing : FileFormat::Unknown;
    }
    const std::optional<files::DatabaseFormat> format = files::databaseFormatOfHead(*content);
    if (!format)
        return FileFormat::Unknown;
    switch (*format) {
    case files::DatabaseFormat::SQLite:
        return FileFormat::SQLite;
    case files::DatabaseFormat::Jet3:
        return FileFormat::Jet3;
    case files::DatabaseFormat::Jet4:
        return FileFormat::Jet4;
    case files::DatabaseFormat::Ace:
        break;
    }
    return FileFormat::Ace;
}

QString fileFormatName(FileFormat format)
{
    switch (format) {
    case FileFormat::Missing: return QStringLiteral("missing");
    case FileFormat::Unknown: return QStringLiteral("unknown");
    case FileFormat::SQLite: return QStringLiteral("SQLite 3");
    case FileFormat::Jet3: return QStringLiteral("Jet 3");
    case FileFormat::Jet4: return QStringLiteral("Jet 4");
    case FileFormat::Ace: return QStringLiteral("ACE");
    }
    return {};
}

Replacement replacementAt(const QString& path)
{
    // Only a regular file is opened to read its first bytes: a pipe or a
    // device never is.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Replacement::Nothing;
    if (S_ISDIR(status.st_mode))
        return Replacement::Folder;
    if (!S_ISREG(status.st_mode))
        return Replacement::NotADatabase;
    switch (detectFileFormat(path)) {
    case FileFormat::SQLite:
    case FileFormat::Jet3:
    case FileFormat::Jet4:
    case FileFormat::Ace:
        return Replacement::Database;
    case FileFormat::Missing:
    case FileFormat::Unknown:
        break;
    }
    return Replacement::NotADatabase;
}

} // namespace vty::dao
