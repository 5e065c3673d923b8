#pragma once
// The pictures of the main window's toolbar, numbered 1..34 as the toolbar
// addresses them; picture 0 is the window icon (a light bulb).
#include <QIcon>

namespace vty::mainwindow {

inline constexpr int kToolbarPictures = 34;
QIcon toolbarIcon(int picture);

} // namespace vty::mainwindow
