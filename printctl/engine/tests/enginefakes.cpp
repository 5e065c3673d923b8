/*
 * Answers the print engine's questions from plain fields and simple arithmetic, and turns what it
 * draws into lines of text, so tests can compare exact values without a device. The printer's
 * sizes are worked out at each call from the current paper and orientation, so a test may change
 * those fields at any time. Text widths come from counting characters. The drawing target keeps
 * pen width and style between calls because a box line reports them; they must be set before the
 * box to show up in it.
 */
#include "enginefakes.h"

#include <algorithm>

namespace vty::printctl::test {

// Cells count from 1 in the array but from 0 in the lists. The rows "a|b" and "c" give 2 columns
// and 2 rows, with cell (2, 2) left as the array made it.
CellArray cellsOfRows(const QStringList& rows, qint32 columns)
{
    // Bars plus one is the number of cells, so an empty row still counts as one.
    if (columns <= 0) {
        for (const QString& row : rows)
            columns = std::max(columns, static_cast<qint32>(row.count(QLatin1Char('|')) + 1));
    }
    CellArray array(columns, static_cast<qint32>(rows.size()));
    for (qint32 r = 1; r <= array.rows(); ++r) {
        // Empty parts are kept, so "a||b" yields three cells, in step with the count of bars
        // above.
        const QStringList parts = rows[r - 1].split(QLatin1Char('|'));
        // The first bound stops at the end of a short row, the second drops cells beyond the given
        // columns.
        for (qint32 c = 1; c <= parts.size() && c <= columns; ++c)
            array(c, r) = parts[c - 1];
    }
    return array;
}

// Checks before it stores, so a refused call leaves the old orientation in force.
bool FakePrinter::setOrientation(qint32 orientation)
{
    if (refuseEverything || refusedOrientations.count(orientation) || (orientation != 1 && orientation != 2))
        return false;
    orientationValue = orientation;
    return true;
}

// Takes only codes with a known size; as above, a refusal changes nothing.
bool FakePrinter::setPaperSize(qint32 paperCode)
{
    if (refuseEverything || !paperCodeSizeMm(paperCode))
        return false;
    paperValue = paperCode;
    return true;
}

std::optional<QSizeF> FakePrinter::paperSizeMm() const
{
    // Looked up again because tests may write paperValue directly, past the check in setPaperSize.
    const std::optional<QSizeF> size = paperCodeSizeMm(paperValue);
    if (!size)
        return std::nullopt;
    return orientationValue == 2 ? size->transposed() : *size;
}

// The strip comes off after the paper is turned: A4 on its side less 8 x 10 leaves 289 x 200 mm.
std::optional<QSizeF> FakePrinter::printableSizeMm() const
{
    const std::optional<QSizeF> paper = paperSizeMm();
    if (!paper)
        return std::nullopt;
    return *paper - unprintable;
}

// Every character below 0x20 has no width, so at an advance of 10 "a", tab, "b" measures 20.
double FixedWidthMeasurer::textWidth(QStringView text, const MeasureFont&) const
{
    examined += text.size();
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() < 0x20 ? 0.0 : m_advance;
    return width;
}

// Returns how many leading characters fit. With advance 10, factor 1 and width 25 the sums run 10,
// 20, 30, so the result is 2; it is 0 when even the first is too wide.
qsizetype FixedWidthMeasurer::fittingLength(QStringView text, const MeasureFont&, float width, float factor) const
{
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character that no longer fits counts as examined too, three in that example.
        ++examined;
        sum += text[i].unicode() < 0x20 ? 0.0 : m_advance;
        // Narrowed to the precision of the width, so that rounding noise in the double does not
        // push out a text that fits exactly. An equal width still fits.
        if (static_cast<float>(factor * sum) > width)
            return i;
    }
    return text.size();
}

// A tiny negative such as -0.001 rounds to "-0.00"; dropping the sign keeps it equal to a recorded
// zero.
QString mm(double value)
{
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

namespace {
QString pt(QPointF p) { return mm(p.x()) + QLatin1Char(',') + mm(p.y()); }
} // namespace

// Scale and metrics are independent: the metrics are only handed back, and the scale is not
// derived from them.
RecordingTarget::RecordingTarget(double pixelsPerMm, DeviceMetrics metrics)
    : m_pixelsPerMm(pixelsPerMm), m_metrics(metrics)
{
}

// Matches case and keeps the order of the calls.
QStringList RecordingTarget::matching(const QString& needle) const { return calls.filter(needle); }

void RecordingTarget::beginPage() { calls << QStringLiteral("beginPage"); }
void RecordingTarget::setDrawStyle(qint32 style)
{
    // Kept for the next box, which writes it into its own line.
    drawStyle = style;
    calls << QStringLiteral("drawStyle %1").arg(style);
}
void RecordingTarget::setDrawWidth(qint32 pixels)
{
    drawWidth = pixels;
    calls << QStringLiteral("drawWidth %1").arg(pixels);
}
void RecordingTarget::setFillStyle(qint32 style) { calls << QStringLiteral("fillStyle %1").arg(style); }
void RecordingTarget::setFillColor(qint32 color) { calls << QStringLiteral("fillColor %1").arg(color); }
void RecordingTarget::setForeColor(qint32 color) { calls << QStringLiteral("foreColor %1").arg(color); }
void RecordingTarget::setFont(const TargetFont& font)
{
    calls << QStringLiteral("font %1 %2%3").arg(font.name, mm(font.size), font.bold ? QStringLiteral(" bold") : QString());
}
void RecordingTarget::line(QPointF from, QPointF to, qint32 color)
{
    calls << QStringLiteral("line ") + pt(from) + QLatin1Char('-') + pt(to) + QStringLiteral(" c%1").arg(color);
}
void RecordingTarget::box(QPointF from, QPointF to, qint32 color)
{
    // The arg calls bind to the last literal only, so the points are already plain text. A line
    // reads "box 1.00,2.00-3.00,4.00 c0 pen 1 style 0".
    calls << QStringLiteral("box ") + pt(from) + QLatin1Char('-') + pt(to)
                 + QStringLiteral(" c%1 pen %2 style %3").arg(color).arg(drawWidth).arg(drawStyle);
}
void RecordingTarget::point(QPointF at, qint32 color)
{
    calls << QStringLiteral("point ") + pt(at) + QStringLiteral(" c%1").arg(color);
}
// Records place and size only; the image itself is ignored.
void RecordingTarget::paintPicture(const QImage&, const QRectF& rect)
{
    calls << QStringLiteral("picture ") + pt(rect.topLeft()) + QLatin1Char(' ') + mm(rect.width()) + QLatin1Char('x')
                 + mm(rect.height());
}
void RecordingTarget::drawText(const QString& text, const QRect& pixels, qint32 format)
{
    // Right and bottom are left plus width and top plus height, since QRect::right() is one less:
    // left 10 and width 50 give 60, not 59. The format is written in hexadecimal, so 16 appears as
    // f10.
    calls << QStringLiteral("text \"%1\" %2,%3,%4,%5 f%6")
                 .arg(text)
                 .arg(pixels.left())
                 .arg(pixels.top())
                 .arg(pixels.left() + pixels.width())
                 .arg(pixels.top() + pixels.height())
                 .arg(format, 0, 16);
}
void RecordingTarget::selectLogFont(const LogFont& font)
{
    calls << QStringLiteral("logfont %1 h%2 w%3 a%4 wt%5")
                 .arg(font.faceName)
                 .arg(font.height)
                 .arg(font.width)
                 .arg(font.escapement)
                 .arg(font.weight);
}
// Only notes the call; whether it pairs with a selectLogFont is left for the test to check.
void RecordingTarget::restoreFont() { calls << QStringLiteral("restoreFont"); }

} // namespace vty::printctl::test
