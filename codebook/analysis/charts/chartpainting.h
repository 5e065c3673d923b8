#pragma once
// The small pictures a black-and-white chart is drawn with, which the chart
// library does not have: the fill patterns of bars (black on white tiles)
// and the sixteen marker shapes of lines.
#include <QImage>

namespace vty::analysis {

// How many patterns there are; pattern n and n + kPatternCount look alike.
inline constexpr int kPatternCount = 16;
// The tile of pattern n (1, 2, ...): black lines or dots on white, 8 × 8 pixels.
QImage patternTile(int pattern);

// How many patterns the chart options offer (codes 0 .. 17): 94, 88, 75,
// 50 and 25 per cent of the colour, bold horizontal, vertical, falling and
// rising lines, checks, weave, thin horizontal, vertical, falling and
// rising lines, grid, trellis and inverted trellis.
inline constexpr int kListPatternCount = 18;
// The tile of a list pattern in `colour` on white, 8 × 8 pixels; a code
// outside 0 .. 17 gives a plain tile of the colour.
QImage listPatternTile(int code, const QColor& colour);

// Marker styles: 0 dash, 1 plus, 2 x, 3 star, 4 circle, 5 square, 6 diamond,
// 7 up triangle, 8 down triangle, 9 filled circle, 10 filled square,
// 11 filled diamond, 12 filled up triangle, 13 filled down triangle, 14 ball,
// 15 none. The marker of a style, black, `size` pixels square, drawn with
// lines `lineWidth` pixels wide on a transparent ground; a null image for none.
QImage markerImage(int style, int size, double lineWidth);

} // namespace vty::analysis
