#pragma once
// Twips and pixels of the browser layout, in fractions of a twip.
#include "browserlayout.h"
#include "twipunits.h"

#include <QRect>
#include <cmath>

namespace vty::browser {

inline constexpr double kTwipsPerPixel = ui::kTwipsPerPixel;

inline double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }
inline int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline QRect toPixels(const Rect& r)
{
    return QRect(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height));
}

} // namespace vty::browser
