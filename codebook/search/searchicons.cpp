/*
 * Maps the image numbers of the search and description windows to icons. Some are painted here on
 * a transparent 16 by 16 pixmap at each call, the others are fetched from the browser windows'
 * pictures. Nothing is cached, and a number outside the known ones gives a null icon.
 */
#include "searchicons.h"

#include "browsericons.h"
#include "nodekey.h"
#include "paneicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vty::search {

namespace {

// A new QPixmap has undefined contents, so it must be filled before a picture that leaves part of
// its area unpainted is drawn on it.
QPixmap blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap triangle(bool left)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    QPainterPath path;
    if (left) {
        path.moveTo(4, 8);
        path.lineTo(11, 2);
        path.lineTo(11, 14);
    } else {
        path.moveTo(12, 8);
        path.lineTo(5, 2);
        path.lineTo(5, 14);
    }
    path.closeSubpath();
    p.drawPath(path);
    return pixmap;
}

QPixmap magnifier()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(120, 70, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return pixmap;
}

QPixmap formWithLines()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 11, 15));
    p.setPen(QColor(0, 0, 160));
    // Four rows, at y = 3, 6, 9 and 12, each a small box with a line to its right.
    for (int y = 3; y <= 12; y += 3) {
        p.drawRect(QRectF(4.5, y - 0.5, 1, 1));
        p.drawLine(QPointF(7, y), QPointF(12, y));
    }
    return pixmap;
}

QPixmap table()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 2.5, 15, 11));
    p.fillRect(QRectF(1, 3, 15, 3), QColor(60, 120, 60));
    // Column lines fall at x = 5.5, 10.5 and 15.5, the last one on the right edge of the frame;
    // row lines fall at y = 6.5, 9.5 and 12.5, the first just below the header band.
    for (int x = 5; x < 16; x += 5)
        p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, 13));
    for (int y = 6; y < 14; y += 3)
        p.drawLine(QPointF(1, y + 0.5), QPointF(15, y + 0.5));
    return pixmap;
}

} // namespace

QIcon searchHitIcon(int index)
{
    if (index == 5)
        return vty::browser::treeImage(vty::tree::kListItemImage);
    // Even numbers are entries, odd ones descriptions, for tree types 1 to 9: 6 gives (6 - 4) / 2
    // = 1 and 7 gives (7 - 5) / 2 = 1, while 22 and 23 both give 9.
    if (index >= 6 && index <= 23)
        return index % 2 == 0 ? vty::browser::browserWindowIcon((index - 4) / 2)
                              : vty::browser::descriptionWindowIcon((index - 5) / 2);
    return {};
}

QIcon searchWindowIcon()
{
    return QIcon(magnifier());
}

QIcon questionnaireWindowIcon()
{
    return QIcon(formWithLines());
}

QIcon dataSetWindowIcon()
{
    return QIcon(table());
}

QIcon descriptionToolbarIcon(int index)
{
    switch (index) {
    case 1: return QIcon(triangle(true));
    case 2: return QIcon(triangle(false));
    case 3: return QIcon(vty::browser::statusPanelPicture(1));
    case 4: return QIcon(vty::browser::statusPanelPicture(2));
    default: return {};
    }
}

} // namespace vty::search
