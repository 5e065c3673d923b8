#pragma once
#include <QString>

namespace vty::test {

// Makes sure the user folder and registry files named by the environment
// exist as empty, private places for this test run, and refuses to run when
// they are not set (a test must never touch a real user folder or hive).
void prepareEnvironment();

// A fresh empty folder below the test's user folder.
QString scratchDir(const QString& name);

// The folder of the real-world fixture files shipped beside the repository.
QString fixturesDir();

// The source folder of the running test (for golden files).
QString testSourceDir();

} // namespace vty::test
