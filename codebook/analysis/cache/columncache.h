// The column cache of the survey data, in the user folder beside the cache
// of converted Jet data files (cache/columns). The first analysis of a
// variable reads its column (and the weight's, and the second variable's)
// from the data file once, in the table's row order, and writes each into a
// file of its own (columnfile.h); later analyses read only those files.
//
// A column file is used only for the data file as it was read: its version
// (identity, size, modification and status-change times) and first bytes
// are compared on every use, and a column read from another state of the
// file is read again. The file compared is the one the
// analysis reads: a Jet data file's copy in the converter's cache, which a
// change of the Jet file replaces. Its rows must agree with the table as it
// is: no more than the table's rowids span. A file whose committed data the main
// file alone does not tell (a write-ahead log with frames, a journal that
// may be hot) is read through the queries, and so is a table whose rows
// have no order of their own (a view): the columns of one analysis come
// from one table read in its rowid order. A damaged, foreign or forged
// file is never trusted: it is read again from the data file and written
// anew. The cache is bounded in size: after a write, the columns used
// longest ago go first; only the cache's own files (its names, a column
// file's head, no link) count and go. Nothing is written anywhere else;
// the data file is only read.
//
// The cache is trusted as the user's own files are: a column file is used
// only where its folder and the file belong to the user and no one else may
// write them (as ssh treats its folder and keys); the folder the cache makes
// is the user's alone. Elsewhere the passes read through their queries and
// nothing is written there. Within that, a column file that passes its
// checks is believed: no scan of the table proves it.
//
// The first read of a column of a small data file goes through the queries
// (at about the speed of the sqlite3 shell, faster than a read that writes
// the columns) and leaves only a mark (an empty "<column>.asked" file); a
// second read keeps the columns. A small file read once is never written.
#pragma once

#include "columnfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace vty::analysis {

class ColumnCache {
public:
    static constexpr qint64 kDefaultBound = qint64(1) << 30; // 1 GiB
    // Columns of data files smaller than this are kept at their second read.
    static constexpr qint64 kDefaultSmallDataFile = qint64(4) << 20; // 4 MiB

    // `folder` empty: the user folder's cache/columns, the cache's own
    // (one that an earlier version made under the user's umask, the user's,
    // gets the mode a new one gets). `user`: whose the cache is, the
    // process's effective user. A folder that is not the user's alone
    // leaves the cache aside, which the warning channel says once.
    explicit ColumnCache(QString folder = {}, qint64 boundBytes = kDefaultBound, qint64 smallDataFileBytes = kDefaultSmallDataFile,
                         uid_t user = ::geteuid());
    static QString defaultFolder();
    const QString& folder() const { return m_folder; }

    // The cached fields of `table` in `dataFile`, each in the table's row
    // order, when the cache holds every one of them for the file as it is
    // now; nullopt otherwise (readAndKeep then reads them).
    std::optional<std::vector<ColumnFileReader>> open(const QString& dataFile, const QString& table, const QStringList& fields) const;

    // Reads the fields of `table` in `dataFile` in the table's row order
    // (by rowid), hands each row to `row` (its cells in the order of
    // `fields`) until it returns false, and keeps the columns when every row
    // was read and the file did not change meanwhile. False, with no row
    // handed over, when the table cannot be read this way (a view, a table
    // without rowids, a file whose committed data lie partly in its log: the
    // caller reads through its queries, which name what fails) or is not
    // yet worth keeping (the first read of a small data file's column); Cancel
    // (dao::err::Cancelled) and an error of the database after the first
    // row are raised. A cache that cannot be written (a full disk) only
    // leaves the columns out of it.
    using RowSink = std::function<bool(const StatementRow&)>;
    bool readAndKeep(const QString& dataFile, const QString& table, const QStringList& fields, const RowSink& row) const;

    // A column whose block turned out damaged: read again next time.
    void drop(const ColumnFileReader& column) const;

private:
    QString fileOf(const ColumnKey& key) const;
    std::optional<ColumnFileReader> open(const ColumnKey& key, const files::FileVersion& dataFile, quint64 mostRows) const;
    void keepWithinBound(const QStringList& keepNames) const;

    // What the cache learnt of the files it was asked about, kept for its
    // life (a run's): the data files' canonical paths (which name their
    // columns), the files the analysis reads for them (a Jet file's copy in
    // the converter's cache; nullopt when none can be read: the queries
    // then name what fails), and whether its folder stands, the user's
    // alone (made so when it was missing).
    QString canonicalPath(const QString& path) const;
    std::optional<QString> fileRead(const QString& dataFile) const;
    bool folderReady() const;

    QString m_folder;
    bool m_ownFolder; // the user folder's, which the cache names itself
    qint64 m_bound;
    qint64 m_smallDataFile;
    uid_t m_user;
    mutable QHash<QString, QString> m_canonical;
    mutable QHash<QString, QString> m_read;
    mutable std::optional<bool> m_folderReady;
};

} // namespace vty::analysis
