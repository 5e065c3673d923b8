/*
 * Every picture is painted by a local QPainter into a new QPixmap and returned by value, so calls
 * share no state. As QPixmap needs the application object, none of this may run before that
 * exists. The flags and the logo derive their shapes from a pixel size, while the about-box
 * picture uses fixed coordinates.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vty::services {

namespace {

QPixmap germanFlag(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    const int third = size.height() / 3;
    p.fillRect(0, 0, size.width(), third, QColor(0, 0, 0));
    p.fillRect(0, third, size.width(), third, QColor(221, 0, 0));
    // The last stripe takes what the integer division leaves over, so no row stays unpainted: a
    // height of 50 gives stripes of 16, 16 and 18.
    p.fillRect(0, 2 * third, size.width(), size.height() - 2 * third, QColor(255, 206, 0));
    return pixmap;
}

QPixmap unitedKingdomFlag(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    p.fillRect(pixmap.rect(), QColor(1, 33, 105));
    // White goes first and wider, so the red drawn over it keeps a white edge: at a height of 33
    // the pens are 6.6 and 2.2 wide, leaving 2.2 on each side.
    p.setPen(QPen(Qt::white, h / 5));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setPen(QPen(QColor(200, 16, 46), h / 15));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    // The upright cross comes after the diagonals because it has to cover them where they meet.
    p.fillRect(QRectF(w / 2 - h / 6, 0, h / 3, h), Qt::white);
    p.fillRect(QRectF(0, h / 3, w, h / 3), Qt::white);
    p.fillRect(QRectF(w / 2 - h / 10, 0, h / 5, h), QColor(200, 16, 46));
    p.fillRect(QRectF(0, h / 2 - h / 10, w, h / 5), QColor(200, 16, 46));
    return pixmap;
}

} // namespace

QPixmap languageFlag(ui::Language language)
{
    const QSize size(50, 33);
    return language == ui::Language::German ? germanFlag(size) : unitedKingdomFlag(size);
}

QPixmap makerLogo(const QSize& size)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined content, and the disc leaves the corners unpainted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 80, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(pixmap.rect()).adjusted(2, 2, -2, -2));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size.height() / 2);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("M"));
    return pixmap;
}

QPixmap programPicture()
{
    QPixmap pixmap(150, 174);
    pixmap.fill(QColor(240, 244, 250));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A light bulb over a few bars: ideas drawn from survey data.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QRectF(40, 18, 70, 70));
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(60, 86, 30, 16));
    const int bars[] = {30, 55, 40, 62};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(30, 80, 140));
        // The bars stand on y = 166 and grow upwards; the last, 62 high, covers x 106 to 124 and
        // starts at y = 104, just below the bulb's socket, which ends at 102.
        p.drawRect(QRectF(25 + i * 27, 166 - bars[i], 18, bars[i]));
    }
    return pixmap;
}

} // namespace vty::services
