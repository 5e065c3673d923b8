#include "codebookwindows.h"

#include "openwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace vty::windows {

namespace {

void readAgainInEveryWindow()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* form : OpenWindows::instance().forms())
        windows.append(form);
    for (const QPointer<QWidget>& form : windows)
        if (auto* window = formAs<CodebookWindow>(form.data()))
            window->readCodebookAgain();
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
            readAgainInEveryWindow();
        }
        return QObject::event(event);
    }
};

} // namespace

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
