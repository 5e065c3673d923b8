/*
 * Keeps the run's shared objects as function-local statics, built on first use and handed out by
 * reference; the main window is instead looked up at every call.
 */
#include "dragstate.h"
#include "formnames.h"
#include "mainframe.h"
#include "openwindows.h"
#include "sharedstate.h"
#include "windowopeners.h"

namespace vty::windows {

DragState& dragState()
{
    static DragState state;
    return state;
}

QString& LastSearchText()
{
    static QString text;
    return text;
}

WindowOpeners& windowOpeners()
{
    static WindowOpeners openers;
    return openers;
}

MainFrame* mainFrame()
{
    return OpenWindows::instance().formsAs<MainFrame>(kFrmMain).value(0, nullptr);
}

} // namespace vty::windows
