/*
 * Draws the toolbar pictures with painter calls on a transparent pixmap, so no image file is
 * loaded. toolbarIcon prepares pixmap and painter, and paint chooses the drawing by number and
 * builds it from the small helpers for folders, sheets, texts, flags and arrows. The helpers leave
 * the pen, brush or font they set behind in the painter, so a step that follows one must set its
 * own. Later strokes cover earlier ones, which makes the order of the calls part of each picture.
 */
#include "toolbaricons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vty::mainwindow {
namespace {

// The helpers' coordinates are written for 24 pixels and do not scale: another value here changes
// the pixmap and the text areas only.
constexpr int kSize = 24;

// One colour per tree type: blue, dark green, red, olive, magenta, teal,
// cyan, dark red, light green.
const QColor kTreeColours[9] = {QColor(0, 0, 200),   QColor(0, 110, 0), QColor(210, 0, 0),
                                QColor(128, 128, 0), QColor(200, 0, 200), QColor(0, 128, 128),
                                QColor(0, 190, 220), QColor(128, 0, 0),  QColor(120, 220, 90)};

// The outline is a darker shade of the fill. With open set, a lighter front flap is drawn last and
// covers the lower part of the body.
void folder(QPainter& p, const QColor& colour, bool open = false)
{
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(9, 6);
    path.lineTo(11, 8);
    path.lineTo(21, 8);
    path.lineTo(21, 20);
    path.lineTo(2, 20);
    path.closeSubpath();
    p.drawPath(path);
    if (open) {
        p.setBrush(colour.lighter(140));
        p.drawPolygon(QPolygon({QPoint(5, 11), QPoint(23, 11), QPoint(20, 20), QPoint(2, 20)}));
    }
}

// With a pen, drawRect reaches one pixel beyond w and h. A sheet at x = 2 with w = 10 therefore
// ends at x = 12, where the second sheet of picture 26 starts. For y = 9 and h = 13 the text lines
// fall on 12, 15 and 18.
void sheet(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x, y, w, h);
    for (int line = y + 3; line < y + h - 1; line += 3)
        p.drawLine(x + 2, line, x + w - 2, line);
}

// The size is set in pixels, two more than pointSize: 6 gives 8 pixels, 14 gives 16. The text is
// centred on the whole icon, not on what was drawn before.
void label(QPainter& p, const QString& text, const QColor& colour, int pointSize = 8)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(pointSize + 2);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

// The layers go from bottom to top: blue ground, white diagonals, thin red diagonals, white cross,
// red cross.
void britishFlag(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(0, 36, 125));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    p.setPen(QPen(QColor(207, 20, 43), 1));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    // For the rectangle (2, 5, 20, 14) the centre is x = 11, so the white bar covers 9 to 13 and
    // the red one 10 to 12, leaving a white pixel on each side.
    p.fillRect(QRect(r.center().x() - 2, r.top(), 5, r.height()), Qt::white);
    p.fillRect(QRect(r.left(), r.center().y() - 2, r.width(), 5), Qt::white);
    p.fillRect(QRect(r.center().x() - 1, r.top(), 3, r.height()), QColor(207, 20, 43));
    p.fillRect(QRect(r.left(), r.center().y() - 1, r.width(), 3), QColor(207, 20, 43));
}

void arrowWindow(QPainter& p, bool left)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(3, 4, 18, 15);
    p.fillRect(4, 5, 17, 3, QColor(0, 0, 128));
    p.setPen(QPen(QColor(0, 150, 0), 3));
    if (left) {
        p.drawLine(17, 13, 8, 13);
        p.drawLine(8, 13, 11, 10);
        p.drawLine(8, 13, 11, 16);
    } else {
        p.drawLine(7, 13, 16, 13);
        p.drawLine(16, 13, 13, 10);
        p.drawLine(16, 13, 13, 16);
    }
}

// An unknown number draws nothing, so its icon stays fully transparent.
void paint(QPainter& p, int picture)
{
    // The two ranges hold nine pictures each and share the colours: 3 and 12 both take entry 0, 11
    // and 20 both take entry 8.
    if (picture >= 3 && picture <= 11) {
        folder(p, kTreeColours[picture - 3]);
        return;
    }
    if (picture >= 12 && picture <= 20) {
        folder(p, kTreeColours[picture - 12]);
        sheet(p, 11, 9, 10, 13);
        return;
    }
    switch (picture) {
    case 0: // light bulb
        p.setPen(Qt::darkGray);
        p.setBrush(QColor(255, 230, 80));
        p.drawEllipse(6, 2, 12, 13);
        p.setBrush(Qt::gray);
        p.drawRect(9, 15, 6, 6);
        break;
    case 1: folder(p, QColor(230, 190, 60), true); break;
    case 2:
        folder(p, QColor(240, 210, 60));
        sheet(p, 11, 9, 10, 13);
        break;
    case 21: // bar chart
        p.setPen(Qt::black);
        p.drawLine(3, 21, 21, 21);
        p.fillRect(5, 12, 4, 9, QColor(0, 0, 200));
        p.fillRect(10, 6, 4, 15, QColor(210, 0, 0));
        p.fillRect(15, 9, 4, 12, QColor(0, 150, 0));
        break;
    case 22: // PDF document
        sheet(p, 4, 2, 16, 20);
        p.fillRect(4, 9, 17, 8, QColor(200, 0, 0));
        label(p, QStringLiteral("PDF"), Qt::white, 6);
        break;
    case 23: // printer
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(7, 3, 10, 7);
        p.setBrush(Qt::lightGray);
        p.drawRect(3, 10, 18, 8);
        p.setBrush(Qt::white);
        p.drawRect(7, 15, 10, 6);
        break;
    case 24: // folder with a magnifying glass
        folder(p, QColor(230, 190, 60));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(10, 8, 8, 8);
        p.drawLine(17, 16, 21, 21);
        break;
    case 25: sheet(p, 6, 3, 12, 18); break;
    case 26:
        sheet(p, 2, 3, 10, 18);
        sheet(p, 12, 3, 10, 18);
        break;
    case 27:
        sheet(p, 2, 3, 10, 18);
        sheet(p, 12, 3, 10, 18);
        britishFlag(p, QRect(13, 12, 9, 7));
        break;
    case 28: britishFlag(p, QRect(2, 5, 20, 14)); break;
    case 29: // wrench
        p.setPen(QPen(QColor(90, 90, 100), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(6, 18, 15, 9);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(90, 90, 100), 3));
        // Qt counts arc angles in sixteenths of a degree. The arc starts at 200 degrees and sweeps
        // 270, which leaves the jaw open at the upper left.
        p.drawArc(13, 3, 8, 8, 200 * 16, 270 * 16);
        break;
    case 30:
        p.setPen(Qt::black);
        for (int y = 5; y <= 19; y += 4)
            p.drawLine(3, y, 21, y);
        break;
    case 31: label(p, QStringLiteral("?"), QColor(0, 0, 160), 14); break;
    case 32:
        p.setPen(Qt::black);
        p.drawLine(3, 21, 21, 21);
        p.fillRect(5, 16, 3, 5, QColor(0, 0, 200));
        p.fillRect(10, 13, 3, 8, QColor(0, 0, 200));
        p.fillRect(15, 15, 3, 6, QColor(0, 0, 200));
        {
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(8);
            p.setFont(font);
            p.setPen(QColor(160, 0, 0));
            // label would centre the text on the whole icon; this area ends at y = 11, above the
            // tallest bar, which starts at 13.
            p.drawText(QRect(0, 1, kSize, 11), Qt::AlignCenter, QStringLiteral("SPSS"));
        }
        break;
    case 33: arrowWindow(p, true); break;
    case 34: arrowWindow(p, false); break;
    default: break;
    }
}

} // namespace

QIcon toolbarIcon(int picture)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, picture);
    // The painter would otherwise still be active on the pixmap when the icon is made from it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace vty::mainwindow
