// The placed copies of queued items: every attribute a caller sets on an
// item of any kind reaches the page. Pagination changes only where the item
// stands (page positions, margins included), its pens (device pixels) and
// the word wrap of labels (folded into the drawing format); and a picture's
// frame is drawn as its caller asked, in its colour or not at all.
//
// Page setup: printable area 200 x 280 mm, margins top 10, bottom 10, left
// 5, right 5; pens of 4 pixels a millimetre, 2 pixels a point. Every item
// stands at a fixed place, so it lands 5 mm right and 10 mm down.

#include "document/pagearray.h"
#include "document/printdocument.h"
#include "enginefakes.h"
#include "pagination/paginator.h"
#include "pagination/tablelayout.h"
#include "rendering/renderer.h"
#include "sampledocument.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

constexpr float kLeft = 5;
constexpr float kTop = 10;
constexpr qint32 kDarkBlue = 0x803000;

struct Sheet {
    FakePrinter printer;
    std::unique_ptr<clsPrint> doc;
    FixedWidthMeasurer measurer{3.7};
    CollectingEvents events;

    Sheet()
    {
        printer.unprintable = QSizeF(10, 17); // A4 less these: 200 x 280
        doc = std::make_unique<clsPrint>(printer);
        doc->setTopMargin(kTop);
        doc->setBottomMargin(10);
        doc->setLeftMargin(kLeft);
        doc->setRightMargin(5);
    }

    PaginationContext context()
    {
        PaginationContext context;
        context.metrics.PixelsPerMm = 4;
        context.metrics.PixelsPerPoint = 2;
        context.measurer = &measurer;
        context.events = &events;
        context.dialogLanguage = 1;
        return context;
    }
    PageArray paginate() { return Paginate(*doc, context()); }
};

// Queues an item of any kind with every attribute it holds.
struct Queue {
    clsPrint& d;
    void operator()(const clsPointAttributes& item) const { d.Points.Add({}) = item; }
    void operator()(const clsLineAttributes& item) const { d.Lines.Add() = item; }
    void operator()(const clsRectangleAttributes& item) const { d.Rectangles.Add() = item; }
    void operator()(const clsImageAttributes& item) const { d.Images.Add(nullptr) = item; }
    void operator()(const clsLabelAttributes& item) const { d.Labels.Add({}) = item; }
    void operator()(const clsLabelExAttributes& item) const { d.LabelsEx.Add({}) = item; }
    void operator()(const clsTableAttributes& item) const { d.Tables.Add({}) = item; }
    void operator()(const clsPageMarkAttributes& item) const { d.PageMarks.Add({}) = item; }
};

Picture picture()
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return std::make_shared<const QImage>(image);
}

// Each kind with every attribute a caller can set away from its default,
// and the placed copy the page must hold: the same item, moved.
struct KindCase {
    const char* kind;
    std::function<PageItem()> queued;
    std::function<void(PageItem&)> moved;
};

template <class Label>
void setLabelAttributes(Label& label)
{
    label.Caption = QStringLiteral("caption");
    label.ForeColor = 0x0000FF;
    label.FontName = QStringLiteral("Courier New");
    label.FontItalic = true;
    label.FontUnderline = true;
    label.PositionIsAbsolute = true;
    label.Left = 10;
    label.Top = 20;
    label.Right = 90;
    label.Bottom = 32;
    label.CellSpacing = 0.5f;
    label.WordWrap = true;
    label.FillStyle = 0;
    label.FillColor = 0xEFEFEF;
    label.BorderColor = 0x00FF00;
    label.BorderWidth = 3;
    label.Align = 1;
    label.Tag = QStringLiteral("note");
}

template <class Label>
void moveLabel(Label& label)
{
    label.Left += kLeft;
    label.Right += kLeft;
    label.Top += kTop;
    label.Bottom += kTop;
    label.Align = 1 | 0x10; // the word wrap as the drawing format's word break
    label.WordWrap = false;
    label.BorderWidth = 2;  // 0.3 mm at 4 pixels a millimetre, rounded up
}

const KindCase kKinds[] = {
    {"points",
     [] {
         clsPointAttributes points;
         points.PointArray = {QPointF(1, 2), QPointF(3, 4)};
         points.Size = 25;
         points.Color = 0x123456;
         points.PositionIsAbsolute = true;
         points.Tag = QStringLiteral("wave");
         return PageItem(points);
     },
     [](PageItem& item) {
         auto& points = std::get<clsPointAttributes>(item);
         points.PointArray = {QPointF(6, 12), QPointF(8, 14)};
         points.Size = 10;
     }},
    {"line",
     [] {
         clsLineAttributes line;
         line.X1 = 1;
         line.Y1 = 2;
         line.X2 = 100;
         line.Y2 = 3;
         line.Size = 25;
         line.Color = 0x123456;
         line.PositionIsAbsolute = true;
         line.Tag = QStringLiteral("rule");
         return PageItem(line);
     },
     [](PageItem& item) {
         auto& line = std::get<clsLineAttributes>(item);
         line.X1 = 6;
         line.Y1 = 12;
         line.X2 = 105;
         line.Y2 = 13;
         line.Size = 10;
     }},
    {"rectangle",
     [] {
         clsRectangleAttributes box;
         box.PositionIsAbsolute = true;
         box.Left = 1;
         box.Top = 2;
         box.Right = 50;
         box.Bottom = 30;
         box.FillStyle = 0;
         box.FillColor = 0xF5E6D2;
         box.BorderColor = kDarkBlue;
         box.BorderWidth = 5;
         box.Tag = QStringLiteral("box");
         return PageItem(box);
     },
     [](PageItem& item) {
         auto& box = std::get<clsRectangleAttributes>(item);
         box.Left = 6;
         box.Top = 12;
         box.Right = 55;
         box.Bottom = 40;
         box.BorderWidth = 2;
     }},
    {"image",
     [] {
         clsImageAttributes image;
         image.Image = picture();
         image.PositionIsAbsolute = true;
         image.Left = 10;
         image.Top = 20;
         image.Width = 60.0f;
         image.Height = 30.0f;
         image.Tag = QStringLiteral("chart");
         image.Line = false;
         image.LineColor = kDarkBlue;
         return PageItem(image);
     },
     [](PageItem& item) {
         auto& image = std::get<clsImageAttributes>(item);
         image.Left = 15;
         image.Top = 30;
     }},
    {"label",
     [] {
         clsLabelAttributes label;
         setLabelAttributes(label);
         label.FontSize = 12;
         label.FontBold = true;
         label.FontStrikethru = true;
         return PageItem(label);
     },
     [](PageItem& item) { moveLabel(std::get<clsLabelAttributes>(item)); }},
    {"extended label",
     [] {
         clsLabelExAttributes label;
         setLabelAttributes(label);
         label.CharHeight = 12;
         label.CharWidth = 5;
         label.Angle = 900;
         label.CharWeight = 700;
         label.FontStrikeOut = true;
         return PageItem(label);
     },
     [](PageItem& item) {
         auto& label = std::get<clsLabelExAttributes>(item);
         moveLabel(label);
         label.CharHeight = 24; // points as pixels, 2 a point
         label.CharWidth = 10;
     }},
    {"table",
     [] {
         clsTableAttributes table;
         // Two data columns and the cell colours of each row after them.
         table.TextArray = cellsOfRows({QStringLiteral("a|b|1,0,255,7"), QStringLiteral("c|d|2,0,65280,7")});
         table.AlignArray = cellsOfRows({QStringLiteral("0|1"), QStringLiteral("2|0")});
         table.AutoAlign = true;
         table.MinRowsOnPage = 2;
         table.KeepWithFollowing = true;
         table.FirstRowIsTitle = false;
         table.Left = 3;
         table.Top = 4;
         table.PositionIsAbsolute = true;
         table.TitleHeight = 9;
         table.TitleForeColor = 0x111111;
         table.TitleFontName = QStringLiteral("Times New Roman");
         table.TitleFontSize = 11;
         table.TitleFontBold = false;
         table.TitleFontItalic = table.TitleFontUnderline = table.TitleFontStrikethru = true;
         table.TitleWordWrap = true;
         table.BodyHeight = 6;
         table.BodyForeColor = 0x222222;
         table.BodyFontName = QStringLiteral("Courier New");
         table.BodyFontSize = 9;
         table.BodyFontBold = table.BodyFontItalic = table.BodyFontUnderline = table.BodyFontStrikethru = true;
         table.BodyWordWrap = true;
         table.TotalColumns = 2;
         table.ColumnSpacing = 3;
         table.CellSpacing = 0.5f;
         table.BorderWidth = 5;
         table.BorderColor = 0x333333;
         table.SupportsLineBreaks = true;
         table.pZoom = 2;
         clsColumnAttributes& first = table.Columns.Add(40, 1, 2);
         first.Tag = QStringLiteral("name");
         clsColumnAttributes& second = table.Columns.Add(50, 2, 1);
         second.Tag = QStringLiteral("value");
         table.Columns.Add(0).Tag = QStringLiteral("end");
         table.AlternateRowColors = true;
         table.MinRowsQT = 1;
         table.SupportsColumnBreaks = true;
         table.Continued = true;
         table.ContinuedCol = 1;
         table.ContinuedColPrevious = 2;
         table.AddCont = true;
         table.ColumnBreakFix = 2;
         table.SecondRowIsTitle = true;
         table.ContinuedColMax = 2;
         table.Tag = QStringLiteral("stored");
         return PageItem(table);
     },
     [](PageItem& item) {
         auto& table = std::get<clsTableAttributes>(item);
         // A part carries its rows with room for the row entries after the
         // data columns, and the height it is drawn in: its two rows side
         // by side, one body line each.
         CellArray cells(2 + kAttributeEntries, 2);
         for (qint32 row = 1; row <= 2; ++row)
             for (qint32 c = 1; c <= 3; ++c)
                 cells(c, row) = table.TextArray.at(c, row);
         table.TextArray = cells;
         table.Left = 8;
         table.Top = 14;
         table.BorderWidth = 2;
         table.CalculatedTableHeight = 6;
     }},
    {"page mark",
     [] {
         clsPageMarkAttributes mark;
         mark.Caption = QStringLiteral("PM1");
         mark.Tag = QStringLiteral("contents");
         return PageItem(mark);
     },
     [](PageItem& item) { std::get<clsPageMarkAttributes>(item).Page = 1; }},
};

TEST(PlacedCopies, EveryAttributeACallerSetsOnAnyKindReachesThePage)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        Sheet sheet;
        const PageItem queued = c.queued();
        std::visit(Queue{*sheet.doc}, queued);
        const PageArray pages = sheet.paginate();
        ASSERT_TRUE(pages.succeeded);
        ASSERT_EQ(pages.count(), 1);
        ASSERT_EQ(pages.page(1).size(), 1u) << DumpPages(pages).toStdString();
        PageItem expected = queued;
        c.moved(expected);
        EXPECT_TRUE(pages.page(1).front() == expected) << DumpPages(pages).toStdString();
        EXPECT_EQ(sheet.events.messages, QStringList());
    }
}

// A table wider than the page stands in column blocks: every block carries
// the table's attributes and each column's of those it holds (QueuedColumns:
// columns 1 and 2 and its own, rising), only the widths of the columns it
// does not show are 0; together the blocks hold every column.
TEST(PlacedCopies, EveryColumnBlockOfAWideTableCarriesWhatItsCallerSet)
{
    Sheet sheet;
    clsTableAttributes& table =
        sheet.doc->Tables.Add(cellsOfRows({QStringLiteral("n|l|c3|c4|c5|c6"), QStringLiteral("1|2|3|4|5|6")}));
    table.SupportsColumnBreaks = true;
    table.AlternateRowColors = true;
    table.BodyFontName = QStringLiteral("Courier New");
    table.Tag = QStringLiteral("stored");
    for (qint32 c = 1; c <= 6; ++c) {
        clsColumnAttributes& column = table.Columns.Add(50, c % 3, (c + 1) % 3);
        column.Tag = QStringLiteral("column %1").arg(c);
    }
    table.Columns.Add(0).Tag = QStringLiteral("end");
    const PageArray pages = sheet.paginate();
    qint32 blocks = 0;
    std::set<qint32> held;
    for (const Page& page : pages.pages) {
        for (const PageItem& item : page) {
            const auto& block = std::get<clsTableAttributes>(item);
            ++blocks;
            EXPECT_TRUE(block.AlternateRowColors);
            EXPECT_TRUE(block.SupportsColumnBreaks);
            EXPECT_EQ(block.BodyFontName, QStringLiteral("Courier New"));
            EXPECT_EQ(block.Tag, QStringLiteral("stored"));
            const std::vector<qint32>& columns = block.QueuedColumns;
            ASSERT_GE(columns.size(), 3u);
            EXPECT_EQ(columns[0], 1);
            EXPECT_EQ(columns[1], 2);
            EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
            ASSERT_EQ(block.Columns.count(), static_cast<qint32>(columns.size()) + 1);
            for (qint32 c = 1; c <= block.Columns.count(); ++c) {
                const qint32 queued = c < block.Columns.count() ? columns[static_cast<std::size_t>(c - 1)] : 7;
                held.insert(queued);
                clsColumnAttributes expected = table.Columns.Item(queued);
                expected.ColumnWidth = block.Columns.Item(c).ColumnWidth;
                EXPECT_TRUE(block.Columns.Item(c) == expected) << "block " << blocks << " column " << c;
                EXPECT_TRUE(expected.ColumnWidth == 0 || expected.ColumnWidth == 50) << expected.ColumnWidth;
                if (c < block.Columns.count()) {
                    EXPECT_EQ(block.TextArray.at(c, 2), QString::number(queued));
                }
            }
        }
    }
    EXPECT_GE(blocks, 2) << DumpPages(pages).toStdString();
    EXPECT_EQ(held, (std::set<qint32>{1, 2, 3, 4, 5, 6, 7}));
}

// A column block holds only the queued columns it shows (and the row
// entries after them, their cell colours numbered for them); drawn, it is
// the part of every column whose other columns are 0 wide: the same cells
// at the same places, in the same formats, filled as the rows' colours say,
// whatever those lists hold (a group in another column's place, a list
// that ends early, without a comma after the last group, a group cut short,
// none at all).
TEST(PlacedCopies, AColumnBlockDrawsAsThePartOfEveryColumnThatShowsItsColumnsAlone)
{
    constexpr qint32 kColumns = 14;
    const QStringList colours = {
        QStringLiteral("1,1,1001,0,2,1,1002,0,3,1,1003,0,4,1,1004,0,5,1,1005,0,6,1,1006,0,7,1,1007,0,8,1,1008,0,"
                       "9,1,1009,0,10,1,1010,0,11,1,1011,0,12,1,1012,0,13,1,1013,0,14,1,1014,0,"),
        QStringLiteral("1,0,2001,7,2,0,2002,7,3,0,2003,7,4,0,2004,7,5,0,2005,7,"),
        QStringLiteral("1,0,3001,0,2,0,3002,0,3,0,3003,0,4,0,3004,0,5,0,3005,0,6,0,3006,0,7,0,3007,0,8,0,3008,0,"
                       "3,6,3009,0,10,0,3010,0,0,0,3011,0,12,0,3012,0,13,0,3013,0,14,0,3014,0,"),
        QStringLiteral("1,2,4001,0,2,2,4002,0,3,2,4003,0,4,2,4004,0,5,2,4005,0,6,2,4006,0,7,2,4007,0,8,2,4008,0,"
                       "9,2,4009,0,10,2,4010,0,11,2,4011,0,12,2,4012,0,13,2,4013,0,14,2"),
        QString(),
        QStringLiteral(" 1, 3,5001.5,0,2,3, 5002x,0,3,3,5003,0,4,3,5004,0,5,3,5005,0,6,3,5006,0,7,3,5007,0,8,3,5008,0,"
                       "9,3,5009,0,10,3,5010,0,11,3,5011,0,12"),
    };
    Sheet sheet;
    CellArray cells(kColumns + 7, static_cast<qint32>(colours.size()));
    for (qint32 r = 1; r <= cells.rows(); ++r) {
        for (qint32 c = 1; c <= kColumns; ++c)
            cells(c, r) = r == 1 ? QStringLiteral("title %1").arg(c) : QStringLiteral("%1").arg(r * 100 + c);
        cells(kColumns + 1, r) = colours[r - 1];
    }
    clsTableAttributes& table = sheet.doc->Tables.Add(cells);
    for (qint32 c = 1; c <= kColumns; ++c)
        table.Columns.Add(c == 2 ? 45 : 30, c % 3, c % 2 == 0 ? 0x22 : 0x20);
    table.Columns.Add(0);
    table.SupportsColumnBreaks = true;
    table.BorderWidth = 2;
    table.TitleHeight = table.BodyHeight = 5;
    const PageArray pages = sheet.paginate();
    ASSERT_TRUE(pages.succeeded);
    ASSERT_EQ(pages.count(), 1) << DumpPages(pages).toStdString();
    // The calls that draw, each after the state it is drawn in (a state set
    // again to what it is draws nothing: the part of every column sets its
    // font for the columns it does not show as well).
    const auto drawn = [&](const clsTableAttributes& item) {
        PageArray alone;
        alone.pages.push_back({item});
        RecordingTarget target(10, sheet.context().metrics);
        EXPECT_TRUE(RenderPage(target, *sheet.doc, alone, 1));
        std::map<QString, QString> state;
        QStringList calls;
        for (const QString& call : target.calls) {
            const QString kind = call.section(QLatin1Char(' '), 0, 0);
            const bool setsState = kind == QLatin1String("font") || kind.endsWith(QLatin1String("Color"))
                                   || kind.endsWith(QLatin1String("Style")) || kind == QLatin1String("drawWidth");
            if (setsState && std::exchange(state[kind], call) == call)
                continue;
            calls << call;
        }
        return calls;
    };
    qint32 blocks = 0;
    for (const PageItem& item : pages.page(1)) {
        const auto& block = std::get<clsTableAttributes>(item);
        ASSERT_FALSE(block.QueuedColumns.empty());
        ++blocks;
        // The part of every column: the block's columns at their widths and
        // cells, the others 0 wide, each row's queued colours.
        clsTableAttributes whole = block;
        whole.QueuedColumns.clear();
        whole.Columns.Clear();
        whole.TextArray = CellArray(kColumns + 7, block.TextArray.rows());
        for (qint32 c = 1; c <= kColumns; ++c)
            whole.Columns.Add(table.Columns.Item(c)).ColumnWidth = 0;
        whole.Columns.Add(table.Columns.Item(kColumns + 1));
        for (qint32 held = 1; held < block.Columns.count(); ++held) {
            const qint32 c = block.QueuedColumns[static_cast<std::size_t>(held - 1)];
            whole.Columns.Item(c).ColumnWidth = block.Columns.Item(held).ColumnWidth;
            for (qint32 r = 1; r <= block.TextArray.rows(); ++r)
                whole.TextArray(c, r) = block.TextArray.at(held, r);
        }
        for (qint32 r = 1; r <= block.TextArray.rows(); ++r)
            whole.TextArray(kColumns + 1, r) = colours[r - 1];
        const QStringList calls = drawn(block);
        EXPECT_EQ(calls, drawn(whole)) << "block " << blocks;
        EXPECT_FALSE(calls.filter(QStringLiteral("fillColor 30")).isEmpty());
    }
    EXPECT_GE(blocks, 3);
}

// What pagination changes on a placed copy, as its queued item becomes it:
// the place (page positions, the left margin added), the pens (tenths of a
// mm as pixels, 4 a mm), the word wrap of labels (folded into the drawing
// format) and the character sizes of extended labels (2 pixels a point); a
// picture's size where it is shrunk; a table part's cells, alignments,
// heights and column widths (a column block's columns are those of the
// queued table it holds), its word wrap where it stands in column blocks,
// and a zoom that is not above 0 as 1. Everything else is the queued
// item's.
qint32 pens(qint32 tenthsOfMm) { return static_cast<qint32>(std::ceil(static_cast<float>(tenthsOfMm) / 10.0f * 4.0f)); }

struct MovedCopy {
    const PageItem& placed;

    template <class Item>
    const Item& as() const
    {
        return std::get<Item>(placed);
    }

    PageItem operator()(clsPointAttributes item) const
    {
        const auto& p = as<clsPointAttributes>();
        if (item.PointArray.size() == p.PointArray.size()) {
            for (std::size_t i = 0; i < item.PointArray.size(); ++i)
                item.PointArray[i] = QPointF(static_cast<float>(item.PointArray[i].x()) + kLeft, p.PointArray[i].y());
        }
        item.Size = pens(item.Size);
        return item;
    }
    PageItem operator()(clsLineAttributes item) const
    {
        const auto& p = as<clsLineAttributes>();
        item.X1 += kLeft;
        item.X2 += kLeft;
        item.Y1 = p.Y1;
        item.Y2 = p.Y2;
        item.Size = pens(item.Size);
        return item;
    }
    // A rectangle or a label: its box and its border.
    template <class Boxed>
    Boxed movedBox(Boxed item) const
    {
        const auto& p = as<Boxed>();
        item.Left += kLeft;
        item.Right += kLeft;
        item.Top = p.Top;
        item.Bottom = p.Bottom;
        item.BorderWidth = pens(item.BorderWidth);
        return item;
    }
    PageItem operator()(const clsRectangleAttributes& item) const { return movedBox(item); }
    PageItem operator()(clsImageAttributes item) const
    {
        const auto& p = as<clsImageAttributes>();
        item.Left += kLeft;
        item.Top = p.Top;
        item.Width = p.Width;
        item.Height = p.Height;
        return item;
    }
    template <class Label>
    Label movedLabel(const Label& queued) const
    {
        Label item = movedBox(queued);
        item.Align = item.WordWrap ? (item.Align | 0x10) : item.Align;
        item.WordWrap = false;
        return item;
    }
    PageItem operator()(const clsLabelAttributes& item) const { return movedLabel(item); }
    PageItem operator()(const clsLabelExAttributes& item) const
    {
        clsLabelExAttributes moved = movedLabel(item);
        moved.CharHeight *= 2;
        moved.CharWidth *= 2;
        return moved;
    }
    PageItem operator()(clsTableAttributes item) const
    {
        const auto& p = as<clsTableAttributes>();
        item.Left += kLeft;
        item.Top = p.Top;
        item.BorderWidth = pens(item.BorderWidth);
        item.CalculatedTableHeight = p.CalculatedTableHeight;
        if (item.FirstRowIsTitle)
            item.TitleHeight = p.TitleHeight;
        item.SupportsLineBreaks = item.SupportsLineBreaks || item.SupportsColumnBreaks;
        item.pZoom = item.pZoom > 0 ? item.pZoom : 1;
        item.TextArray = p.TextArray;
        item.AlignArray = p.AlignArray;
        if (!p.QueuedColumns.empty()) {
            // A column block holds the queued columns it names and the closing entry.
            clsColumns held;
            for (const qint32 c : p.QueuedColumns)
                held.Add(item.Columns.Item(c));
            held.Add(item.Columns.Item(item.Columns.count()));
            item.Columns = held;
            item.QueuedColumns = p.QueuedColumns;
        }
        for (qint32 c = 1; c <= std::min(item.Columns.count(), p.Columns.count()); ++c)
            item.Columns.Item(c).ColumnWidth = p.Columns.Item(c).ColumnWidth;
        return item;
    }
    PageItem operator()(clsPageMarkAttributes item) const
    {
        item.Page = as<clsPageMarkAttributes>().Page;
        return item;
    }
};

// Each queued item of the document below is known by a colour of its own
// (a page mark by its caption), which pagination never changes.
QString identity(const PageItem& item)
{
    struct Identity {
        QString operator()(const clsPointAttributes& i) const { return QString::number(i.Color); }
        QString operator()(const clsLineAttributes& i) const { return QString::number(i.Color); }
        QString operator()(const clsRectangleAttributes& i) const { return QString::number(i.FillColor); }
        QString operator()(const clsImageAttributes& i) const { return QString::number(i.LineColor); }
        QString operator()(const clsLabelAttributes& i) const { return QString::number(i.ForeColor); }
        QString operator()(const clsLabelExAttributes& i) const { return QString::number(i.ForeColor); }
        QString operator()(const clsTableAttributes& i) const { return QString::number(i.BodyForeColor); }
        QString operator()(const clsPageMarkAttributes& i) const { return i.Caption; }
    };
    return itemClassName(item) + QLatin1Char(' ') + std::visit(Identity{}, item);
}

std::map<QString, PageItem> queuedItems(const clsPrint& doc)
{
    std::map<QString, PageItem> items;
    for (const QueueEntry& entry : doc.PrintQueue().entries()) {
        std::optional<PageItem> item;
        switch (static_cast<ItemType>(entry.type)) {
        case ItemType::Points: item = doc.Points.Item(entry.index); break;
        case ItemType::Line: item = doc.Lines.Item(entry.index); break;
        case ItemType::Rectangle: item = doc.Rectangles.Item(entry.index); break;
        case ItemType::Image: item = doc.Images.Item(entry.index); break;
        case ItemType::Label: item = doc.Labels.Item(entry.index); break;
        case ItemType::LabelEx: item = doc.LabelsEx.Item(entry.index); break;
        case ItemType::Table: item = doc.Tables.Item(entry.index); break;
        case ItemType::PageMark: item = doc.PageMarks.Item(entry.index); break;
        case ItemType::PageBreak: break;
        }
        if (item)
            items.emplace(identity(*item), *item);
    }
    return items;
}

// A document whose items are cut, moved and carried along: a table cut
// over two pages; a heading, column titles and a record kept with a tall
// picture that takes them to the next page, with the picture's explanation;
// a wide table in column blocks with a continuation mark; the other kinds;
// and a page mark after a closing page break, which falls on the last page.
void fillMovingDocument(clsPrint& d)
{
    qint32 colour = 0x010101;
    const auto next = [&] { return colour += 0x010101; };
    const auto styleTable = [&](clsTableAttributes& t, std::initializer_list<float> widths) {
        t.BodyForeColor = next();
        t.TitleForeColor = 0x222222;
        t.TitleFontName = QStringLiteral("Times New Roman");
        t.BodyFontName = QStringLiteral("Courier New");
        t.TitleFontItalic = t.BodyFontUnderline = true;
        t.BorderColor = 0x333333;
        t.BorderWidth = 3;
        t.ColumnSpacing = 1.5f;
        t.MinRowsQT = 1;
        t.AlternateRowColors = true;
        qint32 c = 0;
        for (const float width : widths) {
            ++c;
            t.Columns.Add(width, c % 3, (c + 1) % 3).Tag = QStringLiteral("column %1").arg(c);
        }
        t.Columns.Add(0).Tag = QStringLiteral("end");
    };

    d.PageMarks.Add(QStringLiteral("M1"));
    QStringList rows{QStringLiteral("Name|Text")};
    for (int i = 1; i <= 60; ++i)
        rows << QStringLiteral("V%1|row %1").arg(i);
    clsTableAttributes& cut = d.Tables.Add(cellsOfRows(rows), 2, 1, 3, 0.5f, false, true);
    styleTable(cut, {40, 120});
    cut.AlignArray = cellsOfRows(QStringList(rows.size(), QStringLiteral("1|2")));
    cut.Tag = QStringLiteral("long");

    clsLabelAttributes& heading = d.Labels.Add(QStringLiteral("A heading"), 0, 2, 150, 8);
    heading.Tag = QStringLiteral("Heading");
    heading.ForeColor = next();
    heading.FontName = QStringLiteral("Times New Roman");
    heading.FontBold = true;
    heading.WordWrap = true;
    heading.Align = 2;
    heading.BorderWidth = 3;
    heading.BorderColor = 0x00FF00;
    heading.FillColor = 0xEFEFEF;
    clsTableAttributes& titles = d.Tables.Add(cellsOfRows({QStringLiteral("Name|Label")}), 0, 1, 0, 0.5f, false, true);
    styleTable(titles, {40, 100});
    titles.FirstRowIsTitle = false;
    titles.KeepWithFollowing = true;
    titles.Tag = QStringLiteral("Header");
    clsTableAttributes& record = d.Tables.Add(cellsOfRows({QStringLiteral("V61|the record")}), 0, 0, 1, 0.5f, false, true);
    styleTable(record, {40, 100});
    record.FirstRowIsTitle = false;
    record.KeepWithFollowing = true;
    record.MinRowsOnPage = 1;
    clsImageAttributes& tall = d.Images.Add(picture(), 0, 2, 150.0f, 200.0f, false, true, next());
    tall.Tag = QStringLiteral("chart");
    clsTableAttributes& legend = d.Tables.Add(cellsOfRows({QStringLiteral("what the chart shows")}), 25, 1, 1, 0.5f);
    styleTable(legend, {120});
    legend.FirstRowIsTitle = false;
    legend.Tag = QStringLiteral("Legend");

    d.PageBreaks.Add();
    clsTableAttributes& wide = d.Tables.Add(
        cellsOfRows({QStringLiteral("n|l|c3|c4|c5|c6|c7|c8"), QStringLiteral("1|2|3|4|5|6|7|8")}), 0, 2, 1, 0.5f);
    styleTable(wide, {40, 40, 40, 40, 40, 40, 40, 40});
    wide.SupportsColumnBreaks = true;
    wide.AddCont = true;
    wide.AutoAlign = true;
    wide.pZoom = 0;
    wide.Tag = QStringLiteral("stored");

    clsPointAttributes& points = d.Points.Add({QPointF(1, 5), QPointF(30, 8)});
    points.Color = next();
    points.Size = 7;
    points.Tag = QStringLiteral("wave");
    clsLineAttributes& line = d.Lines.Add(0, 3, 180, 3);
    line.Color = next();
    line.Size = 4;
    line.Tag = QStringLiteral("rule");
    clsRectangleAttributes& box = d.Rectangles.Add(10, 2, 90, 20);
    box.FillColor = next();
    box.FillStyle = 0;
    box.BorderColor = kDarkBlue;
    box.BorderWidth = 6;
    box.Tag = QStringLiteral("box");
    clsLabelExAttributes& turned = d.LabelsEx.Add(QStringLiteral("turned"), 5, 2, 60, 12);
    turned.ForeColor = next();
    turned.CharHeight = 11;
    turned.CharWidth = 4;
    turned.Angle = 450;
    turned.CharWeight = 700;
    turned.FontStrikeOut = true;
    turned.WordWrap = true;
    turned.BorderWidth = 2;
    turned.Tag = QStringLiteral("turned");

    d.PageBreaks.Add();
    d.PageMarks.Add(QStringLiteral("M9")).Tag = QStringLiteral("end mark");
}

// However pagination cuts, moves and carries items along, each placed copy
// is its queued item with only what it changes changed.
TEST(PlacedCopies, ItemsCutMovedAndCarriedAlongKeepWhatTheirCallersSet)
{
    Sheet sheet;
    fillMovingDocument(*sheet.doc);
    const std::map<QString, PageItem> queued = queuedItems(*sheet.doc);
    const PageArray pages = sheet.paginate();
    ASSERT_TRUE(pages.succeeded);
    std::map<QString, std::vector<qint32>> pagesOf;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        for (const PageItem& placed : pages.page(page)) {
            const QString id = identity(placed);
            SCOPED_TRACE(id.toStdString() + " on page " + std::to_string(page));
            const auto found = queued.find(id);
            ASSERT_NE(found, queued.end());
            pagesOf[id].push_back(page);
            const PageItem expected = std::visit(MovedCopy{placed}, found->second);
            EXPECT_TRUE(placed == expected) << DumpPages(pages).toStdString();
        }
    }
    for (const auto& entry : queued)
        EXPECT_FALSE(pagesOf[entry.first].empty()) << entry.first.toStdString() << " is placed";

    // What the document is for: the long table stands on two pages, the
    // heading, column titles and record went along to the picture's page,
    // the wide table stands in blocks, the last mark fell back a page.
    const auto tableOf = [](const clsTableAttributes& table) { return identity(table); };
    EXPECT_EQ(pagesOf[tableOf(sheet.doc->Tables.Item(1))], (std::vector<qint32>{1, 2}));
    const qint32 picturePage = pagesOf[identity(sheet.doc->Images.Item(1))].at(0);
    EXPECT_EQ(picturePage, 3) << DumpPages(pages).toStdString();
    for (const QString& id : {identity(sheet.doc->Labels.Item(1)), tableOf(sheet.doc->Tables.Item(2)),
                              tableOf(sheet.doc->Tables.Item(3)), tableOf(sheet.doc->Tables.Item(4))})
        EXPECT_EQ(pagesOf[id], std::vector<qint32>{picturePage}) << id.toStdString();
    EXPECT_GE(pagesOf[tableOf(sheet.doc->Tables.Item(5))].size(), 2u);
    EXPECT_EQ(pagesOf[identity(sheet.doc->PageMarks.Item(2))], std::vector<qint32>{pages.count()});
}

// The frame a picture's caller asked for, as the page draws it: none, or a
// box around the picture in the colour asked.
TEST(PlacedCopies, APictureIsFramedAsItsCallerAsks)
{
    struct Case {
        const char* caller;
        bool line;
        qint32 lineColor;
    };
    const Case cases[] = {
        {"a report's chart", false, 0},
        {"a show card", true, 0},
        {"a picture in dark blue", true, kDarkBlue},
        {"no frame, whatever its colour", false, kDarkBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        Sheet sheet;
        sheet.doc->Images.Add(picture(), 10, 20, 60.0f, 30.0f, false, c.line, c.lineColor);
        const PageArray pages = sheet.paginate();
        RecordingTarget target(10, sheet.context().metrics);
        ASSERT_TRUE(RenderPage(target, *sheet.doc, pages, 1));
        const QStringList frames = target.matching(QStringLiteral("box "));
        EXPECT_TRUE(target.calls.contains(QStringLiteral("picture 15.00,30.00 60.00x30.00"))) << target.calls.join(u'\n').toStdString();
        if (c.line) {
            ASSERT_EQ(frames.size(), 1);
            EXPECT_TRUE(frames[0].startsWith(QStringLiteral("box 15.00,30.00-75.00,60.00 c%1 ").arg(c.lineColor)))
                << frames[0].toStdString();
        } else {
            EXPECT_EQ(frames, QStringList());
        }
    }
}

// The engine's sample asks for a dark blue frame around its picture.
TEST(PlacedCopies, TheSamplesPictureHasItsDarkBlueFrame)
{
    Sheet sheet;
    BuildSampleDocument(*sheet.doc);
    const PageArray pages = sheet.paginate();
    RecordingTarget target(10, sheet.context().metrics);
    ASSERT_TRUE(RenderPage(target, *sheet.doc, pages, 1));
    const QStringList& calls = target.calls;
    const auto picture = std::find_if(calls.begin(), calls.end(),
                                      [](const QString& call) { return call.startsWith(QLatin1String("picture ")); });
    ASSERT_NE(picture, calls.end());
    const auto frame = std::find_if(picture, calls.end(),
                                    [](const QString& call) { return call.startsWith(QLatin1String("box ")); });
    ASSERT_NE(frame, calls.end());
    EXPECT_TRUE(frame->contains(QStringLiteral(" c%1 ").arg(kDarkBlue))) << frame->toStdString();
}

} // namespace
