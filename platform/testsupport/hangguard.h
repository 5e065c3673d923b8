#pragma once
// Waits of a test end when what they wait for has come: a process's end, a
// window, a state. None is a time limit; each is bounded only by a guard
// against a hang, so long (ten minutes) that on any machine, at any load,
// what a test waits for comes long before it, and a failure at the guard
// says that something hung.
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QProcess;

namespace vty::test {

inline constexpr std::chrono::minutes kHangGuard{10};
inline constexpr int kHangGuardMilliseconds = static_cast<int>(std::chrono::milliseconds(kHangGuard).count());

// The failure's words where `what` (as "vty-sql-peer gave no answer") was
// still so at the guard.
std::string hangMessage(const QString& what);

// Waits for the process's end. Where it did not start, or still runs at the
// guard (it is killed then), the test fails naming the program and its
// arguments: false.
bool finishes(QProcess& process);

// Lets events run until `condition` holds; false where it still does not
// at the guard (the caller's check says what was awaited).
bool eventually(const std::function<bool()>& condition);

// Ends the whole test program with a message naming `what` where the guard
// still lives at the hang guard: for a call of the code under test that
// would block for ever (an open of a FIFO, an endless statement), which no
// event loop runs around.
class HangGuard {
public:
    explicit HangGuard(QString what);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace vty::test
