/*
 * Notes the focused control when a command begins and, when it ends, activates that control's
 * window again and sets the focus in it.
 */
#include "focusreturn.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace vty::ui {

void returnFocusTo(QWidget* control)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return;
    // Goes through all the parents, so nested MDI children are activated too. Activating a window
    // can move the focus, which is why setFocus comes last.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        auto* child = qobject_cast<QMdiSubWindow*>(w);
        if (child && child->mdiArea())
            child->mdiArea()->setActiveSubWindow(child);
    }
    control->window()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

FocusReturn::FocusReturn() : m_control(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn()
{
    // Null when nothing had the focus at the start or the control has been deleted since.
    if (!m_control)
        return;
    QWidget* chosen = m_control->window()->focusWidget();
    returnFocusTo(chosen && chosen->isVisible() && chosen->isEnabled() ? chosen : m_control.data());
}

} // namespace vty::ui
