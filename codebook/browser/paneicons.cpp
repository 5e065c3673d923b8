/*
 * Draws the panes' small pictures with QPainter, so that no image files have to be loaded.
 * statusPanelPicture paints a new pixmap for each call, while the warning triangle is painted once
 * and shared.
 */
#include "paneicons.h"

#include <QPainter>
#include <QPainterPath>

namespace vty::browser {

namespace {

constexpr int kSize = 16;

QPixmap englishFlag()
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    const QRect flag(1, 3, 14, 10);
    g.fillRect(flag, QColor(0, 36, 125));
    g.setPen(QPen(Qt::white, 3));
    g.drawLine(flag.topLeft(), flag.bottomRight());
    g.drawLine(flag.bottomLeft(), flag.topRight());
    g.setPen(QPen(QColor(207, 20, 43), 1));
    g.drawLine(flag.topLeft(), flag.bottomRight());
    g.drawLine(flag.bottomLeft(), flag.topRight());
    // The order matters from here: the white bars cover the middle of the diagonals, and the red
    // bars, 2 pixels wide, lie on the white ones, 4 wide, which leaves a white edge of 1 pixel on
    // both sides.
    g.fillRect(QRect(6, 3, 4, 10), Qt::white);
    g.fillRect(QRect(1, 6, 14, 4), Qt::white);
    g.fillRect(QRect(7, 3, 2, 10), QColor(207, 20, 43));
    g.fillRect(QRect(1, 7, 14, 2), QColor(207, 20, 43));
    return p;
}

QPixmap textLines()
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 1));
    for (int y : {3, 6, 9, 12})
        g.drawLine(2, y, y == 12 ? 9 : 13, y);
    return p;
}

QPixmap dividedFrame()
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.fillRect(QRect(2, 2, 12, 12), Qt::white);
    g.setPen(QPen(Qt::black, 1));
    // A 1 pixel outline takes one pixel more than its rectangle, so 11 here covers pixels 2 to 13,
    // just the edge of the white area.
    g.drawRect(QRect(2, 2, 11, 11));
    g.drawLine(2, 9, 13, 9);
    g.fillRect(QRect(3, 10, 10, 3), QColor(0, 0, 128));
    return p;
}

QImage warningTriangle()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(8, 1);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    g.fillPath(triangle, QColor(255, 204, 0));
    g.setPen(QPen(Qt::black, 1));
    g.drawPath(triangle);
    g.fillRect(QRectF(7.2, 5, 1.6, 5.5), Qt::black);
    g.fillRect(QRectF(7.2, 11.5, 1.6, 1.6), Qt::black);
    return image;
}

} // namespace

QPixmap statusPanelPicture(int index)
{
    switch (index) {
    case 1: return englishFlag();
    case 2: return textLines();
    case 3: return dividedFrame();
    default: return {};
    }
}

const QImage& missingShowCardPicture()
{
    // Drawn at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QImage picture = warningTriangle();
    return picture;
}

} // namespace vty::browser
