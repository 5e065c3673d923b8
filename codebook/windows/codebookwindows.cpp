#include "codebookwindows.h"

#include "openwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace vty::windows {

namespace {

std::function<void()>& follower()
{
    static std::function<void()> follow;
    return follow;
}

// Qt delivers the deletion of an object given up with deleteLater only once
// control is back in the event loop it was given up in (a nested loop, a
// modal box's, does not deliver it): the windows read again then.
class AfterThisEvent final : public QObject {
public:
    using QObject::QObject;
    static QPointer<AfterThisEvent>& pending()
    {
        static QPointer<AfterThisEvent> request;
        return request;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            pending() = nullptr;
            if (follower())
                follower()();
            else
                readCodebookAgainInEveryWindow();
        }
        return QObject::event(event);
    }
};

} // namespace

QStringList readCodebookAgainInEveryWindow()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* form : OpenWindows::instance().forms())
        windows.append(form);
    QList<QPointer<QWidget>> unsound;
    for (const QPointer<QWidget>& form : windows)
        if (auto* window = formAs<CodebookWindow>(form.data()); window && !window->readCodebookAgain())
            unsound.append(form);
    QStringList closed;
    for (const QPointer<QWidget>& form : unsound)
        if (form) {
            closed.append(form->windowTitle());
            OpenWindows::unload(form.data());
        }
    return closed;
}

void setCodebookFollower(std::function<void()> follow)
{
    follower() = std::move(follow);
}

bool codebookToBeReadAgain() { return !AfterThisEvent::pending().isNull(); }

void readCodebookAgainAfterThisEvent()
{
    if (AfterThisEvent::pending())
        return;
    // The application owns it should the program end before it is delivered.
    auto* request = new AfterThisEvent(QCoreApplication::instance());
    AfterThisEvent::pending() = request;
    request->deleteLater();
}

} // namespace vty::windows
