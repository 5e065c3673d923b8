// The painter target, which draws on printers, PDF files and the preview's
// pictures: a text with line breaks shows its lines one below the other in
// every format, whichever break (CR LF, a lone LF, a lone CR) separates them.

#include "rendering/paintertarget.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vty::printctl;

namespace {

// The box of the inked pixels of a text drawn in a 100 x 40 mm rectangle at
// 96 dots per inch, in pixels.
QRect inkOf(const QString& text, qint32 format)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterTarget target(painter);
        target.setFont({QStringLiteral("Arial"), 12});
        target.drawText(text, QRect(10, 10, 378, 151), format);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(PainterTarget, LineBreaksBreakTheLineInEveryFormat)
{
    const QRect oneLine = inkOf(QStringLiteral("AAAA"), dt::SingleLine);
    ASSERT_FALSE(oneLine.isEmpty());
    for (const qint32 format : {0, qint32{dt::WordBreak}, qint32{dt::SingleLine}, dt::SingleLine | dt::VCenter}) {
        for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(QStringLiteral("format %1, break %2")
                             .arg(format)
                             .arg(QString::fromLatin1(QByteArray(lineBreak).toHex()))
                             .toStdString());
            const QRect ink = inkOf(QStringLiteral("AAAA") + QString::fromLatin1(lineBreak) + QStringLiteral("AAAA"),
                                    format);
            // Two lines as wide as one, not one line twice as wide.
            EXPECT_LE(ink.width(), oneLine.width() + 1);
            EXPECT_GT(ink.height(), 2 * oneLine.height());
        }
    }
}

} // namespace
