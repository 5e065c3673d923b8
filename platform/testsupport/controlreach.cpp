/*
 * Picks the controls out of a window's widgets and asks the click helpers whether a click at the
 * visible centre arrives. For a control that fails, widgetUnder names what lies at that same
 * point.
 */
#include "controlreach.h"

#include "userclick.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QWidget>

namespace vty::test {

namespace {

bool isControl(const QWidget& w)
{
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QComboBox*>(&w) || qobject_cast<const QLineEdit*>(&w)
        || qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTabBar*>(&w)
        || qobject_cast<const QPlainTextEdit*>(&w);
}

// A line edit inside a combo box, a list's viewport: parts of a control
// that are no controls of their own.
bool isPartOfAnotherControl(const QWidget& w)
{
    // Starts at the parent, so a combo box or list is not taken as part of itself, and stops
    // before the window.
    for (const QWidget* p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

} // namespace

QStringList unreachableControls(const QWidget& window)
{
    QStringList unreachable;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // The window() test leaves out controls of dialogs and popups that are children of
        // `window` but stand in windows of their own.
        if (!isControl(*w) || isPartOfAnotherControl(*w) || !w->isVisibleTo(&window) || w->window() != &window)
            continue;
        if (!reachable(w))
            unreachable << controlName(w) + QStringLiteral(": under ") + controlName(widgetUnder(w, visibleCentre(w)));
    }
    return unreachable;
}

} // namespace vty::test
