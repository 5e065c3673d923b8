/*
 * Lets callers treat a form alike whether it sits in an MDI sub-window or stands alone as a
 * top-level window. frameOf finds the sub-window, outer picks the widget that really moves, shows
 * or hides, and the other functions build on these two. Callers therefore pass the form itself,
 * not its frame.
 */
#include "framewindows.h"

#include "mainframe.h"
#include "openwindows.h"
#include "browsertwips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

namespace vty::search {

namespace {

QMdiSubWindow* frameOf(const QWidget* form)
{
    auto* sub = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    // A sub-window counts only when this form is its content, not merely some child of it.
    return sub && sub->widget() == form ? sub : nullptr;
}

QWidget* outer(QWidget* form)
{
    if (QMdiSubWindow* sub = frameOf(form))
        return sub;
    return form;
}

} // namespace

void presentWindow(QWidget* form)
{
    if (!frameOf(form)) {
        if (auto* frame = vty::windows::mainFrame())
            frame->addChildWindow(form);
        else
            form->show();
        // A new child window that the frame placed partly outside its area
        // moves in as far as it can.
        if (QMdiSubWindow* sub = frameOf(form); sub && sub->mdiArea()) {
            const QRect area = sub->mdiArea()->viewport()->rect();
            // In an area 800 wide, a window 300 wide at x = 600 moves to 500. One 900 wide would
            // get -100, which max turns into 0, so the left edge stays in view.
            const int x = std::max(0, std::min(sub->x(), area.width() - sub->width()));
            const int y = std::max(0, std::min(sub->y(), area.height() - sub->height()));
            sub->move(x, y);
        }
    }
    QWidget* window = outer(form);
    window->show();
    // The form is shown as well as its frame, since a form hidden by itself would leave the frame
    // empty.
    form->show();
    activateWindow(form);
}

void activateWindow(QWidget* form)
{
    QWidget* window = outer(form);
    window->raise();
    // Within the MDI area the area decides which child is active; activateWindow() works on
    // top-level windows only.
    if (QMdiSubWindow* sub = frameOf(form)) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        window->activateWindow();
    }
}

bool isMinimised(const QWidget* form)
{
    const QMdiSubWindow* sub = frameOf(form);
    return sub ? sub->isMinimized() : form->isMinimized();
}

void restoreIfMinimised(QWidget* form)
{
    if (isMinimised(form))
        outer(form)->showNormal();
}

void minimiseWindow(QWidget* form)
{
    outer(form)->showMinimized();
}

bool isHiddenWindow(const QWidget* form)
{
    const QMdiSubWindow* sub = frameOf(form);
    return sub ? sub->isHidden() : form->isHidden();
}

void restoreMaximisedWindows()
{
    for (QWidget* form : vty::windows::OpenWindows::instance().forms())
        if (QMdiSubWindow* sub = frameOf(form); sub && sub->isMaximized())
            sub->showNormal();
}

void hideWindow(QWidget* form)
{
    outer(form)->hide();
}

QFont designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

double outerWidthTwips(const QWidget* form)
{
    const QMdiSubWindow* sub = frameOf(form);
    return vty::browser::pixelsToTwips(sub ? sub->width() : form->frameGeometry().width());
}

} // namespace vty::search
