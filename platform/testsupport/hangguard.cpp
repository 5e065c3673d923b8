/*
 * Bounds waits in two ways. finishes() and eventually() wait in the calling thread and report by
 * their result, while HangGuard starts a second thread that aborts the program, because the
 * calling thread may be stuck in a call that never returns.
 */
#include "hangguard.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vty::test {

std::string hangMessage(const QString& what)
{
    return what.toStdString() + " after " + std::to_string(kHangGuard.count())
           + " minutes: a hang (the wait's bound is a guard against a hang, not a time limit)";
}

bool finishes(QProcess& process)
{
    const QString what = (QStringList{process.program()} + process.arguments()).join(QLatin1Char(' '));
    if (process.waitForFinished(kHangGuardMilliseconds))
        return true;
    // waitForFinished() is false for a process that is not running as well, so the state and the
    // error tell an earlier end from a failed start.
    if (process.state() == QProcess::NotRunning) {
        if (process.error() != QProcess::FailedToStart)
            return true; // it had ended already
        ADD_FAILURE() << what.toStdString() << " does not start: " << process.errorString().toStdString();
        return false;
    }
    ADD_FAILURE() << hangMessage(what + QStringLiteral(" still runs"));
    process.kill();
    // Collects the killed process, so that the QProcess is not destroyed while it still runs.
    process.waitForFinished();
    return false;
}

bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kHangGuardMilliseconds); }

struct HangGuard::Watch {
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    std::thread thread;
};

HangGuard::HangGuard(QString what) : m_watch(std::make_unique<Watch>())
{
    Watch& watch = *m_watch;
    watch.thread = std::thread([&watch, message = hangMessage(what + QStringLiteral(" has not ended"))] {
        std::unique_lock lock(watch.mutex);
        // The predicate covers spurious wakeups and a guard that ended before this thread began to
        // wait.
        if (watch.done.wait_for(lock, kHangGuard, [&watch] { return watch.ended; }))
            return;
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        std::abort();
    });
}

HangGuard::~HangGuard()
{
    {
        const std::lock_guard lock(m_watch->mutex);
        m_watch->ended = true;
    }
    m_watch->done.notify_one();
    // The thread holds a reference into the Watch, so it must be over before m_watch frees it.
    m_watch->thread.join();
}

} // namespace vty::test
