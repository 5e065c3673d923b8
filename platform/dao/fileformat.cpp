#include "daotypes.h"

#include "companions.h"
#include "databaseformat.h"
#include "fileidentity.h"
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::dao {

namespace {

// The format the first bytes of a file show.
FileFormat formatOfHeader(const QByteArray& header)
{
    const std::optional<files::DatabaseFormat> format = files::databaseFormatOfHead(header);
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

} // namespace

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
    return formatOfHeader(*content);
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

namespace {

// True when the calling thread may do `mode` (R_OK, W_OK) on the path, by
// its effective ids and capabilities.
bool mayAccess(const QByteArray& path, int mode) { return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0; }

// A database in write-ahead-log mode (as its header says) that SQLite
// cannot read where it lies: its shared-memory file is not there and
// its folder does not let one be made (a read-only mount, a folder the user
// may not write).
bool walUnreadableThere(const QString& path, const QByteArray& header)
{
    if (!files::inWriteAheadLogMode(header))
        return false;
    const QByteArray sharedMemory = files::companionPath(QFile::encodeName(path), files::Companion::SharedMemory);
    struct stat status {};
    if (::stat(sharedMemory.constData(), &status) == 0)
        return false;
    const QByteArray folder = files::folderOf(sharedMemory);
    return !mayAccess(folder, W_OK);
}

// The size of a file beside the database (0 when there is none).
qint64 companionSize(const QString& path, files::Companion companion)
{
    struct stat status {};
    return ::stat(files::companionPath(QFile::encodeName(path), companion).constData(), &status) == 0 ? status.st_size : 0;
}

// A database file shorter than its first page says it is (a copy cut
// short): SQLite refuses it as damaged when it opens it. Its header counts
// the pages where the count is valid (written with the change counter it
// holds, files::sqlitePageCount); a log or a journal beside the file may
// hold what is missing, and then SQLite judges.
bool cutShort(const QString& path, const QByteArray& header, qint64 fileSize)
{
    if (fileSize < files::kSQLiteHeaderBytes || header.size() < files::kSQLiteHeaderBytes)
        return true;
    const std::optional<qint64> pageSize = files::sqlitePageSize(header);
    if (!pageSize)
        return false; // no page size SQLite takes: it says what the file is
    const std::optional<quint32> pages = files::sqlitePageCount(header);
    if (!pages)
        return false; // SQLite counts the pages by the file's size
    const bool wal = files::inWriteAheadLogMode(header);
    if (companionSize(path, wal ? files::Companion::Log : files::Companion::Journal) > 0)
        return false;
    return *pages > (fileSize + *pageSize - 1) / *pageSize;
}

} // namespace

Replacement replacementAt(const QString& path)
{
    // Only a regular file is opened to read its first bytes: a pipe or a
    // device never is.
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno == EACCES)
            return Replacement::Unreadable; // a folder on the way may not be searched
        if (errno != ENOENT)
            return Replacement::Nothing;
        struct stat folder {};
        const QByteArray folderName = files::folderOf(name);
        return ::stat(folderName.constData(), &folder) != 0 && errno == ENOENT ? Replacement::NoFolder : Replacement::Nothing;
    }
    if (S_ISDIR(status.st_mode))
        return Replacement::Folder;
    if (!S_ISREG(status.st_mode))
        return Replacement::NotADatabase;
    // The SQLite header whole: its first bytes tell the format, the rest
    // how long the database is.
    const std::optional<files::RegularFileHead> head = files::readRegularFileHead(path, files::kSQLiteHeaderBytes);
    if (!head)
        return mayAccess(name, R_OK) ? Replacement::NotADatabase : Replacement::Unreadable;
    const QByteArray& header = head->bytes;
    switch (formatOfHeader(header.left(files::kDatabaseHeadBytes))) {
    case FileFormat::SQLite:
        if (cutShort(path, header, head->status.st_size))
            return Replacement::Damaged;
        return walUnreadableThere(path, header) ? Replacement::WalReadOnly : Replacement::Database;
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
