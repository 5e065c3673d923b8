// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include <gtest/gtest.h>

#include "decodinglimit.h"
#include "showcardfile.h"
#include "testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace vty::showcards;
using Status = ShowCardPicture::Status;

namespace {

// A 1 × 1 GIF (Qt reads GIF but does not write it).
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// Encodes a one-colour picture in memory, so the tests need no picture files of their own. The
// format is a Qt format name, such as "PNG" or "PPM".
QByteArray pictureBytes(const char* format, QSize size = QSize(30, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    // 150 / 0.0254 = 5905.5 dots per metre, rounded up.
    image.setDotsPerMeterX(5906); // 150 dpi
    image.setDotsPerMeterY(5906);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Gives each test a folder tree of its own: the codebook in books, two cards below books/S100, and
// two pictures that must stay out of reach, outside.png beside the codebook and secret.png one
// level above it. These two exist so that a lookup that climbed out would find something and fail
// the test.
class ShowCardFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = vty::test::scratchDir(QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()));
        codebook = root + QStringLiteral("/books/cb.trvx");
        vty::test::writeFile(codebook, "x");
        vty::test::writeFile(root + QStringLiteral("/books/S100/card1.png"), pictureBytes("PNG"));
        // Folder and file name both have capitals, so a lookup in small letters has to match the
        // case at each step.
        vty::test::writeFile(root + QStringLiteral("/books/S100/Sub/Card2.JPG"), pictureBytes("JPEG"));
        vty::test::writeFile(root + QStringLiteral("/books/outside.png"), pictureBytes("PNG"));
        vty::test::writeFile(root + QStringLiteral("/secret.png"), pictureBytes("PNG"));
    }
    // The expected path with its links resolved, so the comparison holds even when the scratch
    // folder itself lies behind a link. It is empty for a file that does not exist.
    QString book(const QString& relative) const { return QFileInfo(root + QStringLiteral("/books/") + relative).canonicalFilePath(); }

    QString root;
    QString codebook;
};

} // namespace

TEST_F(ShowCardFileTest, FindsTheFileInsideTheStudysFolderWhateverTheLetterCase)
{
    struct Case {
        const char* study;
        const char* name;
        const char* expected;
    };
    // In turn: the exact name, another case in the file name, another case in the study number, a
    // backslash with both steps in another case, and a "." step with a doubled slash.
    for (const Case& c : {Case{"S100", "card1.png", "S100/card1.png"}, Case{"S100", "CARD1.PNG", "S100/card1.png"},
                          Case{"s100", "card1.png", "S100/card1.png"}, Case{"S100", "sub\\card2.jpg", "S100/Sub/Card2.JPG"},
                          Case{"S100", "./Sub//card2.jpg", "S100/Sub/Card2.JPG"}}) {
        const ShowCardFile file = findShowCard(codebook, QString::fromLatin1(c.study), QString::fromLatin1(c.name));
        ASSERT_TRUE(file.found) << c.name;
        EXPECT_EQ(*file.found, book(QString::fromLatin1(c.expected))) << c.name;
    }
    // The path to show keeps the stored letter case (sub/card2.jpg), while the file found has the
    // case on disk (Sub/Card2.JPG).
    const ShowCardFile named = findShowCard(codebook, QStringLiteral("S100"), QStringLiteral("sub\\card2.jpg"));
    EXPECT_EQ(named.path, QFileInfo(codebook).absolutePath() + QStringLiteral("/S100/sub/card2.jpg"));
}

TEST_F(ShowCardFileTest, NeverLeavesTheCodebooksFolder)
{
    struct Case {
        const char* study;
        const char* name;
    };
    // Several of these would hit an existing file if joined without checks: "S100/.." with
    // outside.png leads to books/outside.png, and an empty study number with "S100/card1.png" to a
    // real card. The last three pass the checks on the steps and fail on disk: a folder, a missing
    // file and a missing study folder.
    for (const Case& c : {Case{"S100", "../outside.png"}, Case{"S100", "..\\..\\secret.png"}, Case{"..", "secret.png"},
                          Case{"S100/..", "outside.png"}, Case{"S100", "/etc/hostname"}, Case{"S100", "\\etc\\hostname"},
                          Case{"S100", "C:\\cards\\card1.png"}, Case{"", "S100/card1.png"}, Case{"S100", ""},
                          Case{"S100", "Sub"}, Case{"S100", "missing.png"}, Case{"S200", "card1.png"}}) {
        const ShowCardFile file = findShowCard(codebook, QString::fromLatin1(c.study), QString::fromLatin1(c.name));
        EXPECT_FALSE(file.found) << c.study << " " << c.name;
    }
}

// The study's folder is named after its number as the codebook holds it:
// found whatever dots it holds inside, never for a number that may not name a
// folder.
TEST_F(ShowCardFileTest, TheStudyNumberNamesTheShowCardFolder)
{
    struct Case {
        const char* study;
        bool found;
    };
    for (const Case& c : {Case{"S1..2", true}, Case{"ZA 1234", true}, Case{"..x", true}, Case{"...", false},
                          Case{"C:x", false}, Case{"a\tb", false}}) {
        const QString study = QString::fromUtf8(c.study);
        // Folder and card are made for the refused numbers too, so where the file system takes
        // such a name, the refusal comes from the rule and not from a missing file.
        QDir(root + QStringLiteral("/books")).mkdir(study);
        vty::test::writeFile(root + QStringLiteral("/books/") + study + QStringLiteral("/card.png"), pictureBytes("PNG"));
        EXPECT_EQ(findShowCard(codebook, study, QStringLiteral("card.png")).found.has_value(), c.found) << c.study;
    }
}

TEST_F(ShowCardFileTest, FollowsLinksOnlyInsideTheFolder)
{
    // The first argument is the target, the second the link. One link leads straight to a file
    // outside, one to a folder outside that is passed through on the way, and one stays within the
    // codebook's folder.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/secret.png"), root + QStringLiteral("/books/S100/away.png")));
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/books/S100/up")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/books/S100/card1.png"), root + QStringLiteral("/books/S100/same.png")));
    EXPECT_FALSE(findShowCard(codebook, QStringLiteral("S100"), QStringLiteral("away.png")).found);
    EXPECT_FALSE(findShowCard(codebook, QStringLiteral("S100"), QStringLiteral("up/secret.png")).found);
    const ShowCardFile inside = findShowCard(codebook, QStringLiteral("S100"), QStringLiteral("same.png"));
    ASSERT_TRUE(inside.found);
    // The answer is the target of the link, not the link's own name.
    EXPECT_EQ(*inside.found, book(QStringLiteral("S100/card1.png")));
}

TEST_F(ShowCardFileTest, ReadsTheFourPictureFormats)
{
    vty::test::writeFile(root + QStringLiteral("/p.bmp"), pictureBytes("BMP"));
    vty::test::writeFile(root + QStringLiteral("/p.gif"), kGif);
    // The content decides, not the name.
    vty::test::writeFile(root + QStringLiteral("/jpeg-named.png"), pictureBytes("JPEG"));
    for (const QString& name : {QStringLiteral("/books/S100/card1.png"), QStringLiteral("/p.bmp"), QStringLiteral("/p.gif"),
                                QStringLiteral("/jpeg-named.png")}) {
        const ShowCardPicture picture = loadShowCard(root + name);
        EXPECT_EQ(picture.status, Status::Loaded) << name.toStdString();
        EXPECT_FALSE(picture.image.isNull()) << name.toStdString();
    }
    EXPECT_EQ(loadShowCard(root + QStringLiteral("/books/S100/card1.png")).image.size(), QSize(30, 20));
}

TEST_F(ShowCardFileTest, MissingAndBrokenPictures)
{
    vty::test::writeFile(root + QStringLiteral("/broken.png"), "not a picture at all");
    // The first half keeps the PNG signature, so the format is recognised and it is the decoding
    // that fails, giving a null image.
    QByteArray cut = pictureBytes("PNG");
    cut.truncate(cut.size() / 2);
    vty::test::writeFile(root + QStringLiteral("/cut.png"), cut);
    // A format outside the four: it is turned down by the format check, before any decoding.
    vty::test::writeFile(root + QStringLiteral("/p.ppm"), pictureBytes("PPM"));
    EXPECT_EQ(loadShowCard(root + QStringLiteral("/nothing.png")).status, Status::Missing);
    // A folder exists but is no regular file, and counts as missing.
    EXPECT_EQ(loadShowCard(root + QStringLiteral("/books")).status, Status::Missing);
    for (const char* name : {"/broken.png", "/cut.png", "/p.ppm"}) {
        const ShowCardPicture picture = loadShowCard(root + QString::fromLatin1(name));
        EXPECT_EQ(picture.status, Status::NotAPicture) << name;
        EXPECT_TRUE(picture.image.isNull()) << name;
    }
}

TEST_F(ShowCardFileTest, APictureTooLargeToDecodeWholeIsDecodedSmallerWithItsNaturalSize)
{
    // With a limit of 2 MB, 1,600 x 1,200 pixels stand for 7,000 x 7,000 at
    // the default limit: decoded whole they would pass it.
    const vty::test::DecodingLimit limit(2);
    for (const char* format : {"JPEG", "PNG"}) {
        const QString path = root + QStringLiteral("/large.") + QString::fromLatin1(format).toLower();
        vty::test::writeFile(path, pictureBytes(format, QSize(1600, 1200)));
        const ShowCardPicture picture = loadShowCard(path);
        // An assertion, because a null image would make the divisions below divide by zero.
        ASSERT_EQ(picture.status, Status::Loaded) << format;
        // Half the limit at 4 bytes a pixel: 2,097,152 / 4 / 2 = 262,144 pixels. The whole picture
        // would need 1,600 x 1,200 x 4 = 7,680,000 bytes.
        EXPECT_LE(qint64(picture.image.width()) * picture.image.height(), 2 * 1024 * 1024 / 4 / 2) << format;
        EXPECT_NEAR(double(picture.image.width()) / picture.image.height(), 4.0 / 3.0, 0.01) << format;
        // 1,600 pixels at 150 dpi: 270.9 mm wide, 203.2 mm high, as the file says.
        EXPECT_NEAR(1000.0 * picture.image.width() / picture.image.dotsPerMeterX(), 270.9, 0.5) << format;
        // The resolution has to shrink with the pixels: at 300 rows, for example, dotsPerMeterY
        // must fall from 5906 to about 1476, since 300 / 1476.5 is again 0.2032 m.
        EXPECT_NEAR(1000.0 * picture.image.height() / picture.image.dotsPerMeterY(), 203.2, 0.5) << format;
    }
    // A picture within the limit is decoded whole.
    EXPECT_EQ(loadShowCard(root + QStringLiteral("/books/S100/card1.png")).image.size(), QSize(30, 20));
}
