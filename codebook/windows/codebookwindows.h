#pragma once
// The windows that show what they read of the codebook, and how they come
// to show the file the codebook's name leads to once another program has
// replaced the file and the new one is open in its place.
#include <QStringList>
#include <functional>

namespace vty::windows {

// A window that shows what it read of the codebook (a tree and its list, a
// description and its chooser, search hits, an analysis's pickers): it
// reads it again from the open codebook, keeping by key what it shows (the
// node chosen, the entry, the study and variables chosen).
class CodebookWindow {
public:
    virtual ~CodebookWindow() = default;
    // False when the window cannot show the open codebook soundly (its tree
    // type, its study or a variable it is bound to is not there): it is
    // then closed. A window busy with work of its own that reads the
    // codebook (an analysis that runs) lets the work end on what it read,
    // answers true, and asks for the codebook to be read again once the
    // work has ended (readCodebookAgainAfterThisEvent()).
    virtual bool readCodebookAgain() = 0;
};

// Every open window that is a CodebookWindow reads the codebook again, now,
// in the order they were loaded; those that cannot are closed (each with
// its own close handling). The titles of the windows closed.
QStringList readCodebookAgainInEveryWindow();

// What the program does when its windows are to read the codebook again:
// it reads what it keeps of the codebook first, then has every window read
// again and tells of the windows closed. Set once at start-up; without it
// every window reads again and nothing is told.
void setCodebookFollower(std::function<void()> follow);

// The codebook is read again (by the follower) once the event being handled
// now has been handled whole: when control is back in the event loop the
// event came from, never inside a message box, dialog or progress window
// opened meanwhile, in which the handler may still hold what a window shows
// (a tree's node). Asked again before then, it is read once.
void readCodebookAgainAfterThisEvent();
// Whether that was asked and is not done yet: the windows still show what
// they read of the file that another program replaced, so that an edit made
// from them is not offered again before they show the new one.
bool codebookToBeReadAgain();

} // namespace vty::windows
