// Pagination, table layout and column blocks: small queued documents checked
// against a text of their pages. The expected pages are worked out by hand
// from the layout rules on this page setup:
//
//   printable area 200 x 280 mm, margins top 10, bottom 10, left 5, right 5;
//   so the usable height is 260 mm, the page bottom lies at 270 mm, and a
//   new page starts at 10 mm. Tables measure their rows in body-line
//   heights; a part is as high as it is drawn: its first title row the
//   title height, every other row its lines, rows side by side in blocks.
//   The measurer gives every character 3.7 pixels, so a column of w mm
//   (w < 46) holds w characters.

#include "document/itemtags.h"
#include "document/pagearray.h"
#include "document/printdocument.h"
#include "document/tablegeometry.h"
#include "document/textlayout.h"
#include "enginefakes.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "runtimeerror.h"

#include <QSet>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <new>
#include <random>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

struct Sheet {
    FakePrinter printer;
    std::unique_ptr<clsPrint> doc;
    FixedWidthMeasurer measurer{3.7};
    CollectingEvents events;

    explicit Sheet(qint32 pageNumber = 0)
    {
        printer.unprintable = QSizeF(10, 17); // A4 less these: 200 x 280
        doc = std::make_unique<clsPrint>(printer);
        doc->setTopMargin(10);
        doc->setBottomMargin(10);
        doc->setLeftMargin(5);
        doc->setRightMargin(5);
        doc->setPageNumber(pageNumber);
    }

    PageArray paginate(qint32 language = 1)
    {
        PaginationContext context;
        context.metrics.PixelsPerMm = 10;
        context.metrics.PixelsPerPoint = 2;
        context.measurer = &measurer;
        context.events = &events;
        context.dialogLanguage = language;
        return Paginate(*doc, context);
    }
};

// "r1" .. "rN", one a row, with ‹more› further cells.
QStringList numberedRows(int count, const QString& prefix = QStringLiteral("r"), const QString& more = {})
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << prefix + QString::number(i) + more;
    return rows;
}

QString lines(const QString& prefix, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << prefix + QString::number(i);
    return list.join(QStringLiteral("\r\n"));
}

clsTableAttributes& addTable(clsPrint& doc, const QStringList& rows, std::initializer_list<float> widths,
                             bool title = false, float bodyHeight = 5, float titleHeight = 5)
{
    clsTableAttributes& table = doc.Tables.Add(cellsOfRows(rows));
    table.FirstRowIsTitle = title;
    table.BodyHeight = bodyHeight;
    table.TitleHeight = titleHeight;
    for (float w : widths)
        table.Columns.Add(w);
    table.Columns.Add(0);
    return table;
}

clsTableAttributes& addTable(clsPrint& doc, std::initializer_list<const char*> rows, std::initializer_list<float> widths,
                             bool title = false, float bodyHeight = 5, float titleHeight = 5)
{
    QStringList list;
    for (const char* row : rows)
        list << QString::fromUtf8(row);
    return addTable(doc, list, widths, title, bodyHeight, titleHeight);
}

// A stored analysis table of ‹rows› ("cell|cell|…", the first its column
// titles) in column blocks of the column widths ‹widths›, title and body
// rows 5 mm, a page asked to hold ‹leastRows› rows of it.
clsTableAttributes& storedTableOfRows(clsPrint& doc, const QStringList& rows, std::initializer_list<float> widths,
                                      qint32 leastRows)
{
    clsTableAttributes& t = doc.Tables.Add(cellsOfRows(rows));
    t.FirstRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    t.MinRowsOnPage = leastRows;
    t.TitleHeight = 5;
    t.BodyHeight = 5;
    for (const float width : widths)
        t.Columns.Add(width);
    t.Columns.Add(0);
    return t;
}

void label(clsPrint& doc, const char* caption, float top, float bottom, bool absolute = false)
{
    doc.Labels.Add(QString::fromUtf8(caption), 0, top, 50, bottom, absolute);
}

Picture picture100mm()
{
    QImage image(378, 378, QImage::Format_RGB32); // 100 x 100 mm at 96 dots per inch
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return std::make_shared<const QImage>(image);
}

// A node's heading down to ‹headingBottom› (none at 0), the column titles of its
// records (‹titles›, each line ‹titleLineHeight› high) and the first
// record: an empty row, then the name "v1" beside the label ‹label›.
void headingsTitlesAndRecord(clsPrint& d, float headingBottom, const QString& label,
                             const QString& titles = QStringLiteral("Variable|Label"), float titleLineHeight = 5)
{
    if (headingBottom > 0)
        d.Labels.Add(QStringLiteral("Node"), 0, 0, 50, headingBottom, false).Tag = itemtag::Heading;
    clsTableAttributes& header = addTable(d, {titles}, {20, 40}, false, titleLineHeight);
    header.Tag = itemtag::ColumnTitles;
    header.KeepWithFollowing = true;
    header.SupportsLineBreaks = true;
    d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
    clsTableAttributes& record = addTable(d, {QStringLiteral("|"), QStringLiteral("v1|") + label}, {20, 40});
    record.KeepWithFollowing = true;
    record.SupportsLineBreaks = true;
}

struct LayoutCase {
    const char* name;
    std::function<void(clsPrint&)> build;
    const char* pages;
    qint32 language = 1;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kCases[] = {
    // ---------------------------------------------------------- pagination
    {"a break first makes no empty page",
     [](clsPrint& d) {
         d.PageBreaks.Add();
         label(d, "A", 0, 10);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,20.00 \"A\"\n"},
    {"two breaks in a row change the page once",
     [](clsPrint& d) {
         label(d, "A", 0, 10);
         d.PageBreaks.Add();
         d.PageBreaks.Add();
         label(d, "B", 0, 10);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,20.00 \"A\"\n"
     "page 2\n"
     "  label 5.00,10.00-55.00,20.00 \"B\"\n"},
    {"a label on the page bottom stays, one below carries its overshoot",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         label(d, "edge", 10, 10);
         label(d, "over", 3, 8);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "  label 5.00,270.00-55.00,270.00 \"edge\"\n"
     "page 2\n"
     "  label 5.00,13.00-55.00,18.00 \"over\"\n"},
    {"a line whose end does not fit moves whole",
     [](clsPrint& d) {
         label(d, "big", 0, 255);
         d.Lines.Add(0, 0, 100, 20);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,265.00 \"big\"\n"
     "page 2\n"
     "  line 5.00,10.00-105.00,30.00 w=1\n"},
    {"an item taller than the page stays on the empty page it meets and ends at the text area's foot",
     [](clsPrint& d) { d.Lines.Add(0, 0, 0, 300); },
     "page 1\n"
     "  line 5.00,10.00-5.00,270.00 w=1\n"},
    {"a trailing page break leaves no empty page",
     [](clsPrint& d) {
         label(d, "A", 0, 10);
         d.PageBreaks.Add();
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,20.00 \"A\"\n"},
    {"contents without entries at the end leave no page",
     [](clsPrint& d) {
         label(d, "A", 0, 10);
         d.PageBreaks.Add();
         d.LabelsEx.Add(QStringLiteral("2222"), 0, 0, 50, 0);
         addTable(d, {"|"}, {20, 20});
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,20.00 \"A\"\n"},
    {"what leaves no mark shares its page with the next items",
     [](clsPrint& d) {
         label(d, "A", 0, 10);
         d.PageBreaks.Add();
         d.LabelsEx.Add(QString(), 0, 0, 50, 1.0f);
         d.PageBreaks.Add();
         label(d, "B", 0, 10);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,20.00 \"A\"\n"
     "page 2\n"
     "  labelex 5.00,10.00-55.00,11.00 \"\"\n"
     "  label 5.00,10.00-55.00,20.00 \"B\"\n"},
    {"a table of title rows only prints them",
     [](clsPrint& d) {
         addTable(d, {"Wert|Label|Anzahl"}, {20, 40, 20}, true, 5, 5);
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00,40.00,20.00] first=\"Wert|Label|Anzahl\" last=\"Wert|Label|Anzahl\"\n"
     "  label 5.00,15.00-55.00,20.00 \"after\"\n"},
    {"title rows only after a kept table: both go to the next page, none is left empty",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         addTable(d, {"Title"}, {50}).KeepWithFollowing = true;
         addTable(d, {"Wert|Label", "Anzahl|Prozent"}, {20, 40}, true, 5, 7).SecondRowIsTitle = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"Title\" last=\"Title\"\n"
     "  table 5.00,15.00 h=12.00 rows=2 cols=[20.00,40.00] first=\"Wert|Label\" last=\"Anzahl|Prozent\"\n"},
    {"an absolute item below the text area stands at its foot, the next relative item moves",
     [](clsPrint& d) {
         label(d, "abs", 300, 310, true);
         label(d, "next", 0, 10);
     },
     "page 1\n"
     "  label 5.00,260.00-55.00,270.00 \"abs\"\n"
     "page 2\n"
     "  label 5.00,10.00-55.00,20.00 \"next\"\n"},
    {"only the first point of a set decides",
     [](clsPrint& d) {
         d.Points.Add({QPointF(0, 0), QPointF(10, 300)});
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  points n=2 5.00,10.00 w=1\n"
     "  label 5.00,10.00-55.00,15.00 \"after\"\n"},
    {"a picture takes its own height and moves when it does not fit",
     [](clsPrint& d) {
         label(d, "big", 0, 200);
         d.Images.Add(picture100mm());
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,210.00 \"big\"\n"
     "page 2\n"
     "  image 5.00,10.00 100.00x100.00\n"
     "  label 5.00,110.00-55.00,115.00 \"after\"\n"},
    {"a picture wider than the room right of its left edge shrinks to it in proportion",
     [](clsPrint& d) {
         d.Images.Add(picture100mm(), 140, 0);
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  image 145.00,10.00 50.00x50.00\n"
     "  label 5.00,60.00-55.00,65.00 \"after\"\n"},
    {"a picture higher than the text area shrinks to its height in proportion, on a page of its own",
     [](clsPrint& d) {
         label(d, "before", 0, 5);
         d.Images.Add(picture100mm(), 0, 0, 100, 400);
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,15.00 \"before\"\n"
     "page 2\n"
     "  image 5.00,10.00 65.00x260.00\n"
     "page 3\n"
     "  label 5.00,10.00-55.00,15.00 \"after\"\n"},
    {"a picture at a fixed place fits below it, and one that fits keeps its size",
     [](clsPrint& d) {
         d.Images.Add(picture100mm(), 0, 100, 190, 200, true);
         d.PageBreaks.Add();
         d.Images.Add(picture100mm(), 0, 0, 190, 260);
     },
     "page 1\n"
     "  image 5.00,110.00 152.00x160.00\n"
     "page 2\n"
     "  image 5.00,10.00 190.00x260.00\n"},
    {"a table kept with a picture follows it, 1 mm above it",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         addTable(d, {"T"}, {50}).KeepWithFollowing = true;
         d.Images.Add(picture100mm());
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"T\" last=\"T\"\n"
     "  image 5.00,16.00 100.00x100.00\n"},
    {"a page holding only an empty table is shared by what follows",
     [](clsPrint& d) {
         addTable(d, {""}, {50});
         d.PageBreaks.Add();
         label(d, "L", 0, 10);
     },
     "page 1\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"\" last=\"\"\n"
     "  label 5.00,10.00-55.00,20.00 \"L\"\n"},
    // --------------------------------------------------------- table layout
    {"a table that fits is one part and the position ends below it as drawn",
     [](clsPrint& d) {
         addTable(d, {"Name|Label", "a|1", "b|2", "c|3"}, {30, 40}, true, 5, 7);
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=22.00 rows=4 cols=[30.00,40.00] first=\"Name|Label\" last=\"c|3\"\n"
     "  label 5.00,32.00-55.00,37.00 \"after\"\n"},
    {"a long table repeats its title and marks the continuation once",
     [](clsPrint& d) {
         addTable(d, QStringList{QStringLiteral("Name|Label")} + numberedRows(120, QStringLiteral("r"), QStringLiteral("|x")),
                  {30, 40}, true)
             .AddCont = true;
     },
     "page 1\n"
     "  table 5.00,10.00 h=260.00 rows=52 cols=[30.00,40.00] first=\"Name|Label\" last=\"r51|x\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=260.00 rows=52 cols=[30.00,40.00] first=\"Name|Label (cont.)\" last=\"r102|x\"\n"
     "page 3\n"
     "  table 5.00,10.00 h=95.00 rows=19 cols=[30.00,40.00] first=\"Name|Label (cont.)\" last=\"r120|x\"\n"},
    {"the German continuation mark",
     [](clsPrint& d) {
         addTable(d, QStringList{QStringLiteral("Name|Label")} + numberedRows(60, QStringLiteral("r"), QStringLiteral("|x")),
                  {30, 40}, true)
             .AddCont = true;
     },
     "page 1\n"
     "  table 5.00,10.00 h=260.00 rows=52 cols=[30.00,40.00] first=\"Name|Label\" last=\"r51|x\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=50.00 rows=10 cols=[30.00,40.00] first=\"Name|Label (Forts.)\" last=\"r60|x\"\n",
     2},
    {"side by side, 10 rows that fit give a part of 20 rows",
     [](clsPrint& d) {
         label(d, "big", 0, 210);
         addTable(d, numberedRows(30), {20}).TotalColumns = 2;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,220.00 \"big\"\n"
     "  table 5.00,220.00 h=50.00 rows=20 cols=[20.00] first=\"r1\" last=\"r20\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=25.00 rows=10 cols=[20.00] first=\"r21\" last=\"r30\"\n"},
    {"a row that does not fit is cut at a line break and carried",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         addTable(d, {QStringLiteral("a"), lines(QStringLiteral("l"), 6)}, {40}).SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "  table 5.00,250.00 h=20.00 rows=2 cols=[40.00] first=\"a\" last=\"l1/l2/\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=20.00 rows=1 cols=[40.00] first=\"l3/l4/l5/l6\" last=\"l3/l4/l5/l6\"\n"},
    {"a description's lone LF and CR break its lines",
     [](clsPrint& d) {
         addTable(d, {QStringLiteral("Welle 2.\nZeitraum: 2016.\rStichprobe: zweistufig.")}, {60}).SupportsLineBreaks =
             true;
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=15.00 rows=1 cols=[60.00] first=\"Welle 2./Zeitraum: 2016./Stichprobe: zweistufig.\""
     " last=\"Welle 2./Zeitraum: 2016./Stichprobe: zweistufig.\"\n"
     "  label 5.00,25.00-55.00,30.00 \"after\"\n"},
    {"a row of LF lines is cut at a line and carried",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         addTable(d, {QStringLiteral("a"), QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6")}, {40}).SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "  table 5.00,250.00 h=20.00 rows=2 cols=[40.00] first=\"a\" last=\"l1/l2/\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=20.00 rows=1 cols=[40.00] first=\"l3/l4/l5/l6\" last=\"l3/l4/l5/l6\"\n"},
    {"cell texts are wrapped to their column",
     [](clsPrint& d) {
         addTable(d, {QStringLiteral("aaaa bbbb cccc|x")}, {10, 10}).SupportsLineBreaks = true;
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=10.00 rows=1 cols=[10.00,10.00] first=\"aaaa bbbb /cccc|x\" last=\"aaaa bbbb /cccc|x\"\n"
     "  label 5.00,20.00-55.00,25.00 \"after\"\n"},
    {"the text of a column of width 0 is not wrapped, so its row is as high as the shown texts",
     [](clsPrint& d) {
         addTable(d, {QStringLiteral("Politik|x")}, {0, 10}).SupportsLineBreaks = true;
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[0.00,10.00] first=\"Politik|x\" last=\"Politik|x\"\n"
     "  label 5.00,15.00-55.00,20.00 \"after\"\n"},
    {"too few question lines at the foot: the row moves whole",
     [](clsPrint& d) {
         label(d, "big", 0, 245);
         clsTableAttributes& t = addTable(d, {QStringLiteral("a"), lines(QStringLiteral("q"), 10)}, {40});
         t.SupportsLineBreaks = true;
         t.MinRowsQT = 4;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,255.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=55.00 rows=2 cols=[40.00] first=\"a\" last=\"q1/q2/q3/q4/q5/q6/q7/q8/q9/q10\"\n"},
    {"too few rows at the foot: the table starts the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         addTable(d, numberedRows(5), {20}).MinRowsOnPage = 3;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=25.00 rows=5 cols=[20.00] first=\"r1\" last=\"r5\"\n"},
    {"the last part may hold fewer rows than the minimum",
     [](clsPrint& d) { addTable(d, numberedRows(53), {20}).MinRowsOnPage = 3; },
     "page 1\n"
     "  table 5.00,10.00 h=260.00 rows=52 cols=[20.00] first=\"r1\" last=\"r52\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00] first=\"r53\" last=\"r53\"\n"},
    {"no row fits: the table starts the next page, nothing stands below the foot",
     [](clsPrint& d) {
         label(d, "big", 0, 257);
         addTable(d, QStringList{QStringLiteral("T")} + numberedRows(3), {20}, true);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,267.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=20.00 rows=4 cols=[20.00] first=\"T\" last=\"r3\"\n"},
    {"a column-title table at the foot starts the next page with its record",
     [](clsPrint& d) {
         label(d, "big", 0, 257);
         clsTableAttributes& header = addTable(d, {QStringLiteral("Variable|Label\r\nQuestion")}, {20, 40});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         header.SupportsLineBreaks = true;
         clsTableAttributes& record = addTable(d, {"|", "v1|label"}, {20, 40});
         record.KeepWithFollowing = true;
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,267.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=10.00 rows=1 cols=[20.00,40.00] first=\"Variable|Label/Question\" last=\"Variable|Label/Question\"\n"
     "  table 5.00,20.00 h=10.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|label\"\n"},
    {"a column-title table goes along to the next page when no row of its table fits",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         clsTableAttributes& header = addTable(d, {"H"}, {20});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         addTable(d, numberedRows(3), {20}, false, 6);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00] first=\"H\" last=\"H\"\n"
     "  table 5.00,15.00 h=18.00 rows=3 cols=[20.00] first=\"r1\" last=\"r3\"\n"},
    {"a title kept with its table moves to the table's new page",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         d.PageMarks.Add(QStringLiteral("PM1"));
         addTable(d, {"Title"}, {50}).KeepWithFollowing = true;
         addTable(d, numberedRows(10), {20}).MinRowsOnPage = 5;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "page 2\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"Title\" last=\"Title\"\n"
     "  table 5.00,15.00 h=50.00 rows=10 cols=[20.00] first=\"r1\" last=\"r10\"\n"},
    {"a long table whose kept title moves with it is counted in the room below the title",
     [](clsPrint& d) {
         label(d, "big", 0, 245);
         addTable(d, {"Title"}, {50}).KeepWithFollowing = true;
         addTable(d, numberedRows(60), {20}).MinRowsOnPage = 5;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,255.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"Title\" last=\"Title\"\n"
     "  table 5.00,15.00 h=255.00 rows=51 cols=[20.00] first=\"r1\" last=\"r51\"\n"
     "page 3\n"
     "  table 5.00,10.00 h=45.00 rows=9 cols=[20.00] first=\"r52\" last=\"r60\"\n"},
    {"column titles, page mark and record move with the question text",
     [](clsPrint& d) {
         label(d, "big", 0, 230);
         clsTableAttributes& header = addTable(d, {"H"}, {50});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         d.PageMarks.Add(QStringLiteral("PM1"));
         addTable(d, {"V1"}, {50}).KeepWithFollowing = true;
         clsTableAttributes& question = addTable(d, {lines(QStringLiteral("q"), 8)}, {40});
         question.SupportsLineBreaks = true;
         question.MinRowsQT = 5;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,240.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"H\" last=\"H\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,15.00 h=5.00 rows=1 cols=[50.00] first=\"V1\" last=\"V1\"\n"
     "  table 5.00,20.00 h=40.00 rows=1 cols=[40.00] first=\"q1/q2/q3/q4/q5/q6/q7/q8\" last=\"q1/q2/q3/q4/q5/q6/q7/q8\"\n"},
    {"column titles and record move with the question text without a page mark between them",
     [](clsPrint& d) {
         label(d, "big", 0, 230);
         clsTableAttributes& header = addTable(d, {"H"}, {50});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         addTable(d, {"V1"}, {50}).KeepWithFollowing = true;
         clsTableAttributes& question = addTable(d, {lines(QStringLiteral("q"), 8)}, {40});
         question.SupportsLineBreaks = true;
         question.MinRowsQT = 5;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,240.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"H\" last=\"H\"\n"
     "  table 5.00,15.00 h=5.00 rows=1 cols=[50.00] first=\"V1\" last=\"V1\"\n"
     "  table 5.00,20.00 h=40.00 rows=1 cols=[40.00] first=\"q1/q2/q3/q4/q5/q6/q7/q8\" last=\"q1/q2/q3/q4/q5/q6/q7/q8\"\n"},
    {"column titles go along when no row of their record fits, with the contents mark between them",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         clsTableAttributes& header = addTable(d, {"H"}, {20});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
         addTable(d, numberedRows(3), {20}, false, 6).KeepWithFollowing = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00] first=\"H\" last=\"H\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,15.00 h=18.00 rows=3 cols=[20.00] first=\"r1\" last=\"r3\"\n"},
    {"a heading over column titles moves with them and their record to the question text's page",
     [](clsPrint& d) {
         label(d, "big", 0, 225);
         d.Labels.Add(QStringLiteral("Node"), 0, 0, 50, 5, false).Tag = itemtag::Heading;
         d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
         clsTableAttributes& header = addTable(d, {"H"}, {50});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         addTable(d, {"V1"}, {50}).KeepWithFollowing = true;
         clsTableAttributes& question = addTable(d, {lines(QStringLiteral("q"), 8)}, {40});
         question.SupportsLineBreaks = true;
         question.MinRowsQT = 5;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,235.00 \"big\"\n"
     "page 2\n"
     "  label 5.00,10.00-55.00,15.00 \"Node\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,15.00 h=5.00 rows=1 cols=[50.00] first=\"H\" last=\"H\"\n"
     "  table 5.00,20.00 h=5.00 rows=1 cols=[50.00] first=\"V1\" last=\"V1\"\n"
     "  table 5.00,25.00 h=40.00 rows=1 cols=[40.00] first=\"q1/q2/q3/q4/q5/q6/q7/q8\" last=\"q1/q2/q3/q4/q5/q6/q7/q8\"\n"},
    {"a heading and the column titles go with the record when no row fits below the titles",
     [](clsPrint& d) {
         label(d, "big", 0, 246);
         d.Labels.Add(QStringLiteral("Node"), 0, 0, 50, 5, false).Tag = itemtag::Heading;
         d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
         clsTableAttributes& header = addTable(d, {"H"}, {20});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         addTable(d, numberedRows(3), {20}, false, 6).KeepWithFollowing = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,256.00 \"big\"\n"
     "page 2\n"
     "  label 5.00,10.00-55.00,15.00 \"Node\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,15.00 h=5.00 rows=1 cols=[20.00] first=\"H\" last=\"H\"\n"
     "  table 5.00,20.00 h=18.00 rows=3 cols=[20.00] first=\"r1\" last=\"r3\"\n"},
    {"a column-title row is never cut: it starts the next page whole, with its record",
     [](clsPrint& d) {
         label(d, "big", 0, 255);
         clsTableAttributes& header = addTable(d, {QStringLiteral("Variable|Label\r\nQuestion")}, {20, 40});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         header.SupportsLineBreaks = true;
         clsTableAttributes& record = addTable(d, {"|", "v1|label"}, {20, 40});
         record.KeepWithFollowing = true;
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,265.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=10.00 rows=1 cols=[20.00,40.00] first=\"Variable|Label/Question\" last=\"Variable|Label/Question\"\n"
     "  table 5.00,20.00 h=10.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|label\"\n"},
    // A row cut so that one line of it or less stands at the page foot goes
    // whole to the next page; the part ends before it.
    {"a record cut after its name goes whole to the next page with its heading, titles and contents mark",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         d.Labels.Add(QStringLiteral("Node"), 0, 0, 50, 5, false).Tag = itemtag::Heading;
         clsTableAttributes& header = addTable(d, {"Variable|Label"}, {20, 40});
         header.Tag = itemtag::ColumnTitles;
         header.KeepWithFollowing = true;
         header.SupportsLineBreaks = true;
         d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
         clsTableAttributes& record = addTable(d, {QStringLiteral("|"), QStringLiteral("v1|") + lines(QStringLiteral("l"), 6)}, {20, 40});
         record.KeepWithFollowing = true;
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "page 2\n"
     "  label 5.00,10.00-55.00,15.00 \"Node\"\n"
     "  table 5.00,15.00 h=5.00 rows=1 cols=[20.00,40.00] first=\"Variable|Label\" last=\"Variable|Label\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,20.00 h=35.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|l1/l2/l3/l4/l5/l6\"\n"},
    {"a record whose first line of its label would stand alone at the foot goes whole to the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 245);
         clsTableAttributes& record = addTable(d, {QStringLiteral("|"), QStringLiteral("v1|") + lines(QStringLiteral("l"), 6)}, {20, 40});
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,255.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=35.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|l1/l2/l3/l4/l5/l6\"\n"},
    {"a record whose two-line name would stand beside the first line of its label goes whole to the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 245);
         clsTableAttributes& record =
             addTable(d, {QStringLiteral("|"), QStringLiteral("v1\r\nS1|") + lines(QStringLiteral("l"), 6)}, {20, 40});
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,255.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=35.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1/S1|l1/l2/l3/l4/l5/l6\"\n"},
    {"a record whose label keeps two lines at the foot beside its two-line name is cut there",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         clsTableAttributes& record =
             addTable(d, {QStringLiteral("|"), QStringLiteral("v1\r\nS1|") + lines(QStringLiteral("l"), 6)}, {20, 40});
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "  table 5.00,250.00 h=20.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1/S1|l1/l2/\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=20.00 rows=1 cols=[20.00,40.00] first=\"|l3/l4/l5/l6\" last=\"|l3/l4/l5/l6\"\n"},
    {"a row whose name would be cut with its label alone at the foot follows the rows before it to the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         addTable(d, {QStringLiteral("r1|a"), QStringLiteral("v1\r\nS1|label")}, {20, 40}).SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "  table 5.00,260.00 h=5.00 rows=1 cols=[20.00,40.00] first=\"r1|a\" last=\"r1|a\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=10.00 rows=1 cols=[20.00,40.00] first=\"v1/S1|label\" last=\"v1/S1|label\"\n"},
    {"a record that starts the next page takes its contents mark along",
     [](clsPrint& d) {
         label(d, "big", 0, 249);
         d.LabelsEx.Add(QString(), 0, 0, 60, 1.0f);
         d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
         clsTableAttributes& record = addTable(d, {QStringLiteral("|"), QStringLiteral("v1|") + lines(QStringLiteral("l"), 6)}, {20, 40});
         record.KeepWithFollowing = true;
         record.SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,259.00 \"big\"\n"
     "  labelex 5.00,259.00-65.00,260.00 \"\"\n"
     "page 2\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,10.00 h=35.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|l1/l2/l3/l4/l5/l6\"\n"},
    {"a row taller than a page starts the next page and is cut there",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         addTable(d, {QStringLiteral("v1|") + lines(QStringLiteral("l"), 60)}, {20, 40}).SupportsLineBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,260.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=260.00 rows=1 cols=[20.00,40.00] first=\"v1|l1/l2/l3/l4/l5/l6/l7/l8/l9/l10/l11/l12/l13/l14/l15/l16/l17/l18/l19/l20/l21/l22/l23/l24/l25/l26/l27/l28/l29/l30/l31/l32/l33/l34/l35/l36/l37/l38/l39/l40/l41/l42/l43/l44/l45/l46/l47/l48/l49/l50/l51/\" last=\"v1|l1/l2/l3/l4/l5/l6/l7/l8/l9/l10/l11/l12/l13/l14/l15/l16/l17/l18/l19/l20/l21/l22/l23/l24/l25/l26/l27/l28/l29/l30/l31/l32/l33/l34/l35/l36/l37/l38/l39/l40/l41/l42/l43/l44/l45/l46/l47/l48/l49/l50/l51/\"\n"
     "page 3\n"
     "  table 5.00,10.00 h=45.00 rows=1 cols=[20.00,40.00] first=\"|l52/l53/l54/l55/l56/l57/l58/l59/l60\" last=\"|l52/l53/l54/l55/l56/l57/l58/l59/l60\"\n"},
    // A row that stays whole (of a table wrapped only because it stands in
    // column blocks, of the contents, of a chart's explanation) heads the
    // next part rather than being cut; alone on a page it is cut.
    {"a row of a table in column blocks is not cut at the foot: it heads the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 240);
         clsTableAttributes& t = addTable(d, {"a|x", "b|aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff"},
                                          {10, 10});
         t.SupportsColumnBreaks = true;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"big\"\n"
     "  table 5.00,250.00 h=5.00 rows=1 cols=[10.00,10.00] first=\"a|x\" last=\"a|x\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=30.00 rows=1 cols=[10.00,10.00] first=\"b|aaaaaaaaa /bbbbbbbbb /ccccccccc /ddddddddd /eeeeeeeee "
     "/fffffffff\" last=\"b|aaaaaaaaa /bbbbbbbbb /ccccccccc /ddddddddd /eeeeeeeee /fffffffff\"\n"},
    {"a contents entry is not cut with two lines at the foot: it heads the next page",
     [](clsPrint& d) {
         QStringList rows = numberedRows(50, QStringLiteral("v"), QStringLiteral("|label|9"));
         rows << QStringLiteral("v51|") + lines(QStringLiteral("l"), 3) + QStringLiteral("|9") << QStringLiteral("v52|label|9");
         clsTableAttributes& t = addTable(d, rows, {20, 40, 20});
         t.SupportsLineBreaks = true;
         t.Tag = itemtag::Contents;
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=250.00 rows=50 cols=[20.00,40.00,20.00] first=\"v1|label|9\" last=\"v50|label|9\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=20.00 rows=2 cols=[20.00,40.00,20.00] first=\"v51|l1/l2/l3|9\" last=\"v52|label|9\"\n"
     "  label 5.00,30.00-55.00,35.00 \"after\"\n"},
    {"at the top of a page a row cut after its name goes whole to the next part",
     [](clsPrint& d) {
         QStringList rows = numberedRows(51, QStringLiteral("v"), QStringLiteral("|label"));
         rows << QStringLiteral("v52|") + lines(QStringLiteral("l"), 3) << QStringLiteral("v53|label");
         addTable(d, rows, {20, 40}).SupportsLineBreaks = true;
     },
     "page 1\n"
     "  table 5.00,10.00 h=255.00 rows=51 cols=[20.00,40.00] first=\"v1|label\" last=\"v51|label\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=20.00 rows=2 cols=[20.00,40.00] first=\"v52|l1/l2/l3\" last=\"v53|label\"\n"},
    {"a contents placeholder prints a page number and is not wrapped in its narrow column",
     [](clsPrint& d) {
         d.PageMarks.Add(QStringLiteral("PM1")).Tag = itemtag::PageMark;
         clsTableAttributes& t = addTable(d, {"v1|label|&[PM1]"}, {20, 40, 5});
         t.SupportsLineBreaks = true;
         t.Tag = itemtag::Contents;
     },
     "page 1\n"
     "  mark \"PM1\" page=1\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00,40.00,5.00] first=\"v1|label|&[PM1]\" last=\"v1|label|&[PM1]\"\n"},
    // Headings, column titles and a record that do not fit a page together:
    // where the record begins below them, every text of it, the record is cut
    // there and the headings keep what they head; where not a line of it
    // would stand there, or a text of it would begin on the next page only,
    // the column titles go with the record, the headings stay.
    {"below headings and column titles that begin the page a record that begins there is cut below them",
     [](clsPrint& d) { headingsTitlesAndRecord(d, 240, lines(QStringLiteral("l"), 7)); },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"Node\"\n"
     "  table 5.00,250.00 h=5.00 rows=1 cols=[20.00,40.00] first=\"Variable|Label\" last=\"Variable|Label\"\n"
     "  mark \"PM1\" page=1\n"
     "  table 5.00,255.00 h=15.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|l1/\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=30.00 rows=1 cols=[20.00,40.00] first=\"|l2/l3/l4/l5/l6/l7\" last=\"|l2/l3/l4/l5/l6/l7\"\n"},
    {"below headings and column titles a record whose label would begin on the next page goes there with its titles",
     [](clsPrint& d) { headingsTitlesAndRecord(d, 240, QStringLiteral("\r\n") + lines(QStringLiteral("l"), 6)); },
     "page 1\n"
     "  label 5.00,10.00-55.00,250.00 \"Node\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00,40.00] first=\"Variable|Label\" last=\"Variable|Label\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,15.00 h=40.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|/l1/l2/l3/l4/l5/l6\"\n"},
    // Column titles of several lines that would leave the record no line of
    // its label below them stand compact where that lets the record begin.
    {"below headings and column titles that begin the page the titles stand compact where then the record begins there",
     [](clsPrint& d) {
         headingsTitlesAndRecord(d, 216, lines(QStringLiteral("l"), 7), QStringLiteral("Variable|") + lines(QStringLiteral("t"), 4), 8);
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,226.00 \"Node\"\n"
     "  table 5.00,226.00 h=20.17 rows=1 cols=[20.00,40.00] first=\"Variable|t1/t2/t3/t4\" last=\"Variable|t1/t2/t3/t4\"\n"
     "  mark \"PM1\" page=1\n"
     "  table 5.00,246.17 h=20.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|l1/l2/\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=25.00 rows=1 cols=[20.00,40.00] first=\"|l3/l4/l5/l6/l7\" last=\"|l3/l4/l5/l6/l7\"\n"},
    {"below headings and column titles that fill the page the titles go with their record to the next page",
     [](clsPrint& d) { headingsTitlesAndRecord(d, 245, lines(QStringLiteral("l"), 7)); },
     "page 1\n"
     "  label 5.00,10.00-55.00,255.00 \"Node\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[20.00,40.00] first=\"Variable|Label\" last=\"Variable|Label\"\n"
     "  mark \"PM1\" page=2\n"
     "  table 5.00,15.00 h=40.00 rows=2 cols=[20.00,40.00] first=\"|\" last=\"v1|l1/l2/l3/l4/l5/l6/l7\"\n"},
    // A chart's explanation stands on its chart's page.
    {"a chart's explanation that starts a page takes its chart and the chart's title along",
     [](clsPrint& d) {
         label(d, "big", 0, 100);
         addTable(d, {"Title"}, {50}).KeepWithFollowing = true;
         d.Images.Add(picture100mm());
         clsTableAttributes& legend = addTable(d, {lines(QStringLiteral("e"), 12)}, {50});
         legend.SupportsLineBreaks = true;
         legend.Tag = itemtag::Legend;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,110.00 \"big\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"Title\" last=\"Title\"\n"
     "  image 5.00,15.00 100.00x100.00\n"
     "  table 5.00,115.00 h=60.00 rows=1 cols=[50.00] first=\"e1/e2/e3/e4/e5/e6/e7/e8/e9/e10/e11/e12\" "
     "last=\"e1/e2/e3/e4/e5/e6/e7/e8/e9/e10/e11/e12\"\n"},
    {"below a chart that begins its page the chart is made smaller until its explanation fits",
     [](clsPrint& d) {
         addTable(d, {"Title"}, {50}).KeepWithFollowing = true;
         d.Images.Add(picture100mm(), 0, 0, 100, 240);
         clsTableAttributes& legend = addTable(d, {lines(QStringLiteral("e"), 4)}, {50});
         legend.SupportsLineBreaks = true;
         legend.Tag = itemtag::Legend;
     },
     "page 1\n"
     "  table 5.00,10.00 h=5.00 rows=1 cols=[50.00] first=\"Title\" last=\"Title\"\n"
     "  image 5.00,15.00 97.92x235.00\n"
     "  table 5.00,250.00 h=20.00 rows=1 cols=[50.00] first=\"e1/e2/e3/e4\" last=\"e1/e2/e3/e4\"\n"},
    // -------------------------------------------------------- column blocks
    {"columns that fit stay one block",
     [](clsPrint& d) {
         addTable(d, {"a|b|c", "1|2|3"}, {40, 40, 40}, true).SupportsColumnBreaks = true;
     },
     "page 1\n"
     "  table 5.00,10.00 h=10.00 rows=2 cols=[40.00,40.00,40.00] first=\"a|b|c\" last=\"1|2|3\"\n"},
    {"a fixed break of 5 shows 1-4, then 1, 2 and 5-10, then 1, 2, 11 and 12",
     [](clsPrint& d) {
         QStringList rows;
         for (const char* prefix : {"c", "a", "b"}) {
             QStringList row;
             for (int i = 1; i <= 12; ++i)
                 row << QString::fromLatin1(prefix) + QString::number(i);
             rows << row.join(QLatin1Char('|'));
         }
         clsTableAttributes& t = addTable(d, rows, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, true);
         t.SupportsColumnBreaks = true;
         t.ColumnBreakFix = 5;
         label(d, "after", 0, 5);
     },
     "page 1\n"
     "  table 5.00,10.00 h=15.00 rows=3 cols=[10.00,10.00,10.00,10.00] of=[1,2,3,4] first=\"c1|c2|c3|c4\""
     " last=\"b1|b2|b3|b4\"\n"
     "  table 5.00,35.00 h=15.00 rows=3 cols=[10.00,10.00,10.00,10.00,10.00,10.00,10.00,10.00] of=[1,2,5,6,7,8,9,10]"
     " first=\"c1|c2|c5|c6|c7|c8|c9|c10\" last=\"b1|b2|b5|b6|b7|b8|b9|b10\"\n"
     "  table 5.00,60.00 h=15.00 rows=3 cols=[10.00,10.00,10.00,10.00] of=[1,2,11,12] first=\"c1|c2|c11|c12\""
     " last=\"b1|b2|b11|b12\"\n"
     "  label 5.00,85.00-55.00,90.00 \"after\"\n"},
    {"a column titled Count is hidden in further blocks",
     [](clsPrint& d) {
         addTable(d, {"c1|c2|c3|Count|c5", "1|2|3|4|5"}, {60, 60, 60, 60, 60}, true).SupportsColumnBreaks = true;
     },
     "page 1\n"
     "  table 5.00,10.00 h=10.00 rows=2 cols=[60.00,60.00,60.00] of=[1,2,3] first=\"c1|c2|c3\" last=\"1|2|3\"\n"
     "  table 5.00,30.00 h=10.00 rows=2 cols=[60.00,60.00,0.00] of=[1,2,4] first=\"c1|c2|Count\" last=\"1|2|4\"\n"
     "  table 5.00,50.00 h=10.00 rows=2 cols=[60.00,60.00,60.00] of=[1,2,5] first=\"c1|c2|c5\" last=\"1|2|5\"\n"},
    {"a block that does not fit below goes to the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 90);
         clsTableAttributes& t = addTable(d, numberedRows(20, QStringLiteral("r"), QStringLiteral("|x|y|z")),
                                          {10, 10, 10, 10});
         t.SupportsColumnBreaks = true;
         t.ColumnBreakFix = 2;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,100.00 \"big\"\n"
     "  table 5.00,100.00 h=100.00 rows=20 cols=[10.00,0.00] of=[1,2] first=\"r1|x\" last=\"r20|x\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=100.00 rows=20 cols=[10.00,10.00,10.00,10.00] of=[1,2,3,4] first=\"r1|x|y|z\" last=\"r20|x|y|z\"\n"},
    {"a block with exactly 1 mm to spare stays on the page",
     [](clsPrint& d) {
         label(d, "big", 0, 149);
         clsTableAttributes& t = addTable(d, numberedRows(10, QStringLiteral("r"), QStringLiteral("|x|y|z")),
                                          {10, 10, 10, 10});
         t.SupportsColumnBreaks = true;
         t.ColumnBreakFix = 2;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,159.00 \"big\"\n"
     "  table 5.00,159.00 h=50.00 rows=10 cols=[10.00,0.00] of=[1,2] first=\"r1|x\" last=\"r10|x\"\n"
     "  table 5.00,219.00 h=50.00 rows=10 cols=[10.00,10.00,10.00,10.00] of=[1,2,3,4] first=\"r1|x|y|z\" last=\"r10|x|y|z\"\n"},
    {"a block with half a millimetre to spare goes to the next page",
     [](clsPrint& d) {
         label(d, "big", 0, 149.5f);
         clsTableAttributes& t = addTable(d, numberedRows(10, QStringLiteral("r"), QStringLiteral("|x|y|z")),
                                          {10, 10, 10, 10});
         t.SupportsColumnBreaks = true;
         t.ColumnBreakFix = 2;
     },
     "page 1\n"
     "  label 5.00,10.00-55.00,159.50 \"big\"\n"
     "  table 5.00,159.50 h=50.00 rows=10 cols=[10.00,0.00] of=[1,2] first=\"r1|x\" last=\"r10|x\"\n"
     "page 2\n"
     "  table 5.00,10.00 h=50.00 rows=10 cols=[10.00,10.00,10.00,10.00] of=[1,2,3,4] first=\"r1|x|y|z\" last=\"r10|x|y|z\"\n"},
};

class PaginationLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PaginationLayout, PlacesItemsAsTheRulesSay)
{
    const LayoutCase& c = GetParam();
    Sheet setup;
    c.build(*setup.doc);
    const PageArray pages = setup.paginate(c.language);
    EXPECT_TRUE(pages.succeeded);
    EXPECT_EQ(DumpPages(pages), QString::fromUtf8(c.pages));
    EXPECT_EQ(pagesPrintingNothing(pages), std::vector<qint32>{}) << "no page without ink of its own";
    EXPECT_TRUE(setup.events.messages.isEmpty()) << setup.events.messages.join(QLatin1Char('\n')).toStdString();
    // A second run gives the same pages.
    EXPECT_EQ(DumpPages(setup.paginate(c.language)), QString::fromUtf8(c.pages));
}

INSTANTIATE_TEST_SUITE_P(Pagination, PaginationLayout, testing::ValuesIn(kCases));

TEST(Pagination, PageMarksRecordTheirPage)
{
    Sheet setup(5);
    clsPrint& d = *setup.doc;
    label(d, "A", 0, 10);
    d.PageBreaks.Add();
    label(d, "B", 0, 10);
    d.PageBreaks.Add();
    d.PageMarks.Add(QStringLiteral("M"));
    label(d, "C", 0, 10);
    const PageArray pages = setup.paginate();
    EXPECT_EQ(DumpPages(pages), QStringLiteral("page 1\n  label 5.00,10.00-55.00,20.00 \"A\"\n"
                                               "page 2\n  label 5.00,10.00-55.00,20.00 \"B\"\n"
                                               "page 3\n  mark \"M\" page=7\n  label 5.00,10.00-55.00,20.00 \"C\"\n"));
    EXPECT_EQ(pages.markPages, std::vector<qint32>{3});
    EXPECT_EQ(pages.marks.resolve(QStringLiteral("&[M]"), d.PageNumber()), QStringLiteral("7"));
    EXPECT_EQ(d.PageMarks.Item(1).Page, 0); // the queued mark is left as it was
    EXPECT_EQ(setup.events.pagesOpened, (std::vector<qint32>{1, 2, 3}));
}

TEST(Pagination, MovedPageMarksReferToTheNewPage)
{
    Sheet setup;
    const auto moved = std::find_if(std::begin(kCases), std::end(kCases), [](const LayoutCase& c) {
        return QString::fromLatin1(c.name) == QStringLiteral("a title kept with its table moves to the table's new page");
    });
    ASSERT_NE(moved, std::end(kCases));
    moved->build(*setup.doc);
    const PageArray pages = setup.paginate();
    EXPECT_EQ(pages.marks.resolve(QStringLiteral("see &[PM1]"), 0), QStringLiteral("see 2"));
}

TEST(Pagination, CopiesCarryDevicePixelsAndTheWordBreakFlag)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    clsLabelAttributes& l = d.Labels.Add(QStringLiteral("wrapped"), 0, 0, 50, 10);
    l.WordWrap = true;
    l.Align = 1;
    l.BorderWidth = 3;
    clsLabelExAttributes& e = d.LabelsEx.Add(QStringLiteral("ex"), 0, 0, 50, 10);
    e.CharHeight = 10;
    e.CharWidth = 4;
    e.BorderWidth = 1;
    d.Rectangles.Add(0, 0, 10, 10).BorderWidth = 25;
    clsTableAttributes& t = addTable(d, {"x"}, {20});
    t.BorderWidth = 1;
    t.pZoom = 0;
    const PageArray pages = setup.paginate();
    const Page& page = pages.page(1);
    ASSERT_EQ(page.size(), 4u);
    const auto& label = std::get<clsLabelAttributes>(page[0]);
    EXPECT_EQ(label.Align, 17);
    EXPECT_EQ(label.BorderWidth, 3);
    EXPECT_FALSE(label.WordWrap);
    const auto& ex = std::get<clsLabelExAttributes>(page[1]);
    EXPECT_FLOAT_EQ(ex.CharHeight, 20);
    EXPECT_FLOAT_EQ(ex.CharWidth, 8);
    EXPECT_EQ(ex.BorderWidth, 1);
    EXPECT_EQ(std::get<clsRectangleAttributes>(page[2]).BorderWidth, 25);
    const auto& part = std::get<clsTableAttributes>(page[3]);
    EXPECT_EQ(part.BorderWidth, 1);
    EXPECT_FLOAT_EQ(part.pZoom, 1);
    EXPECT_FLOAT_EQ(d.Tables.Item(1).pZoom, 0); // the queued table keeps its value
}

TEST(Pagination, APartHoldsTheAlignmentOfItsOwnRows)
{
    // A stored table's cell alignments, one "row" text a row; row 20 runs
    // over a page and is cut, its rest carried to the next part.
    Sheet setup;
    QStringList rows{QStringLiteral("Wert|Label")};
    for (int i = 1; i <= 120; ++i)
        rows << QStringLiteral("r%1|").arg(i) + (i == 20 ? lines(QStringLiteral("line"), 60) : QStringLiteral("x"));
    clsTableAttributes& table = addTable(*setup.doc, rows, {20, 60}, true);
    table.SupportsLineBreaks = true;
    CellArray align(2, table.TextArray.rows());
    for (qint32 r = 1; r <= align.rows(); ++r)
        for (qint32 c = 1; c <= 2; ++c)
            align(c, r) = QString::number(r);
    table.AlignArray = align;

    const PageArray pages = setup.paginate();
    ASSERT_GE(pages.count(), 3);
    qint64 cells = 0;
    QString previousLast;
    for (const Page& page : pages.pages) {
        for (const PageItem& item : page) {
            const auto& part = std::get<clsTableAttributes>(item);
            ASSERT_EQ(part.AlignArray.rows(), part.TextArray.rows());
            ASSERT_EQ(part.AlignArray.columns(), 2);
            cells += static_cast<qint64>(part.AlignArray.rows()) * part.AlignArray.columns();
            EXPECT_EQ(part.AlignArray.at(1, 1), QStringLiteral("1")); // the title row
            for (qint32 r = 2; r <= part.TextArray.rows(); ++r) {
                const QString name = part.TextArray.at(1, r);
                // The carried rest of a cut row keeps that row's alignment.
                const QString expected = name.isEmpty() ? previousLast : QString::number(name.mid(1).toInt() + 1);
                EXPECT_EQ(part.AlignArray.at(2, r), expected) << name.toStdString();
            }
            previousLast = part.AlignArray.at(1, part.AlignArray.rows());
        }
    }
    // The alignments of all parts together: the table's and a title row a
    // page, not the table's on every page.
    EXPECT_LE(cells, 2 * (table.TextArray.rows() + 2 * pages.count()));
}

TEST(Pagination, AnEmptyQueueIsAFailureWithItsMessage)
{
    Sheet setup;
    const PageArray pages = setup.paginate();
    EXPECT_FALSE(pages.succeeded);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(setup.events.messages,
              QStringList(QStringLiteral("18!\r\nThere is no job for print, before you must create a job.")));
}

TEST(Pagination, EscapeStopsAndKeepsThePagesSoFar)
{
    Sheet setup;
    label(*setup.doc, "A", 0, 10);
    setup.doc->PageBreaks.Add();
    label(*setup.doc, "B", 0, 10);
    label(*setup.doc, "C", 0, 10);
    setup.events.abortAtPoll = 4; // before the fourth item
    const PageArray pages = setup.paginate();
    EXPECT_FALSE(pages.succeeded);
    EXPECT_TRUE(setup.events.messages.isEmpty());
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.page(2).size(), 1u);
}

TEST(Pagination, EscapeInTheProgramsWindowsAbortsAnInteractiveRun)
{
    Sheet setup;
    label(*setup.doc, "A", 0, 10);
    label(*setup.doc, "B", 0, 10);
    QWidget window;
    QTest::keyClick(&window, Qt::Key_Escape); // before the run: forgotten
    InteractivePaginationEvents events;
    PaginationContext context;
    context.measurer = &setup.measurer;
    context.events = &events;
    EXPECT_TRUE(Paginate(*setup.doc, context).succeeded);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(Paginate(*setup.doc, context).succeeded);
}

// Memory that runs out stops the run, which fails: the run-time error 7 is
// told to the events in the run's language, and shown as their message
// unless they say it in their own words.
TEST(Pagination, MemoryThatRunsOutStopsTheRunAndIsToldInItsLanguage)
{
    struct RunsOut : CollectingEvents {
        bool abortRequested() override { throw std::bad_alloc(); }
    };
    struct OwnWords : RunsOut {
        void outOfMemory(const QString& text) override { told << text; }
        QStringList told;
    };
    struct Case {
        qint32 language;
        QString text;
    };
    for (const Case& c : {Case{1, QStringLiteral("7!\r\nOut of memory")}, Case{0, QStringLiteral("7!\r\nNicht genügend Speicher")}}) {
        SCOPED_TRACE(c.language);
        Sheet setup;
        label(*setup.doc, "text", 0, 10);
        PaginationContext context;
        context.measurer = &setup.measurer;
        context.dialogLanguage = c.language;
        RunsOut shown;
        context.events = &shown;
        EXPECT_FALSE(Paginate(*setup.doc, context).succeeded);
        EXPECT_EQ(shown.messages, QStringList(c.text));
        OwnWords said;
        context.events = &said;
        EXPECT_FALSE(Paginate(*setup.doc, context).succeeded);
        EXPECT_EQ(said.told, QStringList(c.text));
        EXPECT_EQ(said.messages, QStringList());
    }
}

TEST(Pagination, AnErrorStopsPaginationAndCountsAsFailure)
{
    class FailingEvents : public CollectingEvents {
    public:
        void pageOpened(qint32 page) override
        {
            if (page == 2)
                throw vty::ui::RuntimeError(5);
        }
    };
    Sheet setup;
    FailingEvents events;
    label(*setup.doc, "A", 0, 10);
    setup.doc->PageBreaks.Add();
    label(*setup.doc, "B", 0, 10);
    label(*setup.doc, "C", 0, 10);
    PaginationContext context;
    context.measurer = &setup.measurer;
    context.events = &events;
    const PageArray pages = Paginate(*setup.doc, context);
    EXPECT_FALSE(pages.succeeded);
    EXPECT_EQ(events.messages, QStringList(QStringLiteral("5!\r\nInvalid procedure call or argument")));
    EXPECT_TRUE(PaginateStatusText(3, 1) == QStringLiteral("Page 3"));
    EXPECT_TRUE(PaginateStatusText(3, 2) == QStringLiteral("Seite 3"));
    EXPECT_TRUE(ReportStatusBarText(3) == QStringLiteral("Page 3"));
}

TEST(ColumnBlocks, AColumnThatCannotFitIsNarrowedOnTheRunsCopy)
{
    // Columns 50 + 50 + 100 on a room of 190: the widest gives way by 10 mm
    // and the table stands in one block, within the room.
    Sheet setup;
    clsPrint& d = *setup.doc;
    label(d, "A", 0, 10);
    d.PageBreaks.Add();
    label(d, "B", 0, 10);
    d.PageBreaks.Add();
    clsTableAttributes& t = addTable(d, {"c1|c2|c3", "1|2|3"}, {50, 50, 100}, true);
    t.SupportsColumnBreaks = true;
    const QString expected =
        QStringLiteral("page 1\n  label 5.00,10.00-55.00,20.00 \"A\"\n"
                       "page 2\n  label 5.00,10.00-55.00,20.00 \"B\"\n"
                       "page 3\n"
                       "  table 5.00,10.00 h=10.00 rows=2 cols=[50.00,50.00,90.00] first=\"c1|c2|c3\" last=\"1|2|3\"\n");
    EXPECT_EQ(DumpPages(setup.paginate()), expected);
    EXPECT_EQ(setup.events.messages, QStringList(QStringLiteral("Error: Column width reduced on page 3")));
    // The queued table is not changed: the next run lays it out alike.
    EXPECT_FLOAT_EQ(t.Columns.Item(3).ColumnWidth, 100);
    EXPECT_FALSE(t.Continued);
    EXPECT_EQ(t.ContinuedCol, 0);
    EXPECT_EQ(t.ContinuedColMax, 0);
    EXPECT_EQ(DumpPages(setup.paginate()), expected);
}

// The widths of the blocks' columns, by the queued table's column (0 for
// one a block does not hold), and the texts the measurer finds cut off.
struct BlockPages {
    std::vector<std::vector<float>> widths;
    std::vector<const clsTableAttributes*> blocks;
};

BlockPages blocksOf(const PageArray& pages)
{
    BlockPages result;
    const auto queuedColumn = [](const clsTableAttributes& part, qint32 c) {
        return part.QueuedColumns.empty() ? c : part.QueuedColumns[static_cast<std::size_t>(c - 1)];
    };
    qint32 columns = 0;
    for (const Page& page : pages.pages)
        for (const PageItem& item : page)
            if (const auto* part = std::get_if<clsTableAttributes>(&item))
                for (qint32 c = 1; c < part->Columns.count(); ++c)
                    columns = std::max(columns, queuedColumn(*part, c));
    for (const Page& page : pages.pages)
        for (const PageItem& item : page)
            if (const auto* part = std::get_if<clsTableAttributes>(&item)) {
                std::vector<float> widths(static_cast<std::size_t>(columns), 0.0f);
                for (qint32 c = 1; c < part->Columns.count(); ++c)
                    widths[static_cast<std::size_t>(queuedColumn(*part, c) - 1)] = part->Columns.Item(c).ColumnWidth;
                result.widths.push_back(widths);
                result.blocks.push_back(part);
            }
    return result;
}

TEST(ColumnBlocks, NarrowedColumnsWrapTheirTitlesAtBlanksAndTheBlockGrowsToShowThem)
{
    // Columns 80 + 80 + 60 on a room of 190. Columns 1 and 2 hold a word of
    // 81 characters (79.3 mm), so they give way only to it; column 3 takes
    // the rest, 31.3 mm (32 characters). Its titles, too long for that, wrap
    // at blanks: two lines of title height and two body lines for the
    // second title row, then the body row.
    Sheet setup;
    const QString word(81, QLatin1Char('w'));
    const QString title = QStringLiteral("Geschlecht und Alter der Befragten");
    const QString subtitle = QStringLiteral("Männlich, weiblich und divers zusammen");
    clsTableAttributes& t =
        addTable(*setup.doc, QStringList{QStringLiteral("c1|c2|") + title, QStringLiteral("s1|s2|") + subtitle,
                                         word + QLatin1Char('|') + word + QStringLiteral("|3")},
                 {80, 80, 60}, true);
    t.SecondRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    const PageArray pages = setup.paginate();
    ASSERT_EQ(pages.count(), 1);
    ASSERT_EQ(pages.page(1).size(), 1u);
    const auto& block = std::get<clsTableAttributes>(pages.page(1)[0]);
    const float leastOfTheWord = 81 * 3.7f * vty::ui::kTwipsPerPixel / kTwipsPerMm;
    EXPECT_NEAR(block.Columns.Item(1).ColumnWidth, leastOfTheWord, 0.1);
    EXPECT_NEAR(block.Columns.Item(2).ColumnWidth, leastOfTheWord, 0.1);
    EXPECT_NEAR(block.Columns.Item(1).ColumnWidth + block.Columns.Item(2).ColumnWidth + block.Columns.Item(3).ColumnWidth,
                190, 0.01);
    EXPECT_EQ(block.TextArray.at(1, 3), word); // a word that fits its column is never broken
    EXPECT_EQ(CountLines(block.TextArray.at(3, 1)), 2);
    EXPECT_EQ(splitLines(block.TextArray.at(3, 1)).join(QLatin1Char(' ')).simplified(), title);
    EXPECT_EQ(CountLines(block.TextArray.at(3, 2)), 2);
    EXPECT_EQ(splitLines(block.TextArray.at(3, 2)).join(QLatin1Char(' ')).simplified(), subtitle);
    for (const QString& line : splitLines(block.TextArray.at(3, 1)) + splitLines(block.TextArray.at(3, 2)))
        for (const QString& piece : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(title.split(QLatin1Char(' ')).contains(piece) || subtitle.split(QLatin1Char(' ')).contains(piece))
                << piece.toStdString();
    EXPECT_FLOAT_EQ(block.TitleHeight, 10);
    EXPECT_FLOAT_EQ(block.CalculatedTableHeight, 25);
    EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList());
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
    EXPECT_EQ(setup.events.messages, QStringList(QStringLiteral("Error: Column width reduced on page 1")));
}

TEST(ColumnBlocks, EveryBlockShowsColumnsOneTwoAndAFurtherOneWithinTheRoom)
{
    // A stored frequency table on a narrow page: code, label, count and
    // percent in 30 + 170 + 40 + 40 mm on a room of 190. Columns 1 and 2
    // alone fill the room; the label gives way until a further column fits
    // beside them (120 mm), and its texts wrap instead of being cut off;
    // the table has no line breaks of its own, yet its rows grow to show them.
    Sheet setup;
    const QString label = QStringLiteral("Stimme voll und ganz zu, was die Aussage zur Berufstaetigkeit von Muettern "
                                         "und zur Rollenteilung in der Familie angeht, sowohl im Osten als auch im "
                                         "Westen");
    clsTableAttributes& t = addTable(*setup.doc,
                                     QStringList{QStringLiteral("Wert|Label|Anzahl|Prozent"),
                                                 QStringLiteral("1|") + label + QStringLiteral("|181|12,1"),
                                                 QStringLiteral("2|Stimme eher zu|347|23,1")},
                                     {30, 170, 40, 40}, true);
    t.SupportsColumnBreaks = true;
    t.AutoAlign = true;
    const PageArray pages = setup.paginate();
    const BlockPages blocks = blocksOf(pages);
    ASSERT_EQ(blocks.widths.size(), 2u) << DumpPages(pages).toStdString();
    const std::vector<std::vector<float>> widths{{30, 120, 40, 0}, {30, 120, 0, 40}};
    for (std::size_t b = 0; b < 2; ++b)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(blocks.widths[b][c], widths[b][c], 0.001) << b << " " << c;
    for (const clsTableAttributes* block : blocks.blocks) {
        EXPECT_TRUE(block->SupportsLineBreaks);
        EXPECT_EQ(CountLines(block->TextArray.at(2, 2)), 2);
        EXPECT_EQ(splitLines(block->TextArray.at(2, 2)).join(QLatin1Char(' ')).simplified(), label);
        EXPECT_FLOAT_EQ(block->CalculatedTableHeight, 5 + 10 + 5);
    }
    EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList());
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
    EXPECT_EQ(setup.events.messages, QStringList(QStringLiteral("Error: Column width reduced on page 1")));
}

TEST(ColumnBlocks, AColumnGivesWayOnlyDownToItsWidestWordWhileOthersCan)
{
    // 30 + 100 + 80 on a room of 190: the label column's widest word is 90
    // characters (88.1 mm), so it stops there and column 3 gives the rest.
    Sheet setup;
    const QString word(90, QLatin1Char('l'));
    clsTableAttributes& t = addTable(*setup.doc, QStringList{QStringLiteral("a|b|c"), QStringLiteral("1|") + word + QStringLiteral(" x|3")},
                                     {30, 100, 80}, true);
    t.SupportsColumnBreaks = true;
    const PageArray pages = setup.paginate();
    const BlockPages blocks = blocksOf(pages);
    ASSERT_EQ(blocks.widths.size(), 1u) << DumpPages(pages).toStdString();
    const float leastOfTheWord = 90 * 3.7f * vty::ui::kTwipsPerPixel / kTwipsPerMm;
    EXPECT_FLOAT_EQ(blocks.widths[0][0], 30);
    EXPECT_NEAR(blocks.widths[0][1], leastOfTheWord, 0.1);
    EXPECT_NEAR(blocks.widths[0][2], 160 - leastOfTheWord, 0.1);
    EXPECT_EQ(splitLines(blocks.blocks[0]->TextArray.at(2, 2)), (QStringList{word + QLatin1Char(' '), QStringLiteral("x")}));
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
}

TEST(ColumnBlocks, TheTextsOfATableThatFitsItsRoomWrapAtBlanksAndBreakAWordOnlyWhereNoBlankFits)
{
    // A stored table of 20 + 40 + 20 + 20 mm fits the room of 190 as it is:
    // no column is narrowed, yet a label wider than its column of 40
    // characters wraps at its blanks, and a title of one word wider than its
    // column of 20 breaks inside itself, its first piece ending in a hyphen
    // and three letters of it on the next line, its row growing to show both; no text is cut off and none
    // stands left of its column.
    Sheet setup;
    const QString label = QStringLiteral("Stimme ueberhaupt nicht zu (Zustimmungsverweigerungskategorie)");
    const QString title = QStringLiteral("Haeufigkeitsverteilung");
    clsTableAttributes& t = addTable(*setup.doc,
                                     QStringList{QStringLiteral("Wert|Label|") + title + QStringLiteral("|Prozent"),
                                                 QStringLiteral("5|") + label + QStringLiteral("|133|8,9")},
                                     {20, 40, 20, 20}, true);
    t.SupportsColumnBreaks = true;
    t.AutoAlign = true;
    t.Columns.Item(3).TitleAlign = 2; // right-aligned, as the figures' titles are
    const PageArray pages = setup.paginate();
    const BlockPages blocks = blocksOf(pages);
    ASSERT_EQ(blocks.widths.size(), 1u) << DumpPages(pages).toStdString();
    EXPECT_EQ(blocks.widths[0], (std::vector<float>{20, 40, 20, 20}));
    const clsTableAttributes& block = *blocks.blocks[0];
    EXPECT_TRUE(block.SupportsLineBreaks);
    EXPECT_EQ(splitLines(block.TextArray.at(2, 2)),
              (QStringList{QStringLiteral("Stimme ueberhaupt nicht zu "), QStringLiteral("(Zustimmungsverweigerungskategorie)")}));
    EXPECT_EQ(splitLines(block.TextArray.at(3, 1)), (QStringList{title.left(19) + QLatin1Char('-'), title.mid(19)}));
    EXPECT_FLOAT_EQ(block.TitleHeight, 10);
    EXPECT_FLOAT_EQ(block.CalculatedTableHeight, 10 + 10);
    EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList());
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
    EXPECT_TRUE(setup.events.messages.isEmpty()) << setup.events.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(PageChecks, TextsWiderThanTheirBoxesAreCutOff)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    addTable(d, {"abcdefghij|fits"}, {5, 10});                       // 10 characters in a column of 5 mm
    d.Labels.Add(QString(60, QLatin1Char('w')), 0, 0, 50, 10).WordWrap = true; // a word longer than its box
    d.Labels.Add(QStringLiteral("short words that wrap in their box of fifty millimetres"), 0, 0, 50, 10).WordWrap = true;
    const PageArray pages = setup.paginate();
    const QStringList cut = textsCutOff(pages, setup.measurer);
    ASSERT_EQ(cut.size(), 2) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cut[0].startsWith(QStringLiteral("page 1 item 1: \"abcdefghij\" 9.79 mm in a box of 5.00 mm"))) << cut[0].toStdString();
    EXPECT_TRUE(cut[1].startsWith(QStringLiteral("page 1 item 2: \"wwww"))) << cut[1].toStdString();
}

TEST(PageChecks, LinesStandingBelowTheirBoxAreCutOff)
{
    // Labels of 50 characters' width and 5 mm height (one line of 10 points):
    // a text that wraps to two lines loses the one below, one line fits, and
    // so do two lines in a box three lines high.
    Sheet setup;
    clsPrint& d = *setup.doc;
    const QString text = QStringLiteral("short words that wrap in their box of fifty millimetres and more of them");
    d.Labels.Add(text, 0, 0, 50, 5).WordWrap = true;
    d.Labels.Add(QStringLiteral("one line"), 0, 0, 50, 5).WordWrap = true;
    d.Labels.Add(text, 0, 0, 50, 15).WordWrap = true;
    const PageArray pages = setup.paginate();
    const QStringList cut = linesCutOff(pages, setup.measurer);
    ASSERT_EQ(cut.size(), 1) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cut[0], QStringLiteral("page 1 item 1: \"millimetres and more of them\" stands 3.00 mm outside its box of "
                                     "5.00 mm height"));
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
}

TEST(PageChecks, EveryQueuedTextIsReadOncePieceByPieceInItsOrder)
{
    // A table of titled rows over three pages, one row cut at a page's foot,
    // labels before and after it: read as queued.
    Sheet setup;
    clsPrint& d = *setup.doc;
    label(d, "before", 0, 200);
    clsTableAttributes& t = addTable(d, QStringList{QStringLiteral("Name|Text")} + numberedRows(80, QStringLiteral("r"), QStringLiteral("|x")),
                                     {20, 40}, true);
    t.SupportsLineBreaks = true;
    t.TextArray(2, 40) = lines(QStringLiteral("long"), 12);
    label(d, "after", 0, 10);
    const PageArray pages = setup.paginate();
    ASSERT_GE(pages.count(), 3);
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());

    // What a fault of the layout would leave: a part missing, a part twice,
    // a piece out of its place, a label changed.
    const auto partsOf = [](const PageArray& paged) {
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        for (std::size_t p = 0; p < paged.pages.size(); ++p)
            for (std::size_t i = 0; i < paged.pages[p].size(); ++i)
                if (std::holds_alternative<clsTableAttributes>(paged.pages[p][i]))
                    parts.emplace_back(p, i);
        return parts;
    };
    const auto parts = partsOf(pages);
    ASSERT_GE(parts.size(), 3u);
    PageArray missing = pages;
    missing.pages[parts[1].first].erase(missing.pages[parts[1].first].begin() + static_cast<std::ptrdiff_t>(parts[1].second));
    EXPECT_EQ(textsNotPlacedOnce(d, missing).size(), 1);
    PageArray twice = pages;
    twice.pages[parts[1].first].insert(twice.pages[parts[1].first].begin() + static_cast<std::ptrdiff_t>(parts[1].second),
                                       pages.pages[parts[0].first][parts[0].second]);
    EXPECT_EQ(textsNotPlacedOnce(d, twice).size(), 1);
    PageArray moved = pages;
    auto& part = std::get<clsTableAttributes>(moved.pages[parts[1].first][parts[1].second]);
    std::swap(part.TextArray(1, 2), part.TextArray(1, 3));
    const QStringList outOfOrder = textsNotPlacedOnce(d, moved);
    ASSERT_EQ(outOfOrder.size(), 1);
    EXPECT_TRUE(outOfOrder[0].contains(QStringLiteral("column 1 shows"))) << outOfOrder[0].toStdString();
    PageArray changed = pages;
    std::get<clsLabelAttributes>(changed.pages.back().back()).Caption = QStringLiteral("afterwards");
    EXPECT_EQ(textsNotPlacedOnce(d, changed),
              QStringList(QStringLiteral("page %1: queued item 3 \"after\" is placed as \"afterwards\"").arg(pages.count())));
}

TEST(PageChecks, TheColumnBlocksOfAPartAreReadTogetherAsItsRows)
{
    // A table of 2 + 30 columns and 60 rows in column blocks over several
    // pages: each part's blocks (each holding its own columns) read together
    // as the part's rows.
    Sheet setup;
    clsPrint& d = *setup.doc;
    QStringList rows;
    for (qint32 r = 1; r <= 61; ++r) {
        QStringList row{r == 1 ? QStringLiteral("Name") : QStringLiteral("n%1").arg(r),
                        r == 1 ? QStringLiteral("Label") : QStringLiteral("label %1").arg(r)};
        for (qint32 c = 3; c <= 32; ++c)
            row << QStringLiteral("%1/%2").arg(r).arg(c);
        rows << row.join(QLatin1Char('|'));
    }
    clsTableAttributes& t = d.Tables.Add(cellsOfRows(rows, 32 + 7));
    for (qint32 c = 1; c <= 32; ++c)
        t.Columns.Add(c == 2 ? 40 : 20);
    t.Columns.Add(0);
    t.SupportsColumnBreaks = true;
    t.TitleHeight = t.BodyHeight = 5;
    label(d, "after", 0, 10);
    const PageArray pages = setup.paginate();
    ASSERT_TRUE(pages.succeeded);
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    for (std::size_t p = 0; p < pages.pages.size(); ++p)
        for (std::size_t i = 0; i < pages.pages[p].size(); ++i)
            if (std::holds_alternative<clsTableAttributes>(pages.pages[p][i]))
                blocks.emplace_back(p, i);
    ASSERT_GE(blocks.size(), 10u);
    const auto block = [&](PageArray& paged, std::size_t k) -> clsTableAttributes& {
        return std::get<clsTableAttributes>(paged.pages[blocks[k].first][blocks[k].second]);
    };

    // What a fault of the layout would leave: a further block missing, a
    // block twice, a cell of a further block changed, a further block whose
    // columns are not those it holds.
    PageArray missing = pages;
    missing.pages[blocks[2].first].erase(missing.pages[blocks[2].first].begin() + static_cast<std::ptrdiff_t>(blocks[2].second));
    EXPECT_EQ(textsNotPlacedOnce(d, missing).size(), 1);
    PageArray twice = pages;
    twice.pages[blocks[2].first].insert(twice.pages[blocks[2].first].begin() + static_cast<std::ptrdiff_t>(blocks[2].second),
                                        pages.pages[blocks[2].first][blocks[2].second]);
    EXPECT_EQ(textsNotPlacedOnce(d, twice).size(), 1);
    PageArray changed = pages;
    block(changed, 2).TextArray(3, 4) += QStringLiteral("x");
    const QStringList changedCell = textsNotPlacedOnce(d, changed);
    ASSERT_EQ(changedCell.size(), 1);
    EXPECT_TRUE(changedCell[0].contains(QStringLiteral("column %1 shows").arg(block(changed, 2).QueuedColumns[2])))
        << changedCell[0].toStdString();
    PageArray renumbered = pages;
    for (qint32& c : block(renumbered, 2).QueuedColumns)
        c = c > 2 ? c + 1 : c;
    EXPECT_EQ(textsNotPlacedOnce(d, renumbered).size(), 1);
}

// A word broken inside itself into a scrap of one or two letters is found
// on its side of the break, signs beside them not counted as letters;
// breaks at blanks, hyphens and the text's own line breaks, and a word too
// short to keep three letters on both sides, are none.
TEST(PageChecks, WordsBrokenIntoScrapsAreThoseWithAPieceOfOneOrTwoLetters)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    const QStringList queued{QStringLiteral("Haushaltsnettoeinkommen"), QStringLiteral("Staatsangehoerigkeit?"),
                             QStringLiteral("Sex\r\nGeschlecht"),       QStringLiteral("aa bb"),
                             QStringLiteral("well-known"),             QStringLiteral("abcde"),
                             QStringLiteral("Nettoeinkommen-Klassen"), QStringLiteral("Haushaltsnettoeinkommen"),
                             QStringLiteral("respondents,"),           QStringLiteral("(Zustimmung)")};
    clsTableAttributes& t = addTable(d, queued, {150});
    t.SupportsLineBreaks = true;
    PageArray pages = setup.paginate();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(wordsBrokenIntoScraps(d, pages), QStringList());

    // The placed rows as wrapping into a narrow column might have left them.
    auto& part = std::get<clsTableAttributes>(pages.pages[0].front());
    const QStringList placed{QStringLiteral("Haushaltsnettoeinkomm\r\nen"), QStringLiteral("Staatsangehoerigkeit\r\n?"),
                             QStringLiteral("Sex\r\nGeschlecht"),             QStringLiteral("aa \r\nbb"),
                             QStringLiteral("well-\r\nknown"),                QStringLiteral("abc\r\nde"),
                             QStringLiteral("Nettoeinkommen-K\r\nlassen"),     QStringLiteral("Haushaltsnettoeinko\r\nmmen"),
                             QStringLiteral("responden\r\nts,"),               QStringLiteral("(Zu\r\nstimmung)")};
    for (qsizetype row = 0; row < placed.size(); ++row)
        part.TextArray(1, static_cast<qint32>(row) + 1) = placed[row];
    EXPECT_EQ(wordsBrokenIntoScraps(d, pages),
              (QStringList{QStringLiteral("page 1: \"Haushaltsnettoeinkommen\" is broken into \"Haushaltsnettoeinkomm\" and \"en\""),
                           QStringLiteral("page 1: \"Staatsangehoerigkeit?\" is broken into \"Staatsangehoerigkeit\" and \"?\""),
                           QStringLiteral("page 1: \"Nettoeinkommen-Klassen\" is broken into \"K\" and \"lassen\""),
                           QStringLiteral("page 1: \"respondents,\" is broken into \"responden\" and \"ts,\""),
                           QStringLiteral("page 1: \"(Zustimmung)\" is broken into \"(Zu\" and \"stimmung)\"")}))
        << DumpPages(pages).toStdString();
}

// A word broken inside itself shows it with a hyphen ending its first
// piece: such a hyphen is no part of the text as it is read, a break
// after the word's own hyphen is none inside it, a break with no hyphen
// where one would fit is found, and a scrap is one with or without it.
TEST(PageChecks, WordsBrokenWithoutAHyphenAreThoseWhoseFirstPieceEndsWithoutOne)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    const QStringList queued{QStringLiteral("Haushaltsnettoeinkommen"), QStringLiteral("Haushaltsgewicht"),
                             QStringLiteral("well-known"), QStringLiteral("Zustimmung"), QStringLiteral("aa bb")};
    clsTableAttributes& t = addTable(d, queued, {150});
    t.SupportsLineBreaks = true;
    PageArray pages = setup.paginate();
    ASSERT_EQ(pages.count(), 1);
    auto& part = std::get<clsTableAttributes>(pages.pages[0].front());
    const QStringList placed{QStringLiteral("Haushalts-\r\nnettoein-\r\nkommen"), QStringLiteral("Haushaltsg\r\newicht"),
                             QStringLiteral("well-\r\nknown"), QStringLiteral("Zustimm-\r\nung"),
                             QStringLiteral("aa \r\nbb")};
    for (qsizetype row = 0; row < placed.size(); ++row)
        part.TextArray(1, static_cast<qint32>(row) + 1) = placed[row];
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList()) << DumpPages(pages).toStdString();
    EXPECT_EQ(wordsBrokenWithoutHyphen(d, pages, setup.measurer),
              QStringList(QStringLiteral("page 1: \"Haushaltsgewicht\" is broken into \"Haushaltsg\" and \"ewicht\" "
                                         "without a hyphen")));
    EXPECT_EQ(wordsBrokenIntoScraps(d, pages), QStringList());
    // A hyphen the text does not have, inside a line, is read as shown.
    PageArray inside = pages;
    std::get<clsTableAttributes>(inside.pages[0].front()).TextArray(1, 2) = QStringLiteral("Haushalts-gewicht");
    EXPECT_EQ(textsNotPlacedOnce(d, inside).size(), 1);
    // A scrap stays one with its hyphen.
    part.TextArray(1, 4) = QStringLiteral("Zustimmu-\r\nng");
    EXPECT_EQ(wordsBrokenIntoScraps(d, pages),
              QStringList(QStringLiteral("page 1: \"Zustimmung\" is broken into \"Zustimmu\" and \"ng\"")));
}

// Headings from the page's top down to ‹headingBottom›, the column titles
// below them and a record whose first row does not fit below them (a name
// beside a label of seven lines, or beside an empty label): wherever the
// headings end, the column titles stand on the page where the record's
// first row begins, and never alone at the foot of the page before (the
// headings stay where they cannot go along).
TEST(Pagination, ColumnTitlesStandOnThePageTheirRecordBegins)
{
    for (const QString& label : {lines(QStringLiteral("l"), 7), QStringLiteral("\r\n") + lines(QStringLiteral("l"), 6)})
        for (float headingBottom = 240; headingBottom <= 256; headingBottom += 1) {
            Sheet setup;
            headingsTitlesAndRecord(*setup.doc, headingBottom, label);
            const PageArray pages = setup.paginate();
            ASSERT_TRUE(pages.succeeded);
            const QString dump = DumpPages(pages);
            qint32 titlesPage = 0;
            qint32 recordPage = 0;
            for (qint32 page = 1; page <= pages.count(); ++page)
                for (const PageItem& item : pages.page(page))
                    if (const auto* table = std::get_if<clsTableAttributes>(&item)) {
                        if (table->Tag == itemtag::ColumnTitles)
                            titlesPage = page;
                        else if (recordPage == 0)
                            recordPage = page;
                    }
            EXPECT_EQ(titlesPage, recordPage) << "headings down to " << headingBottom << "\n" << dump.toStdString();
            EXPECT_EQ(textsNotPlacedOnce(*setup.doc, pages), QStringList()) << headingBottom;
        }
}

// Headings that end a page while the column titles or the record they head
// begin the next one stand apart from them, and so does a caption that ends
// a page while its table (or its own rest) begins the next, and a table's
// title rows without a row of it; headings before a page that begins with
// anything else head nothing there.
TEST(PageChecks, HeadingsApartFromWhatTheyHeadAreThoseBeforeAPageOfTheirTables)
{
    // As pagination places them.
    const QString apart = QStringLiteral("page 1 ends with the headings \"Node\" of the tables that begin page 2");
    for (const auto& [headingBottom, found] : {std::pair{245.0f, QStringList{apart}}, std::pair{240.0f, QStringList{}}}) {
        Sheet setup;
        headingsTitlesAndRecord(*setup.doc, headingBottom, lines(QStringLiteral("l"), 7));
        const PageArray pages = setup.paginate();
        EXPECT_EQ(headingsApartFromWhatTheyHead(pages), found) << DumpPages(pages).toStdString();
    }

    // Pages of a heading, and what begins the page after it.
    clsLabelAttributes heading;
    heading.Caption = QStringLiteral("Node");
    heading.Right = heading.Bottom = 10;
    heading.Tag = itemtag::Heading;
    clsLabelAttributes note = heading;
    note.Tag.clear();
    const auto tableOf = [](const QString& tag, bool keptWithFollowing) {
        clsTableAttributes table;
        table.TextArray = cellsOfRows({QStringLiteral("v1|label")});
        table.Tag = tag;
        table.KeepWithFollowing = keptWithFollowing;
        return table;
    };
    clsTableAttributes titlesAlone = tableOf(QString(), false);
    titlesAlone.FirstRowIsTitle = true;
    clsTableAttributes caption = tableOf(itemtag::Caption, true);
    caption.FirstRowIsTitle = false; // as a report's caption stands
    struct Case {
        const char* name;
        Page first;
        Page second;
        QStringList found;
    };
    const Case cases[] = {
        {"column titles", {heading}, {tableOf(itemtag::ColumnTitles, true)}, {apart}},
        {"a record kept with what follows it", {heading, clsPageMarkAttributes{}}, {tableOf(QString(), true)}, {apart}},
        {"the contents", {heading}, {tableOf(itemtag::Contents, false)}, {}},
        {"a label after the headings", {heading, note}, {tableOf(itemtag::ColumnTitles, true)}, {}},
        {"a label before the tables", {heading}, {note, tableOf(itemtag::ColumnTitles, true)}, {}},
        {"a caption before its table",
         {note, tableOf(itemtag::Caption, true)},
         {tableOf(QString(), false)},
         {QStringLiteral("page 1 ends with the caption \"v1\" of the table that begins page 2")}},
        {"a caption before its rest", {note, tableOf(itemtag::Caption, true)}, {tableOf(itemtag::Caption, true)},
         {QStringLiteral("page 1 ends with the caption \"v1\" of the table that begins page 2")}},
        {"a caption alone on its page, which stands apart", {caption}, {tableOf(QString(), false)}, {}},
        {"a caption before a label", {tableOf(itemtag::Caption, true)}, {note}, {}},
        {"a table's title rows alone", {titlesAlone}, {tableOf(QString(), false)},
         {QStringLiteral("page 1 ends with the title rows \"v1|label\" of a table without a row of it")}},
        {"a report's column titles before their record", {tableOf(itemtag::ColumnTitles, true)}, {tableOf(QString(), true)},
         {QStringLiteral("page 1 ends with the column titles \"v1\" of the record that begins page 2")}},
        {"a report's column titles before a label", {tableOf(itemtag::ColumnTitles, true)}, {note}, {}},
    };
    for (const Case& c : cases) {
        PageArray pages;
        pages.pages = {c.first, c.second};
        EXPECT_EQ(headingsApartFromWhatTheyHead(pages), c.found) << c.name;
    }
}

TEST(PageChecks, RowsReadApartAreThoseWhoseTextsBeginOnTwoPagesOrThatCouldStandWhole)
{
    // A row of a name and a label of 6 lines cut after 2 of them at the foot
    // of page 1, and a row of 60 lines, higher than a page.
    Sheet setup;
    clsPrint& d = *setup.doc;
    label(d, "big", 0, 240);
    clsTableAttributes& t =
        addTable(d, {QStringLiteral("v1|") + lines(QStringLiteral("l"), 6), QStringLiteral("v2|") + lines(QStringLiteral("m"), 60)},
                 {20, 40});
    t.SupportsLineBreaks = true;
    const PageArray pages = setup.paginate();
    ASSERT_EQ(textsNotPlacedOnce(d, pages), QStringList());
    const auto none = [](const clsTableAttributes&) { return false; };
    const auto all = [](const clsTableAttributes&) { return true; };
    EXPECT_EQ(rowsReadApart(d, pages, none), QStringList()) << DumpPages(pages).toStdString();
    EXPECT_EQ(rowsReadApart(d, pages, all),
              QStringList(QStringLiteral("page 1: row 1 of queued table 2 (\"v1\") is cut over pages 1 to 2, though it "
                                         "stands whole on one page")))
        << DumpPages(pages).toStdString();

    // The same pages with the label's first lines moved from the foot of
    // page 1 to its rest on page 2: the name stands apart from its label.
    PageArray apart = pages;
    auto& foot = std::get<clsTableAttributes>(apart.pages[0].back());
    auto& head = std::get<clsTableAttributes>(apart.pages[1].front());
    head.TextArray(2, 1) = foot.TextArray.at(2, 1) + head.TextArray.at(2, 1);
    foot.TextArray(2, 1).clear();
    EXPECT_EQ(rowsReadApart(d, apart, none),
              QStringList(QStringLiteral("page 1: row 1 of queued table 2 shows \"l1 l2 l3 l4 l5 l6\" first on page 2, "
                                         "the row begins on page 1")));
}

TEST(Pagination, ATitleRowTooHighForARowBelowItStandsCompactAndEveryRowStandsWholeAboveTheFoot)
{
    // A one-word title of 270 characters in a column of 5 mm breaks into 54
    // lines: at the title height of 5 mm a line (270 mm) it would leave no
    // room for a row on the 260 mm of a page. Its lines stand as close as
    // its font sets them, inside its row; every part's rows stand whole
    // above the page's foot.
    Sheet setup;
    clsPrint& d = *setup.doc;
    clsTableAttributes& t = addTable(d, QStringList{QString(270, QLatin1Char('w')) + QStringLiteral("|Label")}
                                            + numberedRows(40, QStringLiteral("r"), QStringLiteral("|x")),
                                     {5, 40}, true);
    t.SupportsLineBreaks = true;
    t.AddCont = true;
    const PageArray pages = setup.paginate();
    ASSERT_GE(pages.count(), 2);
    for (qint32 page = 1; page <= pages.count(); ++page) {
        for (const PageItem& item : pages.page(page)) {
            const auto& part = std::get<clsTableAttributes>(item);
            EXPECT_LT(part.TitleHeight, 260.0f) << "page " << page;
            EXPECT_GE(part.TextArray.rows(), 2) << "page " << page; // the title and rows
            EXPECT_LE(part.Top + part.CalculatedTableHeight, 270.0f) << "page " << page;
        }
    }
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
    EXPECT_EQ(linesCutOff(pages, setup.measurer), QStringList());
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
    EXPECT_EQ(rowsReadApart(d, pages, [](const clsTableAttributes&) { return true; }), QStringList());
}

// A stored table's shape on this page setup (room 190 mm wide, 260 mm
// high): its rows stay whole, its cells wrap because it stands in column
// blocks, and its parts after the first mark their title "(cont.)". A
// crosstab's titles are the title over its categories and, as its second
// title row, the categories; a frequency table's one title row. The long
// title stands in each of ‹columns›, every other title on a line.
struct TallTitleCase {
    const char* name;
    bool crosstab;
    QString title;
    std::vector<float> widths;
    std::vector<qint32> columns;
    float widest; // the most a column of the long title may grow to
    bool shortened;
};

void PrintTo(const TallTitleCase& c, std::ostream* os) { *os << c.name; }

QString words(int count) { return QStringLiteral("abcdef ").repeated(count).trimmed(); }

const TallTitleCase kTallTitles[] = {
    // 50 lines of 5 mm would leave room for a row a page; at the font's
    // pitch all eight stand below them on one. The table fills its room:
    // no column can grow.
    {"a second title row of 50 lines in a table as wide as its room stands compact", true, words(100),
     {15, 40, 15, 105, 15}, {3}, 15, false},
    // 55 lines at the font's pitch leave room for a part of the rows: the
    // table would take two pages, where one of its title half a page high
    // takes one. The title is shortened to the lines that keep it to one.
    {"a second title row that would cost its table a page is shortened to the lines that do not", true, words(110),
     {15, 40, 15, 105, 15}, {3}, 15, true},
    // Too tall for the room even compact, the title takes the 90 mm the
    // table leaves free, as much as brings it to the fewest lines.
    {"a second title row of 150 lines takes the width the table leaves", true, words(300), {15, 40, 15, 15, 15}, {4}, 105,
     false},
    {"a title row of 150 lines takes the width the table leaves", false, words(300), {15, 40, 15, 15, 15}, {4}, 105, false},
    {"two tall titles share the width the table leaves", true, words(300), {15, 40, 15, 15, 15}, {3, 4}, 105, false},
    // Columns 1 to 5 fill the first block (190 mm), columns 1, 2 and 6 the
    // second (70 mm): column 6 grows into the 120 mm its block leaves.
    {"a title in a further column block takes the width that block leaves", true, words(300), {15, 40, 60, 60, 15, 15},
     {6}, 135, false},
    // A word of 8,000 letters stands on 77 lines even 105 mm wide.
    {"a one-word second title too long for any width is shortened", true, QString(8000, QLatin1Char('w')),
     {15, 40, 15, 15, 15}, {4}, 105, true},
    {"a one-word title too long for any width is shortened", false, QString(8000, QLatin1Char('w')), {15, 40, 15, 15, 15},
     {4}, 105, true},
    // The parts after the first add the continuation mark to this title.
    {"a title that carries the continuation mark is shortened to leave it room", false, QString(40000, QLatin1Char('w')),
     {15, 15, 15}, {2}, 160, true},
};

class TallTitles : public testing::TestWithParam<TallTitleCase> {};

TEST_P(TallTitles, StandCompactWidenedOrShortenedAndEveryRowStandsWholeBelowThemAboveTheFoot)
{
    const TallTitleCase& c = GetParam();
    Sheet setup;
    clsPrint& d = *setup.doc;
    const auto columns = static_cast<qint32>(c.widths.size());
    const auto isLong = [&](qint32 column) { return std::find(c.columns.begin(), c.columns.end(), column) != c.columns.end(); };
    const auto titleRow = [&](const QString& others) {
        QStringList cells;
        for (qint32 col = 1; col <= columns; ++col)
            cells << (isLong(col) ? c.title : others.arg(col));
        return cells.join(QLatin1Char('|'));
    };
    QStringList rows;
    if (c.crosstab)
        rows << QStringLiteral("||Categories") + QStringLiteral("|").repeated(columns - 3) << titleRow(QStringLiteral("t%1"));
    else
        rows << titleRow(QStringLiteral("t%1"));
    for (int i = 1; i <= 8; ++i)
        rows << QStringLiteral("%1|label %1").arg(i) + QStringLiteral("|9").repeated(columns - 2);
    clsTableAttributes& t = d.Tables.Add(cellsOfRows(rows));
    t.FirstRowIsTitle = true;
    t.SecondRowIsTitle = c.crosstab;
    t.SupportsColumnBreaks = true;
    t.AddCont = true;
    t.TitleHeight = 5;
    t.BodyHeight = 5;
    for (const float width : c.widths)
        t.Columns.Add(width);
    t.Columns.Add(0);

    const PageArray pages = setup.paginate();
    ASSERT_TRUE(pages.succeeded);
    const qint32 titleRows = c.crosstab ? 2 : 1;
    QStringList alike;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        for (const PageItem& item : pages.page(page)) {
            const auto& part = std::get<clsTableAttributes>(item);
            EXPECT_GT(part.TextArray.rows(), titleRows) << "page " << page; // never the titles alone
            EXPECT_TRUE(part.CompactTitles) << "page " << page;
            // A column block holds its own columns (QueuedColumns).
            const auto queuedColumn = [&](qint32 held) {
                return part.QueuedColumns.empty() ? held : part.QueuedColumns[static_cast<std::size_t>(held - 1)];
            };
            for (qint32 held = 1; held < part.Columns.count(); ++held) {
                const float width = part.Columns.Item(held).ColumnWidth;
                const qint32 col = queuedColumn(held);
                const float queued = c.widths[static_cast<std::size_t>(col - 1)];
                if (!(width > 0))
                    continue;
                if (isLong(col) && c.widest > queued) {
                    EXPECT_GT(width, queued + 10) << "page " << page << " column " << col;
                    EXPECT_LE(width, c.widest + 0.001f) << "page " << page << " column " << col;
                } else {
                    EXPECT_FLOAT_EQ(width, queued) << "page " << page << " column " << col;
                }
            }
            // Titles of one text given the width together stand alike, in
            // every block (but the title that carries the continuation mark).
            for (qint32 held = 1; held < part.Columns.count(); ++held)
                if (isLong(queuedColumn(held)) && queuedColumn(held) != 2)
                    alike << part.TextArray.at(held, titleRows);
        }
    }
    alike.removeDuplicates();
    EXPECT_LE(alike.size(), 1) << alike.join(QLatin1String(" / ")).left(400).toStdString();
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
    EXPECT_EQ(linesCutOff(pages, setup.measurer), QStringList());
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
    EXPECT_EQ(rowsReadApart(d, pages, [](const clsTableAttributes&) { return true; }), QStringList());
    if (c.shortened) {
        EXPECT_EQ(shortenedTitles(d, pages), QStringList(c.title));
        ASSERT_EQ(setup.events.messages.size(), 1);
        EXPECT_TRUE(setup.events.messages[0].contains(c.title)) << setup.events.messages[0].left(200).toStdString();
    } else {
        EXPECT_EQ(shortenedTitles(d, pages), QStringList());
        EXPECT_EQ(setup.events.messages, QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Pagination, TallTitles, testing::ValuesIn(kTallTitles));

// A stored crosstab of eight rows in a room 110 mm wide and 112 mm high:
// columns 1 and 2 and one category each make a column block, so no title's
// column can grow. The second category's title is ‹length› characters of
// ordinary words; the table begins ‹below› mm under the text area's top.
struct CrosstabPages {
    qint32 pages = 0;
    // The fewest rows a part of a block of short titles holds (but the
    // part that ends the table).
    qint32 fewestRowsOfAShortBlock = 0;
    // The title rows of the long title's block, as high as they print.
    float longTitles = 0;
    QStringList problems;
};

QString ordinaryWords(int length)
{
    const QString words = QStringLiteral("Haus Garten Familie Arbeit Schule Kinder Wohnung Stadt Leben Zeitung Wetter "
                                         "Urlaub Freunde Nachbarn Einkauf Abend Morgen Woche Sommer Winter ");
    return words.repeated(length / static_cast<int>(words.size()) + 1).left(length).trimmed();
}

CrosstabPages crosstabPages(int length, float below)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    d.setTopMargin(84);
    d.setBottomMargin(84);
    d.setLeftMargin(45);
    d.setRightMargin(45);
    if (below > 0)
        addTable(d, QStringList{QStringLiteral("Caption")}, {100}, false, below);
    const QString title = ordinaryWords(length);
    QStringList rows{QStringLiteral("||Geschlecht||"), QStringLiteral("Wert|Label|M\u00E4nnlich|%1|Divers").arg(title)};
    for (int i = 1; i <= 8; ++i)
        rows << QStringLiteral("%1|Stimme eher zu %1|12,5|22,6|9,1").arg(i);
    clsTableAttributes& t = d.Tables.Add(cellsOfRows(rows));
    t.FirstRowIsTitle = true;
    t.SecondRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    t.AddCont = true;
    t.TitleHeight = 5;
    t.BodyHeight = 5;
    for (const float width : {25.0f, 60.0f, 20.0f, 20.0f, 20.0f})
        t.Columns.Add(width);
    t.Columns.Add(0);

    const PageArray pages = setup.paginate();
    CrosstabPages result;
    result.pages = pages.count();
    result.problems << itemsOutsideTextArea(d, pages) << textsCutOff(pages, setup.measurer)
                    << linesCutOff(pages, setup.measurer) << textsNotPlacedOnce(d, pages)
                    << rowsReadApart(d, pages, [](const clsTableAttributes&) { return true; });
    for (const QString& shortened : shortenedTitles(d, pages))
        if (shortened != title)
            result.problems << QStringLiteral("shortened: ") + shortened;
    // The blocks of the short titles: those that do not show column 4.
    qint32 fewest = 8;
    for (qint32 page = 1; page <= pages.count(); ++page)
        for (const PageItem& item : pages.page(page)) {
            const auto& part = std::get<clsTableAttributes>(item);
            if (part.TextArray.rows() < 3)
                continue;
            if (part.Columns.Item(4).ColumnWidth > 0) {
                result.longTitles = std::max(result.longTitles, TableGeometry(part).titlesHeight());
                continue;
            }
            const bool holdsTheLastRow = part.TextArray.at(1, part.TextArray.rows()) == QLatin1String("8");
            if (!holdsTheLastRow)
                fewest = std::min(fewest, part.TextArray.rows() - 2);
        }
    result.fewestRowsOfAShortBlock = fewest;
    return result;
}

TEST(ColumnBlocks, AGrowingTitleNeverTakesFewerPagesNorHoldsTheBlocksOfShortTitlesToARow)
{
    // Whether the table begins at the page's top or below a caption, for a
    // title growing by 20 characters up to 900: a longer title takes at
    // least the pages of a shorter one, and no more than the longest that
    // prints within half the page's room does (the first lengths print
    // whole); the blocks of the short titles hold more than a row a part.
    for (const float below : {0.0f, 30.0f}) {
        std::vector<std::pair<int, CrosstabPages>> runs;
        QString table;
        for (int length = 20; length <= 900; length += 20) {
            runs.emplace_back(length, crosstabPages(length, below));
            table += QStringLiteral("%1:%2 ").arg(length).arg(runs.back().second.pages);
        }
        qint32 withinHalfAPage = 0;
        for (const auto& [length, c] : runs)
            if (c.longTitles <= 112.0f / 2)
                withinHalfAPage = std::max(withinHalfAPage, c.pages);
        ASSERT_GT(withinHalfAPage, 0);
        EXPECT_LE(runs.front().second.longTitles, 112.0f / 2);
        qint32 before = 0;
        for (const auto& [length, c] : runs) {
            EXPECT_GE(c.pages, before) << "below " << below << ": " << table.toStdString();
            EXPECT_LE(c.pages, withinHalfAPage) << "length " << length << ", below " << below << ": "
                                                << table.toStdString();
            EXPECT_GE(c.fewestRowsOfAShortBlock, 2) << "length " << length << ", below " << below;
            EXPECT_EQ(c.problems, QStringList()) << "length " << length << ", below " << below;
            before = c.pages;
        }
    }
}

// A table in two column blocks below a label, its first block filling the
// rest of page 1 (a page is asked to hold nine rows of it): the second block
// begins page 2, and the next part goes on below it there, where its title
// rows and rows fit, however low the text area begins on the sheet (the
// largest margins).
TEST(ColumnBlocks, ThePartAfterABlockThatBeginsAPageGoesOnBelowIt)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    d.setTopMargin(84);
    d.setBottomMargin(84); // a text area 112 mm high, from 84 mm down
    label(d, "above", 0, 60);
    QStringList rows{QStringLiteral("Wert|Label|Anzahl|Prozent")};
    for (int i = 1; i <= 30; ++i)
        rows << QStringLiteral("%1|label %1|9|9").arg(i);
    storedTableOfRows(d, rows, {25, 60, 100, 100}, 9);
    const PageArray pages = setup.paginate();
    ASSERT_GE(pages.count(), 2);
    const Page& second = pages.page(2);
    ASSERT_EQ(second.size(), 2u) << DumpPages(pages).toStdString();
    const auto& lastBlock = std::get<clsTableAttributes>(second[0]);
    const auto& nextPart = std::get<clsTableAttributes>(second[1]);
    EXPECT_FLOAT_EQ(lastBlock.Top, 84);
    EXPECT_FLOAT_EQ(lastBlock.CalculatedTableHeight, 50); // the title row and the 9 rows of page 1
    EXPECT_FLOAT_EQ(nextPart.Top, 84 + 50 + 10);          // two body heights below it
    EXPECT_EQ(nextPart.TextArray.at(1, 2), QStringLiteral("10"));
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
}

// A crosstab of three column blocks whose rows stay whole, 40 rows below two
// title rows, on a text area 112 mm high, each row 8 mm, below a label
// ‹above› mm high (none at 0); its pages.
qint32 threeBlockPages(float above, QString* dump = nullptr)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    d.setTopMargin(84);
    d.setBottomMargin(84);
    if (above > 0)
        label(d, "above", 0, above);
    QStringList rows{QStringLiteral("||Geschlecht||"), QStringLiteral("Wert|Label|M\u00E4nnlich|Weiblich|Summe")};
    for (int i = 1; i <= 40; ++i)
        rows << QStringLiteral("%1|Antwort %1|1,%1|2,%1|3,%1").arg(i);
    clsTableAttributes& t = addTable(d, rows, {25, 60, 100, 100, 100}, true, 8, 8);
    t.SecondRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    const PageArray pages = setup.paginate();
    EXPECT_TRUE(pages.succeeded);
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList()) << above;
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList()) << above;
    if (dump)
        *dump = DumpPages(pages);
    return pages.count();
}

// Wherever the table begins on its first page, also so low that its first
// part holds one row there and its other blocks begin the next page, its
// later parts hold the rows their pages have room for: it takes no more
// pages than the page it begins on and those it takes from a page's top.
TEST(ColumnBlocks, APartAfterAShortFirstPartHoldsTheRowsItsPageHasRoomFor)
{
    const qint32 fromTheTop = threeBlockPages(0);
    ASSERT_GT(fromTheTop, 3);
    QString table;
    for (float above = 4; above < 112; above += 4) {
        QString dump;
        const qint32 pages = threeBlockPages(above, &dump);
        table += QStringLiteral("%1:%2 ").arg(above).arg(pages);
        EXPECT_LE(pages, fromTheTop + 1) << "below " << above << " mm\n" << dump.toStdString();
    }
    std::printf("from the top %d, below a label: %s\n", fromTheTop, qPrintable(table));
}

// A stored table of four column blocks (columns 1 and 2 and one further
// column each) whose titles have two lines and whose ten rows one to three
// (5 mm a line), on a text area 112 mm high, asking for three rows a page
// at least: wherever it begins below a label, its first part holds three
// rows or more where three fit there (two would take fewer pages where it
// begins 18 to 76 mm down).
TEST(ColumnBlocks, TheFirstPartHoldsTheLeastRowsAskedWhereThatManyFit)
{
    const std::vector<qint32> rowLines{1, 3, 1, 3, 3, 3, 3, 1, 3, 2};
    QString held;
    for (float above = 2; above < 112; above += 2) {
        Sheet setup;
        clsPrint& d = *setup.doc;
        d.setTopMargin(84);
        d.setBottomMargin(84);
        label(d, "above", 0, above);
        QStringList rows{QStringLiteral("Wert|Label|A\r\na|B\r\nb|C\r\nc|D\r\nd")};
        for (std::size_t i = 0; i < rowLines.size(); ++i)
            rows << QStringLiteral("%1|").arg(i + 1) + lines(QStringLiteral("Antwort "), rowLines[i])
                        + QStringLiteral("|1|2|3|4");
        clsTableAttributes& t = addTable(d, rows, {25, 60, 100, 100, 100, 100}, true);
        t.SupportsColumnBreaks = true;
        t.MinRowsOnPage = 3;
        const PageArray pages = setup.paginate();
        ASSERT_TRUE(pages.succeeded);
        // The rows that fit below the label and the tallest titles.
        qint32 fitting = 0;
        for (float used = above + 10; fitting < 10 && used + 5.0f * rowLines[static_cast<std::size_t>(fitting)] <= 112;)
            used += 5.0f * rowLines[static_cast<std::size_t>(fitting++)];
        for (const Page& page : pages.pages) {
            const auto first = std::find_if(page.begin(), page.end(),
                                            [](const PageItem& item) { return std::holds_alternative<clsTableAttributes>(item); });
            if (first == page.end())
                continue;
            const qint32 firstRows = std::get<clsTableAttributes>(*first).TextArray.rows() - 1;
            if (fitting >= 3 && firstRows < 3)
                held += QStringLiteral("%1 mm: %2 of %3 ").arg(above).arg(firstRows).arg(fitting);
            break;
        }
        EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList()) << above;
        EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList()) << above;
    }
    EXPECT_EQ(held, QString());
}

// A title too tall for the page is fitted to it at some length: the run
// asks for the user's abort meanwhile, not only before the table.
TEST(Pagination, EscapeStopsATallTitleWhileItIsFitted)
{
    Sheet setup;
    QStringList rows{QStringLiteral("t1|t2|t3|") + words(300) + QStringLiteral("|t5")};
    for (int i = 1; i <= 8; ++i)
        rows << QStringLiteral("%1|label %1|9|9|9").arg(i);
    clsTableAttributes& t = setup.doc->Tables.Add(cellsOfRows(rows));
    t.FirstRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    t.TitleHeight = 5;
    t.BodyHeight = 5;
    for (const float width : {15.0f, 40.0f, 15.0f, 15.0f, 15.0f})
        t.Columns.Add(width);
    t.Columns.Add(0);
    setup.events.abortAtPoll = 2; // the poll before the table is the first
    const PageArray pages = setup.paginate();
    EXPECT_FALSE(pages.succeeded);
    EXPECT_EQ(setup.events.polls, 2);
    EXPECT_TRUE(setup.events.messages.isEmpty());
}

// A title shortened after a line that ends in the hyphen of a word broken
// there ends in the ellipsis alone: the title's pieces of a column's width
// less one letter, each with its own hyphen, break one letter short of
// the hyphen, which leaves the ellipsis room beside that line. Rows of one
// and of two lines shorten the title to either kind of line.
TEST(Pagination, AShortenedTitleEndsInTheEllipsisNotInTheHyphenOfABrokenWord)
{
    for (const QString& label : {QStringLiteral("label"), QStringLiteral("label\r\nsecond line")}) {
        Sheet setup;
        clsPrint& d = *setup.doc;
        const float column = 15;
        const qsizetype letters = setup.measurer.fittingLength(QString(1000, QLatin1Char('a')), MeasureFont(),
                                                               mmToMeasurePixels(column), 1);
        const QString title = (QString(letters, QLatin1Char('a')) + QLatin1Char('-')).repeated(600);
        QStringList rows{title + QStringLiteral("|t2|t3")};
        for (int i = 1; i <= 8; ++i)
            rows << QStringLiteral("%1|").arg(i) + label + QStringLiteral("|9");
        clsTableAttributes& t = d.Tables.Add(cellsOfRows(rows));
        t.FirstRowIsTitle = true;
        t.SupportsLineBreaks = true;
        t.TitleHeight = 5;
        t.BodyHeight = 5;
        for (const float width : {column, 40.0f, 135.0f})
            t.Columns.Add(width);
        t.Columns.Add(0);
        const PageArray pages = setup.paginate();
        ASSERT_TRUE(pages.succeeded);
        const auto& part = std::get<clsTableAttributes>(pages.page(1).front());
        const QString shown = part.TextArray.at(1, 1);
        EXPECT_TRUE(shown.endsWith(QStringLiteral("a\u2026"))) << shown.right(40).toStdString();
        EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
        EXPECT_EQ(shortenedTitles(d, pages), QStringList(title));
    }
}

TEST(Pagination, AShortenedTitleIsSaidInTheInterfaceLanguage)
{
    for (const qint32 language : {1, 0}) {
        Sheet setup;
        const QString title(40000, QLatin1Char('w'));
        clsTableAttributes& t =
            addTable(*setup.doc, QStringList{QStringLiteral("Value|Label|") + title} + numberedRows(3, QStringLiteral("r"), QStringLiteral("|x|1")),
                     {15, 40, 15}, true);
        t.SupportsColumnBreaks = true;
        setup.paginate(language);
        ASSERT_EQ(setup.events.messages.size(), 1);
        EXPECT_EQ(setup.events.messages[0],
                  language == 1 ? QStringLiteral("The title \"%1\" is too long for the page and is printed shortened.").arg(title)
                                : QStringLiteral("Der Titel \u201E%1\u201C ist zu lang f\u00FCr die Seite und wird gek\u00FCrzt gedruckt.")
                                      .arg(title));
    }
}

// A title shortened in several cells of its table, and in every part of a
// table over pages, is said once in the run; two titles are two messages.
// No item stands below the text area, whatever its height or place. A
// label higher than the page's room ends at the text area's foot, its text
// kept to the lines its box then holds at its font's pitch (wrapped to the
// box where it wraps), the last ending in an ellipsis, and the run says the
// text in full once, in its language; an extended label keeps its own
// lines so. A box ends at the foot, a line there in its own direction;
// points reaching below the foot start the next page, and where they are
// higher than the page's room they are drawn nearer their first point; an
// item at a fixed place below the text area stands at its foot. Column
// titles higher than a page are cut over pages as any row is.
TEST(Pagination, NoItemStandsBelowTheTextArea)
{
    QStringList numbered;
    for (int i = 1; i <= 100; ++i)
        numbered << QStringLiteral("Zeile %1").arg(i);
    const QString lines = numbered.join(QStringLiteral("\r\n"));
    const QString sentence = QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung ").repeated(60);
    const MeasureFont arial{QStringLiteral("Arial"), 10};
    const qint32 holds = static_cast<qint32>(std::floor(260 / lineMetricsMm(arial).pitch)); // the text area of 260 mm
    struct Case {
        const char* name;
        std::function<void(clsPrint&)> build;
        std::function<void(const PageArray&, const QStringList& said)> check;
    };
    const auto onlyItem = [](const PageArray& pages) -> const PageItem& { return pages.page(pages.count()).back(); };
    const auto shortened = [&](const QString& caption, const QString& queued) {
        EXPECT_TRUE(caption.endsWith(QChar(u'\u2026'))) << caption.right(20).toStdString();
        EXPECT_TRUE(queued.simplified().startsWith(QString(caption).chopped(1).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified()))
            << caption.left(60).toStdString();
    };
    const Case cases[] = {
        {"a label of more lines than the page holds",
         [&](clsPrint& d) { d.Labels.Add(lines, 0, 0, 50, 500); },
         [&](const PageArray& pages, const QStringList& said) {
             ASSERT_EQ(pages.count(), 1);
             const auto& label = std::get<clsLabelAttributes>(onlyItem(pages));
             EXPECT_FLOAT_EQ(label.Top, 10);
             EXPECT_FLOAT_EQ(label.Bottom, 270);
             EXPECT_EQ(CountLines(label.Caption), holds);
             EXPECT_EQ(label.Caption, QStringList(numbered.mid(0, holds)).join(QStringLiteral("\r\n")) + QChar(u'\u2026'));
             EXPECT_EQ(said, QStringList{QStringLiteral("The title \"%1\" is too long for the page and is printed shortened.")
                                             .arg(numbered.join(QLatin1Char(' ')))});
         }},
        {"a label of a long text that wraps, after an item",
         [&](clsPrint& d) {
             label(d, "first", 0, 100);
             d.Labels.Add(sentence, 0, 0, 50, 400).WordWrap = true;
         },
         [&](const PageArray& pages, const QStringList& said) {
             ASSERT_EQ(pages.count(), 2);
             const auto& label = std::get<clsLabelAttributes>(onlyItem(pages));
             EXPECT_FLOAT_EQ(label.Top, 10);
             EXPECT_FLOAT_EQ(label.Bottom, 270);
             EXPECT_EQ(CountLines(label.Caption), holds);
             shortened(label.Caption, sentence);
             EXPECT_EQ(said.size(), 1);
         }},
        {"an extended label at a fixed place higher than the page's room",
         [&](clsPrint& d) {
             clsLabelExAttributes& label = d.LabelsEx.Add(lines, 0, 20, 50, 420, true);
             label.CharHeight = 12;
         },
         [&](const PageArray& pages, const QStringList& said) {
             ASSERT_EQ(pages.count(), 1);
             const auto& label = std::get<clsLabelExAttributes>(onlyItem(pages));
             EXPECT_FLOAT_EQ(label.Top, 30);
             EXPECT_FLOAT_EQ(label.Bottom, 270);
             EXPECT_GT(CountLines(label.Caption), 40);
             EXPECT_LT(CountLines(label.Caption), 60);
             shortened(label.Caption, lines);
             EXPECT_EQ(said.size(), 1);
         }},
        {"a box higher than the page",
         [](clsPrint& d) { d.Rectangles.Add(0, 0, 100, 300); },
         [](const PageArray& pages, const QStringList&) {
             EXPECT_EQ(DumpPages(pages), QStringLiteral("page 1\n  rect 5.00,10.00-105.00,270.00 w=1\n"));
         }},
        {"a line higher than the page",
         [](clsPrint& d) { d.Lines.Add(0, 0, 120, 300); },
         [](const PageArray& pages, const QStringList&) {
             EXPECT_EQ(DumpPages(pages), QStringLiteral("page 1\n  line 5.00,10.00-109.00,270.00 w=1\n"));
         }},
        {"a line drawn upwards from below the page",
         [](clsPrint& d) { d.Lines.Add(0, 300, 120, 0); },
         [](const PageArray& pages, const QStringList&) {
             EXPECT_EQ(DumpPages(pages), QStringLiteral("page 1\n  line 21.00,270.00-125.00,10.00 w=1\n"));
         }},
        {"points reaching below the foot",
         [](clsPrint& d) {
             label(d, "first", 0, 200);
             d.Points.Add({QPointF(0, 0), QPointF(10, 100)});
         },
         [&](const PageArray& pages, const QStringList&) {
             ASSERT_EQ(pages.count(), 2);
             const auto& points = std::get<clsPointAttributes>(onlyItem(pages));
             EXPECT_EQ(points.PointArray, (std::vector<QPointF>{QPointF(5, 10), QPointF(15, 110)}));
         }},
        {"points higher than the page",
         [](clsPrint& d) { d.Points.Add({QPointF(0, 0), QPointF(20, 400)}); },
         [&](const PageArray& pages, const QStringList&) {
             ASSERT_EQ(pages.count(), 1);
             const auto& points = std::get<clsPointAttributes>(onlyItem(pages));
             ASSERT_EQ(points.PointArray.size(), 2u);
             EXPECT_EQ(points.PointArray[0], QPointF(5, 10));
             EXPECT_NEAR(points.PointArray[1].x(), 5 + 20 * 260.0 / 400, 1e-3);
             EXPECT_NEAR(points.PointArray[1].y(), 270, 1e-3);
         }},
        {"column titles higher than the page, before their record",
         [&](clsPrint& d) {
             clsTableAttributes& titles = addTable(d, {QStringLiteral("Name|") + lines}, {20, 40});
             titles.Tag = itemtag::ColumnTitles;
             titles.KeepWithFollowing = true;
             titles.SupportsLineBreaks = true;
             addTable(d, {QStringLiteral("v1|Label")}, {20, 40}).SupportsLineBreaks = true;
         },
         [](const PageArray& pages, const QStringList&) {
             EXPECT_EQ(pages.count(), 2) << DumpPages(pages).toStdString();
         }},
        {"a box at a fixed place below the text area",
         [](clsPrint& d) { d.Rectangles.Add(0, 300, 100, 320, true); },
         [](const PageArray& pages, const QStringList&) {
             EXPECT_EQ(DumpPages(pages), QStringLiteral("page 1\n  rect 5.00,250.00-105.00,270.00 w=1\n"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet setup;
        c.build(*setup.doc);
        const PageArray pages = setup.paginate();
        ASSERT_TRUE(pages.succeeded);
        EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList());
        EXPECT_EQ(textsNotPlacedOnce(*setup.doc, pages), QStringList());
        // A shortened text is read as such, and said in full.
        const QStringList shortenedTexts = shortenedTitles(*setup.doc, pages);
        EXPECT_EQ(shortenedTexts.size(), setup.events.messages.size());
        for (const QString& text : shortenedTexts)
            EXPECT_TRUE(setup.events.messages.join(QLatin1Char('\n')).contains(text.simplified()));
        c.check(pages, setup.events.messages);
    }
    // In German, once in a run.
    Sheet setup;
    setup.doc->Labels.Add(lines, 0, 0, 50, 500);
    setup.doc->Labels.Add(lines, 0, 0, 50, 500);
    const PageArray pages = setup.paginate(0);
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(setup.events.messages,
              QStringList{QStringLiteral("Der Titel \u201E%1\u201C ist zu lang f\u00FCr die Seite und wird gek\u00FCrzt gedruckt.")
                              .arg(numbered.join(QLatin1Char(' ')))});
}

// Column titles higher than a page are cut over pages as any row is; the
// record's row below their rest that would leave one line at the page's
// foot goes whole to the next page, whatever a column of width 0 (which
// shows nothing) holds: no row is read apart.
TEST(Pagination, ARowBelowColumnTitlesCutOverPagesIsReadWhole)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    QStringList lines;
    for (int i = 1; i <= 101; ++i)
        lines << QStringLiteral("t%1").arg(i);
    clsTableAttributes& titles = addTable(d, {QStringLiteral("|") + lines.join(QStringLiteral("\r\n"))}, {0, 40});
    titles.Tag = itemtag::ColumnTitles;
    titles.KeepWithFollowing = true;
    titles.SupportsLineBreaks = true;
    clsTableAttributes& record = addTable(d, {"|", "hidden name|line one\r\nline two"}, {0, 40});
    record.SupportsLineBreaks = true;
    record.KeepWithFollowing = true;
    const PageArray pages = setup.paginate();
    ASSERT_EQ(pages.count(), 3) << DumpPages(pages).toStdString();
    // The titles' rest leaves the room of two lines on page 2: the empty
    // row and one line of the record's row.
    EXPECT_FLOAT_EQ(std::get<clsTableAttributes>(pages.page(2).back()).CalculatedTableHeight, 250);
    const auto& part = std::get<clsTableAttributes>(pages.page(3).back());
    EXPECT_EQ(part.TextArray.at(2, 2), QStringLiteral("line one\r\nline two"));
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
    EXPECT_EQ(rowsReadApart(d, pages, [](const clsTableAttributes&) { return false; }), QStringList());
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
}

// Column titles that begin a page below a gap of their own (a report's
// column titles stand half a line below what is above them) stand whole on
// it where their row fits the page: below the gap where it fits there, at
// the page's top where it fits only so; a row higher than the page is cut
// over pages. Nothing reaches below the text area (260 mm high here).
TEST(Pagination, ColumnTitlesThatBeginAPageStandWholeWhereTheirRowFitsThePage)
{
    struct Case {
        int lines;        // of 5 mm each
        float top;        // where the titles stand on page 1
        float height;     // and how high
    };
    const Case cases[] = {
        {50, 15, 250},  // fits below the gap with room to spare
        {51, 15, 255},  // fills the page below the gap
        {52, 10, 260},  // fills the page only without the gap
        {53, 15, 255},  // higher than the page: cut below the gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Sheet setup;
        clsPrint& d = *setup.doc;
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines << QStringLiteral("t%1").arg(i);
        headingsTitlesAndRecord(d, 0, QStringLiteral("label"), QStringLiteral("|") + lines.join(QStringLiteral("\r\n")));
        d.Tables.Item(1).Top = 5;
        const PageArray pages = setup.paginate();
        ASSERT_TRUE(pages.succeeded);
        EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList()) << DumpPages(pages).toStdString();
        const auto& first = std::get<clsTableAttributes>(pages.page(1).front());
        EXPECT_FLOAT_EQ(first.Top, c.top) << DumpPages(pages).toStdString();
        EXPECT_FLOAT_EQ(first.CalculatedTableHeight, c.height);
        EXPECT_EQ(rowsReadApart(d, pages, [](const clsTableAttributes&) { return false; }), QStringList());
        EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
    }
}

TEST(Pagination, AShortenedTitleIsSaidOnceInARun)
{
    const QString title(10000, QLatin1Char('w'));
    const QString other(10000, QLatin1Char('v'));
    struct Case {
        const char* name;
        QStringList titles; // the title cells between "Value" and "Sum"
        int rows;
        QStringList said;
    };
    const Case cases[] = {
        {"one cell, one part", {title}, 3, {title}},
        {"one cell, parts on several pages", {title}, 150, {title}},
        {"four cells of one text", {title, title, title, title}, 3, {title}},
        {"four cells of one text, parts on several pages", {title, title, title, title}, 150, {title}},
        {"two texts", {title, other, title, other}, 3, {title, other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The largest margins: a text area about 110 mm high.
        Sheet setup;
        setup.doc->setTopMargin(84);
        setup.doc->setBottomMargin(84);
        const qsizetype n = c.titles.size();
        QString row = QStringLiteral("|x");
        for (qsizetype i = 1; i < n; ++i)
            row += QStringLiteral("|") + QString::number(i);
        clsTableAttributes& t = setup.doc->Tables.Add(
            cellsOfRows(QStringList{QStringLiteral("Value|") + c.titles.join(QLatin1Char('|')) + QStringLiteral("|Sum")}
                        + numberedRows(c.rows, QStringLiteral("r"), row + QStringLiteral("|9"))));
        t.FirstRowIsTitle = true;
        t.BodyHeight = 5;
        t.TitleHeight = 5;
        t.Columns.Add(15);
        for (qsizetype i = 0; i < n; ++i)
            t.Columns.Add(40);
        t.Columns.Add(15);
        t.Columns.Add(0);
        t.SupportsColumnBreaks = true;
        const PageArray pages = setup.paginate();
        if (c.rows > 100) {
            EXPECT_GT(pages.count(), 1);
        }
        QStringList expected;
        for (const QString& said : c.said)
            expected << QStringLiteral("The title \"%1\" is too long for the page and is printed shortened.").arg(said);
        EXPECT_EQ(setup.events.messages, expected);
    }
}

TEST(ColumnBlocks, TheBlocksOfAWideTableHoldItsCellsOnce)
{
    // 2 + 600 columns of 20 mm on a room of 190 mm: 86 blocks below each
    // other, each holding columns 1 and 2, the columns it shows and the
    // seven row entries after them, so that the pages hold the table's cells
    // once (and columns 1 and 2 once a block), not every cell once a block.
    constexpr qint32 kFurther = 600;
    constexpr qint32 kRows = 4;
    constexpr qint32 kEntries = 7;
    Sheet setup;
    QStringList rows;
    for (qint32 r = 1; r <= kRows; ++r) {
        QStringList row{QStringLiteral("v%1").arg(r), QStringLiteral("l%1").arg(r)};
        for (qint32 c = 3; c <= kFurther + 2; ++c)
            row << QStringLiteral("%1.%2").arg(r).arg(c);
        rows << row.join(QLatin1Char('|'));
    }
    clsTableAttributes& t = setup.doc->Tables.Add(cellsOfRows(rows, kFurther + 2 + kEntries));
    for (qint32 c = 1; c <= kFurther + 2; ++c)
        t.Columns.Add(20);
    t.Columns.Add(0);
    t.SupportsColumnBreaks = true;
    t.TitleHeight = t.BodyHeight = 5;
    const PageArray pages = setup.paginate();
    ASSERT_TRUE(pages.succeeded);
    qint64 held = 0;
    qint32 blocks = 0;
    std::vector<qint32> shown(kFurther + 3, 0);
    for (const Page& page : pages.pages)
        for (const PageItem& item : page) {
            const auto& block = std::get<clsTableAttributes>(item);
            ++blocks;
            held += static_cast<qint64>(block.TextArray.columns()) * block.TextArray.rows();
            ASSERT_EQ(block.TextArray.columns(), static_cast<qint32>(block.QueuedColumns.size()) + kEntries);
            for (qint32 c = 1; c < block.Columns.count(); ++c) {
                const qint32 queued = block.QueuedColumns[static_cast<std::size_t>(c - 1)];
                const QString expected = queued == 1   ? QStringLiteral("v2")
                                         : queued == 2 ? QStringLiteral("l2")
                                                       : QStringLiteral("2.%1").arg(queued);
                EXPECT_EQ(block.TextArray.at(c, 2), expected);
                if (queued > 2 && block.Columns.Item(c).ColumnWidth > 0)
                    ++shown[static_cast<std::size_t>(queued)];
            }
        }
    EXPECT_EQ(blocks, 86);
    for (qint32 c = 3; c <= kFurther + 2; ++c)
        EXPECT_EQ(shown[static_cast<std::size_t>(c)], 1) << "column " << c;
    EXPECT_LE(held, static_cast<qint64>(kRows) * (kFurther + blocks * (2 + kEntries)));
    EXPECT_EQ(textsNotPlacedOnce(*setup.doc, pages), QStringList());
}

TEST(ColumnBlocks, EveryBlockIsAsHighAsItsOwnTitles)
{
    // Columns 1 to 5 fill the first block, columns 1, 2 and 6 the second.
    // Column 6's title stands on 12 lines; the first block's titles on one:
    // its title row is one title height high, and it stands with the rows
    // below it as high as they are.
    Sheet setup;
    const QString tall = QStringLiteral("abcdef ").repeated(24).trimmed();
    clsTableAttributes& t = addTable(*setup.doc,
                                     QStringList{QStringLiteral("c1|c2|c3|c4|c5|") + tall}
                                         + numberedRows(4, QStringLiteral("r"), QStringLiteral("|l|1|2|3|4")),
                                     {15, 40, 60, 60, 15, 15}, true);
    t.SupportsColumnBreaks = true;
    const PageArray pages = setup.paginate();
    ASSERT_EQ(pages.count(), 1);
    ASSERT_EQ(pages.page(1).size(), 2u);
    const auto& first = std::get<clsTableAttributes>(pages.page(1)[0]);
    const auto& second = std::get<clsTableAttributes>(pages.page(1)[1]);
    EXPECT_EQ(first.QueuedColumns, (std::vector<qint32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(second.QueuedColumns, (std::vector<qint32>{1, 2, 6}));
    EXPECT_EQ(CountLines(second.TextArray.at(3, 1)), 12);
    EXPECT_FLOAT_EQ(first.TitleHeight, 5);
    EXPECT_FLOAT_EQ(first.CalculatedTableHeight, 5 + 4 * 5);
    EXPECT_FLOAT_EQ(second.TitleHeight, 12 * 5);
    EXPECT_FLOAT_EQ(second.CalculatedTableHeight, 12 * 5 + 4 * 5);
    // The second block two body heights below the first.
    EXPECT_FLOAT_EQ(second.Top, first.Top + first.CalculatedTableHeight + 10);
    EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList());
}

TEST(PageChecks, TheFramesTextsAndPicturesStandApartWithinTheTextAreasWidth)
{
    // A footer of a date at the left and a page number at the right of the
    // text width: apart on a wide page; over each other where the width is
    // less than both; a picture reaching left of the text area.
    for (const float side : {5.0f, 75.0f}) {
        SCOPED_TRACE(side);
        Sheet setup;
        clsPrint& d = *setup.doc;
        d.setLeftMargin(side);
        d.setRightMargin(side);
        const float width = d.PrintableWidth() - 2 * side;
        d.Repeats.AddLabel(QStringLiteral("printed on 12/15/2026 by the report writer"), 0, 275, width, 280, false, 0);
        d.Repeats.AddLabel(QStringLiteral("page &[Page] of the report"), 0, 275, width, 280, false, 2);
        label(d, "A", 0, 10);
        const PageArray pages = setup.paginate();
        const QStringList problems = frameProblems(d, pages, setup.measurer);
        if (side < 10) {
            EXPECT_EQ(problems, QStringList());
        } else {
            ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(problems[0].startsWith(QStringLiteral("\"printed on 12/15/2026 by the report writer\" at")))
                << problems[0].toStdString();
            EXPECT_TRUE(problems[0].contains(QStringLiteral("\"page 1 of the report\""))) << problems[0].toStdString();
        }
    }
    Sheet setup;
    clsPrint& d = *setup.doc;
    d.Repeats.AddImage(picture100mm(), -10, 0, 30, 10);
    label(d, "A", 0, 10);
    const QStringList problems = frameProblems(d, setup.paginate(), setup.measurer);
    ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems[0], QStringLiteral("a picture at -5.00,0.00-25.00,10.00 stands beside the text area"));
}

TEST(Pagination, AContinuationMarkThatDoesNotFitItsTitleLineWrapsAndTheTitleRowGrows)
{
    // "Label" fits its column of 8 characters, "Label (cont.)" does not: the
    // mark takes a line of its own from the second part on, whose title row
    // is two lines high and which holds one body row less.
    Sheet setup;
    clsTableAttributes& t =
        addTable(*setup.doc, QStringList{QStringLiteral("Name|Label")} + numberedRows(150, QStringLiteral("r"), QStringLiteral("|x")),
                 {30, 8}, true);
    t.AddCont = true;
    t.SupportsLineBreaks = true;
    const PageArray pages = setup.paginate();
    ASSERT_GE(pages.count(), 2);
    const auto& first = std::get<clsTableAttributes>(pages.page(1)[0]);
    const auto& second = std::get<clsTableAttributes>(pages.page(2)[0]);
    EXPECT_EQ(first.TextArray.at(2, 1), QStringLiteral("Label"));
    EXPECT_FLOAT_EQ(first.TitleHeight, 5);
    EXPECT_EQ(first.TextArray.rows(), 52);
    EXPECT_EQ(second.TextArray.at(2, 1), QStringLiteral("Label \r\n(cont.)"));
    EXPECT_FLOAT_EQ(second.TitleHeight, 10);
    EXPECT_EQ(second.TextArray.rows(), 51);
    EXPECT_EQ(second.TextArray.at(1, 2), QStringLiteral("r52"));
    EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList());
    EXPECT_EQ(textsCutOff(pages, setup.measurer), QStringList());
}

TEST(ColumnBlocks, TheReducedWidthsOfOnePrintAreToldInOneMessage)
{
    Sheet setup;
    clsPrint& d = *setup.doc;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            d.PageBreaks.Add();
        addTable(d, {"c1|c2|c3", "1|2|3"}, {50, 50, 100}, true).SupportsColumnBreaks = true;
    }
    addTable(d, {"c1|c2|c3", "1|2|3"}, {50, 50, 100}, true).SupportsColumnBreaks = true;
    ASSERT_EQ(setup.paginate().count(), 3);
    EXPECT_EQ(setup.events.messages, QStringList(QStringLiteral("Error: Column width reduced on pages 1, 2, 3")));
    setup.events.messages.clear();
    setup.paginate();
    EXPECT_EQ(setup.events.messages, QStringList(QStringLiteral("Error: Column width reduced on pages 1, 2, 3")));
}

// The message speaks the print's language: English for language 1, German
// for any other.
TEST(ColumnBlocks, TheReducedWidthsAreToldInThePrintsLanguage)
{
    struct Case {
        qint32 language;
        int tables; // one a page
        QString said;
    };
    const Case cases[] = {
        {1, 1, QStringLiteral("Error: Column width reduced on page 1")},
        {1, 3, QStringLiteral("Error: Column width reduced on pages 1, 2, 3")},
        {2, 1, QStringLiteral("Fehler: Spaltenbreite auf Seite 1 verringert")},
        {2, 3, QStringLiteral("Fehler: Spaltenbreite auf den Seiten 1, 2, 3 verringert")},
        {0, 2, QStringLiteral("Fehler: Spaltenbreite auf den Seiten 1, 2 verringert")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        Sheet setup;
        for (int i = 0; i < c.tables; ++i) {
            if (i > 0)
                setup.doc->PageBreaks.Add();
            addTable(*setup.doc, {"c1|c2|c3", "1|2|3"}, {50, 50, 100}, true).SupportsColumnBreaks = true;
        }
        ASSERT_EQ(setup.paginate(c.language).count(), c.tables);
        EXPECT_EQ(setup.events.messages, QStringList(c.said));
    }
}

TEST(ColumnBlocks, TheFirstFurtherBlockCarriesTheContinuationMark)
{
    Sheet setup;
    clsTableAttributes& t = addTable(*setup.doc, {"c1|c2|c3|c4", "1|2|3|4"}, {10, 10, 10, 10}, true);
    t.SupportsColumnBreaks = true;
    t.ColumnBreakFix = 2;
    t.AddCont = true;
    const PageArray pages = setup.paginate();
    const Page& page = pages.page(1);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(std::get<clsTableAttributes>(page[0]).TextArray.at(2, 1), QStringLiteral("c2"));
    EXPECT_EQ(std::get<clsTableAttributes>(page[1]).TextArray.at(2, 1), QStringLiteral("c2 (cont.)"));
}

// ------------------------------------------------------- progress always

struct Extreme {
    const char* name;
    std::function<void(clsPrint&)> build;
    int rows; // body rows that must all be placed
};

void PrintTo(const Extreme& c, std::ostream* os) { *os << c.name; }

const Extreme kExtremes[] = {
    {"a body line taller than the page", [](clsPrint& d) { addTable(d, numberedRows(3), {20}, false, 300); }, 3},
    {"title rows taller than the page",
     [](clsPrint& d) { addTable(d, QStringList{QStringLiteral("T")} + numberedRows(2), {20}, true, 5, 300); }, 2},
    {"a split row in lines taller than half the page",
     [](clsPrint& d) {
         clsTableAttributes& t = addTable(d, {lines(QStringLiteral("l"), 40)}, {20}, false, 140);
         t.SupportsLineBreaks = true;
     },
     1},
    {"a minimum of rows no page holds",
     [](clsPrint& d) {
         label(d, "big", 0, 200);
         addTable(d, numberedRows(4), {20}, false, 100).MinRowsOnPage = 50;
     },
     4},
    {"a kept title and a first row higher than the room left",
     [](clsPrint& d) {
         label(d, "big", 0, 250);
         addTable(d, {"Title"}, {50}).KeepWithFollowing = true;
         clsTableAttributes& t = addTable(d, {lines(QStringLiteral("q"), 100), QStringLiteral("r2")}, {20}, false, 5);
         t.SupportsLineBreaks = true;
         t.MinRowsQT = 60;
         t.MinRowsOnPage = 2;
     },
     2},
    {"a table kept with itself across pages",
     [](clsPrint& d) {
         clsTableAttributes& t = addTable(d, numberedRows(200), {20});
         t.KeepWithFollowing = true;
         t.MinRowsOnPage = 10;
     },
     200},
};

class ProgressAlways : public testing::TestWithParam<Extreme> {};

TEST_P(ProgressAlways, EveryRowIsPlacedAndPaginationEnds)
{
    const Extreme& c = GetParam();
    Sheet setup;
    c.build(*setup.doc);
    const PageArray pages = setup.paginate();
    ASSERT_TRUE(pages.succeeded);
    EXPECT_LT(pages.count(), 30);
    // Every body row of the last table stands on some page.
    const clsTableAttributes& queued = setup.doc->Tables.Item(setup.doc->Tables.count());
    QSet<QString> shown;
    for (const Page& page : pages.pages)
        for (const PageItem& item : page)
            if (const auto* part = std::get_if<clsTableAttributes>(&item))
                for (qint32 r = 1; r <= part->TextArray.rows(); ++r)
                    if (!part->TextArray.at(1, r).isEmpty())
                        shown.insert(part->TextArray.at(1, r).left(3));
    const qint32 first = queued.FirstRowIsTitle ? 2 : 1;
    int placed = 0;
    for (qint32 r = first; r <= queued.TextArray.rows(); ++r)
        placed += shown.contains(queued.TextArray.at(1, r).left(3)) ? 1 : 0;
    EXPECT_EQ(placed, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Pagination, ProgressAlways, testing::ValuesIn(kExtremes));

} // namespace

namespace {

// A stored table's caption: its title (‹titleLines› lines) and subtitle,
// kept with the table after it, each row read whole.
void caption(clsPrint& d, int titleLines)
{
    clsTableAttributes& c = addTable(d, {lines(QStringLiteral("c"), titleLines), QStringLiteral("v1")}, {190});
    c.SupportsLineBreaks = true;
    c.KeepWithFollowing = true;
    c.Tag = itemtag::Caption;
}

// A stored frequency table of three rows, its third column titled ‹title›.
void storedTable(clsPrint& d, const QString& title)
{
    clsTableAttributes& t = addTable(d, QStringList{QStringLiteral("Value|Label|") + title + QStringLiteral("|Percent")}
                                            + numberedRows(3, QStringLiteral("r"), QStringLiteral("|x|1|2")),
                                     {15, 40, 15, 20}, true);
    t.SupportsColumnBreaks = true;
}

// A node's name in two languages, each a label ‹height› mm high, a gap
// above the names of a node below another's.
void nodeHeadings(clsPrint& d, const QString& name, float height, float gap)
{
    d.Labels.Add(name + QStringLiteral(" en"), 0, gap, 50, gap + height, false).Tag = itemtag::Heading;
    d.Labels.Add(name + QStringLiteral(" de"), 0, 0, 50, height, false).Tag = itemtag::Heading;
}

struct HeadedCase {
    const char* name;
    std::function<void(clsPrint&)> build;
    // What begins each page, by the first text of its first item.
    QStringList pageBeginnings;
};

void PrintTo(const HeadedCase& c, std::ostream* os) { *os << c.name; }

const HeadedCase kHeadedCases[] = {
    // The column title of 8,000 letters is shortened as in a table that
    // begins a page, to the most lines that take no more pages than half a
    // page would, and below the caption to fewer, where the table then
    // stands whole on the caption's page: it takes no more pages for its
    // caption.
    {"a caption above a table whose shortened column title would fill a page stands with it, the title shorter",
     [](clsPrint& d) {
         caption(d, 1);
         storedTable(d, QString(8000, QLatin1Char('w')));
     },
     {QStringLiteral("c1")}},
    // Four lines of its title fit at the foot of page 1, not six: the
    // caption goes whole to page 2, where the table begins.
    {"a caption of six title lines near a page's foot goes whole to the page its table begins",
     [](clsPrint& d) {
         label(d, "big", 0, 236);
         caption(d, 6);
         storedTable(d, QStringLiteral("Count"));
     },
     {QStringLiteral("big"), QStringLiteral("c1")}},
    // A column title of 45 lines (225 mm) stands whole at a page's top with
    // a row below it, not below the caption's 35 mm: the caption goes with
    // the table from below the label to page 2, where the title stands
    // below it compact, with the table's rows.
    {"a caption whose table's whole titles fit below it only compact goes with the table to the page after",
     [](clsPrint& d) {
         label(d, "big", 0, 100);
         caption(d, 6);
         storedTable(d, lines(QStringLiteral("t"), 45));
     },
     {QStringLiteral("big"), QStringLiteral("c1")}},
    // Its title fits there, its subtitle not.
    {"a caption whose subtitle would begin the next page goes whole to it",
     [](clsPrint& d) {
         label(d, "big", 0, 230);
         caption(d, 6);
         storedTable(d, QStringLiteral("Count"));
     },
     {QStringLiteral("big"), QStringLiteral("c1")}},
    // The parent node's names (2 x 115 mm) and its child's (2 x 5 mm, 5 mm
    // below) leave the record's label one line below the column titles:
    // the child's names go along with the column titles and the record,
    // the parent's stay.
    {"below a parent's long headings the child's headings go with its column titles and record",
     [](clsPrint& d) {
         nodeHeadings(d, QStringLiteral("parent"), 115, 0);
         nodeHeadings(d, QStringLiteral("child"), 5, 5);
         headingsTitlesAndRecord(d, 0, lines(QStringLiteral("l"), 7));
     },
     {QStringLiteral("parent en"), QStringLiteral("child en")}},
    // Here the column titles (two lines) do not fit below the headings at
    // all.
    {"below a parent's headings that fill a page the child's headings go with its column titles",
     [](clsPrint& d) {
         nodeHeadings(d, QStringLiteral("parent"), 120, 0);
         nodeHeadings(d, QStringLiteral("child"), 5, 5);
         headingsTitlesAndRecord(d, 0, lines(QStringLiteral("l"), 7), QStringLiteral("Variable|t1\r\nt2"));
     },
     {QStringLiteral("parent en"), QStringLiteral("child en")}},
};

class HeadedTables : public testing::TestWithParam<HeadedCase> {};

// A caption, a table's title rows and a node's headings stand on the page
// where what they head begins: the table's title rows with its first row,
// the caption whole above them, the headings nearest the column titles and
// the record with them; every text stands once, in its order.
TEST_P(HeadedTables, CaptionsTitlesAndHeadingsStandWithWhatTheyHead)
{
    const HeadedCase& c = GetParam();
    Sheet setup;
    clsPrint& d = *setup.doc;
    c.build(d);
    const PageArray pages = setup.paginate();
    ASSERT_TRUE(pages.succeeded);
    const auto firstText = [](const PageItem& item) {
        if (const auto* table = std::get_if<clsTableAttributes>(&item))
            return table->TextArray.at(1, 1).section(QStringLiteral("\r\n"), 0, 0);
        if (const auto* label = std::get_if<clsLabelAttributes>(&item))
            return label->Caption;
        return QString();
    };
    QStringList beginnings;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        const auto first = std::find_if(items.begin(), items.end(), [&](const PageItem& item) { return !firstText(item).isEmpty(); });
        beginnings << (first != items.end() ? firstText(*first) : QString());
    }
    EXPECT_EQ(beginnings, c.pageBeginnings) << DumpPages(pages).toStdString();
    EXPECT_EQ(headingsApartFromWhatTheyHead(pages), QStringList()) << DumpPages(pages).toStdString();
    EXPECT_EQ(rowsReadApart(d, pages, [](const clsTableAttributes& t) { return t.SupportsColumnBreaks; }), QStringList());
    EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList());
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Pagination, HeadedTables, testing::ValuesIn(kHeadedCases));

// A stored frequency table of nine rows whose third column is titled by
// 25 lines of 5 mm as they are (less tall compact), below a label ‹above›
// mm high (none at 0); its pages.
PageArray tallTitledTable(Sheet& setup, float above)
{
    clsPrint& d = *setup.doc;
    if (above > 0)
        label(d, "above", 0, above);
    clsTableAttributes& t = addTable(d, QStringList{QStringLiteral("Value|Label|") + lines(QStringLiteral("t"), 25) + QStringLiteral("|Percent")}
                                            + numberedRows(9, QStringLiteral("r"), QStringLiteral("|x|1|2")),
                                     {15, 40, 15, 20}, true);
    t.SupportsColumnBreaks = true;
    t.MinRowsOnPage = 3;
    return setup.paginate();
}

// Its titles stand as they are where it begins a page; where it begins
// lower, they stand compact where the table then stands whole on its page
// and would not as they are (no taller than the room asks), and as they
// are where it stands whole so, or not even compact.
TEST(TitlesWhereTheTableBegins, ASmallTableStandsWholeWhereItsTitlesLessTallLetIt)
{
    struct Case {
        float above;
        qint32 parts;
        bool compact;
    };
    // Below 100 mm it stands whole only compact; below 120 mm not even so;
    // below 160 mm it begins the next page.
    for (const Case& c : {Case{0, 1, false}, Case{80, 1, false}, Case{100, 1, true}, Case{120, 2, false}, Case{160, 1, false}}) {
        Sheet setup;
        const PageArray pages = tallTitledTable(setup, c.above);
        ASSERT_TRUE(pages.succeeded);
        std::vector<const clsTableAttributes*> parts;
        for (const Page& page : pages.pages)
            for (const PageItem& item : page)
                if (const auto* part = std::get_if<clsTableAttributes>(&item))
                    parts.push_back(part);
        ASSERT_EQ(static_cast<qint32>(parts.size()), c.parts) << "above " << c.above << "\n" << DumpPages(pages).toStdString();
        EXPECT_EQ(parts.front()->CompactTitles, c.compact) << "above " << c.above;
        EXPECT_EQ(shortenedTitles(*setup.doc, pages), QStringList()) << "above " << c.above;
        EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList()) << "above " << c.above;
    }
}

// A stored table in column blocks whose fifth row's label is 80 lines of
// 5 mm (400 mm, higher than the page's 260), below a caption of ‹lines›
// lines at the page's top; a page is asked to hold three of its rows.
PageArray tableWithARowHigherThanAPage(Sheet& setup, int captionLines)
{
    clsPrint& d = *setup.doc;
    caption(d, captionLines);
    QStringList rows{QStringLiteral("Value|Label|S2010|S2012|S2014|S2016")};
    for (int r = 1; r <= 20; ++r)
        rows << QStringLiteral("%1|%2|1%1|2%1|3%1|4%1").arg(r).arg(r == 5 ? lines(QStringLiteral("l"), 80) : QStringLiteral("answer %1").arg(r));
    storedTableOfRows(d, rows, {15, 40, 70, 70, 70, 70}, 3);
    return setup.paginate();
}

// Planned as every row: the high row is cut only where a page ends, with
// two lines of it at least at the page's foot; the first part holds the
// rows asked for; a longer caption never takes fewer pages; every text
// stands once and in order within the text area.
TEST(RowsHigherThanAPage, AreCutWhereTheirPageEndsByThePlanOfTheirTable)
{
    qint32 most = 0;
    std::string series;
    bool fewer = false;
    for (int captionLines = 1; captionLines <= 30; ++captionLines) {
        Sheet setup;
        const PageArray pages = tableWithARowHigherThanAPage(setup, captionLines);
        ASSERT_TRUE(pages.succeeded);
        const clsPrint& d = *setup.doc;
        series += std::to_string(captionLines) + ":" + std::to_string(pages.count()) + " ";
        fewer = fewer || pages.count() < most;
        most = std::max(most, pages.count());
        EXPECT_EQ(textsNotPlacedOnce(d, pages), QStringList()) << captionLines;
        EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList()) << captionLines;
        EXPECT_EQ(rowsReadApart(d, pages, [](const clsTableAttributes& t) { return t.SupportsColumnBreaks; }), QStringList())
            << captionLines;
        bool firstPart = true;
        for (qint32 page = 1; page <= pages.count(); ++page)
            for (const PageItem& item : pages.page(page)) {
                const auto* part = std::get_if<clsTableAttributes>(&item);
                // The first block of each part (columns 1 and 2 and S2010).
                if (!part || part->Tag == itemtag::Caption || (part->QueuedColumns.size() > 2 && part->QueuedColumns[2] != 3))
                    continue;
                if (firstPart) {
                    EXPECT_GE(part->TextArray.rows() - 1, 3) << "caption " << captionLines << ": the first part on page " << page;
                }
                firstPart = false;
                // A piece of the high row at a part's foot keeps two lines.
                const QString& label = part->TextArray.at(2, part->TextArray.rows());
                if (label.startsWith(QLatin1String("l")) && !label.endsWith(QLatin1String("l80"))) {
                    EXPECT_GE(CountLines(label), 2) << "caption " << captionLines << ", page " << page;
                }
            }
    }
    EXPECT_FALSE(fewer) << series;
}

// A random stored table of the seed ‹seed› in column blocks (two to eight
// further columns titled by one to six words, five to 30 rows whose labels
// take one to three lines, a page asked for one or three rows, the
// continuation mark or not) below ‹above›: a label of that height, or a
// caption of that many lines kept with the table; where ‹textFollows›, a
// line of text after it; its pages.
qint32 randomStoredTablePages(quint32 seed, int above, bool caption, int labelAbove = 0, bool textFollows = false)
{
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Sheet setup;
    clsPrint& d = *setup.doc;
    d.setTopMargin(84);
    d.setBottomMargin(84); // a text area 112 mm high
    if (labelAbove > 0)
        d.Labels.Add(QStringLiteral("above"), 0, 0, 50, static_cast<float>(labelAbove), false);
    if (caption) {
        clsTableAttributes& c = addTable(d, {lines(QStringLiteral("c"), above), QStringLiteral("v1")}, {190});
        c.SupportsLineBreaks = true;
        c.KeepWithFollowing = true;
        c.Tag = itemtag::Caption;
    } else if (above > 0) {
        d.Labels.Add(QStringLiteral("above"), 0, 0, 50, static_cast<float>(above), false);
    }
    const int further = between(2, 8);
    QString titles = QStringLiteral("Wert|Label");
    for (int c = 0; c < further; ++c)
        titles += QLatin1Char('|') + ordinaryWords(between(1, 6) * 7);
    QStringList rows{titles};
    for (int r = between(5, 30); r > 0; --r) {
        QString row = QString::number(r) + QLatin1Char('|') + ordinaryWords(between(1, 3) * 14);
        for (int c = 0; c < further; ++c)
            row += QStringLiteral("|%1,%2").arg(between(1, 99)).arg(between(0, 9));
        rows << row;
    }
    clsTableAttributes& t = d.Tables.Add(cellsOfRows(rows));
    t.FirstRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    t.AddCont = between(0, 1) == 1;
    t.MinRowsOnPage = between(0, 1) == 1 ? 3 : 1;
    t.TitleHeight = 5;
    t.BodyHeight = 5;
    t.Columns.Add(15);
    t.Columns.Add(40);
    for (int c = 0; c < further; ++c)
        t.Columns.Add(static_cast<float>(between(15, 30)));
    t.Columns.Add(0);
    if (textFollows)
        d.Labels.Add(QStringLiteral("after"), 0, 0, 50, 5, false);
    const PageArray pages = setup.paginate();
    EXPECT_TRUE(pages.succeeded) << "seed " << seed;
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList()) << "seed " << seed << ", above " << above;
    return pages.count();
}

// Random stored tables below a label growing by 3 mm down the page, and
// below a caption growing by a line: a table that begins lower, below
// other content or below a longer caption, never takes fewer pages.
TEST(ColumnBlocks, ARandomStoredTableThatBeginsLowerNeverTakesFewerPages)
{
    for (quint32 seed = 1; seed <= 40; ++seed)
        for (const bool caption : {false, true}) {
            std::string series;
            qint32 most = 0;
            bool fewer = false;
            for (int above = caption ? 1 : 0; above <= (caption ? 20 : 108); above += caption ? 1 : 3) {
                const qint32 pages = randomStoredTablePages(seed, above, caption);
                series += std::to_string(above) + ":" + std::to_string(pages) + " ";
                fewer = fewer || pages < most;
                most = std::max(most, pages);
            }
            EXPECT_FALSE(fewer) << "seed " << seed << (caption ? ", caption lines" : ", label mm") << ": " << series;
        }
    for (quint32 seed = 1; seed <= 40; ++seed) {
        std::string series;
        qint32 most = 0;
        bool fewer = false;
        for (int above = 3; above <= 100; above += 3) {
            const qint32 pages = randomStoredTablePages(seed, 2, true, above);
            series += std::to_string(above) + ":" + std::to_string(pages) + " ";
            fewer = fewer || pages < most;
            most = std::max(most, pages);
        }
        EXPECT_FALSE(fewer) << "seed " << seed << ", label mm above a caption: " << series;
    }
}

// What the document holds after a table: a line, and then a page break and
// a line, or a label 100 mm high.
enum class AfterTheTable { ALine, ALineAndAPageBreak, ALineAndATallLabel };

// A count and percent table of 19 rows in two column blocks (each block's
// rows take a page of their own from a page's top), in a text area 112 mm
// high, below a caption of 16 lines (85 mm) that stands at the foot of
// page 1 below a label 26 mm high and goes along with the table to page 2;
// after the table what ‹after› says. Kept, the caption holds the table's
// first part to three rows, and the table ends 20 mm down page 5; alone
// on page 2, the caption leaves the table pages 3 and 4, whose last holds
// no line below it: either way what follows begins page 5.
PageArray countAndPercentBelowACarriedCaption(Sheet& setup, AfterTheTable after)
{
    clsPrint& d = *setup.doc;
    d.setTopMargin(84);
    d.setBottomMargin(84);
    d.Labels.Add(QStringLiteral("above"), 0, 0, 50, 26, false);
    clsTableAttributes& c = addTable(d, {lines(QStringLiteral("c"), 16), QStringLiteral("v1")}, {190});
    c.SupportsLineBreaks = true;
    c.KeepWithFollowing = true;
    c.Tag = itemtag::Caption;
    QStringList cells{QStringLiteral("Wert|Label|Anzahl|Prozent")};
    for (int r = 1; r <= 19; ++r)
        cells << QStringLiteral("%1|Antwort %1|1%1|2,%1").arg(r);
    clsTableAttributes& t = d.Tables.Add(cellsOfRows(cells));
    t.FirstRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    t.MinRowsOnPage = 3;
    t.TitleHeight = 5;
    t.BodyHeight = 5;
    for (const float width : {15.0f, 40.0f, 80.0f, 80.0f})
        t.Columns.Add(width);
    t.Columns.Add(0);
    d.Labels.Add(QStringLiteral("after"), 0, 0, 50, 5, false);
    if (after == AfterTheTable::ALineAndAPageBreak) {
        d.PageBreaks.Add();
        d.Labels.Add(QStringLiteral("next"), 0, 0, 50, 5, false);
    } else if (after == AfterTheTable::ALineAndATallLabel) {
        d.Labels.Add(QStringLiteral("tall"), 0, 0, 50, 100, false);
    }
    return setup.paginate();
}

// Where the two ways of the caption take as many pages as what follows
// meets them, what follows is laid out after each: the caption stays with
// its table where that costs what follows nothing (the line ends the
// document on page 5 either way; the page break after it begins page 6
// either way), and stands alone where it would cost a page (the tall label
// fits below the line at the top of page 5, not 20 mm lower).
TEST(ColumnBlocks, ACarriedCaptionStaysWithItsTableWhereWhatFollowsTakesNoMorePages)
{
    struct Case {
        const char* name;
        AfterTheTable after;
        qint32 pages;
        std::string apart; // the pages ending with the caption, its table beginning the next
    };
    const Case cases[] = {
        {"a line", AfterTheTable::ALine, 5, ""},
        {"a line and a page break", AfterTheTable::ALineAndAPageBreak, 6, ""},
        {"a line and a tall label", AfterTheTable::ALineAndATallLabel, 5, "2 (alone) "},
    };
    for (const Case& c : cases) {
        Sheet setup;
        const PageArray pages = countAndPercentBelowACarriedCaption(setup, c.after);
        EXPECT_EQ(pages.count(), c.pages) << c.name;
        std::string apart;
        for (const CaptionEndingAPage& caption : captionsEndingAPage(pages))
            apart += std::to_string(caption.page) + (caption.alone ? " (alone) " : " ");
        EXPECT_EQ(apart, c.apart) << c.name;
        EXPECT_EQ(itemsOutsideTextArea(*setup.doc, pages), QStringList()) << c.name;
    }
}

// The same with a line of text after the table: a caption that goes along
// with its table, below a label growing by 3 mm, or one growing by a line
// at the top of a page after a full label, never takes fewer pages of the
// document under a longer caption or lower down, where the table with the
// caption kept would fill its last page and the line begin the next.
TEST(ColumnBlocks, ACarriedCaptionNeverTakesFewerPagesWhereTextFollowsTheTable)
{
    for (quint32 seed = 1; seed <= 300; ++seed)
        for (const bool lower : {false, true}) {
            std::string series;
            qint32 most = 0;
            bool fewer = false;
            for (int step = 1; step <= (lower ? 33 : 20); ++step) {
                const qint32 pages = lower ? randomStoredTablePages(seed, 2, true, 3 * step, true)
                                           : randomStoredTablePages(seed, step, true, 110, true);
                series += std::to_string(step) + ":" + std::to_string(pages) + " ";
                fewer = fewer || pages < most;
                most = std::max(most, pages);
            }
            EXPECT_FALSE(fewer) << "seed " << seed << (lower ? ", label mm / 3 above a caption: " : ", caption lines: ") << series;
        }
}

} // namespace
