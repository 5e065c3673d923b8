// Handing a result to the print control, checked against a control that
// records what it is told.
#include "graphstring.h"
#include "recordingprintcontrol.h"
#include "resultfixtures.h"
#include "results/printhandoff.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace vty::analysis;
using fixtures::S;
namespace rs = vty::resultstrings;
using vty::engines::ResultGrid;

namespace {

using RecordingControl = RecordingPrintControl;

// A minimal table job: content and layout joined by <TableEnd>, as the control receives them.
// Chart and language keep their defaults, which the first test sees as ReportType 7 and LANGUAGE
// 2.
ResultPrintJob tableJob()
{
    ResultPrintJob job;
    job.tableRaw = S("\"T\";Freq;;;1;1;\"a\";;<TableEnd>1;1;1000;240;0;9;");
    job.databaseFile = S("/data/codebook.trvx");
    job.paperSize = 9;
    return job;
}

} // namespace

TEST(PrintHandOff, TablePreviewSetsThePropertiesInTheControlsOrder)
{
    RecordingControl control;
    handOverResult(control, PrintOptions{}, tableJob(), PrintMode::Preview);
    // The whole list is compared, so a property that is added, dropped or moved fails the test.
    // The raw string is logged by name only, hence the separate check of its content.
    EXPECT_EQ(control.calls, QStringList({S("DatabaseFile=/data/codebook.trvx"), S("ReportType=7"), S("ReportFontSize=11"),
                                          S("PageNumberLocation=5"), S("DateLocation=2"), S("TableFontName=Arial"),
                                          S("Orientation=1"), S("PaperSize=9"), S("TableZoom=1"), S("GraphZoom=1"),
                                          S("TableRawString"), S("LANGUAGE=2"), S("Preview")}));
    EXPECT_EQ(control.tableRaw, tableJob().tableRaw);
}

TEST(PrintHandOff, PrintLeavesTheGraphZoomAndTheOtherRawString)
{
    RecordingControl control;
    // The job still holds its table string when chart is set, which shows that chart alone decides
    // which of the two strings is handed over.
    ResultPrintJob job = tableJob();
    job.chart = true;
    // The picture part is binary and not valid UTF-8, so the string has to arrive byte for byte.
    job.graphRaw = QByteArray("\xFF\xD8...<GraphEnd>\"T\";10;10;\"\";");
    job.uiLanguage = vty::ui::Language::English;
    PrintOptions options;
    options.zoomFactor = 75;
    handOverResult(control, options, job, PrintMode::Print);
    EXPECT_EQ(control.value("ReportType"), S("8"));
    // A preview sets GraphZoom, a print must not touch it. The table zoom is a factor made from
    // the percentage: 75 becomes 0.75.
    EXPECT_EQ(control.value("GraphZoom"), S("<not set>"));
    EXPECT_EQ(control.value("TableZoom"), S("0.75"));
    EXPECT_EQ(control.value("LANGUAGE"), S("1"));
    EXPECT_TRUE(control.calls.contains(S("GraphRawString")));
    EXPECT_FALSE(control.calls.contains(S("TableRawString")));
    EXPECT_EQ(control.graphRaw, job.graphRaw);
    EXPECT_EQ(control.calls.last(), S("PrintIt"));
}

TEST(PrintHandOff, OptionValuesAndTheirFallbacks)
{
    // Font sizes 6 and 12 are kept while 5 and 13 fall back to 10, so both ends of the range are
    // allowed. Position names are case-sensitive: "botmiddle" gives 5, but "BotMiddle" is unknown
    // and falls back to 6 for the page number and to 4 for the date. The two fallbacks differ, so
    // they cannot share one default.
    const struct {
        int fontSize;
        const char *page, *date;
        bool landscape;
        const char *font, *pageCode, *dateCode, *orientation;
    } cases[] = {{5, "botmiddle", "botmiddle", true, "10", "5", "5", "1"},
                 {13, "BotMiddle", "BotMiddle", false, "10", "6", "4", "0"},
                 {6, "topleft", "none", true, "6", "1", "7", "1"},
                 {12, "", "botright", true, "12", "6", "6", "1"}};
    for (const auto& c : cases) {
        RecordingControl control;
        PrintOptions options;
        options.fontSize = c.fontSize;
        options.pageNumberPosition = S(c.page);
        options.datePosition = S(c.date);
        options.landscape = c.landscape;
        handOverResult(control, options, tableJob(), PrintMode::Preview);
        EXPECT_EQ(control.value("ReportFontSize"), S(c.font)) << c.fontSize;
        EXPECT_EQ(control.value("PageNumberLocation"), S(c.pageCode)) << c.page;
        EXPECT_EQ(control.value("DateLocation"), S(c.dateCode)) << c.date;
        EXPECT_EQ(control.value("Orientation"), S(c.orientation));
    }
}

TEST(PrintHandOff, AFailureIsNeverHandedOnAsData)
{
    const auto f = fixtures::frequency();
    const auto good = tableRawForPrint({S("Alter"), rs::TableKind::Frequency, {}, {}, {}}, f.grid);
    ASSERT_TRUE(good.ok());
    // Taking the string apart and reading it again proves that it is well formed, not merely that
    // no problem was reported.
    const auto split = rs::splitTableRawString(good.value);
    ASSERT_TRUE(split.has_value());
    EXPECT_TRUE(rs::readTableString(split->content).ok());
    // The title stands between quotes in the raw string, so a title with quotes of its own is
    // refused. A grid without content is refused too.
    EXPECT_FALSE(tableRawForPrint({S("Alter \"neu\""), rs::TableKind::Frequency, {}, {}, {}}, f.grid).ok());
    EXPECT_FALSE(tableRawForPrint({S("Alter"), rs::TableKind::Frequency, {}, {}, {}}, ResultGrid()).ok());

    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is copied into chart.
    QPainter(&picture).fillRect(10, 10, 30, 60, Qt::blue);
    const GraphToStore chart{true, picture, S("Alter"), 1800, 1200, {}};
    const auto raw = graphRawForPrint(chart);
    ASSERT_TRUE(raw.ok());
    const auto parts = rs::splitGraphRawString(raw.value);
    ASSERT_TRUE(parts.has_value());
    // The picture keeps its pixel size of 120 by 80, while the layout repeats the 1800 and 1200
    // passed in; neither is computed from the other.
    EXPECT_EQ(rs::decodeGraphPicture(parts->picture).size(), QSize(120, 80));
    EXPECT_EQ(parts->layout, S("\"Alter\";1800;1200;\"\";"));
    // The picture is still valid in this copy, so the refusal comes from shown alone.
    GraphToStore hidden = chart;
    hidden.shown = false;
    EXPECT_EQ(graphRawForPrint(hidden).problem, rs::WriteProblem::NoPicture);
}
