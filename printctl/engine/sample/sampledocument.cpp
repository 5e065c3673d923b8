/*
 * Builds a four-page A4 document and, on request, writes it as a PDF. The page setup and the items
 * repeated on each page come first, then the cover, the long table and the wide table, with a page
 * break between these three. The order of the calls matters, since an item's top counts from the
 * position the items before it left. The cover's contents table refers to page marks that the two
 * table builders set later, so the names on both sides must match.
 */
#include "sampledocument.h"

#include "document/printdocument.h"
#include "rendering/pdfexport.h"

#include <QPainter>
#include <QString>
#include <cmath>

namespace vty::printctl {

namespace {

constexpr qint32 kLightGrey = 0xEFEFEF;
constexpr qint32 kLightBlue = 0xF5E6D2; // blue-green-red: a pale blue
// Blue 0x80, green 0x30 and red 0, in the same byte order as above.
constexpr qint32 kDarkBlue = 0x803000;
constexpr float kTextWidth = 175; // 210 less the left and right margins

// Makes one group of four numbers per column: the column, 0, the colour in decimal, and 0.
// colours(2, kLightGrey) gives "1,0,15724527,0,2,0,15724527,0". Each table keeps these strings in
// a cell one past its last visible column.
QString colours(qint32 columns, qint32 colour)
{
    QStringList groups;
    for (qint32 c = 1; c <= columns; ++c)
        groups << QStringLiteral("%1,0,%2,0").arg(c).arg(colour);
    return groups.join(QLatin1Char(','));
}

Picture samplePicture()
{
    // 240 by 120 pixels have the same 2:1 shape as the 60 by 30 the cover gives the picture.
    QImage image(240, 120, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 240, 0);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(220, 235, 250));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(QPoint(60, 60), 40, 40);
    painter.end();
    return std::make_shared<const QImage>(image);
}

void addCover(clsPrint& doc)
{
    clsLabelAttributes& title = doc.Labels.Add(QStringLiteral("Print engine sample"), 0, 0, kTextWidth, 12);
    title.FontSize = 16;
    title.FontBold = true;
    clsLabelAttributes& text = doc.Labels.Add(
        QStringLiteral("Every kind of page item of the engine on four A4 pages. The contents below refer to page "
                       "marks, so their page numbers come from the pagination. Tables wrap their cells, repeat "
                       "their titles on every page and, when they are wider than the page, print their columns "
                       "in blocks one below the other. Ampersands & other signs print as they are."),
        0, 2, kTextWidth, 24);
    text.WordWrap = true;

    CellArray contents(3, 3);
    contents(1, 1) = QStringLiteral("Contents");
    contents(2, 1) = QStringLiteral("Page");
    contents(1, 2) = QStringLiteral("Long table");
    // Stands for the page of the mark that addLongTable sets later: page 2 here, and page 4 for
    // PMWide below.
    contents(2, 2) = QStringLiteral("&[PMTable]");
    contents(1, 3) = QStringLiteral("Wide table");
    contents(2, 3) = QStringLiteral("&[PMWide]");
    for (qint32 row = 2; row <= 3; ++row)
        contents(3, row) = colours(2, kLightGrey);
    clsTableAttributes& toc = doc.Tables.Add(contents, 0, 4, 1, 0.5f);
    toc.TitleHeight = 7;
    toc.BodyHeight = 6;
    toc.Columns.Add(150, 0, 0x24);
    toc.Columns.Add(25, 2, 0x26);
    // Width 0, because this column only carries the colour strings.
    toc.Columns.Add(0);

    clsRectangleAttributes& box = doc.Rectangles.Add(0, 6, kTextWidth, 30);
    box.FillStyle = 0;
    box.FillColor = kLightBlue;
    box.BorderColor = kDarkBlue;
    box.BorderWidth = 5;
    // Negative heights count back from the box's foot. The box is 24 mm high, so the label runs
    // from 4 to 10 mm below its top.
    clsLabelAttributes& inBox = doc.Labels.Add(QStringLiteral("A label in a filled rectangle, centred"), 10, -20,
                                               kTextWidth - 10, -14);
    inBox.Align = 1;
    inBox.FontItalic = true;
    doc.Labels.Add(QString(), 0, 0, kTextWidth, 14); // back to the rectangle's foot

    doc.Lines.Add(0, 6, kTextWidth, 6).Size = 3;
    std::vector<QPointF> wave;
    // 71 points 2.5 mm apart span the text width of 175. The heights swing by 8 around 14, so the
    // wave ends at 22, the height the empty label below moves to.
    for (int i = 0; i <= 70; ++i)
        wave.emplace_back(i * 2.5, 14 - 8 * std::sin(i / 6.0));
    doc.Points.Add(wave).Size = 8;
    doc.Labels.Add(QString(), 0, 22, kTextWidth, 22); // moves the position below the wave

    doc.Images.Add(samplePicture(), 0, 4, 60.0f, 30.0f, false, true, kDarkBlue);
    clsLabelExAttributes& rotated = doc.LabelsEx.Add(QStringLiteral("rotated text"), 70, -30, 110, -2);
    rotated.Angle = 900;
    rotated.CharHeight = 12;
    rotated.CharWeight = 700;
    rotated.FontName = QStringLiteral("Times New Roman");
}

void addLongTable(clsPrint& doc)
{
    doc.PageMarks.Add(QStringLiteral("PMTable"));
    CellArray rows(4, 71);
    rows(1, 1) = QStringLiteral("No.");
    rows(2, 1) = QStringLiteral("Item");
    rows(3, 1) = QStringLiteral("Value");
    for (qint32 r = 2; r <= 71; ++r) {
        rows(1, r) = QString::number(r - 1);
        rows(2, r) = QStringLiteral("Row %1 of the long table").arg(r - 1);
        rows(3, r) = QString::number((r - 1) * 12.5, 'f', 1);
        rows(4, r) = colours(3, r % 2 ? kLightGrey : 0xFFFFFF);
    }
    clsTableAttributes& table = doc.Tables.Add(rows, 0, 0, 1, 0.5f);
    table.TitleHeight = 7;
    // The text area is 257 mm high (297 - 25 - 15). The title and 41 rows take 7 + 246 = 253, a
    // 42nd row would make 259, so rows 42 to 70 go to a second page.
    table.BodyHeight = 6;
    table.AddCont = true;
    table.Columns.Add(20, 0x26, 0x26);
    table.Columns.Add(115, 0x24, 0x24);
    table.Columns.Add(40, 0x26, 0x26);
    table.Columns.Add(0);
}

void addWideTable(clsPrint& doc)
{
    doc.PageMarks.Add(QStringLiteral("PMWide"));
    constexpr qint32 columns = 12;
    CellArray rows(columns + 1, 5);
    for (qint32 c = 1; c <= columns; ++c)
        rows(c, 1) = c == 7 ? QStringLiteral("Count") : QStringLiteral("Column %1").arg(c);
    for (qint32 r = 2; r <= 5; ++r) {
        for (qint32 c = 1; c <= columns; ++c)
            rows(c, r) = QStringLiteral("c%1 r%2").arg(c).arg(r - 1);
        rows(columns + 1, r) = colours(columns, r % 2 ? kLightGrey : 0xFFFFFF);
    }
    // Set after the loop, which would otherwise overwrite it with "c2 r1".
    rows(2, 2) = QStringLiteral("A longer text that the layout wraps to the width of its column");
    clsTableAttributes& table = doc.Tables.Add(rows, 0, 0, 1, 0.5f, false, true);
    table.TitleHeight = 7;
    table.BodyHeight = 6;
    table.SupportsColumnBreaks = true;
    table.AddCont = true;
    // Twelve columns of 30 make 360 mm against a text width of 175. Five side by side take 150 and
    // a sixth would make 180, so the table needs column blocks.
    for (qint32 c = 1; c <= columns; ++c)
        table.Columns.Add(30, 0x24, 0x20);
    table.Columns.Add(0);
}

} // namespace

void BuildSampleDocument(clsPrint& doc)
{
    doc.setPageSize(9);
    doc.setOrientation(1);
    doc.setTopMargin(25);
    doc.setBottomMargin(15);
    // A change to the left or right margin needs the same change in kTextWidth.
    doc.setLeftMargin(20);
    doc.setRightMargin(15);

    // Heights of repeated items count from the top of the page: 10 to 18 lies above the text area,
    // which starts at 25, and 284 to 290 below its end at 282.
    doc.Repeats.AddLabel(QStringLiteral("Vantry \u2013 print engine sample"), 0, 10, kTextWidth, 16, false, 0, 0,
                         QStringLiteral("Arial"), 9);
    doc.Repeats.AddLine(0, 18, kTextWidth, 18, 2);
    doc.Repeats.AddLabel(QStringLiteral("page &[Page]"), 0, 284, kTextWidth, 290, false, 2, 0, QStringLiteral("Arial"),
                         9);

    addCover(doc);
    // The break goes before the builder, whose page mark must land on the table's page.
    doc.PageBreaks.Add();
    addLongTable(doc);
    doc.PageBreaks.Add();
    addWideTable(doc);
}

bool WriteSamplePdf(const QString& path)
{
    // Declared before the document that is built on it, so it is destroyed after it.
    PaperPrinter paper;
    clsPrint doc(paper);
    BuildSampleDocument(doc);
    PdfOptions options;
    options.dialogLanguage = 1;
    return WriteDocumentPdf(doc, path, options);
}

} // namespace vty::printctl
