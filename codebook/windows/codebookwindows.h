#pragma once
// The windows that show what they read of the codebook, and how they come
// to show the file the codebook's name leads to once another program has
// replaced the file and the new one is open in its place.
namespace vty::windows {

// A window that shows what it read of the codebook (a tree and its list, a
// description and its chooser): it reads it again from the open codebook,
// keeping by key what it shows (the node chosen, the entry).
class CodebookWindow {
public:
    virtual ~CodebookWindow() = default;
    virtual void readCodebookAgain() = 0;
};

// Every open window that is a CodebookWindow reads the codebook again once
// the event being handled now has been handled whole: when control is back
// in the event loop the event came from, never inside a message box,
// dialog or progress window opened meanwhile, in which the handler may
// still hold what a window shows (a tree's node). Asked again before then,
// the windows read once.
void readCodebookAgainAfterThisEvent();

} // namespace vty::windows
