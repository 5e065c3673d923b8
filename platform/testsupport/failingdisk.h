#pragma once
// A disk that fails on command, for tests of what a failed call leaves
// behind. A file layer in front of SQLite's default one counts the calls of
// every file SQLite opens afterwards (databases, journals, temporary files)
// of the kinds a fault names: writes and syncs (a disk that fills up), reads,
// opens, locks. Once armed with N, the call after the first N fails; a
// persistent fault goes on failing every later call, as a full disk does,
// until it is disarmed; a transient one fails that one call, and the calls
// after it work. SQLite's own tests inject faults the same way.
#include "vfsshim.h"

namespace vty::test {

using vty::dao::detail::FileCall;

struct DiskFault {
    unsigned calls = FileCall::Write | FileCall::Sync; // the kinds of call counted and failed
    int callsBeforeFailure = 0;
    bool transient = false;
    // 0: the call's own failure: a write SQLITE_FULL, a sync SQLITE_IOERR_FSYNC,
    // a read SQLITE_IOERR_READ, an open SQLITE_CANTOPEN, a lock SQLITE_IOERR_LOCK.
    int errorCode = 0;
};

class FailingDisk {
public:
    // Installs the layer (once per process) as SQLite's default; it passes
    // every call on while it is not armed.
    static FailingDisk& instance();

    // A persistent fault of writes and syncs: a write fails with errorCode,
    // a sync with SQLITE_IOERR_FSYNC (or errorCode when it is not SQLITE_FULL).
    void arm(int callsBeforeFailure, int errorCode = 13 /* SQLITE_FULL */);
    void arm(const DiskFault& fault);
    void disarm();
    bool armed() const;
    // Whether a call failed since the last arm().
    bool failed() const;
};

// Arms the disk for one scope and disarms it at the end, whatever happens.
class FailingDiskScope {
public:
    explicit FailingDiskScope(int callsBeforeFailure, int errorCode = 13) { FailingDisk::instance().arm(callsBeforeFailure, errorCode); }
    explicit FailingDiskScope(const DiskFault& fault) { FailingDisk::instance().arm(fault); }
    ~FailingDiskScope() { FailingDisk::instance().disarm(); }
    FailingDiskScope(const FailingDiskScope&) = delete;
    FailingDiskScope& operator=(const FailingDiskScope&) = delete;
};

// The same for files the program writes itself (through Qt or the C
// library): while it lasts, no file of the process grows past `bytesLeft`
// bytes. A write beyond fails at once, as on a full disk (with EFBIG where
// the disk gives ENOSPC); what a file held before stays. It restores the
// limit it found.
class FullDiskForFiles {
public:
    explicit FullDiskForFiles(long long bytesLeft = 0);
    ~FullDiskForFiles();
    FullDiskForFiles(const FullDiskForFiles&) = delete;
    FullDiskForFiles& operator=(const FullDiskForFiles&) = delete;

private:
    unsigned long long m_softLimit;
    unsigned long long m_hardLimit;
    void (*m_signalHandler)(int);
};

} // namespace vty::test
