/*
 * Shows the hourglass for as long as a WaitCursor lives: one flag for the process stands for one
 * override cursor, so nested waits change nothing and the outermost one restores the pointer.
 */
#include "waitcursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace vty::ui {

namespace {

bool g_hourglass = false;

bool hasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void MousePointer::setHourglass()
{
    if (g_hourglass)
        return;
    g_hourglass = true;
    if (hasGui())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void MousePointer::setDefault()
{
    if (!g_hourglass)
        return;
    g_hourglass = false;
    if (hasGui())
        QGuiApplication::restoreOverrideCursor();
}

bool MousePointer::isHourglass()
{
    return g_hourglass;
}

WaitCursor::WaitCursor() : m_wasHourglass(MousePointer::isHourglass())
{
    MousePointer::setHourglass();
}

WaitCursor::~WaitCursor()
{
    // A nested WaitCursor found the hourglass set and leaves it to the outer one.
    if (!m_wasHourglass)
        MousePointer::setDefault();
}

} // namespace vty::ui
