#pragma once
// Twips and pixels for the analysis window and its dialogs: 15 twips to the
// device-independent pixel.
#include "analysislayout.h"

#include <QRect>

namespace vty::analysis {

inline constexpr int kTwipsPerPixel = 15;

inline QRect pixels(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}
inline QRect pixels(const TwipRect& r) { return pixels(r.left, r.top, r.width, r.height); }
inline TwipRect twips(const QRect& r)
{
    return TwipRect{r.x() * kTwipsPerPixel, r.y() * kTwipsPerPixel, r.width() * kTwipsPerPixel, r.height() * kTwipsPerPixel};
}

} // namespace vty::analysis
