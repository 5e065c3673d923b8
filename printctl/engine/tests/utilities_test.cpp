// The engine's small tools: picture headers (built byte by byte, and
// checked against pictures Qt writes), the sort table, pictures from stored
// bytes, and the Escape key.

#include "document/engineutils.h"
#include "runtimeerror.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vty::printctl;

namespace {

// Values run from 0 to 255 and go in one by one, so zero bytes stay inside the result, where a C
// string would end at the first.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(static_cast<char>(v));
    return result;
}

QByteArray pngHeader(quint32 width, quint32 height, int depth, int colourType)
{
    // The signature (8 bytes), the chunk length 13 and the name IHDR; width and height follow with
    // the highest byte first, as PNG stores them. The chunk's checksum is left out, so a reader of
    // this header must not ask for it.
    QByteArray b = bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (quint32 v : {width, height})
        b += bytes({int(v >> 24 & 0xFF), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
    b += bytes({depth, colourType, 0, 0, 0});
    return b;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

TEST(GetImageSize, ReadsTheHeaders)
{
    // The last number is bits per pixel, depth times channels: 8 x 3 = 24 for colour type 2, 8 x 4
    // = 32 for type 6. A palette picture (type 3) is expected as 8 even at depth 4.
    EXPECT_EQ(GetImageSize(pngHeader(640, 480, 8, 2)), (PictureInfo{1, 640, 480, 24}));
    EXPECT_EQ(GetImageSize(pngHeader(16, 8, 8, 6)), (PictureInfo{1, 16, 8, 32}));
    EXPECT_EQ(GetImageSize(pngHeader(16, 8, 4, 3)), (PictureInfo{1, 16, 8, 8}));
    EXPECT_EQ(GetImageSize(pngHeader(16, 8, 8, 5)).format, PictureInfo::Unknown); // no such colour type
    // Sizes beyond 16 bits are read whole.
    EXPECT_EQ(GetImageSize(pngHeader(40000, 70000, 1, 0)), (PictureInfo{1, 40000, 70000, 1}));

    // GIF stores the low byte first: 0x0120 = 288 and 0x0010 = 16. The low three bits of 0xF7 are
    // 7, which stands for 7 + 1 = 8 bits.
    const QByteArray gif = QByteArray("GIF89a") + bytes({0x20, 0x01, 0x10, 0x00, 0xF7, 0, 0});
    EXPECT_EQ(GetImageSize(gif), (PictureInfo{2, 288, 16, 8}));

    // The 16 zeros bring the width to offset 18. The height 0xFFFFFE20 is -480, the sign marking
    // rows stored from the top, and is expected as 480. The data ends after the low byte of the
    // bit count.
    QByteArray bmp = QByteArray("BM") + QByteArray(16, '\0');
    bmp += bytes({0x80, 0x02, 0, 0, 0x20, 0xFE, 0xFF, 0xFF, 1, 0, 24}); // 640 wide, 480 top-down
    EXPECT_EQ(GetImageSize(bmp), (PictureInfo{4, 640, 480, 24}));

    // A JPEG after some leading bytes: an application segment of length 16
    // and a table segment are skipped; a progressive frame gives the size.
    QByteArray jpeg = QByteArray("junk") + bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10});
    // A segment's length counts its own two bytes: 16 leaves 14 to skip here, 4 leaves two in the
    // table segment. In the frame the height (0x01E0 = 480) stands before the width (0x0280 =
    // 640); 8 bits x 3 components give 24.
    jpeg += QByteArray(14, 'a');
    jpeg += bytes({0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00});
    jpeg += bytes({0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03});
    EXPECT_EQ(GetImageSize(jpeg), (PictureInfo{3, 640, 480, 24}));

    EXPECT_EQ(GetImageSize(QByteArray("just a text file")), (PictureInfo{255, 0, 0, 0}));
    EXPECT_EQ(GetImageSize(QByteArray()), PictureInfo());
}

TEST(GetImageSize, KeepsWhatItReadBeforeTheBytesEnd)
{
    EXPECT_EQ(GetImageSize(bytes({0x89, 'P', 'N', 'G'})), (PictureInfo{1, 0, 0, 0}));
    // 24 bytes are the signature, chunk length, name, width and height (8 + 4 + 4 + 4 + 4), so
    // only the depth is missing and stays 0.
    EXPECT_EQ(GetImageSize(pngHeader(20, 10, 8, 2).left(24)), (PictureInfo{1, 20, 10, 0}));
    // A JPEG whose frame is never reached is not recognised.
    EXPECT_EQ(GetImageSize(bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x7F, 0xFF})).format, PictureInfo::Unknown);
}

TEST(GetImageSize, AgreesWithThePicturesQtWrites)
{
    QImage image(123, 45, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Only the size and a recognised format are compared, as the bits per pixel depend on what
    // each writer chooses.
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        const PictureInfo info = GetImageSize(encoded(image, format));
        EXPECT_EQ(info.width, 123) << format;
        EXPECT_EQ(info.height, 45) << format;
        EXPECT_NE(info.format, PictureInfo::Unknown) << format;
    }
}

TEST(QuickSort, SortsRowsByTheKeyColumn)
{
    std::vector<SortRow> table = {
        {QStringLiteral("x"), QStringLiteral("b")},
        {QStringLiteral("y"), QStringLiteral("a")},
        {QStringLiteral("z"), QStringLiteral("c")},
    };
    // Both bounds are zero-based and inclusive, followed by the key column. Rows move whole: "y"
    // comes first along with its key "a".
    QuickSort(table, 0, 2, 1);
    EXPECT_EQ(std::get<QString>(table[0][1]), QStringLiteral("a"));
    EXPECT_EQ(std::get<QString>(table[0][0]), QStringLiteral("y"));
    EXPECT_EQ(std::get<QString>(table[1][0]), QStringLiteral("x"));
    EXPECT_EQ(std::get<QString>(table[2][0]), QStringLiteral("z"));

    // Numbers sort before texts and by value: 2 comes before 10, which as texts would be the other
    // way round.
    std::vector<SortRow> mixed = {
        {QStringLiteral("b"), 0.0}, {10.0, 0.0}, {2.0, 0.0}, {QStringLiteral("B"), 0.0}, {-1.0, 0.0},
    };
    QuickSort(mixed, 1, 4, 0); // the first row stays where it is
    EXPECT_EQ(std::get<QString>(mixed[0][0]), QStringLiteral("b"));
    EXPECT_EQ(std::get<double>(mixed[1][0]), -1);
    EXPECT_EQ(std::get<double>(mixed[2][0]), 2);
    EXPECT_EQ(std::get<double>(mixed[3][0]), 10);
    EXPECT_EQ(std::get<QString>(mixed[4][0]), QStringLiteral("B"));
}

TEST(PictureFromField, DecodesInMemory)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = encoded(image, "PNG");
    const Picture picture = PictureFromField(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(30, 20));
    // Latin-1 turns each byte into one character, so a picture held in a string field decodes like
    // the bytes themselves.
    EXPECT_EQ(PictureFromField(QString::fromLatin1(png))->size(), QSize(30, 20));
    try {
        PictureFromField(QByteArray("no picture"));
        // FAIL() returns from the test without throwing, so the handler below sees only what
        // PictureFromField throws.
        FAIL() << "no error";
    } catch (const vty::ui::RuntimeError& e) {
        EXPECT_EQ(e.number(), 481);
    }
}

TEST(PictureSize, FollowsTheResolutionThePictureCarries)
{
    QImage image(378, 189, QImage::Format_RGB32); // 96 dots per inch: 100 x 50 mm
    // 3780 dots a metre are 3.78 a millimetre: 378 / 3.78 = 100 and 189 / 3.78 = 50. Both are set
    // so that the result does not hang on the resolution a new image starts with.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QSizeF size = pictureSizeMm(std::make_shared<const QImage>(image));
    EXPECT_NEAR(size.width(), 100, 0.01);
    EXPECT_NEAR(size.height(), 50, 0.01);
    EXPECT_EQ(pictureSizeMm(nullptr), QSizeF(0, 0));
}

TEST(EscapePressed, SeesAPressInTheProgramsWindows)
{
    // The noted press outlives a single call, so one left from earlier must be dropped before the
    // first check.
    ResetEscapeKey();
    EXPECT_FALSE(EscapePressed());
    QWidget window;
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_FALSE(EscapePressed());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(EscapePressed());
    EXPECT_FALSE(EscapePressed()); // a press counts once
    // This press is not asked for before the reset, which must discard it.
    QTest::keyClick(&window, Qt::Key_Escape);
    ResetEscapeKey();
    EXPECT_FALSE(EscapePressed());
}

} // namespace
