#pragma once
// For the layer's tests only, which include it (no header of the layer
// does): what runs between the judgement of a file put in an open
// database's place and its open there, where another program's rename may
// land. Empty: nothing.
#include "companions.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <functional>
#include <unistd.h>
#include <vector>

namespace vty::dao::detail {

std::function<void()>& beforeOpeningInPlace();

// What removes the gone file's log or shared memory from beside the name
// (::unlink); a test puts a removal that fails in its place, as where the
// user may not remove them (a shared folder with the sticky bit whose
// companions another user made, a folder without write permission).
std::function<int(const char* path)>& removalBesideTheName();
// While it lives, that removal fails for the named companions of `file`
// (EPERM), and is done as always for any other.
class RemovalsFail {
public:
    RemovalsFail(const QString& file, const std::vector<files::Companion>& companions)
    {
        QList<QByteArray> failing;
        for (const files::Companion companion : companions)
            failing << QFile::encodeName(files::companionPath(file, companion));
        removalBesideTheName() = [failing](const char* path) {
            if (!failing.contains(QByteArray(path)))
                return ::unlink(path);
            errno = EPERM;
            return -1;
        };
    }
    ~RemovalsFail() { removalBesideTheName() = ::unlink; }
    RemovalsFail(const RemovalsFail&) = delete;
    RemovalsFail& operator=(const RemovalsFail&) = delete;
};

// What runs at each named point the layer passes inside a commit, a
// checkpoint and the hand-over (kNamedPoints), where a test renames a file
// over the name or kills the program. Empty: nothing.
std::function<void(const char* point)>& atNamedPoint();
inline constexpr const char* kNamedPoints[] = {
    "commit.hook",        // the commit hook, before it looks at the file
    "commit.approved",    // the commit hook has let the commit go on
    "commit.logged",      // a commit is in the log, before its checkpoint
    "checkpoint",         // before a checkpoint of the log
    "checkpoint.done",    // after it
    "handover.journal",   // before a hot journal is rolled back into the gone file
    "handover.held",      // the file at the name is held against other programs, before what lies beside it goes
    "handover.logaside",  // the gone file's log is removed from beside the name, its shared memory not yet
    "handover.movedaside", // the gone file's log is moved aside, not yet checkpointed
    "handover.opening",   // before the file at the name is opened
    "close",              // before the connection closes
    "wait.look",          // a wait for a lock of a gone file, before it asks whether that file's writer still writes
};
inline void passNamedPoint(const char* point)
{
    if (const std::function<void(const char*)>& step = atNamedPoint())
        step(point);
}

} // namespace vty::dao::detail
