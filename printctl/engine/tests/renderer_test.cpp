// The page renderer and table rendering against a target that records every
// call (10 pixels a millimetre): positions, zoom and offsets, pens, the page
// number of repeated labels, fonts of extended labels, and the table rules
// (blocks side by side, cell colours, automatic alignment, page references).

#include "document/pagearray.h"
#include "document/printdocument.h"
#include "enginefakes.h"
#include "rendering/renderer.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// One test's whole setting: a document, its pages and the target that logs the drawing calls. The
// printer is declared before the document because members are built in declaration order and the
// document is constructed from it.
struct Canvas {
    FakePrinter printer;
    clsPrint doc{printer};
    PageArray pages;
    RecordingTarget target;

    // The target always takes 10 pixels a millimetre, so the pixel boxes of texts are ten times
    // the millimetre positions in the tests. The metrics go to the target separately and matter
    // for pens and fonts. A page count of 0 leaves no page to hand out, so page() must not be
    // called then.
    explicit Canvas(qint32 pageCount = 1, DeviceMetrics metrics = {}) : target(10, metrics)
    {
        pages.pages.resize(static_cast<std::size_t>(pageCount));
    }
    // Pages count from 1, as in RenderPage, while the vector behind them counts from 0. The index
    // is not checked, so it must lie between 1 and the page count.
    Page& page(qint32 index = 1) { return pages.pages[static_cast<std::size_t>(index - 1)]; }
    // Draws one page and returns only the calls of this run. A shown number other than 0 replaces
    // the page number printed by repeated labels; with 0 they print the index.
    QStringList render(qint32 index = 1, float zoom = 1, qint32 h = 0, qint32 v = 0, qint32 shown = 0)
    {
        // Without this a second render on the same canvas would return the calls of the first as
        // well, and the counts and first elements the tests check would be wrong.
        target.calls.clear();
        // A page that cannot be drawn fails the test here, so a test that expects failure has to
        // call RenderPage itself.
        EXPECT_TRUE(RenderPage(target, doc, pages, index, zoom, h, v, shown));
        return target.calls;
    }
};

// Builds a table at a fixed place so that expected positions can be worked out by hand. The title
// runs from 10 to 16 mm, the first body row from 16 to 21 mm, and each further single-line row is
// 5 mm lower. Column 1 starts at 5 mm.
clsTableAttributes placedTable(const QStringList& rows, std::initializer_list<float> widths)
{
    clsTableAttributes table;
    // One column more than there are widths: the last cell of a row holds its colour list, as in
    // "A|B|C|1,0,255,7" with three widths.
    table.TextArray = cellsOfRows(rows, static_cast<qint32>(widths.size()) + 1);
    for (float w : widths)
        table.Columns.Add(w, 0, 0);
    // The column of the colour lists has width 0, so it takes no room and its text is not drawn.
    table.Columns.Add(0);
    table.Left = 5;
    table.Top = 10;
    table.TitleHeight = 6;
    table.BodyHeight = 5;
    // Text boxes are inset by this on each side, 5 pixels here: a cell from 5 to 25 mm gives text
    // from 55 to 245, and a body row from 16 to 21 mm gives 165 to 205.
    table.CellSpacing = 0.5f;
    return table;
}

// Takes literals as UTF-8 for the short tables; rows that are computed go to the overload above
// directly.
clsTableAttributes placedTable(std::initializer_list<const char*> rows, std::initializer_list<float> widths)
{
    QStringList list;
    for (const char* row : rows)
        list << QString::fromUtf8(row);
    return placedTable(list, widths);
}

// Keeps the text calls in drawing order, so tests can compare by index or as a whole list. The
// space after the word is part of the prefix.
QStringList texts(const QStringList& calls)
{
    QStringList result;
    for (const QString& call : calls)
        if (call.startsWith(QLatin1String("text ")))
            result << call;
    return result;
}

TEST(RenderPage, RepeatedLabelsShowThePageNumber)
{
    // The label stands on the last of three pages, so a printed 3 can only come from the index
    // being rendered and not from a default of 1.
    Canvas canvas(3);
    canvas.doc.Repeats.AddLabel(QStringLiteral("page &[Page]"), 0, 0, 50, 10);
    clsLabelAttributes pageLabel;
    pageLabel.Caption = QStringLiteral("page &[Page]");
    pageLabel.Right = 50;
    pageLabel.Bottom = 10;
    canvas.page(3).emplace_back(pageLabel);
    const QStringList shown = texts(canvas.render(3));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("text \"page 3\"")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("text \"page &[Page]\""))); // page items keep it
    // Page 3 is drawn again with 12 as the shown number: the repeated label follows the shown
    // number, not the index. It is element 0 because repeated items are drawn before those of the
    // page.
    EXPECT_TRUE(texts(canvas.render(3, 1, 0, 0, 12))[0].startsWith(QStringLiteral("text \"page 12\"")));
}

TEST(RenderPage, PensRoundUp)
{
    Canvas canvas(1, DeviceMetrics{11.81f, 4});
    // The closing 3 is the border width. In a repeated label it counts tenths of a millimetre,
    // whereas the same 3 in the page label below counts pixels, so the two take different paths to
    // their pen.
    canvas.doc.Repeats.AddLabel(QStringLiteral("r"), 0, 0, 50, 10, false, 0, 0, {}, 0, false, false, false, false, 3);
    clsLabelAttributes pageLabel;
    pageLabel.BorderWidth = 3; // pixels of the unzoomed page
    canvas.page().emplace_back(pageLabel);
    const QStringList calls = canvas.render(1, 0.5f);
    const QStringList boxes = calls.filter(QStringLiteral("box "));
    ASSERT_EQ(boxes.size(), 2);
    // Repeated: 3 tenths of a mm at 0.5 x 11.81 pixels a mm is 1.77: 2.
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("pen 2 style 0")));
    EXPECT_TRUE(boxes[1].endsWith(QStringLiteral("pen 2 style 0"))); // 3 x 0.5 = 1.5: 2
    // At zoom 1 the repeated border is 0.3 x 11.81 = 3.54 pixels, which gives 4. The first box is
    // the repeated label's.
    EXPECT_TRUE(canvas.render(1, 1).filter(QStringLiteral("box ")).first().endsWith(QStringLiteral("pen 4 style 0")));
}

// Both the position and the offsets are multiplied by the zoom, and the left margin moves only one
// of the two otherwise equal lines. Without margin, x runs from 2 x (0 + 10) = 20 to 2 x (10 + 10)
// = 40, and y is 2 x 20 = 40. With the margin of 15 the line starts at 2 x (15 + 10) = 50.
TEST(RenderPage, ZoomAndOffsetsPlaceItems)
{
    Canvas canvas;
    canvas.doc.setLeftMargin(15);
    canvas.doc.Repeats.AddLine(0, 0, 10, 0);
    clsLineAttributes line;
    line.X2 = 10;
    canvas.page().emplace_back(line);
    const QStringList lines = canvas.render(1, 2, 10, 20).filter(QStringLiteral("line "));
    ASSERT_EQ(lines.size(), 2);
    // Filtering for the full text of each line keeps the check independent of the order in which
    // the two are drawn.
    EXPECT_EQ(lines.filter(QStringLiteral("line 50.00,40.00-70.00,40.00")).size(), 1); // 2 x 15 + 20
    EXPECT_EQ(lines.filter(QStringLiteral("line 20.00,40.00-40.00,40.00")).size(), 1);
}

TEST(RenderPage, ALabelWithoutBorderGetsNoFill)
{
    Canvas canvas;
    clsLabelAttributes label;
    label.Caption = QStringLiteral("x");
    // A fill style and colour are set on purpose: with no border to draw, neither may reach the
    // target. The filter on "fill" below catches the style call as well as the colour call.
    label.FillStyle = 0;
    label.FillColor = 255;
    label.Right = 20;
    // Chosen to land exactly on half a pixel, the one case where rounding to even differs from
    // rounding up, which would give 103.
    label.Bottom = 10.25f;
    canvas.page().emplace_back(label);
    const QStringList calls = canvas.render();
    EXPECT_TRUE(calls.filter(QStringLiteral("box ")).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("fill")).isEmpty());
    // 102.5 pixels rounds to the even 102.
    EXPECT_EQ(texts(calls), QStringList(QStringLiteral("text \"x\" 0,0,200,102 f800")));
}

// The picture brings a line colour but no width, so its frame takes the width of the pen last set,
// here 5 from the rectangle. The result therefore depends on the order of the items on the page;
// putting the picture first would change its frame.
TEST(RenderPage, AnImageFrameUsesThePenBeforeIt)
{
    Canvas canvas;
    clsRectangleAttributes rectangle;
    rectangle.BorderWidth = 5;
    rectangle.Right = 10;
    rectangle.Bottom = 10;
    canvas.page().emplace_back(rectangle);
    QImage image(10, 10, QImage::Format_RGB32);
    clsImageAttributes picture;
    picture.Image = std::make_shared<const QImage>(image);
    picture.Left = 20;
    picture.Top = 30;
    picture.Width = 40.0f;
    picture.Height = 20.0f;
    picture.LineColor = 0xFF;
    canvas.page().emplace_back(picture);
    const QStringList calls = canvas.render();
    EXPECT_TRUE(calls.contains(QStringLiteral("picture 20.00,30.00 40.00x20.00")));
    // The right and bottom edges come from the size of the picture item, 20 + 40 and 30 + 20, not
    // from the 10 x 10 pixels of the image.
    EXPECT_TRUE(calls.contains(QStringLiteral("box 20.00,30.00-60.00,50.00 c255 pen 5 style 0")));
}

// Repeated extended labels hold point sizes, which are scaled by the zoom and the second device
// metric; placed copies hold pixels and are scaled by the zoom alone. Angle and weight pass
// through unscaled in both.
TEST(RenderPage, ExtendedLabelsGetAFontOfTheirOwn)
{
    Canvas canvas(1, DeviceMetrics{3.78f, 2});
    canvas.doc.Repeats.AddLabelEx(QStringLiteral("repeated"), 0, 0, 50, 10, false, 0, 0, 900, {}, 10, 4, 700);
    clsLabelExAttributes copy; // a placed copy holds pixel sizes
    copy.Caption = QStringLiteral("A & B");
    copy.CharHeight = 20;
    copy.Angle = 450;
    copy.FontName = QStringLiteral("Courier New");
    canvas.page().emplace_back(copy);
    const QStringList calls = canvas.render(1, 1.5f);
    const QStringList fonts = calls.filter(QStringLiteral("logfont"));
    ASSERT_EQ(fonts.size(), 2);
    // The character width is scaled like the height: 4 x 1.5 x 2 = 12.
    EXPECT_EQ(fonts[0], QStringLiteral("logfont Arial h30 w12 a900 wt700")); // 10 pt x 1.5 x 2
    // 20 pixels x 1.5 = 30, without the device factor. The width that was never set stays 0.
    EXPECT_EQ(fonts[1], QStringLiteral("logfont Courier New h30 w0 a450 wt0"));
    // Each own font is put back after its label; otherwise the items drawn later would be written
    // in it.
    EXPECT_EQ(calls.filter(QStringLiteral("restoreFont")).size(), 2);
    // The ampersand has to arrive unchanged. 12 is the length of the call up to the closing quote,
    // which leaves the box and format out of the comparison.
    EXPECT_EQ(texts(calls).last().left(12), QStringLiteral("text \"A & B\""));
}

TEST(RenderPage, ANonexistentPageDrawsOnlyTheRepeatedItems)
{
    Canvas canvas(0);
    canvas.doc.Repeats.AddLine(0, 0, 10, 0);
    // Called directly because render() expects success. The false return does not mean an empty
    // target: the repeated line has been drawn by then.
    EXPECT_FALSE(RenderPage(canvas.target, canvas.doc, canvas.pages, 1));
    EXPECT_EQ(canvas.target.calls.filter(QStringLiteral("line ")).size(), 1);
    EXPECT_EQ(renderErrorText(4), QStringLiteral("Error on page 4"));
}

// ------------------------------------------------------------------ tables

TEST(RenderTable, DrawsTitleAndBodyCellByCell)
{
    Canvas canvas;
    // A colour group is four numbers: column, fill style, fill colour and outline colour. This one
    // gives column 1 of the title style 0, fill 255 and outline 7.
    clsTableAttributes table = placedTable({"A|B|C|1,0,255,7", "a|b|c|"}, {20, 30, 40});
    table.BorderWidth = 1;
    table.BorderColor = 9;
    canvas.page().emplace_back(table);
    const QStringList calls = canvas.render();
    // The title's top line spans all columns, 5 + 20 + 30 + 40 = 95 mm, in the border colour of
    // the table and not in the outline colour of a group.
    EXPECT_TRUE(calls.contains(QStringLiteral("line 5.00,10.00-95.00,10.00 c9")));
    // The title of column 1 has its group (fill 255, outline 7); 2 and 3 none.
    EXPECT_TRUE(calls.contains(QStringLiteral("box 5.00,10.00-25.00,16.00 c7 pen 1 style 0")));
    EXPECT_EQ(calls.filter(QStringLiteral("c7 ")).size(), 1);
    // Body cells without a colour list are cleared white.
    EXPECT_TRUE(calls.contains(QStringLiteral("box 25.00,16.00-55.00,21.00 c16777215 pen 1 style 0")));
    // Comparing the whole list also proves that the colour list in the fourth cell is never
    // written as text.
    EXPECT_EQ(texts(calls), QStringList({QStringLiteral("text \"A\" 55,105,245,155 f800"),
                                         QStringLiteral("text \"B\" 255,105,545,155 f800"),
                                         QStringLiteral("text \"C\" 555,105,945,155 f800"),
                                         QStringLiteral("text \"a\" 55,165,245,205 f800"),
                                         QStringLiteral("text \"b\" 255,165,545,205 f800"),
                                         QStringLiteral("text \"c\" 555,165,945,205 f800")}));
}

// The body texts of column 1 grouped by their left edge (the block).
QMap<int, QStringList> blocksOf(const QStringList& calls)
{
    QMap<int, QStringList> blocks;
    for (const QString& call : texts(calls)) {
        const QStringList parts = call.split(QLatin1Char(' '));
        // Strips the quotes. Splitting at spaces only works while the cell texts hold none, so
        // rows for this helper must be single words starting with "r"; that prefix also keeps the
        // title "T" out.
        const QString text = parts[1].mid(1, parts[1].size() - 2);
        if (text.startsWith(QLatin1Char('r')))
            blocks[parts[2].section(QLatin1Char(','), 0, 0).toInt()] << text;
    }
    return blocks;
}

// Rows are spread by rounding up rows / blocks and filling the blocks from the left. Ten rows in
// three blocks give 4 each, so the last block holds only 2.
TEST(RenderTable, SideBySideBlocksShareTheRows)
{
    Canvas canvas;
    QStringList rows{QStringLiteral("T")};
    for (int i = 1; i <= 10; ++i)
        rows << QStringLiteral("r%1").arg(i);
    clsTableAttributes table = placedTable(rows, {20});
    table.TotalColumns = 3;
    table.ColumnSpacing = 2;
    canvas.page().emplace_back(table);
    QMap<int, QStringList> blocks = blocksOf(canvas.render());
    ASSERT_EQ(blocks.keys(), QList<int>({55, 275, 495})); // 22 mm apart
    EXPECT_EQ(blocks[55].join(QLatin1Char(' ')), QStringLiteral("r1 r2 r3 r4"));
    EXPECT_EQ(blocks[275].join(QLatin1Char(' ')), QStringLiteral("r5 r6 r7 r8"));
    EXPECT_EQ(blocks[495].join(QLatin1Char(' ')), QStringLiteral("r9 r10"));
    EXPECT_EQ(canvas.target.calls.filter(QStringLiteral("text \"T\"")).size(), 3); // the title repeats

    Canvas nine;
    rows.removeLast();
    table = placedTable(rows, {20});
    // Nine rows in four blocks also round up, to 3 a block, so three blocks take all the rows and
    // the fourth gets none.
    table.TotalColumns = 4;
    table.ColumnSpacing = 2;
    nine.page().emplace_back(table);
    blocks = blocksOf(nine.render());
    ASSERT_EQ(blocks.keys(), QList<int>({55, 275, 495}));
    EXPECT_EQ(blocks[495].join(QLatin1Char(' ')), QStringLiteral("r7 r8 r9"));
}

// With automatic alignment a body cell is right-aligned (f826) if it holds a number, a percentage,
// a number with a percentage in brackets, or one of the marks "M" and "X". Other text is
// left-aligned (f824).
TEST(RenderTable, AlignsBodyCellsByTheirContent)
{
    Canvas canvas;
    clsTableAttributes table =
        placedTable({"Value|Label", "12|1", "45%|2", "3 (12%)|3", "M|4", "abc|5", "|6", "X|Mis"}, {20, 30});
    table.AutoAlign = true;
    canvas.page().emplace_back(table);
    const QStringList shown = texts(canvas.render());
    // Returns the last field of the call, its format. The closing quote in the filter keeps "1"
    // from matching "12", and a text that was not drawn gives an empty string, which fails the
    // comparison instead of reading past the list.
    const auto formatOf = [&](const QString& text) {
        const QString call = shown.filter(QStringLiteral("text \"%1\"").arg(text)).value(0);
        return call.section(QLatin1Char(' '), -1);
    };
    for (const char* right : {"12", "45%", "3 (12%)", "M", "X"})
        EXPECT_EQ(formatOf(QString::fromLatin1(right)), QStringLiteral("f826")) << right;
    EXPECT_EQ(formatOf(QStringLiteral("abc")), QStringLiteral("f824"));
    // Column 2 under "Label" is left-aligned even holding numbers.
    EXPECT_EQ(formatOf(QStringLiteral("1")), QStringLiteral("f824"));
    EXPECT_EQ(formatOf(QStringLiteral("Mis")), QStringLiteral("f824"));
}

// What counts as a number is decided by the form of the text: either separator may be the decimal
// one, and both together are accepted as grouping and decimal. A separator that repeats as in
// "1,2,3", a lone minus or a trailing letter makes it text.
TEST(RenderTable, AlignsNumbersByTheirFormWhateverTheLocale)
{
    // Stored results keep the separator of the machine that wrote them.
    const QStringList right{QStringLiteral("12,5"), QStringLiteral("12.5"), QStringLiteral("-0,3"),
                            QStringLiteral("1.234,5"), QStringLiteral("1,234.5"), QStringLiteral("12,5%"),
                            QStringLiteral("3 (12,5%)"), QStringLiteral(",5"), QStringLiteral("1,2E-05")};
    const QStringList left{QStringLiteral("1,2,3"), QStringLiteral("12,5a"), QStringLiteral("1.5.6"), QStringLiteral("-"),
                           QStringLiteral("Mis!")};
    QStringList rows{QStringLiteral("Value")};
    for (const QString& cell : right + left)
        rows << cell;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        // The default locale is global to the process, so it is set before rendering and put back
        // after the loop; later tests would otherwise run with the German one.
        QLocale::setDefault(locale);
        Canvas canvas;
        clsTableAttributes table = placedTable(rows, {40});
        table.AutoAlign = true;
        canvas.page().emplace_back(table);
        const QStringList shown = texts(canvas.render());
        const auto formatOf = [&](const QString& text) {
            return shown.filter(QStringLiteral("text \"%1\"").arg(text)).value(0).section(QLatin1Char(' '), -1);
        };
        for (const QString& cell : right)
            EXPECT_EQ(formatOf(cell), QStringLiteral("f826")) << qPrintable(cell) << " " << qPrintable(locale.name());
        for (const QString& cell : left)
            EXPECT_EQ(formatOf(cell), QStringLiteral("f824")) << qPrintable(cell) << " " << qPrintable(locale.name());
    }
    QLocale::setDefault(QLocale::system());
}

// Groups are looked up by place: column 1 reads the first four numbers of the list and column 2
// the next four, and the column number in the group must match. In row 3 column 1 finds a group
// for column 2 and draws no box, while column 2 finds nothing at its own place and is cleared
// white.
TEST(RenderTable, ReadsTheCellColoursOfEachRow)
{
    Canvas canvas;
    // Row 2: a group for column 1 only; row 3: column 1's place holds a group
    // of column 2; row 4: groups for both.
    clsTableAttributes table =
        placedTable({"A|B|", "a|b|1,0,200,0", "c|d|2,0,100,0", "e|f|1,0,50,0,2,6,60,0"}, {20, 30});
    canvas.page().emplace_back(table);
    const QStringList calls = canvas.render();
    const QStringList boxes = calls.filter(QStringLiteral("box "));
    // The order is part of the check: the body is drawn column by column, all of column 1 before
    // column 2. Nothing appears at 21 mm in column 1, and the title, having no groups, has no box.
    EXPECT_EQ(boxes, QStringList({
                         QStringLiteral("box 5.00,16.00-25.00,21.00 c16777215 pen -1 style 5"),
                         QStringLiteral("box 5.00,26.00-25.00,31.00 c16777215 pen -1 style 5"),
                         QStringLiteral("box 25.00,16.00-55.00,21.00 c16777215 pen -1 style 5"),
                         QStringLiteral("box 25.00,21.00-55.00,26.00 c16777215 pen -1 style 5"),
                         QStringLiteral("box 25.00,26.00-55.00,31.00 c16777215 pen -1 style 5"),
                     }));
    // The fills: column 1 rows 2 and 4 from their groups (row 3's first
    // group belongs to column 2: no box); column 2 rows 2 and 3 hold no group
    // of their own (white, solid), row 4 its own hatch.
    EXPECT_TRUE(calls.join(QLatin1Char('\n')).contains(QStringLiteral("fillColor 200\nbox 5.00,16.00")));
    EXPECT_TRUE(calls.join(QLatin1Char('\n')).contains(QStringLiteral("fillColor 50\nbox 5.00,26.00")));
    EXPECT_TRUE(calls.join(QLatin1Char('\n')).contains(QStringLiteral("fillStyle 0\nfillColor 16777215\nbox 25.00,16.00")));
    EXPECT_TRUE(calls.join(QLatin1Char('\n')).contains(QStringLiteral("fillStyle 6\nfillColor 60\nbox 25.00,26.00")));
    EXPECT_TRUE(calls.contains(QStringLiteral("drawStyle 5"))); // border width 0: no outline
}

TEST(RenderTable, MultiLineRowsAreAsHighAsTheirTallestCell)
{
    // CR LF, a lone LF (the program's own editor) and a lone CR each break
    // the line.
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        // Line breaks cannot be seen in a failure message, so the trace names them in hex, "0d0a"
        // for CR LF.
        SCOPED_TRACE(QString::fromLatin1(lineBreak).toUtf8().toHex().toStdString());
        Canvas canvas;
        const QString cell = QStringList{QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3")}.join(
            QString::fromLatin1(lineBreak));
        clsTableAttributes table =
            placedTable(QStringList{QStringLiteral("A|B"), QStringLiteral("x|") + cell, QStringLiteral("y|z")}, {20, 30});
        table.SupportsLineBreaks = true;
        canvas.page().emplace_back(table);
        const QStringList calls = canvas.render();
        // Three lines of 5 mm make the row 15 mm high, from 16 to 31, and the one-line cell beside
        // them is cleared to the same height. The next row starts at 31.
        EXPECT_TRUE(calls.contains(QStringLiteral("box 5.00,16.00-25.00,31.00 c16777215 pen -1 style 5")));
        EXPECT_TRUE(calls.contains(QStringLiteral("box 5.00,31.00-25.00,36.00 c16777215 pen -1 style 5")));
        const QStringList shown = texts(calls);
        // Each line starts 50 pixels lower, but all three boxes end at the bottom of the row, 310
        // less the spacing of 5. That suits text set from the top; centred text needs a box for
        // each line, as the next test shows.
        EXPECT_TRUE(shown.contains(QStringLiteral("text \"l1\" 255,165,545,305 f800")));
        EXPECT_TRUE(shown.contains(QStringLiteral("text \"l2\" 255,215,545,305 f800")));
        EXPECT_TRUE(shown.contains(QStringLiteral("text \"l3\" 255,265,545,305 f800")));
    }
}

TEST(RenderTable, EachLineOfACentredCellStandsOnItsOwnLine)
{
    // A label wrapped into two lines in a table aligned by content (single
    // line, vertically centred): each line is centred in the box of its own
    // line, as in a row of one line, not both in the middle of the row.
    Canvas canvas;
    clsTableAttributes table = placedTable({"Wert|Label|Anzahl", "1|Stimme voll und\r\nganz zu|181"}, {20, 30, 20});
    table.FirstRowIsTitle = true;
    table.SupportsLineBreaks = true;
    table.AutoAlign = true;
    canvas.page().emplace_back(table);
    const QStringList shown = texts(canvas.render());
    // The row has two lines and runs from 16 to 26 mm. The first line gets 165 to 205 and the
    // second 215 to 255, each the box that a row of one line would have there.
    EXPECT_TRUE(shown.contains(QStringLiteral("text \"Stimme voll und\" 255,165,545,205 f824"))) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("text \"ganz zu\" 255,215,545,255 f824"))) << shown.join(QLatin1Char('\n')).toStdString();
    // A one-line cell of the row is centred in the whole row.
    EXPECT_TRUE(shown.contains(QStringLiteral("text \"181\" 555,165,745,255 f826"))) << shown.join(QLatin1Char('\n')).toStdString();
}

// A zero width drops the column in title and body and takes no room: "c" starts at 25 mm, right
// after column 1, where "b" would have stood.
TEST(RenderTable, AColumnOfWidthZeroIsSkipped)
{
    Canvas canvas;
    canvas.page().emplace_back(placedTable({"A|B|C", "a|b|c"}, {20, 0, 30}));
    const QStringList shown = texts(canvas.render());
    EXPECT_EQ(shown.filter(QStringLiteral("\"b\"")).size() + shown.filter(QStringLiteral("\"B\"")).size(), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("text \"c\" 255,165,545,205 f800")));
}

TEST(RenderTable, CellsShowThePagesOfTheirMarks)
{
    Canvas canvas;
    canvas.doc.PageMarks.Add(QStringLiteral("PM1"));
    canvas.doc.setPageNumber(5);
    // The list holds the page of each mark, here 3 for PM1. With page numbers starting at 5, the
    // third page is 5 + 3 - 1 = 7, and that is what the cell shows.
    canvas.pages.marks = PageMarkResolver(canvas.doc.PageMarks, {3});
    canvas.page().emplace_back(placedTable({"Contents|Page", "Variable v1|&[PM1]"}, {60, 20}));
    EXPECT_TRUE(texts(canvas.render()).contains(QStringLiteral("text \"7\" 655,165,845,205 f800")));
}

// With zero blocks even the title and the lines are left out, yet the page still counts as
// rendered, since render() expects success.
TEST(RenderTable, NoBlocksDrawNothing)
{
    Canvas canvas;
    clsTableAttributes table = placedTable({"A|B", "a|b"}, {20, 30});
    table.TotalColumns = 0;
    canvas.page().emplace_back(table);
    const QStringList calls = canvas.render();
    EXPECT_TRUE(texts(calls).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("box ")).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("line ")).isEmpty());
}

} // namespace
