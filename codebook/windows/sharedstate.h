#pragma once
// State that the search window and the main window share for the whole
// run (the drag state has its own header, dragstate.h).
#include <QString>

namespace vty::windows {

// The text of the last quick search; empty until one was made.
QString& LastSearchText();

} // namespace vty::windows
