#pragma once
// The pictures of the search and document windows, drawn by the program or
// taken from the browser windows' pictures where they show the same thing.
#include <QIcon>

namespace vty::search {

// Image n of the search window's image list: 5 a variable, 2t + 4 an entry
// of tree type t (its browser window's icon), 2t + 5 a description of tree
// type t (its description window's icon).
QIcon searchHitIcon(int index);
QIcon searchWindowIcon();        // a magnifying glass
QIcon questionnaireWindowIcon(); // a form with lines
QIcon dataSetWindowIcon();       // a table
// The description window's toolbar pictures: 1 back, 2 forward, 3 the flag
// of English contents, 4 lines of text (fixed font).
QIcon descriptionToolbarIcon(int index);

} // namespace vty::search
