// The report command: how the dialog's control values become the parameter
// record, with the corrections the command makes and shows.

#include "reportcommand.h"
#include "reporttestsupport.h"

#include <QLocale>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// A dialog with a report type chosen and values in every box.
ReportDialogValues dialog()
{
    // The tests start from these values and change just the boxes they are about. Levels, margins,
    // positions and paper keep what ReportDialogValues starts with.
    ReportDialogValues v;
    v.kind = ReportKind::SingleStudy;
    v.originalLanguage = true;
    v.picZoom = QStringLiteral("0.6");
    v.fontSize = QStringLiteral("10");
    v.minRows = QStringLiteral("3");
    v.minRowsQT = QStringLiteral("3");
    v.firstColumnWidth = QStringLiteral("25");
    v.linebreakFactor = QStringLiteral("1");
    return v;
}

class ReportCommandTest : public ::testing::Test {
protected:
    // QLocale's default is shared by the whole process. Fixing it to English keeps texts with a
    // decimal point, such as "0.6", independent of the machine's settings; TearDown sets the
    // system locale so that the English one does not reach later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ReportCommandTest, ThePictureZoomMustLieWithinItsRange)
{
    struct Case {
        const char* text;
        float zoom;
        bool rewritten;
    };
    // 0.01 and 4 are accepted, so both ends belong to the range. 0.009 and 4.5 fall outside it and
    // are replaced by 0.6, as is a text that is no number.
    for (const Case c : {Case{"0.01", 0.01f, false}, Case{"4", 4.0f, false}, Case{"0.009", 0.6f, true},
                         Case{"4.5", 0.6f, true}, Case{"abc", 0.6f, true}}) {
        ReportDialogValues v = dialog();
        v.picZoom = QString::fromLatin1(c.text);
        const ReportCommand command = readReportCommand(v);
        ASSERT_TRUE(command.parameters);
        EXPECT_FLOAT_EQ(command.parameters->picZoom, c.zoom) << c.text;
        EXPECT_EQ(command.picZoomText.has_value(), c.rewritten) << c.text;
        if (c.rewritten) {
            // The corrected text starts with a blank and has no zero before the point.
            EXPECT_EQ(*command.picZoomText, QStringLiteral(" .6"));
        }
    }
}

TEST_F(ReportCommandTest, TheLineBreakFactor)
{
    struct Case {
        const char* text;
        float factor;
        const char* box; // nullptr: the box keeps its text
    };
    // Both 0.1 and 10 pass unchanged, while 12 is reset to 1 and the box is rewritten. Unlike the
    // picture zoom, a text without a number is not corrected: it gives 0 and the box stays as it
    // was.
    for (const Case c : {Case{"0.1", 0.1f, nullptr}, Case{"10", 10.0f, nullptr}, Case{"12", 1.0f, " 1"},
                         Case{"abc", 0.0f, nullptr}, Case{"", 0.0f, nullptr}}) {
        ReportDialogValues v = dialog();
        v.linebreakFactor = QString::fromLatin1(c.text);
        const ReportCommand command = readReportCommand(v);
        EXPECT_FLOAT_EQ(command.parameters->linebreakFactor, c.factor) << c.text;
        EXPECT_EQ(command.linebreakFactorText.has_value(), c.box != nullptr) << c.text;
        if (c.box) {
            EXPECT_EQ(*command.linebreakFactorText, QString::fromLatin1(c.box));
        }
    }
}

TEST_F(ReportCommandTest, DepthLimitAndMarginsTakeTheLeadingNumber)
{
    struct Case {
        const char* text;
        qint32 depth;
        qint32 margin;
    };
    // The depth is held between 0 and 99, the margins between 0 and 999, so 150 gives 99 and 150.
    // Halves round to the even number: 7.5 becomes 8, 6.5 becomes 6. An empty margin means 10, but
    // a text such as "x" gives 0.
    for (const Case c : {Case{"", 0, 10}, Case{"-3", 0, 0}, Case{"150", 99, 150}, Case{"7.5", 8, 8}, Case{"6.5", 6, 6},
                         Case{"1200", 99, 999}, Case{" 12 mm", 12, 12}, Case{"x", 0, 0}}) {
        ReportDialogValues v = dialog();
        v.maxLevels = QString::fromLatin1(c.text);
        // The same text goes into all the margins, so each case checks every side.
        for (QString& margin : v.margins)
            margin = QString::fromLatin1(c.text);
        const ReportParameters p = *readReportCommand(v).parameters;
        EXPECT_EQ(p.maxLevels, c.depth) << c.text;
        EXPECT_EQ(p.marginTop, c.margin) << c.text;
        EXPECT_EQ(p.marginLeft, c.margin) << c.text;
        EXPECT_EQ(p.marginRight, c.margin) << c.text;
        EXPECT_EQ(p.marginBottom, c.margin) << c.text;
    }
}

TEST_F(ReportCommandTest, PositionsPapersLanguagesAndTypes)
{
    // The second argument is the code returned when the text is not known: an empty text gives 4
    // below, but "keine" has its own code 7. German and English names are both understood.
    EXPECT_EQ(positionCode(QStringLiteral("top, middle"), 6), 2);
    EXPECT_EQ(positionCode(QStringLiteral("oben, rechts"), 6), 3);
    EXPECT_EQ(positionCode(QStringLiteral("keine"), 4), 7);
    EXPECT_EQ(positionCode(QStringLiteral("Top, Left"), 6), 6); // letter case counts
    EXPECT_EQ(positionCode(QString(), 4), 4);
    EXPECT_EQ(paperCode(QStringLiteral("A4")), 9);
    EXPECT_EQ(paperCode(QStringLiteral("EnvC5")), 28);
    EXPECT_EQ(paperCode(QStringLiteral("FanfoldLglGerman")), 41);
    // Unlike positions, paper names match without regard to letter case.
    EXPECT_EQ(paperCode(QStringLiteral("a4")), 9);
    EXPECT_EQ(paperCode(QStringLiteral("Letter")), 1);

    struct Language {
        bool original, english;
        ContentLanguage language;
    };
    // The four combinations of the two boxes, including neither, which gives None rather than a
    // default language.
    for (const Language l : {Language{true, true, ContentLanguage::Both}, Language{false, true, ContentLanguage::English},
                             Language{true, false, ContentLanguage::Original}, Language{false, false, ContentLanguage::None}}) {
        ReportDialogValues v = dialog();
        v.originalLanguage = l.original;
        v.englishLanguage = l.english;
        EXPECT_EQ(readReportCommand(v).parameters->contentLanguage, l.language);
    }
    for (const ReportKind kind : kReportKinds) {
        ReportDialogValues v = dialog();
        v.kind = kind;
        const ReportParameters p = *readReportCommand(v).parameters;
        EXPECT_EQ(p.kind, kind) << reportKindCode(kind);
    }
    ReportDialogValues positions = dialog();
    positions.pageNumberLocation = QStringLiteral("none");
    positions.dateLocation = QStringLiteral("top, left");
    positions.paperSize = QStringLiteral("A5");
    // The dialog's numbering differs from the record's: picture option 2 is stored as 3.
    positions.picHandlingOption = 2;
    positions.landscape = true;
    const ReportParameters p = *readReportCommand(positions).parameters;
    EXPECT_EQ(p.pageNumberLocation, 7);
    EXPECT_EQ(p.dateLocation, 1);
    EXPECT_EQ(p.paperSize, 11);
    EXPECT_EQ(p.picHandling, 3);
    EXPECT_EQ(p.orientation, 1);
}

TEST_F(ReportCommandTest, BoxesWithoutANumberTakeTheirDefaults)
{
    ReportDialogValues v = dialog();
    v.fontSize = QStringLiteral("big");
    v.minRows = QString();
    // A number that is too large is treated like a missing one: 99999999 gives the default 3.
    v.minRowsQT = QStringLiteral("99999999");
    v.firstColumnWidth = QStringLiteral("wide");
    v.tableHeaderColor = QString();
    // This box and the table zoom hold proper numbers, which shows that good values are kept
    // beside defaulted ones.
    v.tableBodyColor = QStringLiteral("255");
    v.columnBreakFix = QStringLiteral("five");
    v.graphZoom = QString();
    v.tableZoom = QStringLiteral("1.5");
    const ReportParameters p = *readReportCommand(v).parameters;
    EXPECT_EQ(p.reportFontSize, 10);
    EXPECT_EQ(p.analysisTableMinRows, 3);
    EXPECT_EQ(p.minRowsQT, 3);
    EXPECT_EQ(p.firstColumnWidth, 25);
    EXPECT_EQ(p.tableHeaderColor, 0);
    EXPECT_EQ(p.tableBodyColor, 255);
    EXPECT_EQ(p.columnBreakFix, 0);
    EXPECT_FLOAT_EQ(p.graphZoom, 1.0f);
    EXPECT_FLOAT_EQ(p.tableZoom, 1.5f);
}

class ReportCommandRun : public ReportTest {};

TEST_F(ReportCommandRun, WithoutAReportTypeTheDocumentIsOnlyEmptied)
{
    // A report is built first and its queue checked, since the empty queue at the end would prove
    // nothing otherwise.
    ASSERT_TRUE(CreateReport(parameters(ReportKind::DatabaseDescription)));
    ASSERT_GT(PrintDocument().PrintQueue().count(), 0);
    ReportDialogValues v = dialog();
    v.kind = std::nullopt;
    ReportProgress quiet;
    // An empty optional means that no report was asked for, which differs from false, a report
    // that was not built.
    EXPECT_FALSE(runReportCommand(readReportCommand(v), quiet).has_value());
    EXPECT_EQ(PrintDocument().PrintQueue().count(), 0);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(ReportCommandRun, WithAReportTypeItReturnsWhetherTheReportWasBuilt)
{
    ReportDialogValues v = dialog();
    v.kind = ReportKind::DatabaseDescription;
    v.selectedDatabase = fixture().codebook;
    ReportProgress quiet;
    // The comparison is with a filled optional, because an optional holding false is itself true
    // in a condition.
    EXPECT_EQ(runReportCommand(readReportCommand(v), quiet), std::optional<bool>(true));
    v.kind = ReportKind::SingleStudy; // without a selection
    EXPECT_EQ(runReportCommand(readReportCommand(v), quiet), std::optional<bool>(false));
}

} // namespace
