/*
 * Keeps the pointer's state in one flag for the process and tells programMessageService() when it
 * changes, so repeated calls and nested guards do not send the same state twice.
 */
#include "waitcursor.h"

#include "messagebox.h"

namespace vty::ui {

namespace {

bool g_hourglass = false;

} // namespace

void MousePointer::setHourglass()
{
    if (g_hourglass)
        return;
    g_hourglass = true;
    programMessageService().showBusyPointer(true);
}

void MousePointer::setDefault()
{
    if (!g_hourglass)
        return;
    g_hourglass = false;
    programMessageService().showBusyPointer(false);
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
    // An inner guard found the hourglass up and leaves it to the outer one.
    if (!m_wasHourglass)
        MousePointer::setDefault();
}

} // namespace vty::ui
