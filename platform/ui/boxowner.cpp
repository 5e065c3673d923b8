/*
 * Picks the parent for a box from Qt's windows as they stand at the call. The mark is a dynamic
 * property on the window itself, so it goes when the window goes. boxOwner passes over marked
 * windows, and workWindow starts from its answer.
 */
#include "boxowner.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace vty::ui {

namespace {

const char kTransientProperty[] = "_vty_transient_window";

QWidget* visibleMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && window->isVisible() && !isTransientWindow(window))
            return window;
    return nullptr;
}

} // namespace

void markTransientWindow(QWidget& window)
{
    window.setProperty(kTransientProperty, true);
}

bool isTransientWindow(const QWidget* window)
{
    return window && window->property(kTransientProperty).toBool();
}

QWidget* boxOwner()
{
    QWidget* window = QApplication::activeWindow();
    // Transient windows may own one another, so the walk climbs until an unmarked window or no
    // parent is left; null counts as unmarked and ends it.
    while (isTransientWindow(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window ? window : visibleMainWindow();
}

QWidget* workWindow()
{
    QWidget* owner = boxOwner();
    if (!owner)
        return nullptr;
    if (const auto* area = owner->findChild<QMdiArea*>())
        if (QMdiSubWindow* child = area->activeSubWindow(); child && child->isVisible())
            return child;
    return owner;
}

} // namespace vty::ui
