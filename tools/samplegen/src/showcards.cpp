/*
 * Paints a card into an in-memory image and returns it as PNG bytes. Marks and grey bars take the
 * place of all writing, and positions and lengths depend only on the card's key and option count.
 */
#include "showcards.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace vty::samplegen {

QByteArray renderShowCard(const ShowCardDef& card, bool english)
{
    constexpr int kWidth = 320;
    constexpr int kRowHeight = 18;
    constexpr int kMargin = 14;
    // The 24 pixels hold the 16-pixel band and a gap; five options give 28 + 24 + 90 = 142.
    const int height = 2 * kMargin + 24 + card.options * kRowHeight;
    QImage image(kWidth, height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 250));

    QPainter painter(&image);
    const QColor accent = english ? QColor(40, 90, 160) : QColor(170, 60, 40);
    painter.setPen(QPen(accent, 3));
    painter.drawRect(1, 1, kWidth - 3, height - 3);
    // header band with the card number as a row of marks
    painter.fillRect(kMargin, kMargin, kWidth - 2 * kMargin, 16, accent);
    // Drops the key's first character; a remainder that is no number gives 0 and so no marks.
    const int cardNumber = card.key.mid(1).toInt();
    for (int mark = 0; mark < cardNumber; ++mark)
        painter.fillRect(kMargin + 6 + mark * 10, kMargin + 4, 6, 8, Qt::white);

    painter.setPen(QPen(QColor(60, 60, 60), 1));
    for (int row = 0; row < card.options; ++row) {
        const int top = kMargin + 24 + row * kRowHeight;
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(kMargin, top + 2, 14, 14);
        // the answer text as a grey bar whose length varies with the row
        const int length = 90 + ((row * 37 + cardNumber * 23) % 150);
        painter.fillRect(kMargin + 24, top + 6, length, 6, QColor(150, 150, 150));
    }
    // The painter must release the image before it is saved.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace vty::samplegen
