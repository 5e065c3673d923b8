/*
 * Runs a drag by grabbing the mouse for the source widget and filtering the application's events
 * until a button is released. While a source is set, eventFilter() turns moves into dragOver calls
 * on the registered widget under the pointer and hands the release to finish(). A drag ends
 * through cancel(), either directly or from finish(), which then delivers the drop.
 */
#include "controldrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

namespace vty::browser {

ControlDrag& ControlDrag::instance()
{
    static ControlDrag* drag = new ControlDrag;
    return *drag;
}

void ControlDrag::registerTarget(QWidget* target, DropHandlers handlers)
{
    // Registering a widget again replaces its earlier handlers.
    m_targets.insert(target, std::move(handlers));
    // Keys are raw pointers, so the entry must go when the widget is destroyed, or targetAt()
    // would dereference a dead one.
    connect(target, &QObject::destroyed, this, [this, target] { m_targets.remove(target); });
}

void ControlDrag::unregisterTarget(QWidget* target)
{
    m_targets.remove(target);
}

QWidget* ControlDrag::targetAt(const QPoint& globalPosition) const
{
    for (QWidget* w = QApplication::widgetAt(globalPosition); w; w = w->parentWidget()) {
        if (m_targets.contains(w))
            return w;
    }
    // Platforms that cannot tell the window under a point (offscreen): the
    // visible registered control whose area holds it.
    for (auto it = m_targets.cbegin(); it != m_targets.cend(); ++it) {
        QWidget* w = it.key();
        if (w->isVisible() && w->rect().contains(w->mapFromGlobal(globalPosition)))
            return w;
    }
    return nullptr;
}

void ControlDrag::begin(QWidget* source, const QCursor& cursor, std::function<void()> ended)
{
    // A second begin ends the running drag first, so that drag's ended callback still runs.
    if (active())
        cancel();
    m_source = source;
    m_ended = std::move(ended);
    qApp->installEventFilter(this);
    source->grabMouse(cursor);
}

void ControlDrag::setCursor(const QCursor& cursor)
{
    if (m_source)
        m_source->grabMouse(cursor);
}

void ControlDrag::cancel()
{
    qApp->removeEventFilter(this);
    if (m_source)
        m_source->releaseMouse();
    m_source = nullptr;
    // The callback is moved out of the member before it runs, so a callback that begins or cancels
    // a drag neither runs twice nor loses the newly stored one.
    if (const std::function<void()> ended = std::exchange(m_ended, {}))
        ended();
}

void ControlDrag::finish(const QPoint& globalPosition)
{
    // cancel() clears m_source, so it is saved here; the grab is released and ended has run before
    // the drop handler starts.
    QWidget* source = m_source;
    cancel();
    if (QWidget* target = targetAt(globalPosition)) {
        // A copy keeps the handler alive even if it unregisters its own target.
        const DropHandlers handlers = m_targets.value(target);
        if (handlers.dragDrop)
            handlers.dragDrop(source, target->mapFromGlobal(globalPosition));
    }
}

bool ControlDrag::eventFilter(QObject* watched, QEvent* event)
{
    // Events sent to objects that are not widgets, such as a QWindow, pass on so that Qt can still
    // deliver them to widgets.
    if (!active() || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (QWidget* target = targetAt(global)) {
            const DropHandlers handlers = m_targets.value(target);
            if (handlers.dragOver)
                handlers.dragOver(m_source, target->mapFromGlobal(global));
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        finish(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true; // nothing else reacts while a drag lasts
    default:
        return false;
    }
}

} // namespace vty::browser
