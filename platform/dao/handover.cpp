#include "handover.h"

#include "companions.h"
#include "connection.h"
#include "fileidentity.h"
#include "fileversion.h"
#include "handoverseam.h"
#include "librarydescriptors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vty::dao::detail {

namespace {

// A write-ahead log's header: its magic, format, page size, checkpoint
// sequence, salts and checksum. A log begun anew has new salts.
constexpr qint64 kLogHeaderBytes = 32;
// A rollback journal's header up to the page size: magic, record count,
// nonce, the database's size, sector and page size. The nonce is drawn at
// random for each journal a writer begins.
constexpr qint64 kJournalHeaderBytes = 28;
constexpr qsizetype kJournalRecordCount = 8; // its 4 bytes change as the writer syncs

QByteArray nameOf(const Connection& connection) { return sqliteName(connection.path()); }

// The log beside the name as a writer leaves it (the status-change time is
// left out: the system changes it for other reasons too).
std::optional<files::FileVersion> logBeside(const QByteArray& name)
{
    const QByteArray path = files::companionPath(name, files::Companion::Log);
    std::optional<files::FileVersion> log = files::fileVersion(path);
    if (log && log->size > 0)
        log = files::fileVersion(QFile::decodeName(path), kLogHeaderBytes);
    if (log)
        log->changedNs = 0;
    return log;
}

bool sameLog(const files::FileVersion& log, const std::shared_ptr<const files::FileVersion>& known) { return known && log == *known; }

bool holdsNoFrame(const std::optional<files::FileVersion>& log) { return !log || log->size == 0; }

// The journal beside the name where SQLite takes it as hot: there, and its
// first byte not zero (a journal of PERSIST mode after its commit has its
// header zeroed; one of TRUNCATE mode is empty).
std::optional<files::FileVersion> hotLookingJournal(const QByteArray& name)
{
    const QByteArray path = files::companionPath(name, files::Companion::Journal);
    const std::optional<files::FileVersion> there = files::fileVersion(path);
    if (!there || there->size == 0)
        return std::nullopt;
    std::optional<files::FileVersion> journal = files::fileVersion(QFile::decodeName(path), kJournalHeaderBytes);
    if (!journal || journal->head.isEmpty() || journal->head.at(0) == 0)
        return std::nullopt;
    return journal;
}

// Whether two looks at a journal saw the one journal: its identity, and its
// header but for the record count.
bool sameJournal(const files::FileVersion& a, const files::FileVersion& b)
{
    const auto header = [](const QByteArray& head) {
        QByteArray kept = head;
        if (kept.size() > kJournalRecordCount + 4)
            kept.replace(kJournalRecordCount, 4, QByteArray(4, '\0'));
        return kept;
    };
    return a.identity == b.identity && header(a.head) == header(b.head);
}

template <class T>
std::unique_ptr<T> keptCopy(const std::optional<T>& now)
{
    return now ? std::make_unique<T>(*now) : nullptr;
}

bool heldByTheProcess(const files::FileIdentity& file, const std::vector<files::NamedFile>& held)
{
    return std::any_of(held.begin(), held.end(), [&](const files::NamedFile& f) { return f.identity == file; });
}

// Whether the shared memory beside the name is one this process holds for
// a file the name no longer leads to: the process has it open, and not the
// file at the name (whose it would be otherwise). Its log is then the gone
// file's too: SQLite makes and removes the two together.
bool goneFilesMemoryBeside(const QByteArray& name)
{
    const std::optional<files::FileIdentity> memory = files::fileIdentity(files::companionPath(name, files::Companion::SharedMemory));
    if (!memory)
        return false;
    const std::vector<files::NamedFile> held = files::libraryFiles();
    const std::optional<files::FileIdentity> now = files::fileIdentity(name);
    return heldByTheProcess(*memory, held) && !(now && heldByTheProcess(*now, held));
}

// Whether another program may have the file at the name open (a
// connection in write-ahead-log mode holds a lock on it as long as it has
// it open): false where no regular file is there, true where it cannot be
// asked (a file this user may not read).
bool anotherProgramHoldsTheFileAtTheName(const QByteArray& name)
{
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && files::lockedByAnotherProcess(name, files::LockAsked::Any).value_or(true);
}

// Whether a companion was last written before the file at the name came
// there: its modification time before that file's status change (a
// rename, or a write into it). A log written then cannot hold that file's
// commits (a file kept with a log is written only by checkpoints).
bool writtenBeforeTheFileAtTheName(const files::FileVersion& companion, const QByteArray& name)
{
    const std::optional<files::FileVersion> file = files::fileVersion(name);
    return !file || companion.modifiedNs < file->changedNs;
}

// The same for a journal, which may have been written before its writer
// spilled pages into its file: only where the file at the name has not been
// written since it came there (its status changed after its contents).
bool journalBeforeTheFileAtTheName(const files::FileVersion& journal, const QByteArray& name)
{
    const std::optional<files::FileVersion> file = files::fileVersion(name);
    return !file || (journal.modifiedNs < file->changedNs && file->modifiedNs < file->changedNs);
}

// Takes the log and its shared memory from beside the name: the
// connections that have them open keep them, and whatever is opened there
// next begins a log of its own. The log goes first: a program opening the
// name in between finds the old memory over no frame, and reads nothing of
// the gone file.
void moveAside(const QByteArray& name, const std::optional<files::FileVersion>& log)
{
    const QByteArray logName = files::companionPath(name, files::Companion::Log);
    if (log && files::fileIdentity(logName) == log->identity)
        ::unlink(logName.constData());
    ::unlink(files::companionPath(name, files::Companion::SharedMemory).constData());
}

} // namespace

Handover::Handover() = default;
Handover::~Handover()
{
    if (m_gone)
        m_gone->close();
}

void Handover::finishGone()
{
    if (m_gone && (!m_gone->isOpen() || m_gone->checkpointLog(false))) {
        m_gone->close();
        m_gone.reset();
    }
}

Handover::Now Handover::look(Connection& connection)
{
    finishGone();
    if (!connection.isOpen())
        return Now::Free;
    if (!connection.pathLeadsElsewhere()) {
        keepBesideTheName(connection);
        return Now::AtItsFile;
    }
    const Now now = settleTheGoneFile(connection, false);
    // What its log holds of the gone file goes into that file, where the
    // log is its own now.
    if (now == Now::Free)
        connection.checkpointLog(false);
    return now;
}

void Handover::handedOver(std::shared_ptr<Connection> gone)
{
    if (m_gone)
        m_gone->close();
    m_gone = std::move(gone);
    finishGone();
}

void Handover::close(Connection& connection)
{
    if (connection.isOpen() && !connection.readOnly() && connection.transactionState() == 0) {
        if (!connection.pathLeadsElsewhere()) {
            // Nothing of the file's own stays beside its name: what the log
            // holds is checkpointed, whoever wrote it, and a journal its
            // writer left hot is rolled back into it (SQLite does so at a
            // read) rather than into whatever is put there next.
            connection.checkpointLog(true);
            const QByteArray name = nameOf(connection);
            if (hotLookingJournal(name) && connection.identity()
                && !files::lockedByAnotherProcess(*connection.identity(), files::LockAsked::Write).value_or(true))
                connection.readWithoutWaiting();
        } else if (settleTheGoneFile(connection, true) == Now::Free) {
            connection.checkpointLog(false);
        }
    }
    connection.close();
    if (m_gone) {
        m_gone->checkpointLog(false);
        m_gone->close();
        m_gone.reset();
    }
}

void Handover::keepBesideTheName(Connection& connection)
{
    const QByteArray name = nameOf(connection);
    std::optional<files::FileVersion> log = logBeside(name);
    // Another program's commit stays in the log while this connection holds
    // the file (its close checkpoints only as the last one): checkpointed at
    // each use, it is in the file before any other file is put there.
    if (!holdsNoFrame(log) && !connection.readOnly() && connection.transactionState() == 0 && connection.checkpointLog(true))
        log = logBeside(name);
    m_logKnown = holdsNoFrame(log) ? nullptr : keptCopy(log);
    m_journalKnown = keptCopy(hotLookingJournal(name));
}

Handover::Now Handover::settleTheGoneFile(Connection& connection, bool closing)
{
    const QByteArray name = nameOf(connection);
    // A journal beside the name while another program writes the gone file
    // is that program's: another program opening the file at the name would
    // roll it back into that file, or write its own journal over it. The
    // gone file is read on (SQLite reads it without the journal while its
    // writer holds it).
    if (files::fileIdentity(files::companionPath(name, files::Companion::Journal))
        && (!connection.identity() || files::lockedByAnotherProcess(*connection.identity(), files::LockAsked::Write).value_or(true)))
        return Now::OldFileInUse;
    // A journal that SQLite takes as hot, which no writer of the gone file
    // holds. Where a writer of the file at the name holds it, it is left to
    // it. Else its writer has ended, and SQLite would roll it back into the
    // gone file at this connection's next read: that is done now, before
    // another file is opened there; at the close (SQLite's close reads
    // nothing) only for a journal that is the gone file's own: one noted
    // while the name led to it, or written before the file at the name came
    // there.
    if (const std::optional<files::FileVersion> journal = hotLookingJournal(name)) {
        const bool writerAtTheName = files::fileIdentity(name) && files::lockedByAnotherProcess(name, files::LockAsked::Write).value_or(true);
        const bool goneFilesOwn =
            (m_journalKnown && sameJournal(*journal, *m_journalKnown)) || journalBeforeTheFileAtTheName(*journal, name);
        if (!writerAtTheName && (!closing || goneFilesOwn)) {
            passNamedPoint("handover.journal");
            if (!connection.readWithoutWaiting() || hotLookingJournal(name))
                return Now::OldFileInUse;
        }
    }
    m_journalKnown.reset();
    // The log and its shared memory, where they are the gone file's.
    if (goneFilesMemoryBeside(name)) {
        const std::optional<files::FileVersion> log = logBeside(name);
        // Every frame in the log is the gone file's where the log is as the
        // file left it while the name led to it (as seen at a use, or as
        // this connection's own commit left it), or was last written before
        // the file at the name came there. Else it may hold a commit of a
        // program that opened the file at the name, killed since: that file
        // is read through it, and nothing is read here.
        const bool goneFilesOwn = holdsNoFrame(log) || (m_logKnown && *log == *m_logKnown)
            || sameLog(*log, connection.logAfterOwnCommit()) || writtenBeforeTheFileAtTheName(*log, name);
        if (!goneFilesOwn)
            return closing ? Now::OldFileInUse : Now::NotReadable;
        // Another program reads the file at the name through them already.
        if (anotherProgramHoldsTheFileAtTheName(name))
            return Now::OldFileInUse;
        moveAside(name, log);
        passNamedPoint("handover.movedaside");
        m_logKnown.reset();
    }
    return Now::Free;
}

QByteArray sqliteName(const QString& path) { return files::pathAfterLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath())); }

std::optional<files::FileVersion> logBesideTheName(const QString& path) { return logBeside(sqliteName(path)); }

bool besideTheNameIsClear(const QString& path)
{
    const QByteArray name = sqliteName(path);
    const std::optional<files::FileIdentity> now = files::fileIdentity(name);
    const std::vector<files::NamedFile> held = files::libraryFiles();
    // The files SQLite holds under the name that it no longer leads to (its
    // names for them lead through no link: the place compares the folders).
    const std::optional<files::Place> place = files::placeOf(name);
    std::vector<files::FileIdentity> gone;
    for (const files::NamedFile& file : held)
        if (file.identity != now && files::baseNameOf(file.name) == files::baseNameOf(name) && place && files::placeOf(file.name) == place)
            gone.push_back(file.identity);
    if (gone.empty() || (now && heldByTheProcess(*now, held)))
        return true;
    // Another program writes a gone file, its journal beside the name; or a
    // journal SQLite takes as hot that no writer of the file at the name
    // holds: it is left to the connection that holds the gone file
    // (Handover).
    const bool goneFileWritten = std::any_of(gone.begin(), gone.end(), [](const files::FileIdentity& file) {
        return files::lockedByAnotherProcess(file, files::LockAsked::Write).value_or(true);
    });
    if (goneFileWritten && files::fileIdentity(files::companionPath(name, files::Companion::Journal)))
        return false;
    if (hotLookingJournal(name) && !(now && files::lockedByAnotherProcess(name, files::LockAsked::Write).value_or(true)))
        return false;
    // The log and shared memory a gone file left there go aside, where
    // nothing in the log can be another file's (as Handover takes them).
    if (!goneFilesMemoryBeside(name))
        return true;
    const std::optional<files::FileVersion> log = logBeside(name);
    if ((!holdsNoFrame(log) && !writtenBeforeTheFileAtTheName(*log, name)) || anotherProgramHoldsTheFileAtTheName(name))
        return false;
    moveAside(name, log);
    return true;
}

} // namespace vty::dao::detail
