#pragma once
// File permissions that hold for whoever runs the test: the superuser writes
// into read-only folders and files by its capabilities, so a test of what a
// read-only folder leaves behind would pass for root without testing it.
// While a FilePermissionsHold lasts, the calling thread works without those
// capabilities (its other threads and other processes keep theirs); for any
// other user it changes nothing. dropFilePermissionOverride() does the same
// for good, for a child process about to start a program.
namespace vty::test {

class FilePermissionsHold {
public:
    FilePermissionsHold();
    ~FilePermissionsHold();
    FilePermissionsHold(const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;

private:
    unsigned m_saved[2] = {0, 0};
    bool m_changed = false;
};

// Drops the capabilities that override file permissions from the process
// (effective, permitted and inheritable), so that a program it starts keeps
// to them too. For a child process between fork and exec.
void dropFilePermissionOverride();

} // namespace vty::test
