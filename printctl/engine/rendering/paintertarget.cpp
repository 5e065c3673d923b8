/*
 * Draws lines, boxes, points, pictures and texts through a QPainter, turning the numeric colours,
 * styles and format bits of its callers into Qt values. Style, width, colour and font are only
 * stored when set; each drawing call builds its pen, brush or font from them, so a setting must
 * come before the call it is meant for. Shapes arrive in millimetres and are converted here, while
 * texts arrive in rectangles already in device pixels. A font chosen with selectLogFont overrides
 * the one from setFont until restoreFont is called.
 */
#include "paintertarget.h"

#include "document/textlayout.h"
#include "document/textmeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace vty::printctl {

// Red sits in the lowest byte, then green, then blue: 255 is pure red and 16711680 (0xFF0000) pure
// blue. The top byte is ignored.
QColor colorFromLong(qint32 color)
{
    const auto value = static_cast<quint32>(color);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// Inverse of colorFromLong for the three colour bytes; alpha is dropped.
qint32 longFromColor(const QColor& color)
{
    return static_cast<qint32>(static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8)
                               | (static_cast<quint32>(color.blue()) << 16));
}

namespace {

Qt::PenStyle penStyle(qint32 drawStyle)
{
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case kDrawInvisible: return Qt::NoPen;
    // 0 and unknown styles draw solid.
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle brushStyle(qint32 fillStyle)
{
    switch (fillStyle) {
    case kFillSolid: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    // An unknown fill leaves the box with its outline alone.
    default: return Qt::NoBrush;
    }
}

// ‹severalLines›: the text holds line breaks. They break the line in every
// format; a single-line format then places the lines as it would place its
// one line.
int textFlags(qint32 format, bool severalLines)
{
    int flags = 0;
    if (format & dt::Center)
        flags |= Qt::AlignHCenter;
    else if (format & dt::Right)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & dt::SingleLine) {
        // Qt::TextSingleLine would turn the line breaks into spaces, so it is left out when there
        // are any.
        if (!severalLines)
            flags |= Qt::TextSingleLine;
        if (format & dt::VCenter)
            flags |= Qt::AlignVCenter;
        else if (format & dt::Bottom)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        // Vertical alignment counts for single-line formats only; other texts start at the top.
        flags |= Qt::AlignTop;
        if (format & dt::WordBreak)
            flags |= Qt::TextWordWrap;
    }
    if (format & dt::ExpandTabs)
        flags |= Qt::TextExpandTabs;
    if (format & dt::NoClip)
        flags |= Qt::TextDontClip;
    return flags;
}

} // namespace

PainterTarget::PainterTarget(QPainter& painter)
    : m_painter(painter), m_metrics(GetDeviceMetrics(*painter.device())),
      m_pixelsPerMmX(painter.device()->logicalDpiX() / 25.4), m_pixelsPerMmY(painter.device()->logicalDpiY() / 25.4),
      m_font(printFont(QStringLiteral("Arial"), 10))
{
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterTarget::setFont(const TargetFont& font)
{
    m_font = printFont(font.name, font.size, font.bold, font.italic, font.underline, font.strikethru);
}

QPen PainterTarget::pen(qint32 color) const
{
    QPen result(colorFromLong(color), std::max(m_drawWidth, 0), penStyle(m_drawStyle), Qt::RoundCap,
                Qt::MiterJoin);
    // A cosmetic pen stays one device pixel wide under any scaling of the painter.
    if (m_drawWidth <= 1)
        result.setCosmetic(true);
    return result;
}

QBrush PainterTarget::brush() const { return QBrush(colorFromLong(m_fillColor), brushStyle(m_fillStyle)); }

void PainterTarget::line(QPointF from, QPointF to, qint32 color)
{
    m_painter.setPen(pen(color));
    m_painter.drawLine(toPixels(from), toPixels(to));
}

void PainterTarget::box(QPointF from, QPointF to, qint32 color)
{
    m_painter.setPen(pen(color));
    m_painter.setBrush(brush());
    // Normalized, so the two corners may come in any order.
    m_painter.drawRect(QRectF(toPixels(from), toPixels(to)).normalized());
    m_painter.setBrush(Qt::NoBrush);
}

void PainterTarget::point(QPointF at, qint32 color)
{
    QPen dot = pen(color);
    // A point shows even while the draw style is invisible, which would otherwise give a pen that
    // paints nothing.
    dot.setStyle(Qt::SolidLine);
    m_painter.setPen(dot);
    m_painter.drawPoint(toPixels(at));
}

void PainterTarget::paintPicture(const QImage& picture, const QRectF& rect)
{
    if (picture.isNull())
        return;
    m_painter.drawImage(QRectF(toPixels(rect.topLeft()), toPixels(rect.bottomRight())), picture);
}

void PainterTarget::drawText(const QString& text, const QRect& pixels, qint32 format)
{
    if (text.isEmpty())
        return;
    // A text in a rectangle without room is clipped away entirely.
    if (!(format & dt::NoClip) && (pixels.width() <= 0 || pixels.height() <= 0))
        return;
    const bool severalLines = hasLineBreak(text);
    const QString shown = severalLines ? splitLines(text).join(QLatin1Char('\n')) : text;
    // Drawn at a multiple of its size and scaled back: font engines round a
    // size to whole pixels, which would make small texts (a preview at a low
    // zoom) wider than they were measured.
    constexpr double kScale = 16;
    QFont font = m_logFont ? *m_logFont : m_font;
    // pixelSize() is -1 for a font sized in points, so the size is multiplied in the unit the font
    // was made with.
    if (font.pixelSize() > 0)
        font.setPixelSize(static_cast<int>(font.pixelSize() * kScale));
    else
        font.setPointSizeF(font.pointSizeF() * kScale);
    m_painter.save();
    m_painter.setPen(colorFromLong(m_foreColor));
    m_painter.setFont(font);
    // The origin moves to the rectangle's corner first, so that the rotation turns the text about
    // that corner and the scaling leaves its position alone.
    m_painter.translate(pixels.topLeft());
    // The angle is in tenths of a degree, counterclockwise, whereas QPainter turns clockwise: 900
    // becomes rotate(-90).
    if (m_logFont && m_logFontAngle != 0)
        m_painter.rotate(-m_logFontAngle / 10.0);
    m_painter.scale(1 / kScale, 1 / kScale);
    // The rectangle grows by the same factor as the font, so wrapping and alignment come out as at
    // the real size.
    m_painter.drawText(QRectF(0, 0, pixels.width() * kScale, pixels.height() * kScale),
                       textFlags(format, severalLines), shown);
    m_painter.restore();
}

QFont fontOfLogFont(const LogFont& font, QPaintDevice* device)
{
    QFont made = printFont(font.faceName, 10, false, font.italic, font.underline, font.strikeOut);
    // A weight of zero or less means normal; others are held to 100 to 900.
    made.setWeight(font.weight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    if (font.height != 0) {
        // A positive height is the height of the character cell, a negative
        // one that of the characters themselves.
        made.setPixelSize(100);
        const QFontMetricsF reference(made, device);
        // Measured at 100 pixels to get the cell's share of the size: with ascent plus descent of
        // 115 the ratio is 1.15, so height 46 gives a 40 pixel font, as does height -40 directly.
        const double cellPerEm = (reference.ascent() + reference.descent()) / 100.0;
        const double pixels = font.height > 0 ? font.height / cellPerEm : -font.height;
        made.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    }
    if (font.width > 0) {
        // Measured only after the size is set, since the stretch is a percentage of that size's
        // natural width: 12 wanted against an average of 10 gives 120. A width of zero keeps the
        // natural proportions.
        const QFontMetricsF sized(made, device);
        const double average = sized.averageCharWidth();
        if (average > 0)
            made.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * font.width / average)), 1, 4000));
    }
    return made;
}

double logFontWidthFactor(const QString& faceName, double pointSize, double charWidthPoints)
{
    // The average character at the measuring resolution, in points.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(kMeasureDotsPerInch / 0.0254));
    device.setDotsPerMeterY(qRound(kMeasureDotsPerInch / 0.0254));
    // Pixels times 72 over the resolution are points. An average of 5 points with 6 wanted returns
    // 1.2; a font without a usable average returns 1.0.
    const double average = QFontMetricsF(printFont(faceName, pointSize), &device).averageCharWidth() * 72 / kMeasureDotsPerInch;
    return average > 0 ? charWidthPoints / average : 1.0;
}

void PainterTarget::selectLogFont(const LogFont& font)
{
    // Made for the painter's own device, whose pixels the sizes are given in. The angle may
    // outlast restoreFont, as drawText heeds it only while this font is set.
    m_logFont = fontOfLogFont(font, m_painter.device());
    m_logFontAngle = font.escapement;
}

} // namespace vty::printctl
