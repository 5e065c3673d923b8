#include "framewindows.h"

#include "mainframe.h"
#include "twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace vty::search {

namespace {

QMdiSubWindow* frameOf(const QWidget* form)
{
    auto* sub = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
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
    }
    QWidget* window = outer(form);
    window->show();
    form->show();
    activateWindow(form);
}

void activateWindow(QWidget* form)
{
    QWidget* window = outer(form);
    window->raise();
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

void hideWindow(QWidget* form)
{
    outer(form)->hide();
}

double outerWidthTwips(const QWidget* form)
{
    const QMdiSubWindow* sub = frameOf(form);
    return vty::browser::pixelsToTwips(sub ? sub->width() : form->frameGeometry().width());
}

} // namespace vty::search
