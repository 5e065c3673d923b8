#pragma once
// The main window's quick search (Ctrl+U: ask for a text, then find it) and
// find-next (F3) in the active browser window: in its variable list when
// the list has the focus, else in its tree. The text is kept for the whole
// run (LastSearchText); the search never wraps around.
class QWidget;

namespace vty::search {

void mnuSuchen_Click(QWidget* activeChild);
void mnuWeitersuchen_Click(QWidget* activeChild);

} // namespace vty::search
