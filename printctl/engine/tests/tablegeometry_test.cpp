// A table part as it is drawn: its title rows, the font of each row, where
// its cells and lines stand, and that pagination counts every part it
// places as high as the renderer draws it (the part drawn alone and its
// painted extent read back).

#include "document/itemtags.h"
#include "document/printdocument.h"
#include "document/tablegeometry.h"
#include "enginefakes.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "rendering/renderer.h"

#include <functional>
#include <type_traits>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// A second title row counts only beside a first one, and the count never exceeds the rows the
// table has: both flags set give 2 for three rows, 1 for a single row and 0 for an empty table,
// while the second flag alone gives 0.
TEST(TableGeometry, TheTitleRowsOfATable)
{
    struct Case {
        bool firstIsTitle;
        bool secondIsTitle;
        qint32 rows;
        qint32 titleRows;
    };
    const Case cases[] = {
        {false, false, 3, 0}, {false, true, 3, 0}, {true, false, 3, 1}, {true, true, 3, 2},
        {true, true, 2, 2},   {true, true, 1, 1},  {true, false, 0, 0}, {true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstIsTitle << c.secondIsTitle << " rows " << c.rows);
        clsTableAttributes table;
        table.FirstRowIsTitle = c.firstIsTitle;
        table.SecondRowIsTitle = c.secondIsTitle;
        table.TextArray = CellArray(2, c.rows);
        EXPECT_EQ(titleRowCount(table), c.titleRows);
    }
}

// The title and body fonts differ in name, size and all four style flags, so a row given the wrong
// font shows whichever attribute is looked at.
clsTableAttributes fontedTable(bool firstIsTitle)
{
    clsTableAttributes table;
    table.TextArray = cellsOfRows({QStringLiteral("Title|T"), QStringLiteral("body|b"), QStringLiteral("more|m")}, 3);
    table.Columns.Add(20);
    table.Columns.Add(20);
    // The last width, 0, belongs to no shown column: the cells are made for 3 columns, one more
    // than the two that carry text, and the widths keep the same count.
    table.Columns.Add(0);
    table.FirstRowIsTitle = firstIsTitle;
    table.TitleFontName = QStringLiteral("Times New Roman");
    table.TitleFontSize = 12;
    table.TitleFontBold = true;
    table.TitleFontUnderline = true;
    table.BodyFontName = QStringLiteral("Courier New");
    table.BodyFontSize = 9;
    table.BodyFontItalic = true;
    table.BodyFontStrikethru = true;
    return table;
}

// Notes every font the renderer sets.
class FontTarget : public RecordingTarget {
public:
    // Fonts are kept in the order they are set, repeats included, so a comparison with this list
    // checks how often a font is set as well as which one.
    std::vector<TargetFont> fonts;
    void setFont(const TargetFont& font) override { fonts.push_back(font); }
};

// The font of a row is checked twice: as rowFont gives it for measuring, then as RenderPage sets
// it on the target. Were the two to part, text would be wrapped for one font and drawn in another.
TEST(TableGeometry, EveryRowPrintsInTheFontItIsMeasuredIn)
{
    const TargetFont title{QStringLiteral("Times New Roman"), 12, true, false, true, false};
    const TargetFont body{QStringLiteral("Courier New"), 9, false, true, false, true};
    struct Case {
        bool firstIsTitle;
        qint32 row;
        TargetFont font;
    };
    // The case of row 1 in an untitled table matters most: the first row takes the body font
    // unless the table says it is a title.
    for (const Case& c : {Case{true, 1, title}, Case{true, 2, body}, Case{true, 3, body}, Case{false, 1, body},
                          Case{false, 2, body}}) {
        SCOPED_TRACE(testing::Message() << "title " << c.firstIsTitle << " row " << c.row);
        const RowFont font = rowFont(fontedTable(c.firstIsTitle), c.row);
        // The cast narrows the row's font to the part that measuring uses (name, size, bold,
        // italic). Underline and strikethrough lie outside that comparison and so are checked on
        // their own below.
        EXPECT_EQ(static_cast<const MeasureFont&>(font), (MeasureFont{c.font.name, c.font.size, c.font.bold, c.font.italic}));
        EXPECT_EQ(font.underline, c.font.underline);
        EXPECT_EQ(font.strikethru, c.font.strikethru);
    }

    // The renderer sets the same fonts, at its zoom: the title font for the
    // title row of each block, the body font for the other rows.
    for (const bool firstIsTitle : {true, false}) {
        SCOPED_TRACE(firstIsTitle ? "titled" : "untitled");
        FakePrinter printer;
        clsPrint doc(printer);
        PageArray pages;
        pages.pages.push_back(Page{fontedTable(firstIsTitle)});
        FontTarget target;
        RenderPage(target, doc, pages, 1, 1.5f);
        // Zoom changes the size alone: 12 becomes 18 and 9 becomes 13.5. Both are exact as floats,
        // so the fonts can be compared with plain equality.
        const auto zoomed = [](TargetFont font) {
            font.size *= 1.5f;
            return font;
        };
        ASSERT_FALSE(target.fonts.empty());
        // The untitled table has three body rows but expects the body font twice, so the font is
        // not set once per row. A change to how often the renderer sets fonts changes these lists.
        std::vector<TargetFont> expected;
        if (firstIsTitle)
            expected = {zoomed(title), zoomed(title), zoomed(body), zoomed(body)};
        else
            expected = {zoomed(body), zoomed(body)};
        EXPECT_EQ(target.fonts, expected);
    }
}

// A part of columns of 20 and 30 mm whose rows are ‹rows› (cells split at
// "|"), its title row 6 mm high and every line ‹bodyHeight›.
clsTableAttributes partOfRows(const QStringList& rows, float bodyHeight)
{
    // FirstRowIsTitle is left at its default, and the tests below rely on that making the first of
    // the given rows the 6 mm title row. The rows after it are the body.
    clsTableAttributes part;
    part.TextArray = cellsOfRows(rows, 3);
    part.Columns.Add(20);
    part.Columns.Add(30);
    part.Columns.Add(0);
    part.TitleHeight = 6;
    part.BodyHeight = bodyHeight;
    // Needed for the cells that hold "\r\n": the tests count each of their lines into the height
    // of the row.
    part.SupportsLineBreaks = true;
    return part;
}

TEST(TableGeometry, CellsAndLinesStandWhereTheirRowsAre)
{
    // Two columns of 20 and 30 mm, 2 blocks 4 mm apart, title 6 mm, body
    // lines 5 mm, cell spacing 0.5 mm; drawn at zoom 2 with the page offset
    // by (3, 7): every length doubles, the part's corner is at (2 * 5 + 3,
    // 2 * 10 + 7) = (13, 27).
    clsTableAttributes part = partOfRows(
        {QStringLiteral("A|B"), QStringLiteral("r1|x"), QStringLiteral("r2|two\r\nlines"), QStringLiteral("r3|y")}, 5);
    part.Left = 5;
    part.Top = 10;
    part.CellSpacing = 0.5f;
    part.TotalColumns = 2;
    part.ColumnSpacing = 4;
    using Box = TableGeometry::Box;

    const TableGeometry geometry(part, 2, 3, 7);
    EXPECT_EQ(geometry.blocks(), 2);
    // Blocks count from 0, so this is the second one: a block is (20 + 30) * 2 = 100 wide and the
    // gap 4 * 2 = 8, which puts its left edge at 13 + 100 + 8 = 121.
    EXPECT_FLOAT_EQ(geometry.blockLeft(1), 13 + 100 + 8);
    EXPECT_FLOAT_EQ(geometry.blockRight(1), 13 + 100 + 8 + 100);
    // The arguments are the block, from 0, and the column, from 1. Column 2 begins after the 20 mm
    // column, 40 at this zoom, and the title row is 6 * 2 = 12 high.
    EXPECT_EQ(geometry.titleCell(1, 2), (Box{121 + 40, 27, 121 + 100, 27 + 12}));
    // Rows 2 and 3 stand in the first block, row 4 in the second.
    ASSERT_EQ(geometry.rowBlocks().count(), 2);
    // Rows are numbered from 1 through the whole table, the title row included, so the first body
    // row is 2.
    EXPECT_EQ(geometry.rowBlocks().firstOf(0), 2);
    EXPECT_EQ(geometry.rowBlocks().lastOf(0), 3);
    EXPECT_EQ(geometry.rowBlocks().firstOf(1), 4);
    EXPECT_EQ(geometry.rowBlocks().lastOf(1), 4);
    EXPECT_EQ(geometry.cell(0, 1, 2), (Box{13, 39, 53, 49}));
    // Row 3 starts below the 10 of row 2, at 39 + 10 = 49, and its two lines of 5 mm make it 20
    // high at zoom 2.
    const Box twoLines = geometry.cell(0, 2, 3);
    EXPECT_EQ(twoLines, (Box{53, 49, 113, 69}));
    // Row 4 heads the second block, so its top is 39 again, right below that block's title row,
    // and not below row 3.
    EXPECT_EQ(geometry.cell(1, 1, 4), (Box{121, 39, 161, 49}));
    // The cell spacing of 0.5 mm is 1 at this zoom and is taken off on all four sides.
    EXPECT_EQ(geometry.textBox(twoLines), (Box{54, 50, 112, 68}));
    // Lines start 10 apart, a body line at zoom 2. With the last argument false each box reaches
    // down to the foot of the text box, 68; with true each ends with its own line, 8 high once the
    // spacing above and below is taken off.
    EXPECT_EQ(geometry.lineBoxes(twoLines, 2, false), (std::vector<Box>{{54, 50, 112, 68}, {54, 60, 112, 68}}));
    EXPECT_EQ(geometry.lineBoxes(twoLines, 2, true), (std::vector<Box>{{54, 50, 112, 58}, {54, 60, 112, 68}}));
    // The title rows and the part at zoom 1: the title row and the taller
    // block (rows 2 and 3: 1 + 2 lines).
    EXPECT_FLOAT_EQ(TableGeometry(part).titlesHeight(), 6);
    // This geometry was made at zoom 2, yet its height is 21: height() answers in the part's own
    // millimetres, whatever the zoom.
    EXPECT_FLOAT_EQ(geometry.height(), 6 + 15);
    // A second title row is as high as its lines at the body height, so it adds 5 here and not the
    // 6 of TitleHeight.
    part.SecondRowIsTitle = true;
    EXPECT_FLOAT_EQ(TableGeometry(part).titlesHeight(), 6 + 5);
}

TEST(TableGeometry, ARowIsAsHighAsItsLinesOfABodyHeightEach)
{
    struct Case {
        float bodyHeight;
        qint32 lines;
        float height;
    };
    // An empty row stands on one line.
    for (const Case& c : {Case{5, 1, 5}, Case{5, 3, 15}, Case{4.5f, 0, 4.5f}, Case{4.5f, -2, 4.5f}, Case{6, 10, 60}}) {
        SCOPED_TRACE(testing::Message() << c.bodyHeight << " mm, " << c.lines << " lines");
        TableSettings table;
        table.BodyHeight = c.bodyHeight;
        EXPECT_FLOAT_EQ(TableGeometry::rowHeight(table, c.lines), c.height);
    }

    // A part stands as high as its title row and its rows at that height,
    // and draws each row that high.
    const clsTableAttributes part = partOfRows(
        {QStringLiteral("A|B"), QStringLiteral("x|y"), QStringLiteral("three\r\nlines\r\nhere|z"), QStringLiteral("|")},
        4.5f);
    const TableGeometry geometry(part);
    // In numbers 6 + 4.5 + 13.5 + 4.5 = 28.5 mm. The last row has only empty cells and still takes
    // one line.
    EXPECT_FLOAT_EQ(geometry.height(), 6 + TableGeometry::rowHeight(part, 1) + TableGeometry::rowHeight(part, 3)
                                           + TableGeometry::rowHeight(part, 1));
    const qint32 lines[] = {1, 3, 1};
    for (qint32 row = 2; row <= 4; ++row) {
        // Column 2 is read on purpose of the rule: in row 3 the three lines stand in column 1 and
        // column 2 holds just "z", yet its cell is 13.5 mm high, since a cell takes the height of
        // its row.
        const TableGeometry::Box cell = geometry.cell(0, 2, row);
        EXPECT_FLOAT_EQ(cell.bottom - cell.top, TableGeometry::rowHeight(part, lines[row - 2])) << "row " << row;
    }
}

// The geometry reads the part it is made for as long as it lives: it is
// made for a part that outlives it, never for a temporary one.
static_assert(std::is_constructible_v<TableGeometry, const clsTableAttributes&>);
static_assert(std::is_constructible_v<TableGeometry, clsTableAttributes&, float, float, float>);
// A type named without a reference stands for a temporary here, so this refuses
// TableGeometry(makePart()) at compile time.
static_assert(!std::is_constructible_v<TableGeometry, clsTableAttributes>);
static_assert(!std::is_constructible_v<TableGeometry, clsTableAttributes&&, float>);
// A const temporary needs its own check: it would bind to a const reference if only the non-const
// temporary were refused.
static_assert(!std::is_constructible_v<TableGeometry, const clsTableAttributes&&>);

// Tables that pagination places in parts of every kind, on a page of 200 x
// 280 mm with margins 10/10/5/5 (a measurer of 3.7 pixels a character: a
// column of w mm holds w characters).
struct Shape {
    const char* name;
    // Adds the shape's tables, and any label before them, to an empty document whose margins are
    // already set.
    std::function<void(clsPrint&)> add;
};

// Returns the table inside the document, so a shape can go on setting its fields. The shape that
// adds two tables finishes the first before it adds the second.
clsTableAttributes& addTable(clsPrint& doc, const QStringList& rows, std::initializer_list<float> widths)
{
    // One column more than the widths given, matched by the width of 0 added after them.
    clsTableAttributes& t = doc.Tables.Add(cellsOfRows(rows, static_cast<qint32>(widths.size()) + 1));
    for (const float width : widths)
        t.Columns.Add(width);
    t.Columns.Add(0);
    t.TitleHeight = 7;
    t.BodyHeight = 5;
    t.CellSpacing = 0.5f;
    return t;
}

// The title comes on top of the count, and the rows are numbered from 1: a count of 120 gives 121
// rows.
QStringList numberedRows(const QString& title, int count, const std::function<QString(int)>& row)
{
    QStringList rows{title};
    for (int i = 1; i <= count; ++i)
        rows << row(i);
    return rows;
}

// A new shape must come out as at least two table parts, since the test below asks for more than
// one from each.
const Shape kShapes[] = {
    {"rows of one line over pages",
     [](clsPrint& doc) {
         addTable(doc, numberedRows(QStringLiteral("Name|Label"), 120, [](int i) { return QStringLiteral("v%1|label %1").arg(i); }),
                  {30, 60});
     }},
    {"wrapped rows cut over pages below a second title row",
     [](clsPrint& doc) {
         QStringList rows = numberedRows(QStringLiteral("Variable name in a long title|Label"), 40, [](int i) {
             // Every seventh row has 60 words, 300 characters, which need about 8 lines in the 40
             // mm column. The others have 3 to 7 words, at most 35 characters, and fit on one.
             return QStringLiteral("v%1|").arg(i) + QStringLiteral("word ").repeated(i % 7 == 0 ? 60 : 3 + i % 5);
         });
         rows.insert(1, QStringLiteral("second title|row"));
         clsTableAttributes& t = addTable(doc, rows, {12, 40});
         t.SecondRowIsTitle = true;
         t.SupportsLineBreaks = true;
         t.MinRowsQT = 2;
     }},
    {"rows side by side in three blocks",
     [](clsPrint& doc) {
         clsTableAttributes& t =
             addTable(doc,
                      numberedRows(QStringLiteral("Contents|Page"), 150,
                                   [](int i) { return QStringLiteral("entry %1%2|%1").arg(i).arg(i % 9 == 0 ? QStringLiteral("\r\nsecond") : QString()); }),
                      {25, 10});
         t.TotalColumns = 3;
         t.ColumnSpacing = 4;
         t.SupportsLineBreaks = true;
     }},
    {"column blocks of a wide table",
     [](clsPrint& doc) {
         // The widths add up to 295 mm on a page of 200 mm, so the columns cannot stand side by
         // side.
         clsTableAttributes& t = addTable(
             doc,
             numberedRows(QStringLiteral("Value|Label|A|B|C|D|E|F"), 70,
                          [](int i) { return QStringLiteral("%1|label of value %1|1|2|3|4|5|6").arg(i); }),
             {15, 40, 40, 40, 40, 40, 40, 40});
         t.SupportsColumnBreaks = true;
         t.AddCont = true;
     }},
    {"rows without a title in two blocks",
     [](clsPrint& doc) {
         clsTableAttributes& t = addTable(doc, numberedRows(QStringLiteral("first|row"), 200, [](int i) { return QStringLiteral("a%1|b%1").arg(i); }),
                                          {20, 20});
         // The row passed as title becomes an ordinary body row, which makes 201 of them, and the
         // title height set by addTable must not be counted.
         t.FirstRowIsTitle = false;
         t.TotalColumns = 2;
     }},
    {"a compact second title row of many lines",
     [](clsPrint& doc) {
         QStringList rows = numberedRows(QStringLiteral("||Categories|"), 30, [](int i) { return QStringLiteral("%1|label %1|1|2").arg(i); });
         // 770 characters in a column that holds about 15 need more than 50 lines. At 5 mm each
         // these would take over 250 mm and leave hardly any room for rows.
         rows.insert(1, QStringLiteral("Value|Label|") + QStringLiteral("abcdef ").repeated(110) + QStringLiteral("|short"));
         clsTableAttributes& t = addTable(doc, rows, {15, 40, 15, 15});
         t.SecondRowIsTitle = true;
         t.SupportsLineBreaks = true;
         t.AddCont = true;
     }},
    {"column blocks whose titles differ in height",
     [](clsPrint& doc) {
         // The widths add up to 205 mm, just over the page. The long title of 210 characters
         // stands in the last 15 mm column, so the block holding it has far higher titles than a
         // block without it.
         clsTableAttributes& t = addTable(
             doc,
             numberedRows(QStringLiteral("Value|Label|A|B|C|") + QStringLiteral("abcdef ").repeated(30), 70,
                          [](int i) { return QStringLiteral("%1|label of value %1|1|2|3|4").arg(i); }),
             {15, 40, 60, 60, 15, 15});
         t.SupportsColumnBreaks = true;
         t.AddCont = true;
     }},
    {"a compact title of many lines",
     [](clsPrint& doc) {
         // The title is one run of 180 characters without a space in a 5 mm column, so it has to
         // be broken inside the word, into about 36 lines.
         clsTableAttributes& t = addTable(
             doc,
             numberedRows(QStringLiteral("N|") + QStringLiteral("x").repeated(180), 6,
                          [](int i) { return QStringLiteral("%1|").arg(i) + QStringLiteral("y ").repeated(i * 10); }),
             {10, 5});
         t.SupportsLineBreaks = true;
     }},
    {"a report's column titles set compact below a heading",
     [](clsPrint& doc) {
         doc.Labels.Add(QStringLiteral("Node"), 0, 0, 50, 216, false).Tag = itemtag::Heading;
         clsTableAttributes& titles = addTable(doc, {QStringLiteral("Variable|t1\r\nt2\r\nt3\r\nt4")}, {20, 40});
         // The titles are the table's one body row: four lines at the full 8 mm would make 32 mm.
         titles.FirstRowIsTitle = false;
         titles.BodyHeight = 8;
         titles.SupportsLineBreaks = true;
         titles.Tag = itemtag::ColumnTitles;
         titles.KeepWithFollowing = true;
         clsTableAttributes& record =
             addTable(doc, {QStringLiteral("|"), QStringLiteral("v1|l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7")}, {20, 40});
         record.FirstRowIsTitle = false;
         record.SupportsLineBreaks = true;
         record.KeepWithFollowing = true;
     }},
    {"a row cut over pages beside a column of width 0 of more lines",
     [](clsPrint& doc) {
         // The hidden text's rest is longer than a page, the shown text's
         // rest a few lines: the carried row stands on the shown lines.
         clsTableAttributes& t = addTable(doc,
                                          {QStringLiteral("Name|Hidden|Text"),
                                           QStringLiteral("v1|") + QStringLiteral("h\r\n").repeated(300)
                                               + QStringLiteral("|") + QStringLiteral("t\r\n").repeated(60),
                                           QStringLiteral("v2||after")},
                                          {30, 0, 60});
         // The shown text alone is 60 lines of 5 mm, 300 mm, so the row is cut even without the
         // hidden column.
         t.SupportsLineBreaks = true;
     }},
};

// Each table part that pagination places is checked twice against its CalculatedTableHeight: by
// the height the geometry gives and by the ink found when the part is drawn alone. A mismatch
// would let parts overlap or run past the page's foot.
TEST(TableGeometry, EveryPartStandsAsHighAsPaginationCountedIt)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        FakePrinter printer;
        printer.unprintable = QSizeF(10, 17);
        clsPrint doc(printer);
        doc.setTopMargin(10);
        doc.setBottomMargin(10);
        doc.setLeftMargin(5);
        doc.setRightMargin(5);
        shape.add(doc);
        FixedWidthMeasurer measurer(3.7);
        PaginationContext context;
        context.measurer = &measurer;
        const PageArray pages = Paginate(doc, context);
        // A failed ASSERT leaves the whole test, so the shapes after this one are then not
        // checked.
        ASSERT_TRUE(pages.succeeded);
        qint32 parts = 0;
        for (qint32 page = 1; page <= pages.count(); ++page) {
            for (const PageItem& item : pages.page(page)) {
                // Items of other kinds, such as the heading label, give null here and are passed
                // over.
                const auto* part = std::get_if<clsTableAttributes>(&item);
                if (!part)
                    continue;
                ++parts;
                SCOPED_TRACE(testing::Message() << "page " << page << " part " << parts);
                EXPECT_FLOAT_EQ(TableGeometry(*part).height(), part->CalculatedTableHeight);
                const PaintedExtent drawn = paintedExtent(item);
                ASSERT_TRUE(drawn.painted.has_value());
                // Checking the top as well as the bottom keeps a part that is shifted, but of the
                // right height, from passing.
                EXPECT_NEAR(drawn.painted->top(), part->Top, 0.002);
                EXPECT_NEAR(drawn.painted->bottom(), part->Top + part->CalculatedTableHeight, 0.002);
            }
        }
        // A shape that stayed in a single part would never show how cut rows, blocks or carried
        // titles are counted.
        EXPECT_GT(parts, 1);
    }
}

} // namespace
