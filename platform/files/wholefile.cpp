#include "wholefile.h"

#include "databaseformat.h"
#include "fileidentity.h"
#include "heldfiles.h"
#include "librarydescriptors.h"
#include "programfile.h"
#include "regularfile.h"
#include "wholefileseam.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::files {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a file that is no regular file is.
WriteError notAFile(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return {WriteError::Kind::IsFolder, 0, {}};
    if (S_ISFIFO(status.st_mode))
        return {WriteError::Kind::IsPipe, 0, {}};
    if (S_ISSOCK(status.st_mode))
        return {WriteError::Kind::IsSocket, 0, {}};
    return {WriteError::Kind::IsDevice, 0, {}};
}

// Whether two names are one: spelt alike, or lying in one place (a link at
// the end is not followed: it is another name).
bool sameName(const QString& a, const QString& b)
{
    if (cleanAbsoluteName(a) == cleanAbsoluteName(b))
        return true;
    const std::optional<Place> place = placeOf(QFile::encodeName(a));
    return place && place == placeOf(QFile::encodeName(b));
}

// The file a write to a name reaches: the one a link at the end of the
// name leads to, and its status when it is there.
struct Target {
    QByteArray path;
    std::optional<struct stat> status;
};

// Where the name `given` leads, and what stands against any write there
// by what lies there: a folder, a pipe, a device, a socket, or a name the
// system cannot look at. A name that is no link is looked at once.
WriteError findTarget(const QString& given, Target& target)
{
    const QByteArray name = QFile::encodeName(given);
    struct stat status {};
    const int found = ::lstat(name.constData(), &status);
    if (found == 0 && !S_ISLNK(status.st_mode)) {
        target = {name, status};
    } else if (found != 0 && errno == ENOENT) {
        target = {name, std::nullopt};
    } else {
        // The name as given leads to what a write to it would reach, also
        // through a link that names no path (a descriptor's in /proc/self/fd,
        // which stands for a pipe or a terminal as well as for a file).
        if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return notAFile(status);
        target = {pathAfterLinks(name), std::nullopt};
        if (::stat(target.path.constData(), &status) == 0)
            target.status = status;
        else if (errno != ENOENT)
            return WriteError::system(errno);
    }
    if (target.status && !S_ISREG(target.status->st_mode))
        return notAFile(*target.status);
    return {};
}

// A held file, or a -wal, -shm or -journal of a held database whether it is
// there or not; named only where the user named it otherwise. `status` is
// the target's as the caller found it (null: not there).
WriteError heldProblem(const QByteArray& target, const struct stat* status, const QString& given)
{
    const std::optional<HeldFileReached> held = heldFileReached(target, status);
    if (!held)
        return {};
    if (held->companion)
        return {WriteError::Kind::HeldFile, 0, held->name, held->companion, status == nullptr};
    return {WriteError::Kind::HeldFile, 0, sameName(held->name, given) ? QString() : held->name};
}

// A -wal, -shm or -journal by its name beside a database, there or not. The
// database's first bytes are read as every read of the process is, keeping
// SQLite's locks.
WriteError companionNameProblem(const QByteArray& target)
{
    if (const std::optional<CompanionName> named = companionNamed(target); named && databaseFormatOf(named->database))
        return {WriteError::Kind::Database, 0, QFile::decodeName(named->database), named->companion};
    return {};
}

// Where no identity tells (a second mount with a device number of its own,
// a share mounted twice, a hard link of another program's log), the content
// does: a database file by its first bytes `head` (empty for a file that is
// not there or empty), a companion by its name beside a database or else by
// its first bytes.
WriteError contentProblem(const QByteArray& head, const QByteArray& target)
{
    if (databaseFormatOfHead(head))
        return {WriteError::Kind::Database, 0, {}};
    if (const WriteError named = companionNameProblem(target))
        return named;
    if (const std::optional<Companion> companion = companionOfHead(head))
        return {WriteError::Kind::Database, 0, {}, companion};
    return {};
}

// What stands against replacing the file `target` that the user named
// `given`. The target itself is never opened: a database file that SQLite
// holds in this process would lose its locks with the close; its first
// bytes are read as every read of the process is.
WriteError targetProblem(const Target& target, const QString& given)
{
    const struct stat* status = target.status ? &*target.status : nullptr;
    if (const WriteError held = heldProblem(target.path, status, given))
        return held;
    const std::optional<QByteArray> head =
        status && status->st_size > 0 ? readRegularFile(target.path, kDatabaseHeadBytes) : std::nullopt;
    if (const WriteError content = contentProblem(head.value_or(QByteArray()), target.path))
        return content;
    // Written in place, a file that may not be written would refuse; so it
    // does here.
    if (status && ::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
        return WriteError::system(errno);
    // The temporary file is made in the target's folder.
    const QByteArray folder = folderOf(target.path);
    struct stat folderStatus {};
    if (::stat(folder.constData(), &folderStatus) != 0)
        return WriteError::system(errno);
    if (!S_ISDIR(folderStatus.st_mode))
        return WriteError::system(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return {WriteError::Kind::Folder, errno, {}};
    return {};
}

// What stands against writing in place the file that `fd` (opened by
// `target`'s path, readable or not) is of, as targetProblem checks a
// whole file's target, on the file opened: one that another file took the
// place of since `target` was looked at is looked at by its own identity.
// `opened` is the file's status.
WriteError openedProblem(int fd, bool readable, const Target& target, const QString& given, struct stat& opened)
{
    if (::fstat(fd, &opened) != 0)
        return WriteError::system(errno);
    if (!S_ISREG(opened.st_mode))
        return notAFile(opened);
    if (FileIdentity::of(opened) != FileIdentity::of(*target.status))
        if (const WriteError held = heldProblem(target.path, &opened, given))
            return held;
    const std::optional<QByteArray> head = readable && opened.st_size > 0 ? readOwnDescriptor(fd, kDatabaseHeadBytes) : std::nullopt;
    return contentProblem(head.value_or(QByteArray()), target.path);
}

// What runs between the look at a target written in place and its open
// (detail::BetweenLookAndOpen); nothing outside tests.
std::function<void(const QByteArray&)>& betweenLookAndOpen()
{
    static std::function<void(const QByteArray&)> step;
    return step;
}

// The name a program's temporary files carry: its executable's, with every
// character but a letter, a digit, "-" and "_" as "_".
QByteArray programPart(const QString& executable)
{
    QByteArray program = QFile::encodeName(executable);
    for (char& c : program) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            c = '_';
    }
    return program.isEmpty() ? QByteArrayLiteral("vantry") : program;
}

// The programs of the system that write whole files, and the name a
// temporary file takes where a program has none.
constexpr const char* kProgramNames[] = {"codebook",      "VTYReport",    "vty-report",      "vty-analyse", "vty-samplegen",
                                         "vty-sysdb",     "vty-ctrltexts", "vty-printsample", "vantry"};

bool isProgramOfTheSystem(const QByteArray& program)
{
    return program == programPart(executableBaseName())
        || std::any_of(std::begin(kProgramNames), std::end(kProgramNames), [&program](const char* name) { return program == name; });
}

// The name of this process's temporary files for `target`, ending in the
// six characters mkostemp fills in.
QByteArray temporaryTemplate(const QByteArray& target)
{
    return target + '.' + programPart(executableBaseName()) + '-' + QByteArray::number(static_cast<qint64>(::getpid()))
        + ".partial-XXXXXX";
}

bool processLives(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The process that made a temporary file of `base` under the name `name`,
// where the name has exactly the form temporaryTemplate gives (a program of
// the system, a process number as the system writes it, six characters of
// mkostemp's); nothing for any other name.
std::optional<pid_t> temporaryFileMaker(const QByteArray& name, const QByteArray& base)
{
    static const QRegularExpression form(QStringLiteral("^(.+)-([1-9][0-9]{0,9})\\.partial-[A-Za-z0-9]{6}$"));
    if (name.size() <= base.size() + 1 || !name.startsWith(base) || name[base.size()] != '.')
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(name.mid(base.size() + 1)));
    if (!match.hasMatch() || !isProgramOfTheSystem(match.captured(1).toLatin1()))
        return std::nullopt;
    bool numeric = false;
    const qint64 pid = match.captured(2).toLongLong(&numeric);
    if (!numeric || pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Removes the temporary files of `target` that processes of this user left
// when they ended before their write did (killed, or the machine stopped):
// files of exactly the form this system gives them, as mkostemp makes them
// (the user's own, readable and writable by the user alone).
void removeStaleTemporaries(const QByteArray& target)
{
    const QByteArray folder = folderOf(target);
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return;
    const QByteArray base = baseNameOf(target);
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        const std::optional<pid_t> maker = temporaryFileMaker(name, base);
        if (!maker || *maker == ::getpid() || processLives(*maker))
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && (status.st_mode & 077) == 0)
            ::unlink(path.constData());
    }
    ::closedir(entries);
}

// A companion as the reasons name it: in English, and in German as the
// subject and after "für".
struct CompanionWords {
    const char* english;
    const char* german;
    const char* germanAfterFuer;
    const char* germanOf; // "der Name des Journals"
};

CompanionWords companionWords(Companion companion)
{
    switch (companion) {
    case Companion::Log:
        return {"the write-ahead log", "das Write-Ahead-Log", "das Write-Ahead-Log", "des Write-Ahead-Logs"};
    case Companion::SharedMemory:
        return {"the shared memory of the write-ahead log", "der gemeinsame Speicher des Write-Ahead-Logs",
                "den gemeinsamen Speicher des Write-Ahead-Logs", "des gemeinsamen Speichers des Write-Ahead-Logs"};
    case Companion::Journal:
        break;
    }
    return {"the journal", "das Journal", "das Journal", "des Journals"};
}

// That the target is a companion: of a database this program reads, by its
// name beside a database, or by its bytes.
QString companionReason(const WriteError& error, ui::Language language)
{
    const CompanionWords words = companionWords(*error.companion);
    const auto say = [&](const char* english, const char* german, const char* germanWords) {
        return ui::byLanguage(language, QString::fromUtf8(english), QString::fromUtf8(german))
            .arg(QString::fromUtf8(ui::byLanguage(language, words.english, germanWords)));
    };
    if (error.kind == WriteError::Kind::HeldFile && error.nameOnly)
        return say("its name is that of %1 of %2, which this program is reading",
                   "ihr Name ist der %1 der Datei %2, die dieses Programm gerade liest", words.germanOf)
            .arg(error.file);
    if (error.kind == WriteError::Kind::HeldFile)
        return say("it is %1 of %2, which this program is reading", "sie ist %1 der Datei %2, die dieses Programm gerade liest",
                   words.german)
            .arg(error.file);
    if (!error.file.isEmpty())
        return say("it would be taken for %1 of the database %2", "sie würde für %1 der Datenbank %2 gehalten", words.germanAfterFuer)
            .arg(error.file);
    return say("it is %1 of a database", "sie ist %1 einer Datenbank", words.german);
}

} // namespace

QString writeErrorReason(const WriteError& error, ui::Language language)
{
    const auto say = [language](const char* english, const char* german) {
        return ui::byLanguage(language, QString::fromUtf8(english), QString::fromUtf8(german));
    };
    switch (error.kind) {
    case WriteError::Kind::None:
        return {};
    case WriteError::Kind::IsFolder:
        return say("it is a folder", "sie ist ein Ordner");
    case WriteError::Kind::IsPipe:
        return say("it is a pipe, not a file", "sie ist eine Pipe, keine Datei");
    case WriteError::Kind::IsDevice:
        return say("it is a device, not a file", "sie ist ein Gerät, keine Datei");
    case WriteError::Kind::IsSocket:
        return say("it is a socket, not a file", "sie ist ein Socket, keine Datei");
    case WriteError::Kind::HeldFile:
        if (error.companion)
            return companionReason(error, language);
        if (error.file.isEmpty())
            return say("this program is reading it", "dieses Programm liest sie gerade");
        return say("it is %1, which this program is reading", "sie ist %1, die dieses Programm gerade liest").arg(error.file);
    case WriteError::Kind::Database:
        if (error.companion)
            return companionReason(error, language);
        return say("it is a database file", "sie ist eine Datenbankdatei");
    case WriteError::Kind::Folder:
        if (error.error == EACCES || error.error == EPERM)
            return say("there is no permission to write into its folder",
                       "es fehlt die Berechtigung, in ihren Ordner zu schreiben");
        // The folder is there (it was checked): no file can be made in it.
        if (error.error == ENOENT || error.error == ENOTDIR)
            return say("no file can be made in its folder", "in ihrem Ordner kann keine Datei angelegt werden");
        break;
    case WriteError::Kind::System:
        break;
    }
    switch (error.error) {
    case ENOSPC:
    case EDQUOT:
        return say("the disk is full", "der Datenträger ist voll");
    case EFBIG:
        return say("the file would be too large", "die Datei wäre zu groß");
    case EACCES:
    case EPERM:
        return say("there is no permission to write it", "es fehlt die Berechtigung, sie zu schreiben");
    case EROFS:
        return say("the file system is read-only", "das Dateisystem ist schreibgeschützt");
    case ENOENT:
        return say("its folder does not exist", "ihr Ordner existiert nicht");
    case ENOTDIR:
        return say("a part of its path is a file, not a folder", "ein Teil ihres Pfades ist eine Datei, kein Ordner");
    case ELOOP:
        return say("its symbolic links lead round in a loop", "ihre symbolischen Verknüpfungen führen im Kreis");
    default:
        return systemError(error.error);
    }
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

mode_t newFileMode()
{
    // The mask as the system tells it (Linux 4.7 and later): asking umask()
    // sets a mask for every thread of the process until it is set back.
    if (const std::optional<QByteArray> status = readRegularFile(QStringLiteral("/proc/self/status"))) {
        for (const QByteArray& line : status->split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool octal = false;
            const uint mask = line.mid(6).trimmed().toUInt(&octal, 8);
            if (octal)
                return 0666 & ~static_cast<mode_t>(mask);
        }
    }
    return 0600; // the mask unknown: a file for the user alone
}

WriteError writeTargetProblem(const QString& path)
{
    if (path.isEmpty())
        return WriteError::system(ENOENT);
    Target target;
    if (const WriteError problem = findTarget(path, target))
        return problem;
    return targetProblem(target, path);
}

int openDescriptorInPlace(const QString& path, QIODevice::OpenMode mode, WriteError* error, qint64* size)
{
    const auto refused = [error](const WriteError& why) {
        if (error)
            *error = why;
        return -1;
    };
    if (path.isEmpty())
        return refused(WriteError::system(ENOENT));
    // Neither a link put there since the look is followed nor a pipe waited
    // on; nothing is cut before the file is checked.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (mode & QIODevice::Append ? O_APPEND : 0);
    int failure = ENOENT;
    // A file made or removed between the look and the open is looked at
    // again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Target target;
        if (const WriteError problem = findTarget(path, target))
            return refused(problem);
        if (const WriteError held = heldProblem(target.path, target.status ? &*target.status : nullptr, path))
            return refused(held);
        if (!target.status) {
            // Made anew: only its name can tell.
            if (const WriteError named = companionNameProblem(target.path))
                return refused(named);
            const int fd = ::open(target.path.constData(), flags | O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                if (size)
                    *size = 0;
                return fd;
            }
            failure = errno;
            if (failure == EEXIST)
                continue;
            if (failure == EACCES || failure == EPERM)
                return refused({WriteError::Kind::Folder, failure, {}});
            return refused(WriteError::system(failure));
        }
        if (const auto& step = betweenLookAndOpen())
            step(target.path);
        // Opened for reading too, where it may be read, so that its first
        // bytes tell what it is.
        int fd = ::open(target.path.constData(), flags | O_RDWR);
        const bool readable = fd >= 0;
        if (!readable && errno == EACCES)
            fd = ::open(target.path.constData(), flags | O_WRONLY);
        if (fd < 0) {
            failure = errno;
            if (failure == ENOENT)
                continue;
            return refused(WriteError::system(failure));
        }
        struct stat opened {};
        if (const WriteError problem = openedProblem(fd, readable, target, path, opened)) {
            closeKeepingLibraryLocks(fd);
            return refused(problem);
        }
        if (mode & QIODevice::Truncate) {
            if (::ftruncate(fd, 0) != 0) {
                failure = errno;
                ::close(fd);
                return refused(WriteError::system(failure));
            }
            opened.st_size = 0;
        }
        if (size)
            *size = opened.st_size;
        return fd;
    }
    return refused(WriteError::system(failure));
}

detail::BetweenLookAndOpen::BetweenLookAndOpen(std::function<void(const QByteArray&)> step)
{
    betweenLookAndOpen() = std::move(step);
}

detail::BetweenLookAndOpen::~BetweenLookAndOpen() { betweenLookAndOpen() = nullptr; }

bool openInPlace(QFile& file, QIODevice::OpenMode mode, WriteError* error)
{
    const int fd = openDescriptorInPlace(file.fileName(), mode, error);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = WriteError::system(EIO);
        return false;
    }
    return true;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, WriteError* error)
{
    ReplacingFile file(path);
    bool written = file.open();
    if (written) {
        file.device().write(bytes); // a failed write fails the commit
        written = file.commit();
    }
    if (!written && error)
        *error = file.error();
    return written;
}

// The writer's device: every byte goes straight to the temporary file's
// descriptor, and the first write that fails is remembered. (A Qt file
// forgets a failed write at its next one, and its buffer may fail later.)
class ReplacingFile::Writer final : public QIODevice {
public:
    explicit Writer(int fd) : m_fd(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool seek(qint64 offset) override
    {
        if (::lseek(m_fd, offset, SEEK_SET) < 0) {
            fail(errno);
            return false;
        }
        return QIODevice::seek(offset);
    }
    int failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(length - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    void fail(int error)
    {
        if (m_failure == 0)
            m_failure = error;
    }
    int m_fd;
    int m_failure = 0;
};

ReplacingFile::ReplacingFile(const QString& path) : m_path(path) {}

ReplacingFile::~ReplacingFile() { cancel(); }

bool ReplacingFile::open()
{
    cancel();
    m_error = {};
    m_target.clear();
    if (m_path.isEmpty()) {
        m_error = WriteError::system(ENOENT);
        return false;
    }
    Target target;
    WriteError problem = findTarget(m_path, target);
    if (!problem)
        problem = targetProblem(target, m_path);
    if (problem) {
        m_error = problem;
        return false;
    }
    m_target = target.path;
    removeStaleTemporaries(m_target);
    m_temporary = temporaryTemplate(m_target);
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = {WriteError::Kind::Folder, errno, {}};
        m_temporary.clear();
        return false;
    }
    return true;
}

QIODevice& ReplacingFile::device()
{
    if (!m_writer)
        m_writer = std::make_unique<Writer>(m_fd);
    return *m_writer;
}

QString ReplacingFile::temporaryPath() const { return QFile::decodeName(m_temporary); }

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    if (m_writer && m_writer->failure() != 0) {
        m_error = WriteError::system(m_writer->failure());
        cancel();
        return false;
    }
    // A writer that opened the file by its name wrote past this object: the
    // sync goes through a descriptor of its own.
    const int fd = ::open(m_temporary.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        m_error = WriteError::system(syncError);
        cancel();
        return false;
    }
    struct stat old {};
    const mode_t mode = ::stat(m_target.constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (::chmod(m_temporary.constData(), mode) != 0 || std::rename(m_temporary.constData(), m_target.constData()) != 0) {
        m_error = WriteError::system(errno);
        cancel();
        return false;
    }
    m_temporary.clear(); // it is the file at `path` now
    cancel();
    return true;
}

void ReplacingFile::abandonIncomplete()
{
    if (m_fd < 0)
        return;
    if (m_writer && m_writer->failure() != 0) {
        m_error = WriteError::system(m_writer->failure());
        cancel();
        return;
    }
    // A write past the end needs room the failed writer did not find: more
    // than a block, so that a partly filled last block does not take it.
    static const QByteArray probe(64 * 1024, '\0');
    m_error = {};
    if (::lseek(m_fd, 0, SEEK_END) >= 0) {
        // A short write (room for a part) is followed by one that says why.
        for (qsizetype done = 0; done < probe.size();) {
            const ssize_t written = ::write(m_fd, probe.constData() + done, static_cast<size_t>(probe.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_error = WriteError::system(written < 0 ? errno : ENOSPC);
                break;
            }
            done += written;
        }
    }
    cancel();
}

void ReplacingFile::cancel()
{
    m_writer.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

} // namespace vty::files
