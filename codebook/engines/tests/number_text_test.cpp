// Number formats of the result tables and the statistics choice encoding.
#include "descriptivesselection.h"
#include "fieldtypename.h"
#include "numbertext.h"
#include "statistics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vty::engines;

namespace {

TEST(NumberText, FixedFormatRoundsHalfAwayFromZero)
{
    // A number, the digits after the decimal sign, and the text expected with a comma as that
    // sign.
    struct Case {
        double x;
        int digits;
        const char* text;
    };
    // A half moves away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. The double
    // nearest to 1.005 lies slightly below it, yet "1,01" is expected: the decimal digits decide,
    // not the binary value. A carry may add a digit, as 99.95 becomes 100,0, and a negative number
    // that rounds to zero loses its sign.
    const Case cases[] = {{1234.5678, 2, "1234,57"}, {7, 3, "7,000"}, {2.5, 0, "3"}, {-2.5, 0, "-3"},
                          {0.05, 1, "0,1"},           {0.04, 1, "0,0"}, {-0.04, 1, "0,0"}, {99.95, 1, "100,0"},
                          {1e20, 0, "100000000000000000000"}, {0.125, 2, "0,13"}, {62.5, 1, "62,5"},
                          {1.005, 2, "1,01"}, {0, 2, "0,00"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatFixed(c.x, c.digits, u','), QString::fromUtf8(c.text)) << c.x;
    EXPECT_EQ(formatFixed(12.5, 1, u'.'), QStringLiteral("12.5"));
    // An infinite number has no digits to show and gives an empty text.
    EXPECT_TRUE(formatFixed(INFINITY, 2, u'.').isEmpty());
}

TEST(NumberText, SeparatorsFollowTheLocaleOrTheSwap)
{
    const QLocale de(QStringLiteral("de_DE"));
    const QLocale en(QStringLiteral("en_US"));
    // With true the locale's own sign is used, with false the other one of comma and point.
    EXPECT_EQ(decimalSeparator(de, true), QChar(u','));
    EXPECT_EQ(decimalSeparator(de, false), QChar(u'.'));
    EXPECT_EQ(decimalSeparator(en, true), QChar(u'.'));
    EXPECT_EQ(decimalSeparator(en, false), QChar(u','));
    EXPECT_EQ(codeText(1.5, de), QStringLiteral("1,5"));
    EXPECT_EQ(codeText(1.5, en), QStringLiteral("1.5"));
    EXPECT_EQ(codeText(-1, en), QStringLiteral("-1"));
    EXPECT_EQ(codeText(1e20, en), QStringLiteral("1E+20"));
    // Codes are written without group separators, even in a locale that has them.
    EXPECT_EQ(codeText(1234567, de), QStringLiteral("1234567"));
}

// A value code shows in the 15-digit text of the database layer, negative
// zero as "0" (a code's text is what its value label is looked up by).
TEST(NumberText, CodesShowInTheFifteenDigitText)
{
    const QLocale de(QStringLiteral("de_DE"));
    const QLocale en(QStringLiteral("en_US"));
    // Each value has the same digits in both languages and only the decimal sign differs. The sum
    // 0.1 + 0.2 is not exactly 0.3 as a double, but rounding to 15 digits hides that. A whole
    // number of 15 digits is written out, while 1e15 needs 16 and turns to exponent form.
    // Exponents have a sign and at least two digits.
    const struct {
        double value;
        const char* german;
        const char* english;
    } cases[] = {
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {-1.5, "-1,5", "-1.5"},
        {0.1 + 0.2, "0,3", "0.3"},
        {1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {0.00001, "1E-05", "1E-05"},
        {-1.7976931348623157e308, "-1,79769313486232E+308", "-1.79769313486232E+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeText(c.value, de), QString::fromLatin1(c.german)) << c.value;
        EXPECT_EQ(codeText(c.value, en), QString::fromLatin1(c.english)) << c.value;
    }
    EXPECT_EQ(codeText(INFINITY, en), QString());
    EXPECT_EQ(codeText(NAN, de), QString());
}

TEST(NumberText, RoundingHelpers)
{
    // Halves go towards plus infinity, so -2.5 gives -2, where formatFixed gives -3. NaN gives 0.
    EXPECT_EQ(roundHalfUp(-0.5), 0);
    EXPECT_EQ(roundHalfUp(0.5), 1);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(-2.6), -3);
    EXPECT_EQ(roundHalfUp(2.4999), 2);
    EXPECT_EQ(roundHalfUp(7), 7);
    EXPECT_EQ(roundHalfUp(NAN), 0);
    // Here a half goes to the even neighbour: 2.5 falls to 2 and 3.5 rises to 4.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(sqlNumber(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(sqlNumber(0.1), QStringLiteral("0.1"));
}

TEST(NumberText, ReadsNumbersWithoutTheLocale)
{
    // Comma and point are both read as the decimal sign, and blanks around the number are ignored.
    EXPECT_EQ(parseNumber(u" 12,5 "), 12.5);
    EXPECT_EQ(parseNumber(u"-3.25E2"), -325);
    EXPECT_EQ(parseNumber(u"+7"), 7);
    // The whole text must be one number. A second point, trailing letters, an empty text or a
    // value too large for a double gives no result instead of a partial one.
    EXPECT_FALSE(parseNumber(u"1.2.3"));
    EXPECT_FALSE(parseNumber(u"12a"));
    EXPECT_FALSE(parseNumber(u""));
    EXPECT_FALSE(parseNumber(u"1E400"));
}

TEST(DescriptivesSelection, DecodesTheMaskFromTheTopBitDown)
{
    // Turns a mask into the names of the statistics it selects, in table order; a statistic with
    // several labels joins them by a slash.
    auto shown = [](long long mask) {
        QStringList names;
        const StatisticFlags f = decodeDescriptivesMask(mask);
        for (int i = 0; i < kStatisticCount; ++i)
            if (f[static_cast<std::size_t>(i)])
                names << statisticLabels(i).join(u'/');
        return names.join(u',');
    };
    // 126 is 2+4+8+16+32+64, the first six statistics. Bit 1 stands for none of them, so 1 selects
    // nothing and 3 only Count.
    EXPECT_EQ(shown(126), QStringLiteral("Count,Minimum,Maximum,ArithmeticMean,StandardDeviation,ValidN"));
    EXPECT_EQ(shown(1), QString());
    EXPECT_EQ(shown(3), QStringLiteral("Count"));
    EXPECT_EQ(shown(16384), QStringLiteral("25%-Percentile/50%-Percentile/75%-Percentile"));
    EXPECT_EQ(shown(-5), QString());
    // 32766 is the sum of 2 up to 16384, all fourteen statistics. Taking off 16384, 8192 and so
    // on, each where it still fits, also finds all of them in 32768 and 65536.
    for (long long all : {32766LL, 32768LL, 65536LL})
        EXPECT_EQ(decodeDescriptivesMask(all), decodeDescriptivesMask(32766)) << all;
    EXPECT_EQ(encodeDescriptivesMask(decodeDescriptivesMask(32766)), 32766);
    EXPECT_EQ(encodeDescriptivesMask(decodeDescriptivesMask(126)), 126);
    std::array<QString, kStatisticCount> digits;
    digits.fill(QStringLiteral("2"));
    // An empty entry keeps its place and its semicolon, so the positions of the others don't
    // shift.
    digits[13] = QString();
    EXPECT_EQ(joinDescriptivesDigits(digits), QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;;"));
}

TEST(DescriptivesSelection, WindowChoiceOnlyInCreationModeAndDigitsDefaultToTwo)
{
    // The third argument is false here, so the last two, the window's mask and digits, are
    // ignored: Count stays from 126 and the digits are 2, not 5.
    const auto opt = DescriptivesSelection::resolve(126, kDefaultDescriptivesDigits, false, QStringLiteral("16384"),
                                                    QStringLiteral("5;"));
    EXPECT_TRUE(opt.isShown(statistic::Count));
    EXPECT_EQ(opt.digits(0), 2);
    // With true the window's mask replaces the option's instead of adding to it, so Count
    // disappears.
    const auto win = DescriptivesSelection::resolve(126, kDefaultDescriptivesDigits, true, QStringLiteral("16384"),
                                                    QStringLiteral("3;1;"));
    EXPECT_FALSE(win.isShown(statistic::Count));
    EXPECT_TRUE(win.isShown(statistic::Quartiles));
    EXPECT_EQ(win.digits(0), 3);
    EXPECT_EQ(win.digits(1), 1);
    EXPECT_EQ(win.digits(2), 2);  // a missing entry means 2
    EXPECT_EQ(win.digits(13), 2); // so does an empty one
    // An option mask of 0 shows nothing, even though the window asks for 126.
    const auto none = DescriptivesSelection::resolve(0, kDefaultDescriptivesDigits, true, QStringLiteral("126"));
    for (bool f : none.flags())
        EXPECT_FALSE(f);
    // Without window digits the option's digits apply, entry by entry: "x" is no number and gives
    // 2, 99 is cut to the maximum and -1 is raised to 0.
    const auto junk = DescriptivesSelection::resolve(126, QStringLiteral("x;2.5;99;-1;"), true, QStringLiteral("abc"));
    EXPECT_TRUE(junk.isShown(statistic::ValidN)); // an unreadable window mask falls back to the option
    EXPECT_EQ(junk.digits(0), 2);
    EXPECT_EQ(junk.digits(1), 2); // 2.5 rounds half to even
    EXPECT_EQ(junk.digits(2), kMaxDigits);
    EXPECT_EQ(junk.digits(3), 0);
}

TEST(FieldTypeName, NamesAndTheNumericSet)
{
    // The second argument refines the name, but each bit matters only for certain types: 1 and
    // 32768 change nothing for type 4, while 1 makes type 10 fixed width and 32768 turns type 12
    // into a hyperlink.
    EXPECT_EQ(FieldTypeName(4, 16), QStringLiteral("AutoNumber"));
    EXPECT_EQ(FieldTypeName(4, 0), QStringLiteral("Long Integer"));
    EXPECT_EQ(FieldTypeName(4, 1 | 32768), QStringLiteral("Long Integer"));
    EXPECT_EQ(FieldTypeName(10, 1), QStringLiteral("Text (fixed width)"));
    EXPECT_EQ(FieldTypeName(12, 32768), QStringLiteral("Hyperlink"));
    EXPECT_EQ(FieldTypeName(12, 0), QStringLiteral("Memo"));
    for (int code : {13, 0, -1, 110})
        EXPECT_EQ(FieldTypeName(code), QStringLiteral("Field type %1 unknown").arg(code));
    int numeric = 0;
    // The sweep runs past the known codes at both ends, so it also checks that a name for an
    // unknown type is not taken as numeric.
    for (int code = -1; code < 120; ++code)
        numeric += isNumericTypeName(FieldTypeName(code)) ? 1 : 0;
    EXPECT_EQ(numeric, 6);
    EXPECT_FALSE(isNumericTypeName(QStringLiteral("Byte")));
}

} // namespace
