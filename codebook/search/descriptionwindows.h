#pragma once
// Opening description windows (ShowDescription) and finding the open ones.
#include <QWidget>
#include <vector>

namespace vty::search {

class frmDocument;

// The open description windows in the order they were opened.
std::vector<frmDocument*> openDescriptionWindows();

// The description window for view index v: 0 the database (one window
// only: an open one is brought to the front), 1..9 a new window of that
// tree type. When activeForm is a browser window of the same tree type with
// its focus in the tree or the list, the new window shows the entry of the
// node selected there (the first entry when that node has no description).
// Null, after a report, for a tree type the view table does not define.
frmDocument* ShowDescription(int viewIndex, QWidget* activeForm);

} // namespace vty::search
