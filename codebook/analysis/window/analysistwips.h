#pragma once
// Twips and pixels for the analysis window and its dialogs.
#include "analysislayout.h"
#include "twipunits.h"

#include <QRect>

namespace vty::analysis {

using ui::pixelsToTwips;
using ui::twipsToPixels;

inline QRect pixels(int left, int top, int width, int height)
{
    return ui::twipsRect(left, top, width, height);
}
inline QRect pixels(const TwipRect& r) { return pixels(r.left, r.top, r.width, r.height); }
inline TwipRect twips(const QRect& r)
{
    return TwipRect{pixelsToTwips(r.x()), pixelsToTwips(r.y()), pixelsToTwips(r.width()), pixelsToTwips(r.height())};
}

} // namespace vty::analysis
