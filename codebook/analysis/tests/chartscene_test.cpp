// The chart drawn with the chart library: one render of each kind, stored
// as a JPEG and decoded again; the explanation test; the parts a click
// selects; and that making a picture touches neither clipboard nor files.
#include "charts/chartbuilder.h"
#include "charts/chartpage.h"
#include "charts/chartpainting.h"
#include "charts/chartpicture.h"
#include "graphstring.h"
#include "hangguard.h"
#include "resultfixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QDir>
#include <QTest>

using namespace vty::analysis;
using fixtures::S;
namespace rs = vty::resultstrings;
using vty::engines::ResultGrid;

namespace {

// Goes through buildChart, so the drawings use models as the builder really makes them. The
// outcome is checked with EXPECT because the ASSERT macros cannot be used in a function that
// returns a value. The model is returned by value, so a temporary grid is enough for the call.
ChartModel modelOf(const ResultGrid& grid, ChartOptions options = {}, int variant = 0)
{
    ChartRequest r;
    r.resultAvailable = true;
    r.grid = &grid;
    r.variantIndex = variant;
    r.title = S("Titel");
    r.options = options;
    const ChartBuild b = buildChart(r);
    EXPECT_EQ(b.outcome, ChartBuild::Outcome::Chart);
    return b.model;
}

// Pixels that are clearly not white, and pixels near a colour.
int inked(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++n;
    return n;
}

// Pixels of a clear colour (far from any grey).
int colourful(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Both limits are needed: a nearly black pixel such as (10, 0, 0) has full saturation,
            // and JPEG storage can tint dark lines that way. The lower limit on brightness keeps
            // these from counting as colour.
            const QColor p = QColor::fromRgb(image.pixel(x, y));
            if (p.saturation() > 100 && p.value() > 60)
                ++n;
        }
    return n;
}

// Renders, stores as the graph string does and decodes it again.
QImage throughJpeg(const ChartModel& model, QSize size)
{
    // The locale is fixed so that the numbers on the axis do not depend on the machine running the
    // test.
    const QImage rendered = renderChart(model, size, QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(rendered.size(), size);
    const auto bytes = rs::writeGraphString(rendered);
    EXPECT_TRUE(bytes.ok());
    // These two bytes open every JPEG file, so this checks the format that was stored and not
    // merely that something was.
    EXPECT_TRUE(bytes.value.startsWith("\xFF\xD8"));
    return rs::decodeGraphPicture(bytes.value);
}

} // namespace

TEST(ChartRender, EveryKindInColourAndBlackAndWhite)
{
    const auto f = fixtures::frequency();
    const auto x = fixtures::crosstab(true);
    const auto c = fixtures::comparison();
    ChartOptions bw;
    bw.graphColor = false;
    ChartOptions bwBars = bw;
    bwBars.trendGraphLine = false;
    struct Case {
        const char* name;
        ChartModel model;
        bool colour;
    };
    const Case cases[] = {{"frequency colour", modelOf(f.grid), true},
                          {"frequency b/w", modelOf(f.grid, bw), false},
                          {"crosstab colour", modelOf(x.absolute), true},
                          {"crosstab b/w", modelOf(x.absolute, bw), false},
                          {"comparison lines colour", modelOf(c.grid()), true},
                          {"comparison lines b/w", modelOf(c.grid(), bw), false},
                          {"comparison bars b/w", modelOf(c.grid(), bwBars), false}};
    const QSize size(640, 420);
    for (const Case& k : cases) {
        const QImage image = throughJpeg(k.model, size);
        // Stops here when decoding failed, before an empty image is saved or counted.
        ASSERT_EQ(image.size(), size) << k.name;
        // Writes the pictures out for a look by eye, only when the variable names a folder. The
        // slash in names such as "crosstab b/w" would be taken for a subfolder, so that one is
        // saved as crosstab_b-w.png.
        if (const QByteArray folder = qgetenv("VANTRY_CHART_PICTURES"); !folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + u'/' + S(k.name).replace(u'/', u'-').replace(u' ', u'_') + S(".png"));
        // The limits are deliberately loose, since fonts and smoothing differ between machines:
        // 2000 is under one percent of the 268,800 pixels. The black-and-white cases allow a few
        // tinted pixels from the JPEG storage.
        EXPECT_GT(inked(image), 2000) << k.name;
        if (k.colour)
            EXPECT_GT(colourful(image), 300) << k.name;
        else
            EXPECT_LT(colourful(image), 10) << k.name;
    }
}

TEST(ChartRender, GapsValueLabelsAndMarkers)
{
    const auto c = fixtures::comparison();
    ChartOptions bw;
    bw.graphColor = false;
    ChartScene scene;
    scene.setModel(modelOf(c.grid(), bw), QLocale(QStringLiteral("de_DE")));
    scene.setSize(QSizeF(600, 400));
    // Value 1 has a point only in the first entry, value 5 only in the second:
    // each is one line segment of one point, shown by its marker.
    QChart* chart = scene.chart();
    int segments = 0;
    // Only visible series count. The three expected are value 1 with one point, value 2 with a
    // line across both entries and value 5 with one point.
    for (QAbstractSeries* series : chart->series())
        if (series->isVisible())
            ++segments;
    EXPECT_EQ(segments, 3);
    // Style 15 is the one without a marker and gives a null image; the styles 0 to 14 must each
    // draw something.
    EXPECT_EQ(markerImage(15, 12, 2).isNull(), true);
    for (int style = 0; style < 15; ++style) {
        const QImage marker = markerImage(style, 12, 2.7);
        ASSERT_FALSE(marker.isNull());
        int opaque = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                opaque += qAlpha(marker.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 4) << style;
    }
    // Every pattern differs from the one before it.
    for (int p = 2; p <= kPatternCount; ++p)
        EXPECT_NE(patternTile(p), patternTile(p - 1)) << p;
    // Pattern numbers start at 1 and begin again after the last, so a series ordinal beyond the
    // count can be passed in unchanged.
    EXPECT_EQ(patternTile(kPatternCount + 3), patternTile(3));
}

TEST(ChartRender, LongLabelsMoveIntoTheExplanation)
{
    // Column labels long enough to overflow a narrow chart.
    auto rec = [](double r, double col, double n) {
        // The arguments are row value, column value and number of cases.
        return vty::engines::CrosstabRecord{vty::engines::Value::number(r), vty::engines::Value::number(col), n};
    };
    vty::engines::CrosstabInput in;
    in.rowVariable = S("r");
    in.columnVariable = S("c");
    in.records = {rec(1, 1, 3), rec(1, 2, 4), rec(2, 1, 5), rec(2, 2, 6), rec(3, 1, 1), rec(3, 2, 2)};
    in.rowLabels = {{vty::engines::Value::number(1), S("eine sehr lange Bezeichnung der ersten Zeile")},
                    {vty::engines::Value::number(2), S("kurz")},
                    {vty::engines::Value::number(3), QString()}};
    in.locale = QLocale(QStringLiteral("de_DE"));
    const auto x = vty::engines::BuildCrosstab(in);
    const ChartModel model = modelOf(x.absolute);
    ChartScene scene;
    // Stands in for measuring with a real font, so the layout is the same everywhere: 200 pixels
    // wide and 16 per line, at 15 twips to the pixel. Counting line ends equals counting lines
    // because the last line has one too; three lines make 720 twips.
    const ExplanationMeasure measure = [](const QString& text) {
        return QSize(200 * 15, static_cast<int>(text.count(S("\r\n"))) * 16 * 15);
    };
    // The explanation's size starts at 0, 0; showChartOnPage takes it from the measure, as the
    // picture's left edge of 3000 + 100 shows.
    ChartPageMetrics narrow{400, 300, 6000, 6000, 6020, 6020, 0, 0};
    const ChartPageLayout explained = showChartOnPage(scene, model, narrow, measure);
    ASSERT_TRUE(explained.placement.explanation.has_value());
    EXPECT_EQ(explained.model.rowLabelLevels, 1);
    EXPECT_EQ(explained.model.explanation,
              S("1 = eine sehr lange Bezeichnung der ersten Zeile\r\n2 = kurz\r\n3 =  \r\n"));
    EXPECT_EQ(explained.placement.picture.left, 200 * 15 + 100);
    // The placement is in twips and the scene in pixels, so the scene has to be resized to the
    // converted rectangle.
    EXPECT_EQ(scene.size(), QSizeF(pixelsOf(explained.placement.picture)));

    // Short labels in a wide chart stay under the axis.
    const auto small = fixtures::crosstab();
    ChartPageMetrics wide{400, 300, 18000, 9000, 18020, 9020, 0, 0};
    const ChartPageLayout plain = showChartOnPage(scene, modelOf(small.absolute), wide, measure);
    EXPECT_FALSE(plain.placement.explanation.has_value());
    EXPECT_EQ(plain.model.rowLabelLevels, 2);
    EXPECT_EQ(plain.placement.picture, (TwipsRect{50, 750, 17920, 7905}));

    // A frequency chart is never explained.
    const ChartPageLayout frequency = showChartOnPage(scene, modelOf(fixtures::manyValues(40).grid), narrow, measure);
    EXPECT_FALSE(frequency.placement.explanation.has_value());
}

TEST(ChartPicture, AClickSelectsTheSeriesUnderIt)
{
    const auto x = fixtures::crosstab();
    ChartPicture picture;
    picture.resize(600, 400);
    picture.show();
    // The clicks need a window that is really on screen, with its final viewport; the guard keeps
    // a missing window from hanging the run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture, vty::test::kHangGuardMilliseconds));
    picture.chartScene().setModel(modelOf(x.absolute));
    picture.chartScene().setSize(QSizeF(picture.viewport()->size()));
    EXPECT_EQ(picture.selectedPart(), (ChartPart{0, 0}));

    QChart* chart = picture.chartScene().chart();
    auto* bars = static_cast<QBarSeries*>(chart->series().first());
    // The second set's bar in the first category (30, 10 / 40, 20: value 10).
    const QPointF inBar = chart->mapToPosition(QPointF(0 - 0.25 + 1.5 * 0.25, 5), bars);
    const int apart = QApplication::doubleClickInterval() + 100; // clicks not taken for a double-click
    QTest::mouseClick(picture.viewport(), Qt::LeftButton, {}, picture.mapFromScene(inBar), apart);
    // The series in a selected part is numbered from 1, so the second set reports 2 although its
    // index is 1.
    EXPECT_EQ(picture.selectedPart(), (ChartPart{5, 2}));
    // A click on the ground beside the chart selects nothing, one in the plot the plot.
    QTest::mouseClick(picture.viewport(), Qt::LeftButton, {}, QPoint(2, 2), apart);
    EXPECT_EQ(picture.selectedPart().code, 0);
    // Three pixels inside the corner of the plot area is clear of the bars, as the value axis
    // leaves room above the tallest one.
    const QPointF inPlot = chart->plotArea().topLeft() + QPointF(3, 3);
    QTest::mouseClick(picture.viewport(), Qt::LeftButton, {}, picture.mapFromScene(inPlot), apart);
    EXPECT_EQ(picture.selectedPart().code, 4);
    // A double-click selects what it hits and tells the window.
    int doubleClicks = 0;
    QObject::connect(&picture, &ChartPicture::doubleClicked, [&] { ++doubleClicks; });
    QTest::mouseDClick(picture.viewport(), Qt::LeftButton, {}, picture.mapFromScene(inBar), apart);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(picture.selectedPart(), (ChartPart{5, 2}));
}

TEST(ChartPicture, MakingAndStoringAPictureLeavesTheClipboardAndFolderAlone)
{
    QClipboard* clipboard = QApplication::clipboard();
    // A known text is put on the clipboard first, so that any use of it while the picture is made
    // would show up as a change.
    clipboard->setText(S("was der Benutzer kopiert hat"));
    const QStringList before = QDir::current().entryList(QDir::Files);
    const auto f = fixtures::frequency();
    const auto bytes = rs::writeGraphString(renderChart(modelOf(f.grid), QSize(400, 300)));
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(clipboard->text(), S("was der Benutzer kopiert hat"));
    EXPECT_EQ(QDir::current().entryList(QDir::Files), before);
}

TEST(ChartPicture, TheOptionsDialogEditsTheLiveChart)
{
    const auto x = fixtures::crosstab();
    ChartScene scene;
    scene.setModel(modelOf(x.absolute));
    scene.setSize(QSizeF(500, 300));
    SeriesStyle patterned;
    patterned.fill = SeriesStyle::Fill::Pattern;
    patterned.pattern = 4;
    patterned.outline = true;
    // The index counts from 0, so this changes the second series. The checks below look at both
    // the drawn set and the scene's model, because the two have to stay in step.
    scene.setSeriesStyle(1, patterned);
    scene.setSeriesName(1, S("neu"));
    auto* bars = static_cast<QBarSeries*>(scene.chart()->series().first());
    EXPECT_EQ(bars->barSets()[1]->brush().textureImage(), patternTile(4));
    EXPECT_EQ(bars->barSets()[1]->label(), S("neu"));
    EXPECT_EQ(scene.model().styles[1].pattern, 4);
    scene.setValueRange(ValueRange{0, 200, 50});
    scene.setChartTitle(S("Eigener Titel"));
    EXPECT_EQ(scene.chart()->title(), S("Eigener Titel"));
    // A new build starts afresh.
    scene.setModel(modelOf(x.absolute));
    EXPECT_TRUE(scene.chart()->title().isEmpty());
    // The series is fetched again because the earlier bars pointer may no longer be valid once a
    // new model has been set.
    EXPECT_EQ(static_cast<QBarSeries*>(scene.chart()->series().first())->barSets()[1]->label(), S("2 = y"));
}
