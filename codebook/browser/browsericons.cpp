/*
 * Draws 16 by 16 pixel icons on demand and keeps them for the life of the program. The public
 * functions translate a tree type or image number into drawImage's numbering, which picks a shape,
 * colour and state. Results sit in unsynchronised static caches and are built on QPixmap, so calls
 * belong on the GUI thread.
 */
#include "browsericons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vty::browser {

namespace {

QColor treeTypeColour(int t)
{
    static const QColor colours[] = {QColor(40, 80, 200),  QColor(30, 150, 40), QColor(200, 30, 30),
                                     QColor(128, 128, 0),  QColor(200, 0, 200), QColor(0, 128, 128),
                                     QColor(0, 190, 220),  QColor(128, 0, 0),   QColor(120, 220, 90)};
    return t >= 1 && t <= 9 ? colours[t - 1] : QColor(230, 190, 40);
}

// The size is in pixels, not points, so the letter fits its box at any screen resolution. The
// painter keeps the changed pen and font afterwards.
void drawLetter(QPainter& p, const QRectF& box, const QString& letter, int pixelSize, const QColor& colour)
{
    p.setPen(colour);
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, letter);
}

QPixmap folder(const QColor& colour, bool open, QChar marker = QChar(), bool info = false)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // With a pen one pixel wide, the half-pixel coordinates put the outline on pixel centres, so
    // it stays sharp under antialiasing.
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    if (open) {
        QPainterPath flap;
        flap.moveTo(3.5, 7.5);
        flap.lineTo(15.5, 7.5);
        flap.lineTo(13.5, 13.5);
        flap.lineTo(1.5, 13.5);
        flap.closeSubpath();
        p.setBrush(colour.lighter(140));
        p.drawPath(flap);
    }
    // Later shapes cover earlier ones, so the marker and the info disc must follow the body and
    // the flap.
    if (!marker.isNull())
        drawLetter(p, QRectF(4, 5, 9, 9), QString(marker), 8, Qt::black);
    if (info) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 6, 8, 9));
        drawLetter(p, QRectF(0, 6, 8, 9), QStringLiteral("i"), 9, Qt::black);
    }
    return pixmap;
}

QPixmap documentWithA()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 11, 15));
    drawLetter(p, QRectF(2, 2, 12, 13), QStringLiteral("A"), 10, QColor(200, 0, 0));
    return pixmap;
}

QPixmap drawImage(int index)
{
    const QColor yellow(230, 190, 40);
    switch (index) {
    case 1: return folder(yellow, false);
    case 2: return folder(yellow, true);
    case 3: return documentWithA();
    case 4: return folder(yellow, false, QLatin1Char('K'));
    case 5: return folder(yellow, false, QLatin1Char('T'));
    case 24: return documentWithA();
    default: break;
    }
    if (index >= 6 && index <= 23) {
        // Two images per type, closed on even numbers and open on odd ones: 6 and 7 both divide
        // down to type 1, 22 and 23 to type 9.
        const int t = (index - 4) / 2;
        return folder(treeTypeColour(t), index % 2 == 1);
    }
    if (index >= 25 && index <= 42) {
        // Here the parity is reversed, because the range starts at an odd number: 25 is type 1
        // closed, 26 type 1 open, 42 type 9 open.
        const int t = (index - 23) / 2;
        return folder(treeTypeColour(t), index % 2 == 0, QChar(), true);
    }
    return {};
}

} // namespace

QIcon treeImage(int index)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        const QPixmap pixmap = drawImage(index);
        // Null icons are cached too, so an unknown number is drawn just once.
        it = cache.insert(index, pixmap.isNull() ? QIcon() : QIcon(pixmap));
    }
    return it.value();
}

QIcon nodeIcon(int image, int selectedImage)
{
    static QHash<quint64, QIcon> cache;
    // The image fills the upper 32 bits and the selected image the lower. The quint32 cast keeps a
    // negative selected number from spreading its sign into the upper half.
    const quint64 key = (static_cast<quint64>(image) << 32) | static_cast<quint32>(selectedImage);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QIcon icon;
        icon.addPixmap(drawImage(image), QIcon::Normal);
        icon.addPixmap(drawImage(selectedImage), QIcon::Selected);
        it = cache.insert(key, icon);
    }
    return it.value();
}

QIcon browserWindowIcon(int treeType)
{
    // Type 1 gives image 6, type 9 image 22.
    return treeImage(2 * treeType + 4);
}

QIcon descriptionWindowIcon(int treeType)
{
    // Type 1 gives image 25, the closed folder with the "i"; 0 gives the document icon.
    return treeType == 0 ? treeImage(3) : treeImage(2 * treeType + 23);
}

} // namespace vty::browser
