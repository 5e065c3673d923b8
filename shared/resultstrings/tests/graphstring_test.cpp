// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include <gtest/gtest.h>

#include "decodinglimit.h"
#include "graphstring.h"

#include <QPainter>

using namespace vty::resultstrings;

namespace {

// The bars have fixed places that later checks rely on: the red one covers x 50 to 69 and y 10 to
// 79, so the pixel (60, 40) sampled after decoding lies well inside it, away from edges that JPEG
// blurs.
QImage chartPicture()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(10, 30, 20, 50, QColor(0, 0, 200));
    painter.fillRect(50, 10, 20, 70, QColor(200, 0, 0));
    return image;
}

} // namespace

// ---- layout ------------------------------------------------------------------

struct LayoutCase {
    const char* text;
    bool titleFound;
    const char* title;
    // No value means that the field was absent or no number, which is a different result from a
    // size of 0.
    std::optional<int> width;
    std::optional<int> height;
    const char* explanation;
};

class ReadsGraphLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(ReadsGraphLayouts, TitleSizesAndExplanation)
{
    const LayoutCase& c = GetParam();
    const GraphLayoutRead read = readGraphLayoutString(QString::fromUtf8(c.text));
    EXPECT_EQ(read.titleFound, c.titleFound);
    EXPECT_EQ(read.title, QString::fromUtf8(c.title));
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, c.height);
    EXPECT_EQ(read.explanation, QString::fromUtf8(c.explanation));
}

// Sizes round to whole numbers: "9000,5" gives 9001 and "4999.4" gives 4999. A field that is no
// number costs only that size, so "breit" and an empty height still leave the explanation "e"
// readable. A size counts only once its ";" is there, which is why the text ending in "1" yields
// no width.
INSTANTIATE_TEST_SUITE_P(
    GraphStrings, ReadsGraphLayouts,
    testing::Values(
        LayoutCase{R"("Chart";4000;3000;"Expl text";)", true, "Chart", 4000, 3000, "Expl text"},
        LayoutCase{R"("Chart";4000;3000;"";)", true, "Chart", 4000, 3000, ""},
        LayoutCase{"\"Title\";9000;5000;\"1 = ja\r\n2 = nein\r\n\";", true, "Title", 9000, 5000,
                   "1 = ja\r\n2 = nein\r\n"},
        // Sizes written with the regional decimal separator, or a point.
        LayoutCase{R"("T";9000,5;4999.4;"";)", true, "T", 9001, 4999, ""},
        LayoutCase{R"("T";-15;0;"";)", true, "T", -15, 0, ""},
        LayoutCase{R"("T";breit;;"e";)", true, "T", std::nullopt, std::nullopt, "e"},
        // A title may hold ";", an explanation double quotes.
        LayoutCase{R"("a;b";1;2;"say "x"";)", true, "a;b", 1, 2, "say \"x\""},
        // Damaged layouts: nothing after the title, no closing quote.
        LayoutCase{R"("T";)", true, "T", std::nullopt, std::nullopt, ""},
        LayoutCase{R"("T";1;2;"x)", true, "T", 1, 2, ""},
        LayoutCase{R"("T";1)", true, "T", std::nullopt, std::nullopt, ""},
        LayoutCase{R"("T)", false, "", std::nullopt, std::nullopt, ""},
        LayoutCase{"", false, "", std::nullopt, std::nullopt, ""}));

TEST(GraphLayoutWriter, WritesWholeTwipsAndReadsBackTheSame)
{
    // The explanation holds a line break and double quotes on purpose: both are written as they
    // stand, without escaping, and must come back unchanged.
    const GraphLayout layout{QStringLiteral("Zufriedenheit (2014)"), 9000, 5000,
                             QStringLiteral("1 = sehr zufrieden\r\n2 = \"eher\" zufrieden")};
    const Written<QString> written = writeGraphLayoutString(layout);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value,
              QStringLiteral("\"Zufriedenheit (2014)\";9000;5000;\"1 = sehr zufrieden\r\n2 = \"eher\" zufrieden\";"));
    const GraphLayoutRead read = readGraphLayoutString(written.value);
    EXPECT_EQ(read.title, layout.title);
    EXPECT_EQ(read.width, 9000);
    EXPECT_EQ(read.height, 5000);
    EXPECT_EQ(read.explanation, layout.explanation);

    // An empty explanation is still written as a pair of quotes, so the layout keeps its four
    // fields.
    EXPECT_EQ(writeGraphLayoutString({QStringLiteral("T"), 1, 2, {}}).value, QStringLiteral("\"T\";1;2;\"\";"));
}

TEST(GraphLayoutWriter, RefusesTextsTheReadersWouldCut)
{
    EXPECT_EQ(writeGraphLayoutString({QStringLiteral("Frage \"A\""), 1, 2, {}}).problem, WriteProblem::QuoteInTitle);
    // The ";" here does not follow a double quote, yet the text is refused: any such semicolon
    // test must not be narrowed to the sequence of quote and semicolon.
    const Written<QString> semicolon = writeGraphLayoutString({QStringLiteral("T"), 1, 2, QStringLiteral("1 = ja; gern")});
    EXPECT_EQ(semicolon.problem, WriteProblem::SemicolonInExplanation);
    // A refused write hands back an empty value, so no half-built text can be stored by mistake.
    EXPECT_TRUE(semicolon.value.isEmpty());
}

// ---- picture -----------------------------------------------------------------

TEST(GraphPicture, EncodesAJpegInMemoryAndDecodesIt)
{
    const Written<QByteArray> written = writeGraphString(chartPicture());
    ASSERT_TRUE(written.ok());
    ASSERT_GT(written.value.size(), 4);
    // FF D8 is the marker that opens a JPEG stream. The casts are needed because plain char may be
    // signed, and 0xFF would then compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(written.value[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(written.value[1]), 0xD8);
    const QImage back = decodeGraphPicture(written.value);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(120, 80));
    // Quality 100: the colours survive closely.
    const QColor red = back.pixelColor(60, 40);
    // JPEG is lossy, so the painted colour (200, 0, 0) is checked by bounds and not for equality.
    EXPECT_GT(red.red(), 180);
    EXPECT_LT(red.blue(), 40);
    EXPECT_EQ(writeGraphString(QImage()).problem, WriteProblem::NoPicture);
}

TEST(GraphPicture, BrokenBytesDecodeToNoPicture)
{
    EXPECT_TRUE(decodeGraphPicture(QByteArray()).isNull());
    EXPECT_TRUE(decodeGraphPicture(QByteArrayLiteral("Fehler")).isNull());
    QByteArray cut = writeGraphString(chartPicture()).value;
    // Ten bytes keep the JPEG opening but no image data, so this case gets past a check of the
    // first bytes, unlike "Fehler".
    cut.truncate(10);
    EXPECT_TRUE(decodeGraphPicture(cut).isNull());
}

TEST(GraphPicture, APictureTooLargeToDecodeWholeIsDecodedSmaller)
{
    // With a limit of 2 MB, 1,600 x 1,200 pixels stand for a picture past
    // the default limit (a 200-megapixel photograph): decoded whole it would
    // be no picture.
    const vty::test::DecodingLimit limit(2);
    // Whole, this picture needs 1,600 x 1,200 x 4 = 7,680,000 bytes, well over the 2,097,152 of
    // the limit.
    QImage large(1600, 1200, QImage::Format_RGB32);
    large.fill(QColor(200, 30, 30));
    const Written<QByteArray> written = writeGraphString(large);
    ASSERT_TRUE(written.ok());
    const QImage back = decodeGraphPicture(written.value);
    ASSERT_FALSE(back.isNull());
    // At 4 bytes a pixel, 2 MB hold 524,288 pixels; the smaller picture may use half of that,
    // 262,144. For a 4:3 picture this is about 591 x 443.
    EXPECT_LE(qint64(back.width()) * back.height(), 2 * 1024 * 1024 / 4 / 2);
    // Whole-pixel sides cannot keep the ratio exactly, hence the tolerance.
    EXPECT_NEAR(double(back.width()) / back.height(), 4.0 / 3.0, 0.01);
    EXPECT_GT(back.pixelColor(back.width() / 2, back.height() / 2).red(), 180);
    // Within the limit a picture is decoded whole.
    EXPECT_EQ(decodeGraphPicture(writeGraphString(chartPicture()).value).size(), QSize(120, 80));
}

TEST(GraphPicture, TheOlderTextFormCarriesEveryByte)
{
    QByteArray all;
    // The counter is an int because a byte-sized one could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = legacyGraphText(all);
    // One character for each byte, so an index into the text is also the byte's value in the
    // checks below.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x41], QLatin1Char('A'));
    EXPECT_EQ(text[0x80].unicode(), 0x20AC); // the euro sign of the code page
    EXPECT_EQ(text[0x81].unicode(), 0x0081); // undefined in the code page: kept
    EXPECT_EQ(text[0x9F].unicode(), 0x0178);
    EXPECT_EQ(text[0xE4].unicode(), 0x00E4);
    // The result is optional; comparing it directly also fails when it holds nothing.
    EXPECT_EQ(graphBytes(QVariant(text)), all);
    EXPECT_EQ(graphBytes(QVariant(all)), all);
}

TEST(GraphPicture, StoredValuesOfEitherFormGiveTheSamePicture)
{
    const QByteArray jpeg = writeGraphString(chartPicture()).value;
    const auto fromText = graphBytes(QVariant(legacyGraphText(jpeg)));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(*fromText, jpeg);
    EXPECT_FALSE(decodeGraphPicture(*fromText).isNull());
    EXPECT_FALSE(graphBytes(QVariant()));
    // U+4E00 has no place in the code page, so no byte can stand for it and the whole text is
    // refused rather than converted in part.
    EXPECT_FALSE(graphBytes(QVariant(QStringLiteral("Bild \u4e00"))));
    EXPECT_FALSE(graphBytes(QVariant(42)));
}

// ---- raw string --------------------------------------------------------------

TEST(GraphRawString, JoinsAndSplitsAtTheFirstMarker)
{
    const QByteArray jpeg = writeGraphString(chartPicture()).value;
    const QString layout = QStringLiteral("\"Größe\";9000;5000;\"\";");
    const Written<QByteArray> raw = graphRawString(jpeg, layout);
    ASSERT_TRUE(raw.ok());
    // The marker "<GraphEnd>" takes 10 bytes. The layout is counted in UTF-8, where "Größe" is 7
    // bytes for 5 characters.
    EXPECT_EQ(raw.value.size(), jpeg.size() + 10 + layout.toUtf8().size());
    const auto split = splitGraphRawString(raw.value);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->picture, jpeg);
    EXPECT_EQ(split->layout, layout);

    // The older form is one text, with the picture as code page characters; splitting must turn
    // that part back into the same bytes.
    const auto legacy = splitGraphRawString(legacyGraphText(jpeg) + QStringLiteral("<GraphEnd>") + layout);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->picture, jpeg);
    EXPECT_EQ(legacy->layout, layout);

    EXPECT_FALSE(splitGraphRawString(jpeg));
    EXPECT_FALSE(splitGraphRawString(QStringLiteral("Fehler")));
    const auto twice = splitGraphRawString(QByteArrayLiteral("ab<GraphEnd>cd<GraphEnd>ef"));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->picture, QByteArrayLiteral("ab"));
    EXPECT_EQ(twice->layout, QStringLiteral("cd<GraphEnd>ef"));
    // Joined, these bytes would be split after "x" and lose the rest of the picture, so joining
    // refuses them.
    EXPECT_EQ(graphRawString(QByteArrayLiteral("x<GraphEnd>y"), layout).problem, WriteProblem::MarkerInPicture);
}
