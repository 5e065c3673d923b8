#pragma once
// Twips, the unit window layouts and stored sizes are written in: 15 twips
// to the device-independent pixel.
#include <QRect>

namespace vty::ui {

inline constexpr int kTwipsPerPixel = 15;

// A rectangle given in twips, in whole pixels (each part rounded down).
inline constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
}

} // namespace vty::ui
