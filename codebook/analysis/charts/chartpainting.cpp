/*
 * Draws small images pixel by pixel or with a painter, for use as brush textures and line markers.
 * The two tile functions return opaque 8 × 8 images, mostly built on periods that divide 8, so
 * that neighbouring tiles join without a seam. markerImage instead returns a transparent image of
 * the size asked for. No function keeps state between calls, so an image depends on the arguments
 * alone.
 */
#include "chartpainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace vty::analysis {

namespace {

constexpr int kTile = 8;

// Sets one black pixel per step in both directions and shifts alternate dot rows by the offset.
// With step 4 and offset 2, row 0 gets x = 0 and 4, row 4 gets x = 2 and 6.
void dots(QImage& tile, int step, int offsetOddRows)
{
    for (int y = 0; y < kTile; y += step)
        for (int x = ((y / step) % 2) * offsetOddRows; x < kTile; x += step)
            tile.setPixel(x, y, qRgb(0, 0, 0));
}

} // namespace

QImage patternTile(int pattern)
{
    QImage tile(kTile, kTile, QImage::Format_RGB32);
    tile.fill(Qt::white);
    // Brings any number into 0 .. 15, negative ones included: 1 gives 0, 16 gives 15, 17 gives 0
    // again, and 0 gives 15. The second modulo is needed because % keeps the sign of a negative
    // operand.
    const int kind = ((pattern - 1) % kPatternCount + kPatternCount) % kPatternCount;
    QPainter p(&tile);
    p.setPen(QPen(Qt::black, 1));
    switch (kind) {
    case 0: // rising diagonals
        // Starting left of the tile lets the cut-off strokes fill its corner. The strokes lie
        // where x + y is 3, 7 or 11, a spacing of 4 that carries on into the next tile.
        for (int i = -kTile; i < kTile; i += 4)
            p.drawLine(i, kTile - 1, i + kTile - 1, 0);
        break;
    case 1: // horizontal lines
        // Rows 0, 3 and 6 are inked; the next tile starts two rows after the last, so the spacing
        // runs 3, 3, 2.
        for (int y = 0; y < kTile; y += 3)
            p.drawLine(0, y, kTile - 1, y);
        break;
    case 2: // vertical lines
        for (int x = 0; x < kTile; x += 3)
            p.drawLine(x, 0, x, kTile - 1);
        break;
    case 3: // falling diagonals
        for (int i = -kTile; i < kTile; i += 4)
            p.drawLine(i, 0, i + kTile - 1, kTile - 1);
        break;
    case 4: // squares
        p.drawLine(0, 0, kTile - 1, 0);
        p.drawLine(0, 4, kTile - 1, 4);
        p.drawLine(0, 0, 0, kTile - 1);
        p.drawLine(4, 0, 4, kTile - 1);
        break;
    case 5: // diagonal cross
        p.drawLine(0, 0, kTile - 1, kTile - 1);
        p.drawLine(0, kTile - 1, kTile - 1, 0);
        break;
    case 6: // dense dots
        // The painter lets go of the tile before dots() writes its pixels directly. Step 2 inks 16
        // of the 64 pixels; the sparse variant below, with step 4, inks 4.
        p.end();
        dots(tile, 2, 1);
        return tile;
    case 7: // sparse dots
        p.end();
        dots(tile, 4, 2);
        return tile;
    case 8: // checker board
        p.fillRect(0, 0, 4, 4, Qt::black);
        p.fillRect(4, 4, 4, 4, Qt::black);
        break;
    case 9: // wide rising diagonals
        // The ends lie outside the tile so that the thick stroke runs through the corners and
        // meets its continuation in the diagonal neighbour.
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(-1, kTile, kTile, -1);
        break;
    case 10: // bricks
        p.drawLine(0, 0, kTile - 1, 0);
        p.drawLine(0, 4, kTile - 1, 4);
        // The upright joint stands at x = 0 in the upper course and at x = 4 in the lower, which
        // staggers the bricks by half a length.
        p.drawLine(0, 0, 0, 3);
        p.drawLine(4, 4, 4, 7);
        break;
    case 11: // grey dither
        p.end();
        // Starting odd rows one pixel further right inks exactly half of the tile, with no two
        // black pixels side by side.
        for (int y = 0; y < kTile; ++y)
            for (int x = (y % 2); x < kTile; x += 2)
                tile.setPixel(x, y, qRgb(0, 0, 0));
        return tile;
    case 12: // thick horizontal lines
        p.fillRect(0, 0, kTile, 3, Qt::black);
        break;
    case 13: // thick vertical lines
        p.fillRect(0, 0, 3, kTile, Qt::black);
        break;
    case 14: // zigzag
        p.drawLine(0, 6, 3, 2);
        p.drawLine(4, 2, 7, 6);
        break;
    default: // small crosses
        p.drawLine(2, 0, 2, 4);
        p.drawLine(0, 2, 4, 2);
        p.drawLine(6, 4, 6, 8);
        p.drawLine(4, 6, 8, 6);
        break;
    }
    return tile;
}

// Every code is computed pixel by pixel, without a painter. The cases either pass a coverage or
// line width to the helpers below or test the pixel position themselves; pixels not set stay
// white.
QImage listPatternTile(int code, const QColor& colour)
{
    QImage tile(kTile, kTile, QImage::Format_RGB32);
    tile.fill(Qt::white);
    const QRgb ink = colour.rgb();
    // Share of coloured pixels: a fixed dither order spreads them evenly.
    const auto coverage = [&](int sixtyFourths) {
        // Holds each number from 0 to 63 once, so a threshold of n inks exactly n pixels: 16 gives
        // a quarter of the tile, 60 about 94 per cent. A changed entry that repeats a number would
        // shift these shares.
        static const int order[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                        {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                        {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (order[y][x] < sixtyFourths)
                    tile.setPixel(x, y, ink);
    };
    // onLine gives a pixel's position within the period, and positions below the width are inked.
    // Width 2 of period 4 colours half the tile, width 1 a quarter.
    const auto lines = [&](int width, int period, auto onLine) {
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (onLine(x, y, period) < width)
                    tile.setPixel(x, y, ink);
    };
    const auto horizontal = [](int, int y, int period) { return y % period; };
    const auto vertical = [](int x, int, int period) { return x % period; };
    // x - y goes down to -7, and -7 % 4 is -3; adding the period before the second modulo gives 1,
    // so the stripes continue evenly across the diagonal.
    const auto falling = [](int x, int y, int period) { return ((x - y) % period + period) % period; };
    const auto rising = [](int x, int y, int period) { return (x + y) % period; };
    switch (code) {
    case 0: coverage(60); break;
    case 1: coverage(56); break;
    case 2: coverage(48); break;
    case 3: coverage(32); break;
    case 4: coverage(16); break;
    case 5: lines(2, 4, horizontal); break;
    case 6: lines(2, 4, vertical); break;
    case 7: lines(2, 4, falling); break;
    case 8: lines(2, 4, rising); break;
    case 9: // checks
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if ((x / 4 + y / 4) % 2 == 0)
                    tile.setPixel(x, y, ink);
        break;
    case 10: // weave: rising and falling strokes in alternate quarters
        // x / 4 + y / 4 numbers the 4 × 4 quarters; even ones take the rising stroke and odd ones
        // the falling stroke.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (((x / 4 + y / 4) % 2 == 0) ? rising(x, y, 4) == 0 : falling(x, y, 4) == 0)
                    tile.setPixel(x, y, ink);
        break;
    case 11: lines(1, 4, horizontal); break;
    case 12: lines(1, 4, vertical); break;
    case 13: lines(1, 4, falling); break;
    case 14: lines(1, 4, rising); break;
    case 15: // grid
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (x % 4 == 0 || y % 4 == 0)
                    tile.setPixel(x, y, ink);
        break;
    case 16: // trellis
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (rising(x, y, 4) == 0 || falling(x, y, 4) == 0)
                    tile.setPixel(x, y, ink);
        break;
    case 17: // inverted trellis
        // Works the other way round from the trellis above: the tile starts full of colour and the
        // same strokes are cut out in white.
        tile.fill(ink);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (rising(x, y, 4) == 0 || falling(x, y, 4) == 0)
                    tile.setPixel(x, y, qRgb(255, 255, 255));
        break;
    default: tile.fill(ink); break;
    }
    return tile;
}

QImage markerImage(int style, int size, double lineWidth)
{
    // Style 15 and anything else outside 0 .. 14 give a null image, as does an empty size; callers
    // can test isNull() to see whether there is a marker.
    if (style < 0 || style >= 15 || size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = lineWidth;
    // Insets the shapes by half the pen width plus half a pixel, so that straight edges are not
    // cut off at the border. For size 12 and width 3, a is 2, b is 10 and the centre m is 6.
    const double a = w / 2 + 0.5;      // inner edge
    const double b = size - w / 2 - 0.5; // outer edge
    const double m = size / 2.0;
    p.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Styles 9 to 13 repeat the shapes of 4 to 8 and share their cases below; the brush set here
    // is the sole difference.
    const bool filled = style >= 9 && style <= 13;
    if (filled)
        p.setBrush(Qt::black);
    const QPolygonF diamond({QPointF(m, a), QPointF(b, m), QPointF(m, b), QPointF(a, m)});
    const QPolygonF up({QPointF(m, a), QPointF(b, b), QPointF(a, b)});
    const QPolygonF down({QPointF(a, a), QPointF(b, a), QPointF(m, b)});
    switch (style) {
    case 0:
        p.drawLine(QPointF(a, m), QPointF(b, m));
        break;
    case 1:
        p.drawLine(QPointF(a, m), QPointF(b, m));
        p.drawLine(QPointF(m, a), QPointF(m, b));
        break;
    case 2:
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        break;
    case 3:
        p.drawLine(QPointF(a, m), QPointF(b, m));
        p.drawLine(QPointF(m, a), QPointF(m, b));
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        break;
    case 4:
    case 9:
        p.drawEllipse(QRectF(QPointF(a, a), QPointF(b, b)));
        break;
    case 5:
    case 10:
        p.drawRect(QRectF(QPointF(a, a), QPointF(b, b)));
        break;
    case 6:
    case 11:
        p.drawPolygon(diamond);
        break;
    case 7:
    case 12:
        p.drawPolygon(up);
        break;
    case 8:
    case 13:
        p.drawPolygon(down);
        break;
    case 14: {
        // The gradient's centre sits up and left of the middle, which puts the light spot there
        // and makes the disc look round. It has no outline, so it may use nearly the full image.
        QRadialGradient ball(QPointF(size * 0.35, size * 0.35), size * 0.6);
        ball.setColorAt(0, QColor(200, 200, 200));
        ball.setColorAt(1, Qt::black);
        p.setPen(Qt::NoPen);
        p.setBrush(ball);
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        break;
    }
    default:
        break;
    }
    return image;
}

} // namespace vty::analysis
