#pragma once
// A database's file under its name, and the hand-over once another program
// has renamed another file over it (or removed it): the one home of what
// the layer adds to what SQLite does by name, each addition with what it
// acts on, why that is known, and what it does where it is not, in the
// README ("What SQLite does by name, and what the layer adds"). Nothing of
// it acts on a guess: no time of a file's status is taken for the time it
// came to the name, and where nothing is known it does as SQLite does.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vty::files {
struct FileVersion;
} // namespace vty::files

namespace vty::dao::detail {

class Connection;

class Handover {
public:
    Handover();
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    // Where a database stands at a use outside a transaction.
    enum class Now {
        AtItsFile,   // the name leads to the database's file
        Free,        // it leads elsewhere, and nothing of the gone file lies beside it
        OldFileInUse, // something of the gone file still lies there, or another file's journal the gone
                      // file's connection never takes, another program's memory of a file elsewhere, a
                      // log nothing places where the gone file's memory went, or a file the process keeps
                      // for its commits renamed back: the gone file is read on
        NotReadable, // the log beside the name may hold another file's pages: nothing is read
        LogNotRemoved,    // the gone file's log could not be removed from beside it: nothing is read
        MemoryNotRemoved, // the gone file's shared memory could not be removed (its log could, or is no log of its): nothing is read
        // Why an open of the name is refused (besideTheNameIsClear), where
        // the cause is one of these two; any other is OldFileInUse.
        AnotherProgramsMemory, // another program's shared memory of a file it holds elsewhere lies beside the name
        GoneFileWritten,       // another program writes a gone file, its journal beside the name
    };
    // Looks at the connection's file and what lies beside its name; while
    // the name leads to the file, its log is emptied and what lies beside
    // it noted, else the gone file's companions are taken from beside the
    // name where that can be done. A kept gone file is finished first.
    Now look(Connection& connection);
    // The database reads another file now: the connection that holds the
    // gone file is kept until the commits in its log are in that file and
    // no other program holds the file but as a connection kept so (one may
    // still commit into that log, which no program of the file checkpoints
    // any more: their closes find it moved); each use and the close
    // checkpoint it meanwhile.
    void handedOver(std::shared_ptr<Connection> gone);
    // The database closes its connection: what lies beside the name is
    // settled as at a use (a journal only where it is known as the file's
    // own), and every connection to the file closed.
    void close(Connection& connection);

private:
    void keepBesideTheName(Connection& connection);
    Now settleTheGoneFile(Connection& connection, bool closing);
    void finishGone();

    // A journal of the file's own writer, seen while the name led to the file.
    std::shared_ptr<const files::FileVersion> m_journalKnown;
    std::vector<std::shared_ptr<Connection>> m_gone;
};

// After the connection's own commit into the write-ahead log beside its
// name, which it checkpoints into its file at once: where another
// connection's read keeps that from finishing, the log as the commit left
// it is known to hold only the file's frames; where a rename overtook the
// commit (the name leads elsewhere now), that log and its shared memory
// are moved aside at once and checkpointed into the file, before another
// program opening the name reads the commit into the file there.
void settleTheOwnCommit(Connection& connection);

// Whether another program writes the file the connection opened, its
// rollback journal beside the name (which may lead elsewhere now): then
// that journal may be that writer's. So also where a journal SQLite takes
// as hot lies there and the writer has just ended: the next try rolls it
// back into that file, as SQLite alone does.
bool aGoneFilesWriterJournalsBesideTheName(const Connection& connection);

// The name SQLite keeps a database's log, shared memory and journal beside:
// `path` made absolute, its links followed (as SQLite follows them).
QByteArray sqliteName(const QString& path);

// Whether a connection may open `path` now: no file the process holds
// under that name that is no longer there has left its log, shared memory
// or journal beside it, no other program maps a shared memory there for a
// file it holds elsewhere (whatever that memory indexes), and the file
// there is none the process keeps for a gone file's commits (renamed
// back: it would be read through the kept connection's memory). A
// log and shared memory such a file of the process left, where every frame
// in the log is known as that file's and no other program holds the file
// at the name, are moved aside (the connections that have them open keep
// them). False where the new file would be read through what is left;
// `why`, where given, is then what keeps it (a Handover::Now other than
// AtItsFile and Free).
bool besideTheNameIsClear(const QString& path, Handover::Now* why = nullptr);

} // namespace vty::dao::detail
