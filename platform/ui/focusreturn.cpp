#include "focusreturn.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace vty::ui {

void returnFocusTo(QWidget* control)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return;
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        auto* child = qobject_cast<QMdiSubWindow*>(w);
        if (child && child->mdiArea())
            child->mdiArea()->setActiveSubWindow(child);
    }
    control->window()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace vty::ui
