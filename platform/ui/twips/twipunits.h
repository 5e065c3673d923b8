#pragma once
// Twips, the unit window layouts and stored sizes are written in: 15 twips
// to the device-independent pixel. This is the one place where twips turn
// into pixels.
//
// A place or length in twips shows at the nearest whole pixel, and one that
// lies exactly halfway at the lower pixel: nearest, so that controls laid
// out flush in twips stand flush on the screen; the lower pixel, so that two
// controls that meet at half an odd window height still meet.
#include <QRect>

#include <cmath>
#include <type_traits>

namespace vty::ui {

inline constexpr int kTwipsPerPixel = 15;

// Twips in pixels with their fraction, for drawing finer than a pixel.
inline constexpr double fractionalPixels(double twips) { return twips / kTwipsPerPixel; }

// Twips in whole pixels, as above.
inline int twipsToPixels(double twips) { return static_cast<int>(std::ceil(fractionalPixels(twips) - 0.5)); }

// Pixels in twips (exact), in the pixels' own arithmetic: whole pixels (int,
// qint64) give whole twips of that type, fractions (float, double) keep theirs.
template <typename Pixels>
    requires std::is_arithmetic_v<Pixels>
constexpr auto pixelsToTwips(Pixels pixels)
{
    return pixels * kTwipsPerPixel;
}

// A rectangle given in twips, in whole pixels (each part as twipsToPixels).
inline QRect twipsRect(double left, double top, double width, double height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace vty::ui
