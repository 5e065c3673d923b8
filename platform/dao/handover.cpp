#include "handover.h"

#include "companions.h"
#include "connection.h"
#include "fileidentity.h"
#include "fileversion.h"
#include "handoverseam.h"
#include "librarydescriptors.h"
#include "regularfile.h"
#include "vfsshim.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vty::dao::detail {

namespace {

// A write-ahead log's header: its magic, format, page size, checkpoint
// sequence, salts and checksum. A log begun anew has new salts.
constexpr qint64 kLogHeaderBytes = 32;
// A rollback journal's header up to the nonce its writer draws for each
// journal it begins: magic, record count, nonce. The header is written
// before any page (the magic zero until the pages are synced); a journal
// of PERSIST mode that has ended has it zeroed.
constexpr qsizetype kJournalNonce = 12;

QByteArray nameOf(const Connection& connection) { return sqliteName(connection.path()); }
QByteArray journalName(const QByteArray& name) { return files::companionPath(name, files::Companion::Journal); }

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

bool holdsNoFrame(const std::optional<files::FileVersion>& log) { return !log || log->size == 0; }

// What the process knows of what lies beside a name, whichever connection
// learnt it. A log known to hold only frames of a file the process holds,
// with that file: as that file's commits left it while the name led to it
// (a use that could not empty it, or the connection's own commit whose
// checkpoint another read kept from finishing); nothing else tells whose
// frames a log holds, and a frame written since makes it another log (its
// size, time, or salts).
struct KnownLog {
    files::FileIdentity file;
    files::FileVersion log;
};
std::mutex g_knownMutex;
std::vector<KnownLog> g_knownLogs;

void noteLog(const std::shared_ptr<const files::FileIdentity>& file, const std::optional<files::FileVersion>& log)
{
    const std::lock_guard lock(g_knownMutex);
    std::erase_if(g_knownLogs, [&](const KnownLog& known) { return file && known.file == *file; });
    if (file && !holdsNoFrame(log))
        g_knownLogs.push_back({*file, *log});
}

bool everyFrameKnownAsOneOf(const std::optional<files::FileVersion>& log, const std::vector<files::FileIdentity>& files)
{
    const std::lock_guard lock(g_knownMutex);
    return holdsNoFrame(log) || std::any_of(g_knownLogs.begin(), g_knownLogs.end(), [&](const KnownLog& known) {
               return known.log == *log && std::find(files.begin(), files.end(), known.file) != files.end();
           });
}

// The journal at the journal's name, with its header up to the nonce.
std::optional<files::FileVersion> journalAt(const QByteArray& name)
{
    return files::fileVersion(QFile::decodeName(journalName(name)), kJournalNonce + 4);
}

QByteArray nonceOf(const files::FileVersion& journal) { return journal.head.mid(kJournalNonce, 4); }

// The journal beside the name where SQLite takes it as hot: there, and its
// first byte not zero (one of TRUNCATE mode that has ended is empty).
std::optional<files::FileVersion> hotLookingJournal(const QByteArray& name)
{
    std::optional<files::FileVersion> journal = journalAt(name);
    return journal && !journal->head.isEmpty() && journal->head.at(0) != 0 ? journal : std::nullopt;
}

// Whether two looks at a journal saw the one journal: its identity and nonce.
bool sameJournal(const files::FileVersion& a, const files::FileVersion& b)
{
    return a.identity == b.identity && nonceOf(a) == nonceOf(b);
}

// The files the process keeps open for the commits other programs may
// still make into their logs (Handover::handedOver), whichever database
// keeps them: no longer at their names when they were kept.
std::mutex g_keptMutex;
std::vector<files::FileIdentity> g_kept;

bool keptByTheProcess(const std::optional<files::FileIdentity>& file)
{
    const std::lock_guard lock(g_keptMutex);
    return file && std::find(g_kept.begin(), g_kept.end(), *file) != g_kept.end();
}

// The last byte of the range a database file's readers lock (SQLite's
// SHARED_FIRST and SHARED_SIZE past its PENDING_BYTE): every connection of
// any program that holds the file locks it, a reader or a writer, but a
// connection the hand-over keeps for a gone file, which lets go of it and
// keeps the rest. That connection writes nothing into the file, as the
// other programs of the system write nothing into a gone file (their
// commit hooks refuse it): held so by two programs, such a file is one
// that neither keeps for the other.
constexpr qint64 kByteOfUse = 0x40000000 + 2 + 510 - 1;

bool writtenByAnotherProgram(const files::FileIdentity& file, bool unknown = true)
{
    return files::lockedByAnotherProcess(file, files::LockAsked::Write).value_or(unknown);
}

// Whether another program holds the connection's file (a connection in
// write-ahead-log mode locks it from its first read to its close) but as a
// connection kept for a gone file's commits (kByteOfUse), or nobody can
// tell: that program may still commit into the file's log.
bool usedByAnotherProgram(const Connection& connection)
{
    return !connection.identity() || files::byteLockedByAnotherProcess(*connection.identity(), kByteOfUse).value_or(true);
}

bool heldByTheProcess(const files::FileIdentity& file, const std::vector<files::NamedFile>& held)
{
    return std::any_of(held.begin(), held.end(), [&](const files::NamedFile& f) { return f.identity == file; });
}

// The shared memory beside the name where it is one this process holds for
// a file the name no longer leads to: the process has it open, and not the
// file at the name (whose it would be otherwise), or that file only as one
// kept for its commits (renamed back: its memory went from beside the name
// when the process kept it). Its log is then the gone file's too: SQLite
// makes and removes the two together.
std::optional<files::FileIdentity> goneFilesMemoryBeside(const QByteArray& name)
{
    const std::optional<files::FileIdentity> memory = files::fileIdentity(files::companionPath(name, files::Companion::SharedMemory));
    const std::vector<files::NamedFile> held = memory ? files::libraryFiles() : std::vector<files::NamedFile>{};
    const std::optional<files::FileIdentity> now = files::fileIdentity(name);
    return memory && heldByTheProcess(*memory, held) && !(now && heldByTheProcess(*now, held) && !keptByTheProcess(now)) ? memory
                                                                                                                          : std::nullopt;
}

// Whether another program holds the file at the name: has it open (a
// connection in write-ahead-log mode holds a lock on it as long as it has
// it open), or writes it. False where no regular file is there, true where
// it cannot be asked (a file this user may not read).
bool heldAtTheName(const QByteArray& name, files::LockAsked asked)
{
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && files::lockedByAnotherProcess(name, asked).value_or(true);
}

// Whether the log's shared memory beside the name says what the log holds:
// the salts of its header are the log's. A log renamed beside the name
// with a copy, or begun while a shared memory another program still maps
// (that of a file renamed away) stood there, is one the memory knows
// nothing of: SQLite reads and checkpoints through the memory alone. With
// `orBegunAnew`, also a memory begun anew over the log (new salts, the
// first one more by one, put in before a writer writes the log's header or
// a truncating checkpoint empties the log): the log holds its frames.
bool theMemoryKnowsTheLog(const QByteArray& name, const files::FileVersion& log, bool orBegunAnew = false)
{
    constexpr qint64 kMemoryHeaderBytes = 48; // the first copy of its header, its salts at 32
    const std::optional<files::FileVersion> memory =
        files::fileVersion(QFile::decodeName(files::companionPath(name, files::Companion::SharedMemory)), kMemoryHeaderBytes);
    if (!memory || memory->head.size() != kMemoryHeaderBytes || log.head.size() < 24)
        return false;
    const auto firstSalt = [](const QByteArray& head, int at) { return qFromBigEndian<quint32>(head.constData() + at); };
    return memory->head.mid(32, 8) == log.head.mid(16, 8) || (orBegunAnew && firstSalt(memory->head, 32) == firstSalt(log.head, 16) + 1);
}

// Whether another program maps the shared memory beside the name while no
// other program holds the file there: the memory of a file the name no
// longer leads to (a program maps a memory only while it holds its file,
// from its first read to its close). Whoever opened the name would read
// the file there through it.
bool anotherProgramsGoneMemoryBeside(const QByteArray& name)
{
    const QByteArray memory = files::companionPath(name, files::Companion::SharedMemory);
    return files::fileIdentity(memory) && files::lockedByAnotherProcess(memory, files::LockAsked::Any).value_or(false)
        && !heldAtTheName(name, files::LockAsked::Any);
}

// The file at the name held against other programs while what lies beside
// it goes: SQLite's exclusive lock, through a connection that reads nothing
// (an opener locks the file before it opens the log or maps the memory; a
// program that holds it keeps the hold from being taken). Where nothing is
// there or this user may not lock it for writing, the look alone decides.
// Where the file there is one the process keeps for its commits (renamed
// back), SQLite grants no hold of it in the process, and the programs that
// held it before read it through their memory of it, which went from
// beside the name: only one that maps the memory beside the name reads
// through it.
struct HoldOfTheFileAtTheName {
    explicit HoldOfTheFileAtTheName(const QByteArray& name)
    {
        sqlite3_file* file = nullptr;
        int moved = 1;
        if (keptByTheProcess(files::fileIdentity(name)))
            heldElsewhere = files::lockedByAnotherProcess(files::companionPath(name, files::Companion::SharedMemory), files::LockAsked::Any)
                                .value_or(false);
        else if (files::isRegularFile(QFile::decodeName(name)) && sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && !sqlite3_db_readonly(db, "main") && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK)
            heldElsewhere = file->pMethods->xLock(file, SQLITE_LOCK_SHARED) != SQLITE_OK
                || file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE) != SQLITE_OK
                || sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved;
        else
            heldElsewhere = heldAtTheName(name, files::LockAsked::Any);
        if (!heldElsewhere)
            passNamedPoint("handover.held");
    }
    ~HoldOfTheFileAtTheName() { sqlite3_close(db); } // its close lets go of the lock
    HoldOfTheFileAtTheName(const HoldOfTheFileAtTheName&) = delete;
    HoldOfTheFileAtTheName& operator=(const HoldOfTheFileAtTheName&) = delete;

    sqlite3* db = nullptr;
    bool heldElsewhere = false; // another program holds the file at the name, or nobody can tell
};

// What became of the log and shared memory beside the name, where they may
// be those of files the process holds that the name no longer leads to.
enum class GoneLog {
    Taken,         // nothing of those files is there (any more)
    MayBeAnothers, // the log may hold frames of another file: left there
    ReadThere,     // another program holds the file at the name, and reads it through them
    LogNotRemoved,    // the log's removal failed (the user may not remove it there): both left there
    MemoryNotRemoved, // the memory's removal failed: the memory left there
};

// Where a removal of the gone file's log or memory failed, with the file at
// the name held against other programs: what the gone file's log holds goes
// into that file through its own connection, as after a hand-over, rather
// than wait for a use that can remove them. Where that log itself stays
// beside the name, known as the gone file's, and no other program holds the
// gone file (none can write into it any more), it is emptied there too, so
// that whoever opens the name next reads none of it into the file there.
void keepTheGoneFilesCommits(Connection& gone, bool itsLogStaysBesideTheName)
{
    if (!itsLogStaysBesideTheName || usedByAnotherProgram(gone)) {
        gone.checkpointLog(false);
        return;
    }
    const MovedFilesOwnLogEmptied emptied;
    gone.checkpointLog(true);
}

// The one home of the rule for a gone file's log and shared memory: moved
// aside where every frame in the log is known as one of `gone`'s and no
// other program holds the file at the name; the connections that have them
// open keep them, and whatever is opened there next begins a log of its
// own. Each goes only as the very file judged, while the file at the name
// is held against other programs' opens; where it cannot be held, the log
// first and the memory only once no log lies there: a program that opens
// the name in between maps the old memory over no log and ends with "disk
// I/O error" until the memory is gone too; with the memory removed first
// it would read the gone file's frames through the log. A removal that
// fails changed nothing, and is no hand-over; `holder`, the connection that
// holds the gone file, then keeps its commits (keepTheGoneFilesCommits).
GoneLog takeTheGoneFilesLog(const QByteArray& name, const std::vector<files::FileIdentity>& gone, Connection* holder = nullptr)
{
    const std::optional<files::FileIdentity> memory = goneFilesMemoryBeside(name);
    const std::optional<files::FileVersion> log = logBeside(name);
    const QByteArray logName = files::companionPath(name, files::Companion::Log);
    const QByteArray memoryName = files::companionPath(name, files::Companion::SharedMemory);
    // Nothing of the gone files' there: but another program's memory of a
    // file the name no longer leads to; or, where the gone file keeps a log
    // and its memory went from beside the name (another program removed
    // it), a log with frames and a memory that a program opening the name
    // since has made there. Nothing tells that log from a first copy's, a
    // second renamed over since: the gone file is read on, as SQLite reads
    // it, until they have gone. (A log without a memory no program has
    // opened since: the one a copy came with.)
    if (!memory)
        return anotherProgramsGoneMemoryBeside(name) || (holder && holder->keepsALog() && !holdsNoFrame(log) && files::fileIdentity(memoryName))
            ? GoneLog::ReadThere
            : GoneLog::Taken;
    // A log the gone file's memory does not index (its salts are another
    // log's: one renamed beside the name with a copy) holds no frame written
    // through that memory. Whoever opens the name would read and write it
    // through the memory, which knows nothing of it; the memory goes from
    // beside the name, as the very file judged, so that the next opener
    // indexes that log anew, as a first opener does. Not where the memory
    // was begun anew over that log (its frames the gone file's), nor while
    // another program holds the file at the name, which maps it already.
    const bool known = everyFrameKnownAsOneOf(log, gone);
    if (!known && theMemoryKnowsTheLog(name, *log, true))
        return GoneLog::MayBeAnothers;
    const HoldOfTheFileAtTheName hold(name);
    if (hold.heldElsewhere)
        return GoneLog::ReadThere;
    const auto logStays = [&] { return known && log && files::fileIdentity(logName) == log->identity; };
    if (known) {
        if (logStays())
            removalBesideTheName()(logName.constData());
        passNamedPoint("handover.logaside");
    }
    if ((!known || !files::fileIdentity(logName)) && files::fileIdentity(memoryName) == memory)
        removalBesideTheName()(memoryName.constData());
    if (known)
        passNamedPoint("handover.movedaside");
    if (files::fileIdentity(memoryName) != memory)
        return GoneLog::Taken;
    if (holder)
        keepTheGoneFilesCommits(*holder, logStays());
    return logStays() ? GoneLog::LogNotRemoved : GoneLog::MemoryNotRemoved;
}

// Where a use stands once the gone files' log and shared memory are as
// `gone` says.
Handover::Now nowBeside(GoneLog gone)
{
    switch (gone) {
    case GoneLog::Taken:
        return Handover::Now::Free;
    case GoneLog::MayBeAnothers:
        // A program that opened the file at the name may have written it
        // (and been killed since): that file is read through it, and
        // nothing is read here.
        return Handover::Now::NotReadable;
    case GoneLog::LogNotRemoved:
        return Handover::Now::LogNotRemoved;
    case GoneLog::MemoryNotRemoved:
        return Handover::Now::MemoryNotRemoved;
    case GoneLog::ReadThere:
        break;
    }
    return Handover::Now::OldFileInUse;
}

std::vector<files::FileIdentity> fileOf(const Connection& c) { return c.identity() ? std::vector{*c.identity()} : std::vector<files::FileIdentity>{}; }

// A connection kept for a gone file's commits closes: it checkpoints
// nothing at its close and removes nothing by the name (its file may have
// been renamed back, its log and memory at the name another's), and the
// process no longer keeps the file, where no other connection keeps it.
void closeKept(Connection& gone)
{
    if (gone.isOpen())
        sqlite3_db_config(gone.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    gone.close();
    const std::lock_guard lock(g_keptMutex);
    if (const auto it = gone.identity() ? std::find(g_kept.begin(), g_kept.end(), *gone.identity()) : g_kept.end(); it != g_kept.end())
        g_kept.erase(it);
}

} // namespace

Handover::Handover() = default;
Handover::~Handover()
{
    for (const std::shared_ptr<Connection>& gone : m_gone)
        closeKept(*gone);
}

void Handover::finishGone()
{
    // Asked before the checkpoint: a program that held the file then may
    // commit until it ends.
    std::erase_if(m_gone, [](const std::shared_ptr<Connection>& gone) {
        const bool used = gone->isOpen() && usedByAnotherProgram(*gone);
        if (!gone->checkpointLog(false) || used)
            return false;
        closeKept(*gone);
        return true;
    });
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
    if (now != Now::Free)
        return now;
    // What its log holds of the gone file goes into that file, where the
    // log is its own now.
    connection.checkpointLog(false);
    // A file the process keeps for its commits, renamed back: SQLite keeps
    // one shared memory of a file in a process, and a connection opened
    // there would index the log at the name through the kept one's, which
    // went from beside the name, while every other program indexes it
    // through the memory there. The gone file is read on until no program
    // may commit into the kept one's log.
    return keptByTheProcess(files::fileIdentity(nameOf(connection))) ? Now::OldFileInUse : Now::Free;
}

void Handover::handedOver(std::shared_ptr<Connection> gone)
{
    if (const std::shared_ptr<const files::FileIdentity>& file = gone->identity()) {
        files::letGoOfLockedByte(*file, kByteOfUse);
        const std::lock_guard lock(g_keptMutex);
        g_kept.push_back(*file);
    }
    m_gone.push_back(std::move(gone));
    finishGone();
}

void Handover::close(Connection& connection)
{
    if (connection.isOpen() && !connection.readOnly() && connection.transactionState() == 0) {
        if (!connection.pathLeadsElsewhere()) {
            // Nothing of the file's own stays beside its name: what the log
            // holds is checkpointed, whoever wrote it, and a journal its
            // writer left hot is rolled back into it (SQLite does so at a
            // read) rather than into whatever is put there next. The log is
            // noted first, as the name leads to the file: where a copy is
            // renamed over during the checkpoint, it goes aside as the gone
            // file's below rather than stay for the copy to be read through.
            keepBesideTheName(connection);
            if (hotLookingJournal(nameOf(connection)) && connection.identity() && !writtenByAnotherProgram(*connection.identity()))
                connection.readWithoutWaiting();
        }
        if (connection.pathLeadsElsewhere() && settleTheGoneFile(connection, true) == Now::Free)
            connection.checkpointLog(false);
    }
    noteLog(connection.identity(), std::nullopt);
    connection.close();
    for (const std::shared_ptr<Connection>& gone : std::exchange(m_gone, {})) {
        gone->checkpointLog(false);
        closeKept(*gone);
    }
}

void Handover::keepBesideTheName(Connection& connection)
{
    const QByteArray name = nameOf(connection);
    std::optional<files::FileVersion> log = logBeside(name);
    // Another program's commit stays in the log while this connection holds
    // the file (its close checkpoints only as the last one): checkpointed at
    // each use, it is in the file before any other file is put there. Only
    // a log the shared memory knows: a checkpoint counts the frames the
    // memory says, and a truncating one drops every other.
    if (!holdsNoFrame(log) && theMemoryKnowsTheLog(name, *log) && !connection.readOnly() && connection.transactionState() == 0
        && connection.checkpointLog(true))
        log = logBeside(name);
    noteLog(connection.identity(), log);
    const std::optional<files::FileVersion> journal = hotLookingJournal(name);
    m_journalKnown = journal ? std::make_shared<const files::FileVersion>(*journal) : nullptr;
}

Handover::Now Handover::settleTheGoneFile(Connection& connection, bool closing)
{
    const QByteArray name = nameOf(connection);
    const bool goneFileWritten = !connection.identity() || writtenByAnotherProgram(*connection.identity());
    // A journal beside the name while another program writes the gone file
    // is that program's, or may be: another program opening the file at the
    // name would roll it back into that file, or write its own journal over
    // it. The gone file is read on (SQLite reads it without the journal
    // while its writer holds it).
    if (files::fileIdentity(journalName(name)) && goneFileWritten)
        return Now::OldFileInUse;
    // A hot journal that no writer holds: SQLite would roll it back into
    // the gone file at this connection's next read, and that is done now,
    // before another file is opened there; at the close only one seen as
    // the gone file's own while the name led to it. Whose else it is nothing
    // tells (a copy renamed away again may have left it): where the gone
    // file keeps a log (its connection never takes one) it stays for
    // SQLite's next opener of the file at the name, the gone file read on
    // until then. One a writer of the file at the name holds is left to it.
    if (const std::optional<files::FileVersion> journal = hotLookingJournal(name);
        journal && (!closing || (m_journalKnown && sameJournal(*journal, *m_journalKnown)))
        && !heldAtTheName(name, files::LockAsked::Write)) {
        if (connection.keepsALog())
            return Now::OldFileInUse;
        passNamedPoint("handover.journal");
        if (!connection.readWithoutWaiting() || hotLookingJournal(name))
            return Now::OldFileInUse;
    }
    m_journalKnown.reset();
    const Now now = nowBeside(takeTheGoneFilesLog(name, fileOf(connection), &connection));
    return closing && now != Now::Free ? Now::OldFileInUse : now;
}

void settleTheOwnCommit(Connection& connection)
{
    const bool emptied = connection.checkpointLog(true);
    const QByteArray name = nameOf(connection);
    noteLog(connection.identity(), emptied ? std::nullopt : logBeside(name));
    if (!emptied && connection.pathLeadsElsewhere() && takeTheGoneFilesLog(name, fileOf(connection), &connection) == GoneLog::Taken)
        connection.checkpointLog(false);
}

bool aGoneFilesWriterJournalsBesideTheName(const Connection& connection)
{
    // Or its writer has just ended, between the try that met its lock and
    // this look: the next try takes the lock, and rolls the journal back
    // into the gone file as SQLite does.
    return connection.identity() && files::fileIdentity(journalName(nameOf(connection)))
        && (writtenByAnotherProgram(*connection.identity(), false) || hotLookingJournal(nameOf(connection)));
}

std::function<int(const char*)>& removalBesideTheName()
{
    static std::function<int(const char*)> removal = ::unlink;
    return removal;
}

QByteArray sqliteName(const QString& path) { return files::pathAfterLinks(files::cleanAbsoluteName(QFile::encodeName(path))); }

bool besideTheNameIsClear(const QString& path, Handover::Now* why)
{
    const auto keptBy = [why](Handover::Now now) {
        if (why)
            *why = now;
        return now == Handover::Now::Free;
    };
    const QByteArray name = sqliteName(path);
    // Another program's memory of a gone file: the file at the name would
    // be read through what it indexes (the gone file's frames and size, or
    // none of a log that came with the file), a commit would write into it,
    // and a close that found the file at its name would checkpoint it there
    // and remove the log. A memory the process holds itself is its own gone
    // file's (below).
    if (anotherProgramsGoneMemoryBeside(name) && !goneFilesMemoryBeside(name))
        return keptBy(Handover::Now::AnotherProgramsMemory);
    const std::optional<files::FileIdentity> now = files::fileIdentity(name);
    // A file the process keeps for its commits, renamed back (Handover::look).
    if (keptByTheProcess(now))
        return keptBy(Handover::Now::OldFileInUse);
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
    if (files::fileIdentity(journalName(name))
        && std::any_of(gone.begin(), gone.end(), [](const files::FileIdentity& file) { return writtenByAnotherProgram(file); }))
        return keptBy(Handover::Now::GoneFileWritten);
    if (hotLookingJournal(name) && !heldAtTheName(name, files::LockAsked::Write))
        return keptBy(Handover::Now::OldFileInUse);
    return keptBy(nowBeside(takeTheGoneFilesLog(name, gone)));
}

} // namespace vty::dao::detail
