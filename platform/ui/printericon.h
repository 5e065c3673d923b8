#pragma once
// The picture of a print command: the desktop theme's printer, or a drawn
// one where the theme has none.
#include <QIcon>

namespace vty::ui {

QIcon printerIcon();

} // namespace vty::ui
