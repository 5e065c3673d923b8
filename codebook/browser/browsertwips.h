#pragma once
// Twips and pixels of the browser layout: the layout's rectangles (in
// fractions of a twip) in whole pixels, by the one conversion of the twip
// unit.
#include "browserlayout.h"
#include "twipunits.h"

#include <QRect>

namespace vty::browser {

using ui::pixelsToTwips;
using ui::twipsToPixels;

inline QRect toPixels(const Rect& r) { return ui::twipsRect(r.left, r.top, r.width, r.height); }

} // namespace vty::browser
