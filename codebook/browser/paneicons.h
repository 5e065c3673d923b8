#pragma once
// The pictures of the variable panes, drawn by the program: the three toggle
// panels of a pane's status bar (a flag for English contents, lines of text
// for the fixed font, a divided frame for the assignment list) and the
// warning triangle shown in place of a show card that is missing.
#include <QImage>
#include <QPixmap>

namespace vty::browser {

// Picture 1, 2 or 3 of the status bars' image list, 16 × 16.
QPixmap statusPanelPicture(int index);
// The placeholder of a missing show card: a 16 × 16 warning triangle.
const QImage& missingShowCardPicture();

} // namespace vty::browser
