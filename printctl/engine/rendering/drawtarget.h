#pragma once
// What the renderer draws on: a printer page, a PDF page, a picture of the
// preview, or a recording in tests. Positions given to line, box, point and
// paintPicture are millimetres of the target; texts are drawn into pixel
// rectangles. The target keeps its drawing state (pen, fill, colours, font)
// from one call to the next, as the renderer relies on.

#include "document/printerbackend.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

namespace vty::printctl {

// Text drawing formats as the items carry them.
namespace dt {
inline constexpr qint32 Left = 0x0;
inline constexpr qint32 Center = 0x1;
inline constexpr qint32 Right = 0x2;
inline constexpr qint32 VCenter = 0x4;
inline constexpr qint32 Bottom = 0x8;
inline constexpr qint32 WordBreak = 0x10;
inline constexpr qint32 SingleLine = 0x20;
inline constexpr qint32 ExpandTabs = 0x40;
inline constexpr qint32 NoClip = 0x100;
inline constexpr qint32 NoPrefix = 0x800;
} // namespace dt

// Line styles and fills of the drawing state.
inline constexpr qint32 kDrawSolid = 0;
inline constexpr qint32 kDrawInvisible = 5;
inline constexpr qint32 kFillSolid = 0;
inline constexpr qint32 kFillTransparent = 1;

struct TargetFont {
    QString name;
    float size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    bool operator==(const TargetFont&) const = default;
};

// A font made from character sizes in pixels (extended labels).
struct LogFont {
    qint32 height = 0;     // cell height in pixels; 0 the default size
    qint32 width = 0;      // average character width; 0 the font's own
    qint32 escapement = 0; // tenths of a degree, counter-clockwise
    qint32 orientation = 0;
    qint32 weight = 0; // 100 .. 900; 0 normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString faceName;
    bool operator==(const LogFont&) const = default;
};

class DrawTarget {
public:
    virtual ~DrawTarget() = default;

    virtual DeviceMetrics metrics() const = 0;
    // Makes the page ready for drawing (a printer opens it).
    virtual void beginPage() {}

    virtual void setDrawStyle(qint32 style) = 0;
    virtual void setDrawWidth(qint32 pixels) = 0;
    virtual void setFillStyle(qint32 style) = 0;
    virtual void setFillColor(qint32 color) = 0;
    virtual void setForeColor(qint32 color) = 0;
    virtual void setFont(const TargetFont& font) = 0;

    virtual void line(QPointF from, QPointF to, qint32 color) = 0;
    // A rectangle outlined in the colour with the current pen and filled
    // with the current fill.
    virtual void box(QPointF from, QPointF to, qint32 color) = 0;
    virtual void point(QPointF at, qint32 color) = 0;
    virtual void paintPicture(const QImage& picture, const QRectF& rect) = 0;

    // Millimetres to device pixels.
    virtual double scaleX(double mm) const = 0;
    virtual double scaleY(double mm) const = 0;

    // Draws a text in the current font and fore colour into a pixel
    // rectangle; an ampersand is drawn as itself.
    virtual void drawText(const QString& text, const QRect& pixels, qint32 format) = 0;
    // An extended label's font replaces the current one until restoreFont.
    virtual void selectLogFont(const LogFont& font) = 0;
    virtual void restoreFont() = 0;
};

// The colour of a 32-bit RGB value with red in the low byte, and back.
QColor colorFromLong(qint32 color);
qint32 longFromColor(const QColor& color);

} // namespace vty::printctl
