#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

namespace vty::test {

// Makes sure the user folder and registry files named by the environment
// exist as empty, private places for this test run, and refuses to run when
// they are not set (a test must never touch a real user folder or hive).
void prepareEnvironment();

// On Qt's offscreen platform: the platform argument for this process's
// application object that gives it one screen of 1600 × 1000 pixels, as
// large as a desktop the program is used on (the platform's own is
// 800 × 600), so that a window laid out at a desktop size lies on the
// screen where a user can click it. Empty on other platforms. It is an
// argument, not the environment, so that programs a test starts keep the
// plain platform.
QByteArray desktopSizedScreenPlatform();

// A fresh empty folder below the test's user folder.
QString scratchDir(const QString& name);

// The environment of a test program that a test starts: this run's, with a
// user folder, hives and configuration folder of its own below `place`
// (a test program empties them as it starts, and this run's must stay).
QProcessEnvironment testProgramEnvironment(const QString& place);

// How a test program that a test started ended, and what it wrote on
// standard output and error.
struct TestProgramRun {
    int exitCode = -1; // -1: it crashed (a sanitizer's report aborts it) or never started
    QString output;
};

// Starts the test program in `child` (its environment and the rest set by
// the caller), waits for its end and reads what it wrote.
TestProgramRun runToEnd(QProcess& child, const QString& program, const QStringList& arguments);

// Folder names as users keep their surveys in ("Umfragen/Archiv der
// Sozialforschung/Morvane-Sozialsurvey 2014-2020/…"): a relative path of
// ‹length› characters (at least its first folder's), to make paths as long
// as a test needs.
QString deepFolderNames(qsizetype length);

// The folder of the fixture files in the repository (testdata/).
QString fixturesDir();

// The path of a fixture file below testdata/ (as "jet/nwind.mdb"). A missing
// fixture fails the test with a message naming it: the exception ends the
// test body before anything reads the file.
QString fixture(const QString& relativePath);

// The source folder of the running test (for golden files).
QString testSourceDir();

// How many file descriptors of this process are open on the file.
int openHandlesTo(const QString& path);
// How many file descriptors of this process lead to the file that bore the
// name `path` before another file took its place (or it was removed).
int openHandlesToReplaced(const QString& path);

// Writes bytes to a file, creating its folder; a failure fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

// The whole content of a file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);

// Returns once the file system's clock has passed the status-change time
// the file `path` has now, so that its next change gives it another one
// (within one tick of that clock, some milliseconds, two changes get one
// time). A probe file beside it is touched until then and removed.
void passStatusChangeTime(const QString& path);

// Gives the file `path` the modification time `seconds` from now (before
// now where negative), its contents and access time as they are, without
// opening it (a close would drop the locks a connection of this process
// holds on it): a time set so comes certainly before or after the status
// change of another file made now, where the file system's clock could
// give both one tick. A failure fails the test.
void setModificationTime(const QString& path, qint64 seconds);

// What this process has read so far through system calls (rchar and syscr
// of /proc/self/io): the bytes (page cache hits included) and the calls.
struct ProcessReads {
    qint64 bytes = 0;
    qint64 calls = 0;
    static ProcessReads now();
    ProcessReads operator-(const ProcessReads& before) const { return {bytes - before.bytes, calls - before.calls}; }
};

} // namespace vty::test
