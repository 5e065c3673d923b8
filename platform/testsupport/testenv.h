#pragma once
#include <QByteArray>
#include <QString>

namespace vty::test {

// Makes sure the user folder and registry files named by the environment
// exist as empty, private places for this test run, and refuses to run when
// they are not set (a test must never touch a real user folder or hive).
void prepareEnvironment();

// A fresh empty folder below the test's user folder.
QString scratchDir(const QString& name);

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

// Writes bytes to a file, creating its folder; a failure fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

// The whole content of a file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace vty::test
