#pragma once
// The strips the Window menu's tiling gives the child windows along one
// direction of the window area, as arithmetic: the window only copies them.
#include <QList>

namespace vty::mainwindow {

struct Strip {
    int start = 0;
    int length = 0;
    bool operator==(const Strip&) const = default;
};

// Shares `extent` pixels out into one strip per window, in order, each
// beginning where the one before ends. The shares are equal, except that a
// window never gets less than its least length (`leasts`, one per window):
// it gets that, and the others share what is left equally. Where the least
// lengths together exceed the extent, every window gets its own and the
// strips run past the extent's end.
QList<Strip> tileStrips(int extent, const QList<int>& leasts);

} // namespace vty::mainwindow
