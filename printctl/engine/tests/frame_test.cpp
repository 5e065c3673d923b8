// Pages of paginated documents keep to their text area and leave the frame
// around it as it is: a report's frame (heading rule above the top margin,
// footer rule on the page bottom, date and page number below it) is drawn
// alone and with the page's items, and every inked pixel of the frame alone
// must stay inked on the page. The documents end their pages as reports do:
// a column-title table at the foot, body cells that end on the footer rule,
// filled rows at the foot.
//
//   A4 without unprintable margins, margins top 30, bottom 15, left and
//   right 10: the text area runs from 30 to 282 mm, where the footer rule
//   lies; body rows are 6 mm high.

#include "document/itemtags.h"
#include "document/printdocument.h"
#include "enginefakes.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "rendering/paintertarget.h"
#include "rendering/renderer.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

constexpr float kTextWidth = 190;
constexpr float kBottom = 282;
constexpr int kDotsPerInch = 150;

struct Report {
    FakePrinter printer;
    std::unique_ptr<clsPrint> doc;
    FixedWidthMeasurer measurer{6};

    Report()
    {
        doc = std::make_unique<clsPrint>(printer);
        doc->setTopMargin(30);
        doc->setBottomMargin(15);
        doc->setLeftMargin(10);
        doc->setRightMargin(10);
        // The frame as report generation draws it: a heading and its rule,
        // the footer rule (an empty extended label whose border is the line)
        // and the date and page number below it.
        doc->Repeats.AddLabel(QStringLiteral("Variables in Study"), 0, 21.5f, kTextWidth, 26, true);
        doc->Repeats.AddLabelEx(QString(), 0, 26, kTextWidth, 26, true, 1, 0, 0, QString(), 14, 0, 0, false, false,
                                false, 1, 0, 0, 16777215, 1);
        doc->Repeats.AddLabelEx(QString(), 0, kBottom, kTextWidth, kBottom, true, 1, 0, 0, QString(), 14, 0, 0, false,
                                false, false, 1, 0, 0, 16777215, 1);
        doc->Repeats.AddLabelEx(QStringLiteral(" printed 14.12.2026"), 0, kBottom + 1, kTextWidth, kBottom + 30, true,
                                0, 0, 0, QString(), 10, 0, 0, false, false, false, 0, 0, 0, 0, 1);
        doc->Repeats.AddLabelEx(QStringLiteral(" page &[Page] "), 0, kBottom + 1, kTextWidth, kBottom + 30, true, 2, 0,
                                0, QString(), 10, 0, 0, false, false, false, 0, 0, 0, 0, 1);
    }

    PageArray paginate(const QImage& target)
    {
        PaginationContext context;
        context.metrics = GetDeviceMetrics(target);
        context.measurer = &measurer;
        return Paginate(*doc, context);
    }
};

QImage blankPage()
{
    const int width = qRound(210 / 25.4 * kDotsPerInch);
    const int height = qRound(297 / 25.4 * kDotsPerInch);
    QImage image(width, height, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

QImage drawn(const clsPrint& doc, const PageArray& pages, qint32 page, qint32 shownNumber)
{
    QImage image = blankPage();
    QPainter painter(&image);
    PainterTarget target(painter);
    RenderPage(target, doc, pages, page, 1.0f, 0, 0, shownNumber);
    return image;
}

struct FrameDamage {
    int inked = 0;     // inked pixels of the frame alone
    int lightened = 0; // of them, those the page made lighter
};

FrameDamage compare(const QImage& frame, const QImage& page)
{
    FrameDamage damage;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* f = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const auto* p = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (qGray(f[x]) >= 200)
                continue;
            ++damage.inked;
            if (qGray(p[x]) > qGray(f[x]) + 30)
                ++damage.lightened;
        }
    }
    return damage;
}

void label(clsPrint& doc, float bottom) { doc.Labels.Add(QStringLiteral("text above"), 0, 0, 100, bottom); }

// A report table: no title row, wrapped cells, cells framed by a pen.
clsTableAttributes& reportTable(clsPrint& doc, const QStringList& rows)
{
    clsTableAttributes& table = doc.Tables.Add(cellsOfRows(rows, 3), 0, 0, 1, 0.5f);
    table.FirstRowIsTitle = false;
    table.SupportsLineBreaks = true;
    table.TitleHeight = table.BodyHeight = 6;
    table.Columns.Add(25, 0, 32);
    table.Columns.Add(kTextWidth - 25, 0, 32);
    table.Columns.Add(0);
    return table;
}

QStringList numbered(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("v%1|row %1").arg(i);
    return rows;
}

struct FrameCase {
    const char* name;
    std::function<void(clsPrint&)> build;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

const FrameCase kCases[] = {
    {"a column-title table that lands at the foot",
     [](clsPrint& d) {
         label(d, 248); // 4 mm left: not one line of the titles fits
         clsTableAttributes& header = reportTable(d, {QStringLiteral("Variable|Label\r\nQuestion Text")});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         header.BorderWidth = 0;
         reportTable(d, {QStringLiteral("|"), QStringLiteral("v1|Label")}).KeepWithFollowing = true;
     }},
    {"body cells that end on the footer rule",
     [](clsPrint& d) {
         label(d, 222); // 30 mm left: five rows end on the rule
         reportTable(d, numbered(8));
     }},
    {"filled rows that end on the footer rule",
     [](clsPrint& d) {
         label(d, 222);
         QStringList rows = numbered(8);
         for (QString& row : rows)
             row += QStringLiteral("|1,0,12632256,0,2,0,12632256,0"); // grey cells
         reportTable(d, rows).BorderWidth = 3;
     }},
    {"a question text split at the foot",
     [](clsPrint& d) {
         label(d, 225);
         QStringList lines;
         for (int i = 1; i <= 20; ++i)
             lines << QStringLiteral("line %1").arg(i);
         reportTable(d, {QStringLiteral("|") + lines.join(QStringLiteral("\r\n"))});
     }},
};

class FrameStaysWhole : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameStaysWhole, NothingOnThePagePaintsOverTheFrame)
{
    Report report;
    GetParam().build(*report.doc);
    const PageArray pages = report.paginate(blankPage());
    ASSERT_TRUE(pages.succeeded);
    ASSERT_GE(pages.count(), 2);
    EXPECT_EQ(itemsOutsideTextArea(*report.doc, pages), QStringList());
    EXPECT_EQ(pagesPrintingNothing(pages), std::vector<qint32>{});

    PageArray frameOnly;
    frameOnly.pages.resize(1);
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const QImage frame = drawn(*report.doc, frameOnly, 1, page);
        const FrameDamage damage = compare(frame, drawn(*report.doc, pages, page, page));
        EXPECT_GT(damage.inked, 1000) << "page " << page; // rules, date and page number
        EXPECT_EQ(damage.lightened, 0) << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Frame, FrameStaysWhole, testing::ValuesIn(kCases));

} // namespace
