#include "columncache.h"

#include "daoerror.h"
#include "fileidentity.h"
#include "folders.h"
#include "jetdialect.h"
#include "readsession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <new>

namespace vty::analysis {

namespace {

const QString kSuffix = QStringLiteral(".col");
// Beside a column of a small data file that was asked for once and not kept.
const QString kAskedSuffix = QStringLiteral(".asked");

// Marks a column file as used now: the bound drops the files used longest ago.
void touch(const QString& path) { ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW); }

// The names the cache gives its files: the column's digest, and while a
// writer writes it the same with a temporary ending.
bool hasOwnName(const QString& fileName)
{
    static const QRegularExpression own(QStringLiteral("^[0-9a-f]{40}\\.col(\\.[A-Za-z0-9]{6})?$"));
    return own.match(fileName).hasMatch();
}

// True when `table` is a table of the data file with rowids of its own: its
// rows keep one order, by rowid, in every scan. A view's rows have no such
// order (each scan may follow another index), nor have a virtual table's.
bool isRowidTable(dao::ReadSession& session, const QString& table)
{
    bool rowid = false;
    session.scan(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), {table},
                 [&rowid](const dao::ScanRow& row) {
                     const QString sql = row.text(0).simplified().toUpper();
                     rowid = sql.startsWith(QStringLiteral("CREATE TABLE")) && !sql.contains(QStringLiteral("WITHOUT ROWID"));
                     return false;
                 });
    return rowid;
}

// The name under which a statement reaches the table's rowid: the first of
// SQLite's three that no column of the table takes; nullopt when every one
// is a column's.
std::optional<QString> rowOrderName(dao::ReadSession& session, const QString& table)
{
    QStringList columns;
    session.scan(QStringLiteral("SELECT * FROM %1").arg(table), {}, [&columns](const dao::ScanRow& row) {
        for (int c = 0; c < row.columnCount(); ++c)
            columns << row.columnName(c).toLower();
        return false;
    });
    for (const QString& name : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
        if (!columns.contains(name))
            return name;
    return std::nullopt;
}

// True when the file (not a link) or the folder (after links) at `path`
// belongs to `user` and no one else may write it, as ssh asks of its folder
// and keys.
bool userAlone(const QString& path, uid_t user, bool folder)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if ((folder ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return false;
    return (folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) && status.st_uid == user
        && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Why the folder at `path` (after links) is not the user's alone.
QString whyNotUsersAlone(const QString& path, uid_t user)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("is missing and cannot be made");
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("is not a folder");
    if (status.st_uid != user)
        return QStringLiteral("belongs to another user");
    return QStringLiteral("may be written by others than its user (mode %1)").arg(status.st_mode & 07777, 0, 8);
}

// The cache's own folder as an earlier version made it, under the user's
// umask (0775 under umask 002), gets the mode a new one gets: the folder
// itself (not a link), the user's, is made the user's alone.
void setModeOfOwnFolder(const QString& path, uid_t user)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        ::fchmod(fd, S_IRWXU);
    ::close(fd);
}

// Says on the warning channel why the cache stands aside, once in the
// process for each folder.
void sayWhyTheCacheStandsAside(const QString& folder, const QString& why)
{
    static std::mutex mutex;
    static QSet<QString> said;
    const std::lock_guard lock(mutex);
    if (said.contains(folder))
        return;
    said.insert(folder);
    qWarning("The column cache is not used: its folder %s %s; analyses read the survey data through their queries.",
             qUtf8Printable(QDir::toNativeSeparators(folder)), qUtf8Printable(why));
}

// A failure the queries would meet again, after as long a wait: the user
// cancelled, or another program went on writing the file.
bool endsTheAnalysis(const dao::DaoError& e) { return e.number() == dao::err::Cancelled || e.number() == dao::err::CannotLock; }

// The rowid spans of the tables read so far, by the data file's version:
// the cache's own proof that a file is as it was proves the span as well,
// so a later run in the process (a recalculation) asks the file no more.
// A few of the latest are kept.
class KnownSpans {
public:
    std::optional<quint64> find(const files::FileVersion& dataFile, const QString& table)
    {
        const std::lock_guard lock(m_mutex);
        for (const Entry& e : m_entries)
            if (e.dataFile == dataFile && e.table == table)
                return e.span;
        return std::nullopt;
    }
    void keep(const files::FileVersion& dataFile, const QString& table, quint64 span)
    {
        const std::lock_guard lock(m_mutex);
        if (m_entries.size() >= kMost)
            m_entries.erase(m_entries.begin());
        m_entries.push_back({dataFile, table, span});
    }

private:
    static constexpr std::size_t kMost = 64;
    struct Entry {
        files::FileVersion dataFile;
        QString table;
        quint64 span;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// The most rows the table holds as the data file is now.
std::optional<quint64> mostRows(const QString& path, const QString& table, const files::FileVersion& dataFile)
{
    static KnownSpans known;
    const QString key = table.toLower();
    if (const std::optional<quint64> span = known.find(dataFile, key))
        return span;
    const std::optional<quint64> span = dao::ReadSession::rowidSpan(path, table);
    // Known only when the file did not change while it was asked.
    if (span && committedVersion(path) == dataFile)
        known.keep(dataFile, key, *span);
    return span;
}

// A column being read from the data file into its file.
struct ColumnWriting {
    ColumnWriting(const QString& path, const ColumnKey& key, const files::FileVersion& dataFile)
        : file(path, key, dataFile), builder([this](const ColumnBlock& block) { return file.writeBlock(block); })
    {
    }
    ColumnFileWriter file;
    ColumnBuilder builder;
    int fieldType = 0;
};

} // namespace

ColumnCache::ColumnCache(QString folder, qint64 boundBytes, qint64 smallDataFileBytes, uid_t user)
    : m_folder(folder.isEmpty() ? defaultFolder() : folder), m_ownFolder(folder.isEmpty()), m_bound(boundBytes),
      m_smallDataFile(smallDataFileBytes), m_user(user)
{
}

QString ColumnCache::defaultFolder() { return folders::userFolder() + QStringLiteral("/cache/columns"); }

QString ColumnCache::fileOf(const ColumnKey& key) const
{
    const QByteArray name = (key.dataFile + QLatin1Char('\n') + key.table + QLatin1Char('\n') + key.field).toUtf8();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex()) + kSuffix;
}

QString ColumnCache::canonicalPath(const QString& path) const
{
    // Each data file's links are followed once in the cache's life (a run).
    if (const auto known = m_canonical.constFind(path); known != m_canonical.constEnd())
        return *known;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return m_canonical[path] = canonical.isEmpty() ? files::cleanAbsoluteName(path) : canonical;
}

std::optional<QString> ColumnCache::fileRead(const QString& dataFile) const
{
    if (const auto known = m_read.constFind(dataFile); known != m_read.constEnd())
        return *known;
    try {
        // Asked by the name the run's links give, so that a Jet file has one
        // copy; the file itself after links, beside which SQLite keeps its
        // log and journal.
        return m_read[dataFile] = canonicalPath(dao::ReadSession::linkedFile(dataFile));
    } catch (const dao::DaoError& e) {
        if (endsTheAnalysis(e))
            throw;
        return std::nullopt; // the queries read it, and name what fails
    }
}

bool ColumnCache::folderReady() const
{
    if (!m_folderReady) {
        // Made for the user alone; one that stands is used only while it is.
        const QByteArray name = QFile::encodeName(m_folder);
        if (QDir().mkpath(QFileInfo(m_folder).absolutePath()))
            ::mkdir(name.constData(), S_IRWXU);
        if (m_ownFolder)
            setModeOfOwnFolder(m_folder, m_user);
        m_folderReady = userAlone(m_folder, m_user, true);
        if (!*m_folderReady)
            sayWhyTheCacheStandsAside(m_folder, whyNotUsersAlone(m_folder, m_user));
    }
    return *m_folderReady;
}

std::optional<std::vector<ColumnFileReader>> ColumnCache::open(const QString& dataFile, const QString& table, const QStringList& fields) const
{
    if (fields.isEmpty())
        return std::nullopt;
    const QString path = canonicalPath(dataFile);
    std::vector<ColumnKey> keys;
    for (const QString& field : fields) {
        keys.push_back(ColumnKey{path, table.toLower(), field.toLower()});
        // Not kept, or not the user's alone: nothing to ask the data file.
        if (!userAlone(fileOf(keys.back()), m_user, false))
            return std::nullopt;
    }
    if (!folderReady())
        return std::nullopt;
    const std::optional<QString> read = fileRead(dataFile);
    if (!read)
        return std::nullopt;
    const auto version = committedVersion(*read);
    if (!version)
        return std::nullopt;
    // The rows must agree with the table as it is, and a file that claims
    // more (a forged one) is refused before anything of its size is read.
    const std::optional<quint64> most = mostRows(*read, table, *version);
    if (!most)
        return std::nullopt;
    std::vector<ColumnFileReader> columns;
    try {
        for (const ColumnKey& key : keys) {
            auto column = open(key, *version, *most);
            if (!column || (!columns.empty() && column->rows() != columns.front().rows()))
                return std::nullopt;
            columns.push_back(std::move(*column));
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt; // read again from the data file
    }
    return columns;
}

void ColumnCache::drop(const ColumnFileReader& column) const { QFile::remove(column.path()); }

std::optional<ColumnFileReader> ColumnCache::open(const ColumnKey& key, const files::FileVersion& dataFile, quint64 mostRows) const
{
    const QString file = fileOf(key);
    std::optional<ColumnFileReader> column = ColumnFileReader::open(file, key, dataFile, mostRows);
    if (column)
        touch(file);
    return column;
}

bool ColumnCache::readAndKeep(const QString& dataFile, const QString& table, const QStringList& fields, const RowSink& row) const
{
    const QString path = canonicalPath(dataFile);
    const auto tableName = dao::jetName(table);
    QStringList select;
    for (const QString& field : fields)
        if (const auto name = dao::jetName(field))
            select << *name;
    // Nothing is written into a folder that is not the user's alone.
    if (!tableName || fields.isEmpty() || select.size() != fields.size() || !folderReady())
        return false;
    // The first read of a small data file's column goes through the
    // queries and only notes that it was asked for; a second one keeps it.
    // The file's size alone tells which: nothing else of it is looked at.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    const QString asked = status.st_size < m_smallDataFile ? fileOf(ColumnKey{path, table.toLower(), fields.front().toLower()}) + kAskedSuffix : QString();
    if (!asked.isEmpty() && !QFileInfo::exists(asked)) {
        const int fd = ::open(QFile::encodeName(asked).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // What the analysis reads: the data file, or a Jet file's copy.
    const std::optional<QString> read = fileRead(dataFile);
    if (!read)
        return false;
    const auto version = committedVersion(*read);
    if (!version)
        return false;

    std::unique_ptr<dao::ReadSession> session;
    std::optional<QString> order;
    try {
        session = dao::ReadSession::open(*read);
        if (isRowidTable(*session, table))
            order = rowOrderName(*session, *tableName);
    } catch (const dao::DaoError& e) {
        if (endsTheAnalysis(e))
            throw;
        return false;
    }
    if (!order)
        return false;
    // One file for each field, the first time it is named.
    std::vector<std::unique_ptr<ColumnWriting>> columns(static_cast<std::size_t>(fields.size()));
    QStringList written;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ColumnKey key{path, table.toLower(), fields.at(i).toLower()};
        const QString name = QFileInfo(fileOf(key)).fileName();
        if (!written.contains(name)) {
            columns[static_cast<std::size_t>(i)] = std::make_unique<ColumnWriting>(fileOf(key), key, *version);
            written << name;
        }
    }
    bool keep = true;
    bool complete = true;
    qint64 rows = 0;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(select.join(QStringLiteral(", ")), *tableName, *order);
    std::vector<dao::ScanCell> cells(columns.size());
    try {
        session->scan(sql, {}, [&](const dao::ScanRow& scanned) {
            const StatementRow r(scanned, cells);
            for (int c = 0; keep && c < static_cast<int>(columns.size()); ++c)
                if (ColumnWriting* column = columns[static_cast<std::size_t>(c)].get()) {
                    if (rows == 0)
                        column->fieldType = r.fieldType(c);
                    keep = column->builder.add(r, c);
                }
            ++rows;
            complete = row(r);
            return complete;
        });
    } catch (const dao::DaoError& e) {
        if (rows == 0 && !endsTheAnalysis(e))
            return false; // the queries read it, and name what fails
        throw;
    }
    for (const auto& column : columns)
        keep = keep && complete
            && (!column || (column->builder.finish() && column->file.commit(column->builder.entries(), column->builder.rows(), column->fieldType)));
    // What was read belongs to the state of the file the columns are named
    // by only when the file did not change meanwhile.
    const auto after = committedVersion(*read);
    if (keep && after && *after == *version) {
        if (!asked.isEmpty())
            QFile::remove(asked);
        keepWithinBound(written);
    } else {
        for (const QString& name : written)
            QFile::remove(m_folder + QLatin1Char('/') + name);
    }
    return true;
}

void ColumnCache::keepWithinBound(const QStringList& keepNames) const
{
    // The cache's own files count, also what a writer left behind; nothing
    // else in the folder (a user's file, a link) is counted or removed.
    QFileInfoList files;
    qint64 total = 0;
    for (const QFileInfo& f : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time))
        if (hasOwnName(f.fileName()) && !f.isSymLink()) {
            files << f;
            total += f.size();
        }
    // Newest first: the oldest go from the end, each only once its head
    // shows it is a column file.
    for (auto it = files.crbegin(); it != files.crend() && total > m_bound; ++it) {
        if (keepNames.contains(it->fileName()))
            continue;
        if (!ColumnFileReader::isColumnFile(it->absoluteFilePath()) || QFile::remove(it->absoluteFilePath()))
            total -= it->size();
    }
}

} // namespace vty::analysis
