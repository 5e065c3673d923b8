#pragma once
// A disk that fills up on command, for tests of what a failed write leaves
// behind. A file layer in front of SQLite's default one counts the writes
// and syncs of every file SQLite opens afterwards (databases, journals,
// temporary files); once armed with N, the calls after the first N fail with
// SQLITE_FULL (or another code), and go on failing, as a full disk does, until
// it is disarmed. SQLite's own tests inject faults the same way.

namespace vty::test {

class FailingDisk {
public:
    // Installs the layer (once per process) as SQLite's default; it passes
    // every call on while it is not armed.
    static FailingDisk& instance();

    void arm(int callsBeforeFailure, int errorCode = 13 /* SQLITE_FULL */);
    void disarm();
    bool armed() const;
    // Whether a call failed since the last arm().
    bool failed() const;
};

// Arms the disk for one scope and disarms it at the end, whatever happens.
class FailingDiskScope {
public:
    explicit FailingDiskScope(int callsBeforeFailure, int errorCode = 13) { FailingDisk::instance().arm(callsBeforeFailure, errorCode); }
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
