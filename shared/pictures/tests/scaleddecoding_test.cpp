// Pictures decoded within Qt's decoding limit: whole when they fit half of
// it, scaled down in their proportions and with their natural size kept
// when they do not; no picture stays no picture. A picture made by the test
// under a lowered limit stands for a photograph past the default one.

#include "decodinglimit.h"
#include "scaleddecoding.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vty::pictures;

namespace {

QByteArray pictureBytes(const char* format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    image.setDotsPerMeterX(5906); // 150 dpi
    image.setDotsPerMeterY(5906);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(ScaledDecoding, TheLargestSizeKeepsWithinHalfTheLimit)
{
    const vty::test::DecodingLimit limit(2); // 262,144 pixels
    EXPECT_EQ(largestDecodedPixels(), 262144);
    EXPECT_EQ(decodedSize(QSize(512, 512)), QSize(512, 512));
    EXPECT_EQ(decodedSize(QSize(300, 200)), QSize(300, 200));
    const QSize wide = decodedSize(QSize(16000, 1000));
    EXPECT_LE(qint64(wide.width()) * wide.height(), 262144);
    EXPECT_NEAR(double(wide.width()) / wide.height(), 16.0, 0.1);
    EXPECT_EQ(decodedSize(QSize()), QSize());
    const vty::test::DecodingLimit none(0); // no limit: always whole
    EXPECT_EQ(largestDecodedPixels(), -1);
    EXPECT_EQ(decodedSize(QSize(20000, 20000)), QSize(20000, 20000));
}

TEST(ScaledDecoding, APictureTooLargeToDecodeWholeIsDecodedSmallerWithItsNaturalSize)
{
    const vty::test::DecodingLimit limit(2);
    for (const char* format : {"JPEG", "PNG"}) {
        const QImage image = decodeScaled(pictureBytes(format, QSize(1600, 1200)));
        ASSERT_FALSE(image.isNull()) << format;
        EXPECT_LE(qint64(image.width()) * image.height(), 262144) << format;
        EXPECT_NEAR(double(image.width()) / image.height(), 4.0 / 3.0, 0.01) << format;
        // 1,600 pixels at 150 dpi: 270.9 x 203.2 mm, as the file says.
        EXPECT_NEAR(1000.0 * image.width() / image.dotsPerMeterX(), 270.9, 0.5) << format;
        EXPECT_NEAR(1000.0 * image.height() / image.dotsPerMeterY(), 203.2, 0.5) << format;
    }
    // Within the limit a picture is decoded whole, with the file's resolution.
    const QImage small = decodeScaled(pictureBytes("JPEG", QSize(300, 200)));
    EXPECT_EQ(small.size(), QSize(300, 200));
    EXPECT_NEAR(small.dotsPerMeterX(), 5906, 2); // JPEG keeps whole dots per inch
    // Bytes that are no picture give none, and no format.
    EXPECT_TRUE(decodeScaled(QByteArrayLiteral("no picture")).isNull());
    EXPECT_TRUE(decodeScaled(QByteArray()).isNull());
    EXPECT_EQ(pictureFormat(QByteArrayLiteral("no picture")), QByteArray());
    // The format is told by the content.
    EXPECT_EQ(pictureFormat(pictureBytes("PNG", QSize(4, 4))), QByteArray("png"));
    EXPECT_EQ(pictureFormat(pictureBytes("JPEG", QSize(4, 4))), QByteArray("jpeg"));
}

} // namespace
