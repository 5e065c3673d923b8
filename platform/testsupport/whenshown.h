#pragma once
// Acting on a window a test cannot reach directly: one shown by the code
// under test, often modal, so that the test's own line waits for it.
#include <QString>
#include <functional>

class QWidget;

namespace vty::test {

// Runs ‹action› on the first visible top-level widget named ‹name› once it
// shows (it may be modal); a failure when none shows within ‹timeoutMs›,
// after which a modal window in the way is hidden so the test can go on.
void whenShown(const QString& name, std::function<void(QWidget*)> action, int timeoutMs = 10000);

} // namespace vty::test
