/*
 * Changes how windows close, take focus and come to the front, through event filters and window
 * flags. Each filter is a child of the widget it watches and is destroyed with it. The close
 * filter is found again by its object name, so a repeated call installs no second one and a later
 * call can remove it.
 */
#include "windowguards.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace vty::printctl {

namespace {

// Ignores close requests that come from outside the window.
class CloseRefusal : public QObject {
public:
    explicit CloseRefusal(QObject* window) : QObject(window) { setObjectName(name()); }
    static QString name() { return QStringLiteral("vtyCloseRefusal"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Ignoring the event reports the close as refused; returning true keeps it from the
        // window's own handler.
        if (event->type() == QEvent::Close && watched == parent()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the click that brought the focus has placed the cursor.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
            // The zero delay waits for the event loop; with the box as context, the call is
            // dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] {
                if (box)
                    box->selectAll();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void DisableXButton(QWidget* window, bool remove)
{
    if (!window)
        return;
    QObject* refusal = window->findChild<QObject*>(CloseRefusal::name(), Qt::FindDirectChildrenOnly);
    if (remove) {
        window->setWindowFlags(window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->setWindowFlag(Qt::WindowCloseButtonHint, false);
        if (!refusal)
            window->installEventFilter(new CloseRefusal(window));
    } else {
        window->setWindowFlag(Qt::CustomizeWindowHint, false);
        window->setWindowFlag(Qt::WindowCloseButtonHint, true);
        if (refusal) {
            window->removeEventFilter(refusal);
            delete refusal;
        }
    }
}

OwnerWindowDisabled::OwnerWindowDisabled(QWidget* owner) : m_owner(owner)
{
    if (m_owner)
        m_owner->setEnabled(false);
}

OwnerWindowDisabled::~OwnerWindowDisabled()
{
    if (m_owner) {
        // Enabled before activation, because a disabled window cannot take the focus. The pointer
        // is null if the owner was deleted meanwhile.
        m_owner->setEnabled(true);
        BringToForeground(m_owner);
    }
}

void BringToForeground(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

void SelectAllOnFocus(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new SelectAllFilter(box));
}

} // namespace vty::printctl
