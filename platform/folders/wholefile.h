#pragma once
// Files the programs replace as a whole (the registry's hive files, option
// files, the error logs, the PDF files of the print engine) are written
// atomically: into a temporary file beside the old one, which takes the old
// one's place only once every byte has reached the disk. Every write, the
// final flush and the sync are checked: Qt 6.4 still commits a save file
// whose buffered bytes failed to reach a full disk, and renames the empty
// temporary file over the old one. On any failure here the temporary file is
// dropped and the old file stays whole.
#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace vty::folders {

// True when the file now holds exactly `bytes`; false when it could not be
// written, and then the file is as it was (or still missing). With `error`,
// a failure leaves there the system's error number of the step that failed
// (ENOSPC or EFBIG for a full disk, EACCES, ENOENT, ...).
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes, int* error = nullptr);

// The reason of a failed write, as the error numbers of the system group it.
enum class WriteFailure { DiskFull, NoPermission, NoFolder, Other };
WriteFailure writeFailureOf(int error);

// A file that a writer of its own fills (a PDF writer, a printer writing to
// a file name) and that replaces `path` only when it is complete:
//
//     ReplacingFile file(path);
//     if (!file.open()) ... file.errorString()
//     write into file.device(), or let a writer open file.temporaryPath()
//     if (!everythingWritten || !file.commit()) ... // the old file is untouched
//
// The temporary file lies beside `path` (same folder, so the rename is
// atomic) and is removed when the object goes without a commit. The new
// file keeps the permissions of the one it replaces, or gets those of a newly
// created file. A file at `path` that may not be written (or a folder of that
// name) is refused at open, as writing it in place would be. Where `path` is
// a link, the file it names is replaced and the link stays.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file, open for writing; false with errorString().
    [[nodiscard]] bool open();
    // The temporary file, for writers that take a device (every write
    // checked) or a file name.
    QIODevice& device();
    QString temporaryPath() const;
    // Flushes, syncs and closes the temporary file and renames it to `path`;
    // false (and the temporary file dropped) when a byte did not reach the
    // disk or the rename fails.
    [[nodiscard]] bool commit();
    // Drops the temporary file; `path` stays as it was.
    void cancel();
    // Why open() or commit() failed, in the system's words.
    QString errorString() const { return m_error; }

private:
    class Writer;
    QString m_path;
    QByteArray m_target;    // the file replaced: `path`, or the file a link there names
    QByteArray m_temporary; // the temporary file beside it while one is open
    int m_fd = -1;
    std::unique_ptr<Writer> m_writer;
    QString m_error;
};

} // namespace vty::folders
