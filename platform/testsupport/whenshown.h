#pragma once
// Acting on a window a test cannot reach directly: one shown by the code
// under test, often modal, so that the test's own line waits for it.
#include <QString>
#include <functional>

class QWidget;

namespace vty::test {

// Whether the window a test waits for must show while the test runs.
enum class Shows { Surely, Maybe };

// Runs ‹action› on the first visible top-level widget named ‹name› once it
// shows (it may be modal). Where none shows while the test runs, the wait
// ends with the test (a failure unless it only maybe shows); where none
// shows before the guard against a hang (hangguard.h), the test fails and a
// modal window in the way is hidden so the test can go on.
void whenShown(const QString& name, std::function<void(QWidget*)> action, Shows shows = Shows::Surely);

} // namespace vty::test
