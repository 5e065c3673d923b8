#pragma once
// Files the programs replace as a whole (the registry's hive files, option
// files, the error logs, the PDF files of the print engine) are written
// atomically: into a temporary file beside the old one, which takes the old
// one's place only once every byte has reached the disk. Every write, the
// final flush and the sync are checked: a file whose buffered bytes failed to
// reach a full disk never replaces the old one. On any failure here the
// temporary file is dropped and the old file stays whole.
//
// The target is checked before anything is written: a folder, a pipe, a
// device or a socket is refused at once (opening a pipe for writing would
// wait for a reader for ever), and so is a file this process holds for
// reading (heldfiles.h: the open codebook, its survey data, the -wal, -shm
// and -journal of each, the file a report is made from), by its device and
// inode, whatever name leads to it; a -wal, -shm or -journal also by where
// SQLite puts it, whether it is there or not. Where no identity can tell (a
// second mount of the folder with a device number of its own, a network
// share mounted twice, a hard link of a companion under another name that
// another program's database has), the content does (databaseformat.h): a
// database file (SQLite, Jet or ACE) is refused, and so is a write-ahead
// log, a rollback journal or a log's shared memory by its first bytes, and
// a name ending in -wal, -shm or -journal (in any case) beside a database,
// there or not.
//
// The check is the one of every file the process writes: a file written in
// place (a log that grows, a trace) is opened only when its target passes
// it (openInPlace). There the file is opened first (never made, cut or
// followed through a link at that moment) and what the descriptor opened is
// checked: its identity against the held files', its first bytes read
// through it; a log's line costs a few system calls, not a look at every
// held file's companions by name.
//
// A temporary file is named after its target, the program and the process
// ("report.pdf.vty-report-4711.partial-Xa3b9Q"). One left behind by a process
// that was killed while it wrote is removed by the next write of the same
// target; a living process's is left alone, and so is every file that only
// looks like one: only a file of exactly that form, of a program of the
// system (or of the program writing), the user's own and readable by the
// user alone as mkostemp makes it, is removed.
#include "companions.h"
#include "language.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>
#include <sys/types.h>

class QFile;

namespace vty::files {

// Why a file cannot be written, or was not.
struct WriteError {
    enum class Kind {
        None,
        System,   // a step failed with the system's error number `error`
        Folder,   // no file could be made in the target's folder (`error`)
        IsFolder, // the name is a folder's
        IsPipe,
        IsDevice,
        IsSocket,
        HeldFile, // a file this process reads, or a companion of one (`companion`)
        Database, // a database file, or a companion of one by its bytes or its name beside the database (`companion`)
    };
    Kind kind = Kind::None;
    int error = 0;
    // The file the reason names. HeldFile: the held file where the
    // target's name is another; for a companion, the database it belongs
    // to, always. Database: for a companion's name, the database beside it;
    // empty where the target's bytes tell what it is.
    QString file;
    std::optional<Companion> companion;
    // HeldFile, for a companion: no file is there, only its name is that
    // of the companion.
    bool nameOnly = false;

    explicit operator bool() const { return kind != Kind::None; }
    static WriteError system(int error) { return {Kind::System, error, {}}; }
    bool operator==(const WriteError&) const = default;
};

// The reason in words of the language, to follow "cannot be written: "
// ("the disk is full", "it is a folder", ...); empty for none.
QString writeErrorReason(const WriteError& error, ui::Language language);

// The reason of a failed write, as the error numbers of the system group it.
enum class WriteFailure { DiskFull, NoPermission, NoFolder, Other };
WriteFailure writeFailureOf(int error);

// The permissions a newly created file gets: read and write for all, less
// the process's mask (read from the system, never set: another thread may
// create a file meanwhile); read and write for the user alone where the
// system does not tell the mask.
mode_t newFileMode();

// What stands against writing `path` now, before any work is done: the
// checks ReplacingFile::open makes, without making a file. None when a
// write may begin.
WriteError writeTargetProblem(const QString& path);

// Opens `file` (by its name) for a write in place: `mode` is WriteOnly with
// Append (a log that grows) or with Truncate (a file begun anew). Only a
// target that writeTargetProblem finds nothing against is opened: the file
// a link at the end of the name leads to, checked as a whole file's target
// is, and opened without following a link that stands there by then. False,
// and `error` (when given) says why, when it is refused or cannot be opened.
// The file is open through its descriptor: Qt knows no name of it then
// (remove it by its path).
[[nodiscard]] bool openInPlace(QFile& file, QIODevice::OpenMode mode, WriteError* error = nullptr);

// The same for a writer of the descriptor itself (a log that grows by a
// line): the descriptor, which the caller closes, or -1 and `error` (when
// given) says why; `size` (when given) is the file's size at the open.
[[nodiscard]] int openDescriptorInPlace(const QString& path, QIODevice::OpenMode mode, WriteError* error = nullptr,
                                        qint64* size = nullptr);

// True when the file now holds exactly `bytes`; false when it could not be
// written, and then the file is as it was (or still missing), and `error`
// (when given) says why.
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes, WriteError* error = nullptr);

// A file that a writer of its own fills (a PDF writer, a printer writing to
// a file name) and that replaces `path` only when it is complete:
//
//     ReplacingFile file(path);
//     if (!file.open()) ... file.error()
//     write into file.device(), or let a writer open file.temporaryPath()
//     if (!everythingWritten || !file.commit()) ... // the old file is untouched
//
// The temporary file lies beside `path` (same folder, so the rename is
// atomic) and is removed when the object goes without a commit. The new
// file keeps the permissions of the one it replaces, or gets those of a newly
// created file. A file at `path` that may not be written, or that is no
// file (a folder, a pipe, a device, a socket), or that this process holds, is
// refused at open, as writing it in place would be. Where `path` is a link,
// the file it names is replaced and the link stays.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file, open for writing; false with error().
    [[nodiscard]] bool open();
    // The temporary file, for writers that take a device (every write
    // checked) or a file name.
    QIODevice& device();
    QString temporaryPath() const;
    // Flushes, syncs and closes the temporary file and renames it to `path`;
    // false (and the temporary file dropped) when a byte did not reach the
    // disk or the rename fails.
    [[nodiscard]] bool commit();
    // For a writer that did not finish: finds out why its writes failed (the
    // device's first failure; for a writer by the file name, a write of this
    // object's own meets the same full disk or size limit) and drops the
    // temporary file.
    void abandonIncomplete();
    // Drops the temporary file; `path` stays as it was.
    void cancel();
    // Why open(), commit() or the writer failed.
    const WriteError& error() const { return m_error; }

private:
    class Writer;
    QString m_path;
    QByteArray m_target;    // the file replaced: `path`, or the file a link there names
    QByteArray m_temporary; // the temporary file beside it while one is open
    int m_fd = -1;
    std::unique_ptr<Writer> m_writer;
    WriteError m_error;
};

} // namespace vty::files
