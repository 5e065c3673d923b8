// The print control's properties: the defaults a new control has, late
// binding by name, and values stored without a check.

#include "latebinding.h"
#include "printerctl.h"
#include "runtimeerror.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace vty::printctl {
namespace {

// Builds print controls and compares what they hold with literal expectations, reaching the
// properties both by name through the registry and by the typed accessors. The tests share no
// control, so they can run in any order, but the controls are widgets, so a QApplication must
// exist before the first one is built. Setters and the registry store codes without judging their
// range; checkHandOver is where a bad code is refused, and the last test fixes the limits it
// applies to a PrinterProperties.
struct DefaultCase {
    const char* name;
    QVariant value;
};

TEST(PrinterCTLProperties, ANewControlHasTheDefaultOfEveryProperty)
{
    const PrinterCTL control;
    const std::vector<DefaultCase> cases = {
        {"StartVar", QString()}, {"EndVar", QString()}, {"StartPageNo", 0}, {"AlternateRowColors", false},
        {"BackColor", 0}, {"ForeColor", 0}, {"Enabled", false}, {"BackStyle", 0}, {"BorderStyle", 0},
        {"Pages", 0}, {"PaperSize", 9}, {"DatabaseFile", QString()}, {"ReportLanguage", 0}, {"ReportType", 0},
        {"Orientation", 0}, {"PicHandling", 0}, {"NoEmpty", false}, {"NoEmptyEn", false}, {"PicZoom", 0.6f},
        {"PictureSequence", false}, {"Studies", QString()}, {"Table", QString()}, {"Variable", QString()},
        {"CompleteQuestionText", true}, {"ReportFontSize", 10}, {"AnalysisTableMinRows", 3},
        {"PageNumberLocation", 6}, {"DateLocation", 4}, {"TableFontName", QStringLiteral("Arial")},
        {"MaxLevels", QString()}, {"GraphZoom", 1.0f}, {"TableZoom", 1.0f}, {"ShowCards", true},
        {"AnalysisTable", true}, {"AnalysisTableKeepTitleOnSamePage", true}, {"AnalysisGraph", true},
        {"AnalysisGraphKeepTitleOnSamePage", true}, {"Language", 1}, {"GraphRawString", QByteArray()},
        {"TableRawString", QString()}, {"MarginTop", 30}, {"MarginBottom", 15}, {"MarginLeft", 10},
        {"MarginRight", 10}, {"TableBodyColor", 0xFAFAFA}, {"TableAlternateBodyColor", 0xD2D2D2},
        {"TableHeaderColor", 0xE8E8E8}, {"ShowCardsAlwaysOrg", false}, {"LinebreakFactor", 1.0f},
    };
    for (const DefaultCase& c : cases) {
        // An unknown name would come back as an invalid QVariant, so the test stops there instead
        // of comparing against nothing.
        const QVariant actual = registry::propertyByName(control, QLatin1String(c.name));
        ASSERT_TRUE(actual.isValid()) << c.name;
        QVariant expected = c.value;
        // The table holds plain literals, such as 9 as an int, while a property may have a
        // narrower type. The expectation is converted in place to the property's own type, so that
        // the comparison is between values of one type.
        ASSERT_TRUE(expected.convert(actual.metaType())) << c.name;
        EXPECT_EQ(actual, expected) << c.name;
    }
    // The default font depends on the running application, so it cannot stand in the table as a
    // literal.
    EXPECT_EQ(control.Font(), QApplication::font());
}

TEST(PrinterCTLProperties, TheFontOfANewControlIsItsHostsFont)
{
    // The host is declared before the control and so destroyed after it. In the other order the
    // host would delete a child that lives on the stack.
    QWidget host;
    QFont font(QStringLiteral("Liberation Serif"), 13);
    host.setFont(font);
    const PrinterCTL control(&host);
    EXPECT_EQ(control.Font().family(), font.family());
    EXPECT_EQ(control.Font().pointSize(), 13);
}

TEST(PrinterCTLProperties, NamesAreMatchedWithoutRegardToCaseAndTheControlsOwnComeFirst)
{
    PrinterCTL control;
    EXPECT_TRUE(registry::setPropertyByName(control, QStringLiteral("LANGUAGE"), 2));
    EXPECT_EQ(control.Language(), 2);
    EXPECT_TRUE(registry::setPropertyByName(control, QStringLiteral("variable"), QStringLiteral("v12")));
    EXPECT_EQ(control.Variable(), QStringLiteral("v12"));
    EXPECT_TRUE(registry::setPropertyByName(control, QStringLiteral("table"), QStringLiteral("Topic")));
    EXPECT_EQ(control.Table(), QStringLiteral("Topic"));
    // "enabled" is the control's stored Enabled, not the widget's state.
    EXPECT_TRUE(registry::setPropertyByName(control, QStringLiteral("enabled"), true));
    EXPECT_TRUE(control.Enabled());
    // False is the telling value: had the name reached the widget's own property, isEnabled()
    // below would turn false as well.
    EXPECT_TRUE(registry::setPropertyByName(control, QStringLiteral("Enabled"), false));
    EXPECT_FALSE(control.Enabled());
    EXPECT_TRUE(control.isEnabled());
    EXPECT_FALSE(registry::setPropertyByName(control, QStringLiteral("NoSuchProperty"), 1));
}

TEST(PrinterCTLProperties, ValuesOutOfRangeAreStoredUnchecked)
{
    PrinterCTL control;
    // The same report type 11 and language 0 are refused by checkHandOver in the last test; here
    // the setters must keep them.
    control.setReportType(11);
    control.setLanguage(0);
    control.setPaperSize(256);
    control.setMarginLeft(25);
    EXPECT_EQ(control.ReportType(), 11);
    EXPECT_EQ(control.Language(), 0);
    EXPECT_EQ(control.PaperSize(), 256);
    EXPECT_EQ(control.MarginLeft(), 25);
    EXPECT_EQ(control.MarginTop(), 30);
    EXPECT_EQ(control.MarginBottom(), 15);
}

TEST(PrinterCTLProperties, VersionIsReadOnlyAndOmitsTheBuildNumber)
{
    PrinterCTL control;
    EXPECT_FALSE(registry::setPropertyByName(control, QStringLiteral("Version"), QStringLiteral("9.9.9")));
    // The third of the four numbers is dropped, so 1, 8, 0, 4 gives 1.8.4.
    EXPECT_EQ(versionText(1, 8, 0, 4), QStringLiteral("1.8.4"));
    // Two dots mean three parts, which holds without tying the test to the current version.
    EXPECT_EQ(control.Version().count(QLatin1Char('.')), 2);
}

struct HandOverCase {
    qint16 reportType, orientation, picHandling, language;
    bool accepted;
};

TEST(PrinterCTLProperties, TheHandOverRefusesACodeWithoutAnOption)
{
    // The accepted rows touch both ends of each range: types 0 to 10, orientations 0 to 1, picture
    // handling 0 to 2, languages 1 to 2. Each refused row is the first row with one code changed,
    // so a failure points to a single field.
    const std::vector<HandOverCase> cases = {
        {0, 0, 0, 1, true},   {10, 1, 2, 2, true},  {11, 0, 0, 1, false}, {-1, 0, 0, 1, false},
        {0, 2, 0, 1, false},  {0, -1, 0, 1, false}, {0, 0, 3, 1, false},  {0, 0, 0, 0, false},
        {0, 0, 0, 3, false},
    };
    for (const HandOverCase& c : cases) {
        PrinterProperties p;
        p.ReportType = c.reportType;
        p.Orientation = c.orientation;
        p.PicHandling = c.picHandling;
        p.Language = c.language;
        if (c.accepted) {
            EXPECT_NO_THROW(checkHandOver(p));
        } else {
            try {
                checkHandOver(p);
                // Reached only when nothing was thrown; it records the failure and lets the
                // remaining rows run.
                ADD_FAILURE() << "accepted " << c.reportType << " " << c.orientation << " " << c.picHandling << " "
                              << c.language;
            } catch (const ui::RuntimeError& error) {
                EXPECT_EQ(error.number(), kNoSuchOption);
            }
        }
    }
}

} // namespace
} // namespace vty::printctl
