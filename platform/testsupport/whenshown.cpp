#include "whenshown.h"

#include "hangguard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace vty::test {

namespace {

// A window awaited, by the timer that looks for it.
struct Awaited {
    QPointer<QTimer> timer;
    QString name;
    Shows shows;
};

std::vector<Awaited>& awaited()
{
    static std::vector<Awaited> windows;
    return windows;
}

void stopLooking(QTimer* timer)
{
    std::erase_if(awaited(), [timer](const Awaited& a) { return a.timer == timer || a.timer.isNull(); });
    timer->stop();
    timer->deleteLater();
}

// A window awaited by a test that has ended never showed while it ran: the
// test fails where it surely shows, and the look ends with it (it would act
// on a later test's window).
class AwaitedWindowCheck final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const Awaited& a : std::exchange(awaited(), {})) {
            if (a.timer.isNull())
                continue;
            if (a.shows == Shows::Surely)
                ADD_FAILURE() << "no window " << a.name.toStdString() << " showed while the test ran";
            a.timer->stop();
            a.timer->deleteLater();
        }
    }
};

const bool kAwaitedWindowsChecked = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new AwaitedWindowCheck);
    return true;
}();

} // namespace

void whenShown(const QString& name, std::function<void(QWidget*)> action, Shows shows)
{
    auto* timer = new QTimer(qApp);
    awaited().push_back({timer, name, shows});
    auto guard = std::make_shared<QDeadlineTimer>(kHangGuard);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == name && window->isVisible()) {
                stopLooking(timer);
                action(window);
                return;
            }
        }
        if (guard->hasExpired()) {
            stopLooking(timer);
            ADD_FAILURE() << hangMessage(QStringLiteral("no window ") + name + QStringLiteral(" showed"));
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->hide(); // let the test go on
        }
    });
    timer->start(10);
}

} // namespace vty::test
