// The file of one cached column. It starts with its head: which column it
// holds (the data file's path, the table and the field) and the data file's
// version when the column was read. The blocks follow, each with its form,
// its rows and a checksum, then the tail: the column's rows, field type and
// entries and where each block starts, with a checksum, and last the place
// of the tail.
//
// Nothing in such a file is trusted before it is checked: the marks of the
// format and of the byte order, every length against the bytes there are,
// the checksums, that the file holds the column asked for and was read from
// the data file as it is now, and in each block read that every code names
// an entry. A file that fails is no column.
#pragma once

#include "cachedcolumn.h"
#include "databaseformat.h"
#include "fileversion.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFile;

namespace vty::analysis {

// The version of a survey data file that a column read from it belongs
// to: the file's version (fileversion.h: its identity, size, modification
// and status-change times) taken with its first kDataFileHeadBytes bytes,
// an SQLite file's header (in a rollback-journal SQLite file the header's
// change counter moves with every committed transaction).
//
// The main file alone tells the committed data only when no committed page
// lies elsewhere: an SQLite file whose write-ahead log ("<file>-wal") holds
// frames, or beside which lies a journal that may be hot or belong to a
// running transaction ("<file>-journal" with a header), has no such
// version; its tables are read through the queries, which SQLite answers
// from the log. Where the log is empty or gone every commit has reached the
// main file, and a checkpoint moves its status-change time.
constexpr qint64 kDataFileHeadBytes = files::kSQLiteHeaderBytes;
// nullopt when the path names no regular file that can be read, or when
// the committed data cannot be told from the file alone (see above).
std::optional<files::FileVersion> committedVersion(const QString& path);

// Which column a file holds.
struct ColumnKey {
    QString dataFile; // the data file's path
    QString table;    // lower case
    QString field;    // lower case
    bool operator==(const ColumnKey&) const = default;
};

// Writes a column file block by block under a temporary name; it takes its
// own name, whole, only at the commit. The cache holds nothing that needs
// to survive a crash: nothing is synced to the disk.
class ColumnFileWriter {
public:
    ColumnFileWriter(const QString& path, const ColumnKey& key, const files::FileVersion& dataFile);
    bool writeBlock(const ColumnBlock& block);
    // Writes the tail and puts the file in place; false when anything failed.
    bool commit(const std::vector<ColumnEntry>& entries, std::size_t rows, int fieldType);

private:
    bool write(QByteArrayView bytes);
    QString m_path;
    QTemporaryFile m_file;
    qint64 m_at = 0;
    std::vector<qint64> m_blockStarts;
    bool m_ok = true;
};

// Reads a column file: the head and the tail when opened, a block when it
// is asked for.
class ColumnFileReader {
public:
    // nullopt: no sound file of `key`, read from the data file as
    // `dataFile` says it is, of no more rows than `mostRows` (what the
    // table holds as it is). Every size the file claims is checked against
    // the file and against what a column of that table can need before
    // anything of that size is read: the memory follows the data, not the
    // file.
    static std::optional<ColumnFileReader> open(const QString& path, const ColumnKey& key, const files::FileVersion& dataFile,
                                                std::uint64_t mostRows);
    // True when `path` is a regular file (not a link) that starts with a
    // sound head of a column file, of this format or an earlier one: a
    // file the cache wrote.
    static bool isColumnFile(const QString& path);
    ~ColumnFileReader();
    ColumnFileReader(ColumnFileReader&&) noexcept;
    ColumnFileReader& operator=(ColumnFileReader&&) noexcept;

    const QString& path() const { return m_path; }
    std::size_t rows() const { return m_rows; }
    int fieldType() const { return m_fieldType; }
    std::size_t blocks() const { return m_blockStarts.size(); }

    // Block `index`, checked; nullopt when it is damaged. Its rows are
    // ColumnBlock::kRows but for the last block's.
    std::optional<ColumnBlock> block(std::size_t index) const;

private:
    ColumnFileReader();
    QString m_path;
    std::unique_ptr<QFile> m_file;
    qint64 m_tailStart = 0;
    std::size_t m_rows = 0;
    int m_fieldType = 0;
    std::unique_ptr<std::vector<ColumnEntry>> m_entries; // blocks point to them
    std::vector<qint64> m_blockStarts;
};

} // namespace vty::analysis
