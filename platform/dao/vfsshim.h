#pragma once
// A file layer in front of SQLite's default one: every call is passed on, and
// a policy may refuse an open, a read, a write, a sync or a lock before it
// reaches the disk. The layer bounds temporary storage with one
// (tempstorage.cpp); the tests fail the disk with another
// (testsupport/failingdisk.cpp).
#include <QString>

#include <functional>
#include <memory>
#include <string>

struct sqlite3_vfs;

namespace vty::dao::detail {

// A call of a file that a policy is asked about.
struct FileCall {
    // The kinds of call, as bits of a set.
    enum Kind : unsigned { Open = 1, Read = 2, Write = 4, Sync = 8, Lock = 16 };
    Kind kind;
    bool temporary;    // a temporary file of a statement (sorting, sets, journals of statements)
    long long offset;  // reads and writes: where
    int amount;        // reads and writes: how many bytes
};

// The file whose lock a connection of this thread was refused last (another
// connection held it).
QString lastRefusedLockFile();

// While it lives, this thread's connections are granted the log's write lock
// of a file no longer at its name (refused otherwise: a commit would go into
// the log beside the name, another file's): for the checkpoint that empties
// such a file's own log where it cannot be removed from beside the name
// (handover.cpp), which writes nothing into the log.
class MovedFilesOwnLogEmptied {
public:
    MovedFilesOwnLogEmptied();
    ~MovedFilesOwnLogEmptied();
    MovedFilesOwnLogEmptied(const MovedFilesOwnLogEmptied&) = delete;
    MovedFilesOwnLogEmptied& operator=(const MovedFilesOwnLogEmptied&) = delete;
};

class VfsShim {
public:
    // SQLITE_OK lets the call through; anything else is its result.
    using Check = std::function<int(const FileCall&)>;

    // Registers a layer named `name` as SQLite's default, in front of the
    // default of that moment; connections opened afterwards use it. `check`
    // is asked about the calls whose kinds are in `kinds` (FileCall::Kind
    // bits); every other call passes unasked. Once per name: a second call
    // returns the first layer. It lives as long as the process, so layers
    // installed later may stand in front of it.
    static VfsShim& install(const char* name, unsigned kinds, Check check);

    ~VfsShim();
    VfsShim(const VfsShim&) = delete;
    VfsShim& operator=(const VfsShim&) = delete;

    int check(const FileCall& call) const { return (m_kinds & call.kind) != 0 ? m_check(call) : 0; }
    sqlite3_vfs* base() const { return m_base; }

private:
    VfsShim(const char* name, unsigned kinds, Check check);
    std::string m_name;
    unsigned m_kinds;
    Check m_check;
    sqlite3_vfs* m_base = nullptr;
    std::unique_ptr<sqlite3_vfs> m_vfs;
};

} // namespace vty::dao::detail
