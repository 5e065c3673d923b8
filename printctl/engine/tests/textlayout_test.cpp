// The text functions shared by pagination and rendering: line counting, line
// starts, wrapping with a fixed-width measurer (10 pixels a character) and
// the page-mark placeholders; and the measurer of the printed fonts.

#include "document/printdocument.h"
#include "document/textlayout.h"
#include "enginefakes.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>

using namespace vty::printctl;
using vty::printctl::test::FakePrinter;
using vty::printctl::test::FixedWidthMeasurer;

namespace {

// The literals hold letters beyond ASCII, such as "ö", so they are decoded as UTF-8; the offsets
// and lengths checked below then count QString characters, not bytes.
QString s(const char* text) { return QString::fromUtf8(text); }

// A line break is CR LF, a lone LF or a lone CR.
TEST(CountLines, CountsEveryKindOfLineBreak)
{
    // A text that is not empty has one line more than it has breaks, so a break at the end opens
    // one more line; the empty text alone has 0. CR LF is one break only in that order: "\r\r\n"
    // is a lone CR and a pair, "\n\r" two lone breaks, and both give 3.
    const struct {
        const char* text;
        qint32 lines;
    } cases[] = {
        {"", 0}, {"abc", 1}, {"abc\r\n", 2}, {"\r\n", 2}, {"\r\n\r\n", 3}, {"a\nb", 2}, {"a\rb", 2},
        {"a\r\nb\r\nc", 3}, {"\r\r\n", 3}, {"x\ny\nz", 3}, {"a\n", 2}, {"\n\r", 3}, {"a\r\n\nb", 3},
        {"a\rb\r\nc\nd", 4},
    };
    // The text is shown in hex on failure, as CR and LF could not be told apart in the output.
    for (const auto& c : cases)
        EXPECT_EQ(CountLines(s(c.text)), c.lines) << QByteArray(c.text).toHex().toStdString();
}

TEST(LineStart, GivesTheOffsetOfALine)
{
    const struct {
        const char* text;
        qint32 line;
        qsizetype offset;
    } cases[] = {
        {"ab\r\ncd\r\nef", 1, 0}, {"ab\r\ncd\r\nef", 2, 4}, {"ab\r\ncd\r\nef", 3, 8},
        {"ab\r\ncd\r\nef", 4, 8}, {"ab\r\ncd\r\nef", 0, 0}, {"ab\r\ncd\r\nef", -3, 0},
        {"abc", 2, 0},                {"ab\ncd\r\nef\rgh", 2, 3}, {"ab\ncd\r\nef\rgh", 3, 7},
        {"ab\ncd\r\nef\rgh", 4, 10}, {"ab\ncd\r\nef\rgh", 5, 10}, {"a\n", 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineStart(s(c.text), c.line), c.offset) << QByteArray(c.text).toHex().toStdString() << " " << c.line;
}

TEST(SplitLines, GivesTheLinesWithoutTheirBreaks)
{
    EXPECT_EQ(splitLines(s("a\r\nb\nc\rd")), (QStringList{s("a"), s("b"), s("c"), s("d")}));
    EXPECT_EQ(splitLines(s("a\n")), (QStringList{s("a"), QString()}));
    // A null text splits into one empty line, where CountLines gives 0 for an empty text.
    EXPECT_EQ(splitLines(QString()), QStringList(QString()));
    EXPECT_EQ(splitLines(s("\r\r\n")), (QStringList{QString(), QString(), QString()}));
    EXPECT_FALSE(hasLineBreak(u"a b"));
    EXPECT_TRUE(hasLineBreak(u"a\rb"));
}

// One row of the wrapping table: the input, the room it gets and the exact text expected, with the
// breaks written out.
struct WrapCase {
    const char* name;
    const char* text;
    float width; // pixels; a character is 10
    // Multiplies the measured widths: at 1.2 the nine characters of "aaaa bbbb" take 108 pixels,
    // not 90.
    float factor;
    // Breaks added by wrapping are CR LF, while those of the input keep their own kind.
    const char* wrapped;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of WrapCase; a
// failing case then shows its name instead of raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

// Two rules explain most results. The hyphen needs room too, so 40 pixels hold three letters and
// "-". And a break leaves three letters behind it: at 70 pixels "abcdefgh-" could give "abcdef-",
// but "gh" would remain, so it gives "abcde-" and "fgh-". Fewer than six letters cannot give three
// to both sides and break in halves, "abc-" and "de". A blank ending a line may pass the width:
// "aaa " stands in 30 pixels. Where not even one character fits, each is put on a line of its own
// and the last gets a break as well.
const WrapCase kWrapCases[] = {
    {"empty", "", 40, 1, ""},
    {"fits", "abc", 100, 1, "abc"},
    {"fits exactly", "abcd", 40, 1, "abcd"},
    {"breaks after the blank", "aaa bbb", 40, 1, "aaa \r\nbbb"},
    {"breaks after the hyphen", "well-known", 60, 1, "well-\r\nknown"},
    {"a hyphen that does not fit breaks at the blank before", "aa well-known", 70, 1, "aa \r\nwell-\r\nknown"},
    {"a word whose hyphen does not fit breaks inside the piece before it, in halves of its letters", "well-known", 40,
     1, "we-\r\nll-\r\nkno-\r\nwn"},
    {"a long piece before a hyphen leaves at least three letters", "abcdefgh-ijklmno", 70, 1,
     "abcde-\r\nfgh-\r\nijklmno"},
    {"last blank within reach", "aa bb cc dd", 70, 1, "aa bb \r\ncc dd"},
    {"a long word breaks where a piece and its hyphen fit the width", "abcdefghijkl", 40, 1, "abc-\r\ndef-\r\nghi-\r\njkl"},
    {"a long word leaves at least three letters to the next line", "abcdefghij", 40, 1, "abc-\r\ndef-\r\nghij"},
    {"a word's last letters do not stand alone beside a sign", "Staatsangehoerigkeit?", 200, 1,
     "Staatsangehoerigk-\r\neit?"},
    {"a comma is no letter of the piece after the break", "respondents,", 110, 1, "responde-\r\nnts,"},
    {"signs before a word are no letters of its halves", "(abcde", 50, 1, "(abc-\r\nde"},
    {"digits count as letters", "1234567,89", 90, 1, "123456-\r\n7,89"},
    {"a rest of signs alone is no piece", "abcdefgh.", 80, 1, "abcde-\r\nfgh."},
    {"the last piece keeps three letters beside a sign", "abcdefghij.", 50, 1, "abcd-\r\nefg-\r\nhij."},
    {"a word of signs alone breaks where the line ends", "........", 50, 1, "....-\r\n...."},
    {"the last piece keeps three letters after full lines", "abcdefghijk", 50, 1, "abcd-\r\nefgh-\r\nijk"},
    {"a word of fewer than six letters breaks in halves", "abcde", 40, 1, "abc-\r\nde"},
    {"a word of four letters breaks in halves", "abcd", 30, 1, "ab-\r\ncd"},
    {"a word before a blank leaves three letters too", "abcdefgh ij", 70, 1, "abcde-\r\nfgh ij"},
    {"a long word before a blank", "abcdefgh ij", 40, 1, "abc-\r\ndef-\r\ngh \r\nij"},
    {"a piece after a hyphen leaves three letters", "ab-cdefghij", 60, 1, "ab-\r\ncdefg-\r\nhij"},
    {"one blank at a line start dropped, a second stays", "aaa   bbb", 30, 1, "aaa \r\n b-\r\nbb"},
    {"line breaks stay", "aa\r\nbb", 40, 1, "aa\r\nbb"},
    {"a trailing line break stays", "aa\r\n", 40, 1, "aa\r\n"},
    {"each paragraph wraps on its own", "aaaa bbbb\r\ncc dd ee", 50, 1, "aaaa \r\nbbbb\r\ncc dd \r\nee"},
    {"no empty line before a paragraph's break", "abcdefgh\r\ncc", 40, 1, "abc-\r\ndef-\r\ngh\r\ncc"},
    {"a lone LF ends a paragraph and stays", "aaaa bbbb\ncc dd ee", 50, 1, "aaaa \r\nbbbb\ncc dd \r\nee"},
    {"a lone CR ends a paragraph and stays", "aaaa bbbb\rcc dd ee", 50, 1, "aaaa \r\nbbbb\rcc dd \r\nee"},
    {"no empty line before a lone LF", "abcdefgh\ncc", 40, 1, "abc-\r\ndef-\r\ngh\ncc"},
    {"short paragraphs after lone LF are not joined", "Welle 2.\nZeitraum.\nMethode.", 100, 1,
     "Welle 2.\nZeitraum.\nMethode."},
    {"factor 1.2 breaks earlier", "aaaa bbbb", 90, 1.2f, "aaaa \r\nbbbb"},
    {"factor 1.0 at the same width", "aaaa bbbb", 90, 1.0f, "aaaa bbbb"},
    {"factor 0 counts as 1.0", "aaaa bbbb", 50, 0.0f, "aaaa \r\nbbbb"},
    {"negative width ends", "abc", -5, 1, "a\r\nb\r\nc\r\n"},
    {"one character a line when none fits", "ab cd", 5, 1, "a\r\nb\r\nc\r\nd\r\n"},
    {"no hyphen where a letter and a hyphen do not fit", "abcd", 15, 1, "a\r\nb\r\nc\r\nd"},
    {"the hyphen is measured with the factor too", "abcdefghijkl", 95, 2, "abc-\r\ndef-\r\nghi-\r\njkl"},
    {"a hyphen marks the break inside a word, none the break at a blank", "abc abcdefghijk", 60, 1,
     "abc \r\nabcde-\r\nfghijk"},
};

class WrapTextTable : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTable, BreaksAsTheRulesSay)
{
    const WrapCase& c = GetParam();
    // WrapText changes the string it is given, so each case wraps its own copy.
    QString text = s(c.text);
    WrapText(text, FixedWidthMeasurer(10), MeasureFont(), c.width, c.factor);
    EXPECT_EQ(text, s(c.wrapped));
}

// A TEST_P runs only for the values given here; a row added to the table becomes a case with no
// other change.
INSTANTIATE_TEST_SUITE_P(TextLayout, WrapTextTable, testing::ValuesIn(kWrapCases));

TEST(WrapText, LooksAtEachCharacterAboutOnce)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("word ");
    // Taken before wrapping, since the inserted breaks make the text longer.
    const qsizetype length = text.size();
    // Kept in a variable, not passed as a temporary, because its count is read after the wrapping.
    const FixedWidthMeasurer measurer(10);
    WrapText(text, measurer, MeasureFont(), 400, 1);
    // 400 pixels hold 40 characters, or eight times "word ", and 20000 / 8 = 2500. The blank that
    // ends the text opens no further line.
    EXPECT_EQ(CountLines(text), 2500);
    // The text has 100000 characters. Measuring all the remaining text again for each of the 2500
    // lines would examine over a hundred million, far beyond this bound of 200000.
    EXPECT_LT(measurer.examined, 2 * length);
}

// Words of narrow columns broken in the printed fonts: each line but the
// last ends in a hyphen that fits the width with its piece, the pieces
// joined are the word, none keeps fewer than three letters (signs beside
// them are no letters, digits are), and a word broken once keeps on its
// first line as much as fits beside the hyphen.
TEST(WrapText, AWordBrokenInsideItselfEndsItsFirstPieceInAHyphen)
{
    const TextMeasurer& measurer = defaultTextMeasurer();
    const QString words[] = {QStringLiteral("Gewichtung"),
                             QStringLiteral("Haushaltsgewicht"),
                             QStringLiteral("Zustimmung"),
                             QStringLiteral("respondents,"),
                             QStringLiteral("Staatsangehörigkeit?"),
                             QStringLiteral("(Zustimmungsverweigerungskategorie)"),
                             QStringLiteral("„Familienangehörige“,"),
                             QStringLiteral("1234567,89")};
    const MeasureFont fonts[] = {{QStringLiteral("Arial"), 10, false, false}, {QStringLiteral("Arial"), 8, true, false}};
    for (const MeasureFont& font : fonts) {
        for (const QString& word : words) {
            // Narrowed to float like the width WrapText takes, so the checks below compare in the
            // same precision.
            const auto width = [&](QStringView text) { return static_cast<float>(measurer.textWidth(text, font)); };
            // From columns of about five letters, where the pieces of a
            // word can keep three letters each.
            const float narrowest = width(QStringView(word).left(5)) + width(u"-");
            // The room stays below the width of the whole word, so a break is needed at each step.
            // Quarter pixels are fine enough to move the break letter by letter.
            for (float room = narrowest; room < width(word); room += 0.25f) {
                QString text = word;
                WrapText(text, measurer, font, room, 1);
                const QStringList lines = splitLines(text);
                // Shows the breaks as "|" and the room, so a failure names the exact width to try
                // again.
                const std::string trace = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toStdString()
                                          + " at " + std::to_string(room);
                ASSERT_GE(lines.size(), 2) << trace;
                QString joined;
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    QString piece = lines[i];
                    // Measured before the hyphen is taken off, so the mark itself has to fit.
                    EXPECT_LE(width(piece), room) << trace;
                    if (i + 1 < lines.size()) {
                        EXPECT_TRUE(piece.endsWith(QLatin1Char('-'))) << trace;
                        // The hyphen was added by wrapping; it must go before the letters are
                        // counted and the pieces joined, or the joined text could not equal the
                        // word.
                        piece.chop(1);
                    }
                    EXPECT_GE(wordPieceLetters(piece), kLeastWordPiece) << trace;
                    joined += piece;
                }
                EXPECT_EQ(joined, word) << trace;
                // With one break the first line can be checked alone; with more, the later pieces
                // also have a say in where it ends.
                if (lines.size() == 2) {
                    // The characters of the word on the first line, without the added hyphen.
                    const qsizetype kept = lines[0].size() - 1;
                    // True if one more character could have stayed: the rest would still have
                    // enough letters and the longer piece would fit with its hyphen. For
                    // "respondents," broken after "responde", one more would leave "ts,", two
                    // letters, so the break is right however much room there is.
                    const bool longer = wordPieceLetters(QStringView(word).mid(kept + 1)) >= kLeastWordPiece
                                        && width(word.left(kept + 1) + QLatin1Char('-')) <= room;
                    EXPECT_FALSE(longer) << trace;
                }
            }
        }
    }
    // Where the columns broke them with no mark.
    const MeasureFont arial{QStringLiteral("Arial"), 10, false, false};
    // The second text of each pair just fits the room without a hyphen. As the mark needs space as
    // well, the first line has to give up letters to it; the hundredth of a pixel keeps rounding
    // from deciding.
    for (const auto& [word, first] : {std::pair{"Gewichtung", "Gewicht"}, std::pair{"Haushaltsgewicht", "Haushaltsg"},
                                      std::pair{"Zustimmung", "Zustimm"}}) {
        QString text = QString::fromUtf8(word);
        const float room = static_cast<float>(measurer.textWidth(QString::fromUtf8(first), arial)) + 0.01f;
        WrapText(text, measurer, arial, room, 1);
        const QStringList lines = splitLines(text);
        // Stops the test here, as the lines are read by index next.
        ASSERT_EQ(lines.size(), 2) << text.toStdString();
        EXPECT_TRUE(lines[0].endsWith(QLatin1Char('-'))) << text.toStdString();
        EXPECT_EQ(lines[0].chopped(1) + lines[1], QString::fromUtf8(word));
    }
    // Where columns left a piece of two letters beside a sign.
    for (const auto& [word, room, first, second] :
         {std::tuple{"respondents,", "responden-", "responde-", "nts,"},
          std::tuple{"Staatsangehörigkeit?", "Staatsangehörigke-", "Staatsangehörigk-", "eit?"}}) {
        QString text = QString::fromUtf8(word);
        // The room is exactly that of the longer piece with its hyphen, so width alone would allow
        // "responden-". That leaves "ts,", and the break moves back one letter to leave "nts,".
        WrapText(text, measurer, arial, static_cast<float>(measurer.textWidth(QString::fromUtf8(room), arial)), 1);
        EXPECT_EQ(splitLines(text), (QStringList{QString::fromUtf8(first), QString::fromUtf8(second)}));
    }
}

TEST(FittingLength, EmptyTextsAndWidths)
{
    const FixedWidthMeasurer measurer(10);
    EXPECT_EQ(GetFittingLength(measurer, u"", MeasureFont(), 0), 0);
    EXPECT_EQ(GetFittingLength(measurer, u"", MeasureFont(), 50), 0);
    EXPECT_EQ(GetFittingLength(measurer, u"abc", MeasureFont(), 100), 3);
    // Two characters take 20 pixels and a third would need 30. With the factor 0.5 in the next
    // check all three take 15 and fit.
    EXPECT_EQ(GetFittingLength(measurer, u"abc", MeasureFont(), 25), 2);
    EXPECT_EQ(GetFittingLength(measurer, u"abc", MeasureFont(), 25, 0.5f), 3);
    // No prefix fits a negative width, not even the empty one's worth of a character, so the
    // result is 0 and not an error.
    EXPECT_EQ(GetFittingLength(measurer, u"abc", MeasureFont(), -1), 0);
    EXPECT_DOUBLE_EQ(GetTextWidth(measurer, u"abc", MeasureFont()), 30);
    EXPECT_DOUBLE_EQ(GetTextWidth(measurer, u"abc", MeasureFont(), 1.5f), 45);
}

// A measurer that gives only widths: "i" 3 pixels, "W" 12, CR and LF
// nothing, every other character 7. Fitting lengths are the engine's own
// search over the prefixes.
class WidthsOnlyMeasurer : public TextMeasurer {
public:
    // No character has a negative width, so a longer prefix is never narrower. A search that skips
    // lengths depends on that.
    double textWidth(QStringView text, const MeasureFont&) const override
    {
        // Counts the whole text of each call, so measuring the same prefix twice counts twice.
        measured += text.size();
        double width = 0;
        for (const QChar c : text)
            width += c == u'i' ? 3.0 : c == u'W' ? 12.0 : c.unicode() < 0x20 ? 0.0 : 7.0;
        return width;
    }

    // The characters measured so far.
    mutable qint64 measured = 0;
};

// The search finds what adding the characters one by one finds: the
// longest prefix whose width times the factor is not greater than the width
// (in single precision), 0 where not even the first character fits.
TEST(FittingLength, TheSearchOverPrefixesFindsTheLongestThatFits)
{
    const WidthsOnlyMeasurer measurer;
    const MeasureFont font;
    // The plain reference: it adds one character at a time and stops at the first that does not
    // fit. The product is cast to float before comparing, since a comparison in double could
    // differ at an exact edge.
    const auto longestFitting = [&](QStringView text, float width, float factor) {
        qsizetype length = 0;
        while (length < text.size()
               && static_cast<float>(factor * measurer.textWidth(text.left(length + 1), font)) <= width)
            ++length;
        return length;
    };
    const char* const texts[] = {"", "a", "i", "W", "iWiW", "Wiiiii", "line\r\nbreak", "\r\n", "WWWWWWWWWW",
                                 "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"};
    // Values on and just below the character widths, such as 6.99 and 7, catch a search that is
    // off by one or compares with "less than".
    const float widths[] = {-1, 0, 2.9f, 3, 6.99f, 7, 12, 20, 35.5f, 1000};
    // The factor 0 is taken as it is here, unlike in WrapText: all widths become 0, so the whole
    // text fits any width but the negative one.
    const float factors[] = {1, 0.5f, 1.5f, 0};
    for (const char* text : texts) {
        for (const float width : widths) {
            for (const float factor : factors) {
                const QString t = s(text);
                EXPECT_EQ(measurer.fittingLength(t, font, width, factor), longestFitting(t, width, factor))
                    << QByteArray(text).toHex().toStdString() << " width " << width << " factor " << factor;
            }
        }
    }
    // Fixed results, independent of the reference: 3 + 12 is exactly 15, so two fit. Next, "W"
    // needs 12 of 11 pixels, and the narrow letters after it do not count. Last, CR and LF take no
    // room and fit even a width of 0.
    EXPECT_EQ(measurer.fittingLength(u"iWiW", font, 15, 1), 2);
    EXPECT_EQ(measurer.fittingLength(u"Wiiiii", font, 11, 1), 0);
    EXPECT_EQ(measurer.fittingLength(u"\r\nW", font, 0, 1), 2);
}

// A line's worth of a long text is found by measuring about that much of it
// a few times, not the whole text.
TEST(FittingLength, TheSearchMeasuresAboutTheFittingPartOnly)
{
    const WidthsOnlyMeasurer measurer;
    const QString text(100000, QLatin1Char('a'));
    EXPECT_EQ(measurer.fittingLength(text, MeasureFont(), 7 * 40, 1), 40);
    // At most 800 characters in all calls together; a single measurement of the whole text would
    // already be 100000.
    EXPECT_LT(measurer.measured, 40 * 20);
}

TEST(FontTextMeasurer, MeasuresThePrintedFontsAtNinetySixDots)
{
    const TextMeasurer& measurer = defaultTextMeasurer();
    const MeasureFont arial{QStringLiteral("Arial"), 10, false, false};
    // Liberation Sans, like Arial, gives "0" an advance of 0.556 em: at 10
    // points and 96 dots per inch the em is 13.33 pixels.
    EXPECT_NEAR(measurer.textWidth(u"0000000000", arial), 10 * 0.556 * 13.333, 0.5);
    EXPECT_LT(measurer.textWidth(u"iiii", arial), measurer.textWidth(u"WWWW", arial));
    const MeasureFont bold{QStringLiteral("Arial"), 10, true, false};
    EXPECT_GT(measurer.textWidth(u"Question text", bold), measurer.textWidth(u"Question text", arial));
    // Breaks have no width, so they do not use up room on a line.
    EXPECT_EQ(measurer.textWidth(u"\r\n", arial), 0);
    // The fitting length agrees with the widths of the prefixes.
    const QString text = QStringLiteral("Wie zufrieden sind Sie mit Ihrer Arbeit?");
    const qsizetype n = measurer.fittingLength(text, arial, 100, 1);
    EXPECT_LE(measurer.textWidth(QStringView(text).left(n), arial), 100);
    // The text is much wider than 100 pixels, so there is a next character, and adding it must
    // pass the width. Together with the check before, this pins n as the longest fit.
    EXPECT_GT(measurer.textWidth(QStringView(text).left(n + 1), arial), 100);
    // The Liberation fonts have the same character widths as the families they stand in for, so
    // lines break in the same places.
    EXPECT_EQ(printFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(printFontFamily(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
}

struct MarkCase {
    const char* name;
    const char* text;
    // The number given to the first page. A page p prints as p + pageNumber - 1, so page 3 with 5
    // gives 7; 0 leaves the page as it is. An unplaced mark counts as page 0 and gives 0 + 5 - 1 =
    // 4.
    qint32 pageNumber;
    const char* resolved;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

// M1 fell on page 3, M2 was not placed, the second M1 (page 9) comes later,
// "a]b" fell on page 4.
const MarkCase kMarkCases[] = {
    {"page number 0", "see &[M1]", 0, "see 3"},
    {"page number 1", "see &[M1]", 1, "see 3"},
    {"page number 5", "see &[M1]", 5, "see 7"},
    {"unknown caption stays", "&[M9] and &[M1]", 0, "&[M9] and 3"},
    {"every occurrence", "&[M1]-&[M1]", 0, "3-3"},
    {"unplaced mark prints the offset", "&[M2]", 5, "4"},
    {"no placeholder", "plain text", 0, "plain text"},
    {"case matters", "&[m1]", 0, "&[m1]"},
    {"a caption with a bracket", "&[a]b]", 0, "4"},
    {"an opener without end", "x &[M1", 0, "x &[M1"},
};

class ResolvePageMarksTable : public testing::TestWithParam<MarkCase> {};

TEST_P(ResolvePageMarksTable, ReplacesKnownPlaceholders)
{
    const MarkCase& c = GetParam();
    // Declared before the document that is built on it, so it is destroyed after it.
    FakePrinter printer;
    clsPrint doc(printer);
    // The order of these calls matters, because the pages passed to the resolver belong to the
    // marks by position.
    doc.PageMarks.Add(QStringLiteral("M1"));
    doc.PageMarks.Add(QStringLiteral("M2"));
    doc.PageMarks.Add(QStringLiteral("M1"));
    doc.PageMarks.Add(QStringLiteral("a]b"));
    // "M1" stands twice, with pages 3 and 9; the first one wins, so its placeholder gives 3.
    const PageMarkResolver marks(doc.PageMarks, {3, 0, 9, 4});
    QString text = s(c.text);
    // The result is both returned and written to the argument, and the next check covers the
    // second.
    EXPECT_EQ(ResolvePageMarks(text, marks, c.pageNumber), s(c.resolved));
    EXPECT_EQ(text, s(c.resolved));
}

// The prefix is the same as for the wrapping table; the fixture name keeps the two sets of cases
// apart in a test filter.
INSTANTIATE_TEST_SUITE_P(TextLayout, ResolvePageMarksTable, testing::ValuesIn(kMarkCases));

} // namespace
