// The two dialogs' rules without their windows: the choice of statistics
// and the missing-values form.
#include "qstringprint.h"
#include "window/missingvaluesform.h"
#include "window/statisticschoice.h"

#include <gtest/gtest.h>

using namespace vty::analysis;

TEST(StatisticsChoice, LoadsAndWritesMaskAndDigits)
{
    // Statistic i has the bit 2^(i+1), so 126 = 2+4+8+16+32+64 ticks statistics 0 to 5. The digits
    // setting holds thirteen entries, one fewer than there are statistics.
    const StatisticsChoice defaults = StatisticsChoice::load(126, QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;"));
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(defaults.ticked[static_cast<std::size_t>(i)], i <= 5) << i;
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(defaults.digits[static_cast<std::size_t>(i)], QStringLiteral("2")) << i;
    // The fourteenth entry is missing from the setting and is read as empty, not as a default
    // digit.
    EXPECT_EQ(defaults.digits[13], QString());
    EXPECT_EQ(defaults.mask(), 126);
    // Writing gives fourteen entries, each closed by a semicolon. The empty last one adds a second
    // semicolon at the end, so the text differs from the one that was loaded.
    EXPECT_EQ(defaults.digitsSetting(), QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;;"));

    StatisticsChoice quartiles;
    quartiles.ticked[13] = true;
    // The last statistic, index 13, has the highest bit: 2^14 = 16384.
    EXPECT_EQ(quartiles.mask(), 16384);
    StatisticsChoice all;
    all.ticked.fill(true);
    // All fourteen bits together are 2^15 - 2 = 32766; bit 0 belongs to no statistic.
    EXPECT_EQ(all.mask(), 32766);
    // 32768 is 2^15, one above the highest statistic's bit. It stands for "all" when loaded and is
    // written back as the sum of the single bits.
    EXPECT_EQ(StatisticsChoice::load(32768, {}).mask(), 32766); // ticks all fourteen
    // Bit 0 ticks nothing and is dropped when the mask is written again.
    EXPECT_EQ(StatisticsChoice::load(1, {}).mask(), 0);
    EXPECT_EQ(StatisticsChoice::load(0, {}).digits[4], QStringLiteral("0")); // an empty setting leaves the boxes
    // The window's own choice before the options.
    EXPECT_EQ(loadStatisticsChoice(QStringLiteral("16384"), QStringLiteral("3;"), 126, QStringLiteral("2;")).mask(), 16384);
    EXPECT_EQ(loadStatisticsChoice(QStringLiteral("16384"), QStringLiteral("3;"), 126, QStringLiteral("2;")).digits[0], QStringLiteral("3"));
    // With both of the window's own texts empty, the mask and digits of the options apply.
    EXPECT_EQ(loadStatisticsChoice({}, {}, 126, QStringLiteral("2;")).mask(), 126);
}

TEST(MissingValuesForm, ReadsADefinitionIntoTheBoxes)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // The locale decides what a comma means: "2,5" is a single decimal number in German, not the
    // two values 2 and 5. "lowest" is turned into the smallest double, written with fifteen
    // significant digits and the locale's decimal comma. A range takes boxes one and two, its
    // extra value box three.
    const struct {
        const char* definition;
        MissingValuesForm::Form form;
        std::array<const char*, 3> boxes;
        QLocale locale;
    } cases[] = {
        {"9", MissingValuesForm::Form::Single, {"9", "", ""}, de},
        {"-1;9", MissingValuesForm::Form::Single, {"-1", "9", ""}, de},
        {"7, 8, 9", MissingValuesForm::Form::Single, {"7", "8", "9"}, en},
        {"5 thru 7, 9", MissingValuesForm::Form::Range, {"5", "7", "9"}, de},
        {"2,5", MissingValuesForm::Form::Single, {"2,5", "", ""}, de},
        {"lowest thru -1", MissingValuesForm::Form::Range, {"-1,79769313486231E+308", "-1", ""}, de},
    };
    for (const auto& c : cases) {
        const MissingValuesForm f = MissingValuesForm::fromDefinition(QString::fromLatin1(c.definition), c.locale);
        EXPECT_EQ(f.treatment, MissingValuesForm::Treatment::With) << c.definition;
        EXPECT_EQ(f.form, c.form) << c.definition;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.boxes[i], QString::fromLatin1(c.boxes[i])) << c.definition << " box " << i;
    }
    // An empty definition selects a treatment by itself, so the form is complete from the start
    // and decide() has nothing to ask.
    const MissingValuesForm empty = MissingValuesForm::fromDefinition({}, de);
    EXPECT_EQ(empty.treatment, MissingValuesForm::Treatment::Without) << "no missing values: the calculation without";
    EXPECT_FALSE(empty.boxesEnabled());
    EXPECT_FALSE(empty.decide(de).message) << "OK answers at once";
}

TEST(MissingValuesForm, ADefinitionThatCannotBeReadSaysWhy)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        const char* definition;
        int number;
        MissingValuesForm::Form form;
    };
    // "1e999" is written as a number but is too large for a double, so it gets a different error
    // number from text that is none. A range is accepted in first place only: "5 thru 7, 9" can be
    // read, "1, 2 thru 3" cannot.
    const Case cases[] = {
        {"9; x", 13, MissingValuesForm::Form::Single},
        {"abc", 13, MissingValuesForm::Form::Single},
        {"5 thru 7, neun", 13, MissingValuesForm::Form::Range},
        {"1e999", 6, MissingValuesForm::Form::Single},
        {"1, 2 thru 3", 5, MissingValuesForm::Form::Range},
    };
    for (const Case& c : cases) {
        const MissingValuesForm f = MissingValuesForm::fromDefinition(QString::fromUtf8(c.definition), de);
        // The error's fields are read next, so the test must stop here if there is none.
        ASSERT_TRUE(f.unreadable.has_value()) << c.definition;
        EXPECT_EQ(f.unreadable->number, c.number) << c.definition;
        EXPECT_TRUE(f.unreadable->description.contains(QString::fromUtf8(c.definition))) << f.unreadable->description.toStdString();
        // A failed reading still picks the treatment and the form, Range as soon as "thru" occurs.
        // The boxes all stay empty, even for "9; x", whose first value could be read: no partial
        // result is shown.
        EXPECT_EQ(f.treatment, MissingValuesForm::Treatment::With) << c.definition;
        EXPECT_EQ(f.form, c.form) << c.definition;
        EXPECT_EQ(f.boxes, (std::array<QString, 3>{})) << c.definition;
    }
    EXPECT_FALSE(MissingValuesForm::fromDefinition(QStringLiteral("97 thru 99"), de).unreadable.has_value());
}

TEST(MissingValuesForm, ChecksTheBoxesAndBuildsTheDefinition)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    using T = MissingValuesForm::Treatment;
    using F = MissingValuesForm::Form;
    // The suffix lists the boxes at fault, counted from 1. The two ends of a range are judged as a
    // pair, so {"", "5"} names both 1 and 2. With "without" the boxes are not looked at, which is
    // why its "x" passes. An empty box between single values is skipped: 1 and 3 give "1, 3".
    const struct {
        const char* name;
        T treatment;
        F form;
        std::array<const char*, 3> boxes;
        const char* message; // "" when accepted
        const char* suffix;
        const char* definition;
    } cases[] = {
        {"without", T::Without, F::Unchosen, {"x", "", ""}, "", "", ""},
        {"one value", T::With, F::Single, {"9", "", ""}, "", "", "9"},
        {"separator becomes a comma", T::With, F::Single, {"-1", "9", ""}, "", "", "-1, 9"},
        {"a gap", T::With, F::Single, {"1", "", "3"}, "", "", "1, 3"},
        {"a point decimal in German", T::With, F::Single, {"2.5", "", ""}, "", "", "2,5"},
        {"range and value", T::With, F::Range, {"5", "7", "9"}, "", "", "5 thru 7, 9"},
        {"range alone", T::With, F::Range, {"5", "7", ""}, "", "", "5 thru 7"},
        {"first box empty", T::With, F::Single, {"", "", ""}, "Bitte einen gültigen Wert eingeben!", " 1", ""},
        {"comma decimal", T::With, F::Single, {"1", "2,5", ""}, "Bitte einen gültigen Wert eingeben!", " 2", ""},
        {"range ends empty", T::With, F::Range, {"", "", ""}, "Bitte einen gültigen Wert eingeben!", " 1, 2", ""},
        {"range with one end", T::With, F::Range, {"", "5", ""}, "Bitte einen gültigen Wert eingeben!", " 1, 2", ""},
        {"range and a letter", T::With, F::Range, {"5", "7", "x"}, "Bitte einen gültigen Wert eingeben!", " 3", ""},
        {"no sub-choice", T::With, F::Unchosen, {"5", "", ""}, "Bitte auswählen!", "", ""},
        {"nothing chosen", T::Unchosen, F::Unchosen, {"", "", ""}, "Bitte auswählen!", "", ""},
    };
    for (const auto& c : cases) {
        MissingValuesForm f;
        f.treatment = c.treatment;
        f.form = c.form;
        for (std::size_t i = 0; i < 3; ++i)
            f.boxes[i] = QString::fromLatin1(c.boxes[i]);
        // Boxes are checked with a decimal point, while the definition is written in the locale
        // given here: "2.5" becomes "2,5".
        const auto d = f.decide(de);
        if (*c.message) {
            ASSERT_TRUE(d.message) << c.name;
            EXPECT_EQ(*d.message, QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(d.messageSuffix, QString::fromLatin1(c.suffix)) << c.name;
            // A refused form has no definition worth comparing.
            continue;
        }
        EXPECT_FALSE(d.message) << c.name;
        EXPECT_EQ(d.definition, QString::fromLatin1(c.definition)) << c.name;
        EXPECT_EQ(d.userMissing, c.treatment == T::With) << c.name;
    }
    // A number must be in its shortest usual form: no plus sign, leading zero, trailing decimal
    // zero or blank, and a point as the decimal sign.
    for (const char* valid : {"5", "-3", "2.5", "1E+20"})
        EXPECT_TRUE(MissingValuesForm::isValidNumber(QString::fromLatin1(valid))) << valid;
    for (const char* invalid : {"", "05", "+5", "5 ", "2,5", "2.50", "abc"})
        EXPECT_FALSE(MissingValuesForm::isValidNumber(QString::fromLatin1(invalid))) << invalid;
}
