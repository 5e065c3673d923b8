#pragma once
// The pictures of the small dialogs, drawn rather than stored: the two
// language flags of the welcome dialog, the maker's logo and the program's
// picture of the about box.
#include "language.h"

#include <QPixmap>

namespace vty::services {

// The flag of a language, 50 x 33 pixels.
QPixmap languageFlag(ui::Language language);
QPixmap makerLogo(const QSize& size);
// The picture of the about box (150 x 174 pixels).
QPixmap programPicture();

} // namespace vty::services
