/*
 * Draws one page of a paginated document on a DrawTarget. RenderPage puts zoom, offsets and pixel
 * factors into a Frame, draws the document's repeated items with one visitor and then the page's
 * own items over them with another. Both visitors pass zoomed millimetres to the target for
 * shapes, while texts go through DrawTextInRect, which turns them into whole-pixel rectangles. The
 * target remembers pen, fill, colour and font between calls, so the order of the setters before
 * each box, line or text matters.
 */
#include "renderer.h"

#include "pagearray.h"
#include "printdocument.h"

#include <QLocale>
#include <cmath>

namespace vty::printctl {

namespace {

const QString kPagePlaceholder = QStringLiteral("&[Page]");
constexpr qint32 kWhite = 0xFFFFFF;
constexpr qint32 kAutoNumber = dt::Right | dt::VCenter | dt::SingleLine;  // 0x26
constexpr qint32 kAutoText = dt::Left | dt::VCenter | dt::SingleLine;     // 0x24

// Rounding up keeps a thin pen visible: 0.2 pixels become 1, while 0 stays 0, which callers test
// to leave a border out.
qint32 ceilPixels(float pixels) { return static_cast<qint32>(std::ceil(pixels)); }
// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint32 roundHalfEven(double value) { return static_cast<qint32>(std::nearbyint(value)); }

// The values every item of one page is drawn with.
struct Frame {
    // The zoom factor, which multiplies positions and sizes before they reach the target.
    float z;
    float ox, oy; // offsets of page items
    // The left margin is added for repeated items only. With zoom 2, margin 20 and horizontal
    // offset 5, ox is 10 and xr is 50. Vertically both kinds of item start from oy.
    float xr;     // left origin of repeated items
    float pp, pm; // pixels per point and per mm at this zoom
    qint32 displayedPage;
};

QString withPageNumber(const QString& caption, qint32 page)
{
    // A caption may hold the placeholder several times and each one is replaced: "&[Page] /
    // &[Page]" on page 3 becomes "3 / 3". A caption without it comes back as it is.
    if (!caption.contains(kPagePlaceholder))
        return caption;
    QString text = caption;
    return text.replace(kPagePlaceholder, QString::number(page));
}

// The caller chooses the scale by the unit of the stored sizes: repeated items hold points and
// pass pixels per point, page items hold pixels and pass the zoom alone. A height of 12 points at
// 2 pixels per point gives 24. Width uses the same factor, so the proportions stay.
LogFont logFontOf(const clsLabelExAttributes& item, float heightScale)
{
    LogFont font;
    font.height = roundHalfEven(item.CharHeight * heightScale);
    font.width = roundHalfEven(item.CharWidth * heightScale);
    font.escapement = item.Angle;
    font.orientation = 0;
    font.weight = item.CharWeight;
    font.italic = item.FontItalic;
    font.underline = item.FontUnderline;
    font.strikeOut = item.FontStrikeOut;
    font.faceName = item.FontName;
    return font;
}

// Width and height fall back to the picture's natural size separately. Setting only one of them
// therefore stretches the picture instead of keeping its proportions.
QSizeF imageSize(const clsImageAttributes& item)
{
    const QSizeF natural = pictureSizeMm(item.Image);
    return {item.Width ? *item.Width : natural.width(), item.Height ? *item.Height : natural.height()};
}

// Shared by both visitors, which differ only in the origin they pass. An item without a picture
// draws nothing.
void paint(DrawTarget& target, const clsImageAttributes& item, float z, float x0, float y0)
{
    const QSizeF size = imageSize(item);
    if (item.Image)
        target.paintPicture(*item.Image, QRectF(x0 + z * item.Left, y0 + z * item.Top, z * size.width(),
                                                z * size.height()));
}

// ----------------------------------------------------------- repeated items

struct RepeatedItemPainter {
    DrawTarget& target;
    const Frame& f;

    // Border and line widths of repeated items are tenths of a millimetre: 5 at 4 pixels per mm is
    // 0.5 * 4 = 2 pixels. Page items use another unit, see the pen method of PageItemPainter.
    qint32 pen(qint32 tenthsOfMm) const { return ceilPixels(static_cast<float>(tenthsOfMm) / 10.0f * f.pm); }

    void operator()(const clsLabelAttributes& item) const
    {
        target.setFont({item.FontName, item.FontSize * f.z, item.FontBold, item.FontItalic, item.FontUnderline,
                        item.FontStrikethru});
        target.setForeColor(item.ForeColor);
        const qint32 format = item.WordWrap ? (item.Align | dt::WordBreak) : item.Align;
        const float cs = item.CellSpacing * f.z;
        const float left = f.xr + f.z * item.Left, top = f.oy + f.z * item.Top;
        const float right = f.xr + f.z * item.Right, bottom = f.oy + f.z * item.Bottom;
        // Without a border the box is left out altogether, so the fill colour doesn't show either.
        // The box comes before the text because its fill would cover the caption.
        if (const qint32 w = pen(item.BorderWidth); w > 0) {
            target.setDrawWidth(w);
            target.setFillStyle(item.FillStyle);
            target.setFillColor(item.FillColor);
            target.box({left, top}, {right, bottom}, item.BorderColor);
        }
        // The cell spacing is taken off on all four sides, so the text keeps clear of the border.
        DrawTextInRect(target, withPageNumber(item.Caption, f.displayedPage), left + cs, top + cs, right - cs,
                       bottom - cs, format);
    }
    void operator()(const clsLabelExAttributes& item) const
    {
        target.setForeColor(item.ForeColor);
        const qint32 format = item.WordWrap ? (item.Align | dt::WordBreak) : item.Align;
        const float cs = item.CellSpacing * f.z;
        const float left = f.xr + f.z * item.Left, top = f.oy + f.z * item.Top;
        const float right = f.xr + f.z * item.Right, bottom = f.oy + f.z * item.Bottom;
        const LogFont font = logFontOf(item, f.pp);
        if (const qint32 w = pen(item.BorderWidth); w > 0) {
            target.setDrawWidth(w);
            target.setFillStyle(item.FillStyle);
            target.setFillColor(item.FillColor);
            target.box({left, top}, {right, bottom}, item.BorderColor);
        }
        // The label's own font is in force only for this one text. The matching restoreFont gives
        // back the font set before, on which later drawing may rely.
        target.selectLogFont(font);
        DrawTextInRect(target, withPageNumber(item.Caption, f.displayedPage), left + cs, top + cs, right - cs,
                       bottom - cs, format);
        target.restoreFont();
    }
    void operator()(const clsLineAttributes& item) const
    {
        target.setDrawWidth(pen(item.Size));
        target.line({f.xr + f.z * item.X1, f.oy + f.z * item.Y1}, {f.xr + f.z * item.X2, f.oy + f.z * item.Y2},
                    item.Color);
    }
    void operator()(const clsImageAttributes& item) const { paint(target, item, f.z, f.xr, f.oy); }
    void operator()(const clsRectangleAttributes& item) const
    {
        // Unlike the labels, a rectangle is drawn even when its pen width comes out as 0, so its
        // fill still appears.
        target.setDrawWidth(pen(item.BorderWidth));
        target.setFillStyle(item.FillStyle);
        target.setFillColor(item.FillColor);
        target.box({f.xr + f.z * item.Left, f.oy + f.z * item.Top}, {f.xr + f.z * item.Right, f.oy + f.z * item.Bottom},
                   item.BorderColor);
    }
    void operator()(const clsPointAttributes& item) const
    {
        target.setDrawWidth(pen(item.Size));
        for (const QPointF& p : item.PointArray)
            target.point({f.xr + f.z * static_cast<float>(p.x()), f.oy + f.z * static_cast<float>(p.y())}, item.Color);
    }
    // Tables and page marks draw nothing as repeated items. The empty overloads are needed because
    // std::visit must be able to call the painter with each type a PageItem can hold.
    void operator()(const clsTableAttributes&) const {}
    void operator()(const clsPageMarkAttributes&) const {}
};

// ---------------------------------------------------------------- tables

// The leading number of a text (blanks skipped), 0 when there is none.
double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toString().toDouble(&ok);
    return ok ? value : 0;
}

// The per-row list of cell colours: groups of four numbers per column
// (column, fill style, fill colour, outline colour).
class CellColours {
public:
    // The split parts are views into the list's own characters, so the string passed in must
    // outlive this object. An empty list leaves no items, which makes it too short for column 1
    // already.
    explicit CellColours(const QString& list)
    {
        if (!list.isEmpty())
            m_items = QStringView(list).split(QLatin1Char(','));
    }
    // No group at the column's place at all.
    bool tooShortFor(qint32 column) const { return m_items.size() <= 4 * static_cast<qsizetype>(column - 1); }
    // The group at the column's place belongs to that column.
    bool countsFor(qint32 column) const { return !tooShortFor(column) && number(column, 0) == column; }
    qint32 fillStyle(qint32 column) const { return static_cast<qint32>(number(column, 1)); }
    qint32 fillColor(qint32 column) const { return static_cast<qint32>(number(column, 2)); }
    qint32 outlineColor(qint32 column) const { return static_cast<qint32>(number(column, 3)); }

private:
    double number(qint32 column, qsizetype k) const
    {
        // A group cut short is allowed: numbers past the end of the list read as 0.
        const qsizetype at = 4 * static_cast<qsizetype>(column - 1) + k;
        return at < m_items.size() ? leadingNumber(m_items[at]) : 0;
    }
    QList<QStringView> m_items;
};

bool isNumberText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    // The whole text must be a number in the default locale, so the accepted decimal and group
    // signs follow the user's settings, unlike in leadingNumber.
    QLocale().toDouble(trimmed, &ok);
    return ok;
}

qint32 automaticFormat(const QString& cell)
{
    // Text from the first bracket or percent sign on is ignored for the test, so "12 (5%)" is
    // judged as "12" and set to the right. "(12)" leaves nothing to judge and counts as text.
    QString text = cell;
    if (const qsizetype open = text.indexOf(QLatin1Char('(')); open >= 0)
        text.truncate(open);
    if (const qsizetype percent = text.indexOf(QLatin1Char('%')); percent >= 0)
        text.truncate(percent);
    if (isNumberText(text))
        return kAutoNumber;
    // These codes align like numbers, but only when the cell consists of exactly that text, with
    // the same case and no blanks.
    if (cell == QLatin1String("M") || cell == QLatin1String("X") || cell == QLatin1String("Mis"))
        return kAutoNumber;
    return kAutoText;
}

void renderTable(DrawTarget& target, const clsTableAttributes& table, const Frame& f, const PageMarkResolver& marks,
                 qint32 pageNumber)
{
    // The last column of the table holds the rows' colour lists and is never drawn, so n counts
    // the visible ones. A table without columns gives 0 instead of -1.
    const qint32 n = std::max(table.Columns.count() - 1, 0);
    std::vector<float> wc(static_cast<std::size_t>(n));
    float width = 0;
    for (qint32 c = 1; c <= n; ++c) {
        // Column numbers start at 1 and the vector at 0, hence the shift by one wherever wc is
        // read.
        wc[static_cast<std::size_t>(c - 1)] = f.z * table.Columns.Item(c).ColumnWidth;
        width += wc[static_cast<std::size_t>(c - 1)];
    }
    const float cs = f.z * table.CellSpacing;
    const float gap = f.z * table.ColumnSpacing;
    const float th = f.z * table.TitleHeight;
    const float bh = f.z * table.BodyHeight;
    const float t0 = f.z * table.Top + f.oy;
    const float x0 = f.z * table.Left + f.ox;
    const CellArray& cells = table.TextArray;
    // Row 1 is either the title or the first body row. Ten rows with a title give body rows 2 to
    // 10, nine in number.
    const qint32 firstBody = 1 + (table.FirstRowIsTitle ? 1 : 0);
    const qint32 lastBody = cells.rows();
    const qint32 bodyRows = std::max(lastBody - firstBody + 1, 0);
    const auto resolved = [&](const QString& text) { return marks.resolve(text, pageNumber); };

    // The pen is set once here and holds for the title line and the cell boxes below.
    if (const qint32 bw = ceilPixels(f.z * static_cast<float>(table.BorderWidth)); bw > 0) {
        target.setDrawStyle(kDrawSolid);
        target.setDrawWidth(bw);
    } else {
        target.setDrawStyle(kDrawInvisible); // fills are still drawn
    }
    const TargetFont titleFont{table.TitleFontName,      table.TitleFontSize * f.z, table.TitleFontBold,
                               table.TitleFontItalic,    table.TitleFontUnderline,  table.TitleFontStrikethru};
    const TargetFont bodyFont{table.BodyFontName,      table.BodyFontSize * f.z, table.BodyFontBold,
                              table.BodyFontItalic,    table.BodyFontUnderline,  table.BodyFontStrikethru};

    if (table.FirstRowIsTitle) {
        // Column n + 1 of a row is its colour list; this is the one for the title row.
        const CellColours colours(cells.at(n + 1, 1));
        // The title is repeated above each block, and it is drawn before the test for body rows,
        // so a table with a title and no data still shows its heading.
        for (qint32 block = 0; block < table.TotalColumns; ++block) {
            const float blockLeft = x0 + static_cast<float>(block) * (width + gap);
            target.line({blockLeft, t0}, {blockLeft + width, t0}, table.BorderColor);
            float l = blockLeft;
            for (qint32 c = 1; c <= n; ++c) {
                const float w = wc[static_cast<std::size_t>(c - 1)];
                const float r = l + w;
                const qint32 format = table.Columns.Item(c).TitleAlign | (table.TitleWordWrap ? dt::WordBreak : 0);
                target.setFont(titleFont);
                target.setForeColor(table.TitleForeColor);
                // A column of width 0 is hidden. Its text must be skipped too, as it would
                // otherwise be drawn into a rectangle without room.
                if (w > 0) {
                    // A title cell without its own colour group gets no box, so whatever lies
                    // beneath it stays visible. Body cells are treated differently.
                    if (colours.countsFor(c)) {
                        target.setFillStyle(colours.fillStyle(c));
                        target.setFillColor(colours.fillColor(c));
                        target.box({l, t0}, {r, t0 + th}, colours.outlineColor(c));
                    }
                    DrawTextInRect(target, resolved(cells.at(c, 1)), l + cs, t0 + cs, r - cs, t0 + th - cs, format);
                }
                l = r;
            }
        }
    }

    // This also guards the division below against a TotalColumns of 0.
    if (table.TotalColumns <= 0 || bodyRows == 0)
        return;
    // Rows are shared out by division rounded up, so only the last blocks can be shorter. Ten rows
    // in three blocks give (10 + 2) / 3 = 4, that is 4, 4 and 2.
    const qint32 perBlock = (bodyRows + table.TotalColumns - 1) / table.TotalColumns;
    // The text in column 2 of row 1 decides whether that column holds labels, whether or not row 1
    // is drawn as a title.
    const bool labelColumn = cells.at(2, 1) == QStringLiteral("Ausprägung") || cells.at(2, 1) == QLatin1String("Label");
    for (qint32 block = 0; block < table.TotalColumns; ++block) {
        const qint32 blockFirst = firstBody + block * perBlock;
        // Rounding up can use up the rows early. Four rows in three blocks give two per block, and
        // the third block would start past the last row.
        if (blockFirst > lastBody)
            break;
        const qint32 blockLast = std::min(blockFirst + perBlock - 1, lastBody);
        const float blockLeft = x0 + static_cast<float>(block) * (width + gap);
        // Heights are settled for the whole block before drawing, because cells are drawn column
        // by column and a row must be equally high in each. The cell with the most lines decides:
        // three lines at a body height of 5 give 15.
        std::vector<float> heights;
        for (qint32 row = blockFirst; row <= blockLast; ++row) {
            qint32 lines = 1;
            if (table.SupportsLineBreaks) {
                for (qint32 c = 1; c <= n; ++c)
                    lines = std::max(lines, CountLines(cells.at(c, row)));
            }
            heights.push_back(bh * static_cast<float>(lines));
        }
        float l = blockLeft;
        for (qint32 c = 1; c <= n; ++c) {
            const float w = wc[static_cast<std::size_t>(c - 1)];
            const float r = l + w;
            const qint32 columnFormat = table.Columns.Item(c).BodyAlign | (table.BodyWordWrap ? dt::WordBreak : 0);
            target.setFont(bodyFont);
            target.setForeColor(table.BodyForeColor);
            if (w > 0) {
                // Each column starts again at the top of the body and walks down with the shared
                // row heights.
                float y = t0 + (table.FirstRowIsTitle ? th : 0);
                for (qint32 row = blockFirst; row <= blockLast; ++row) {
                    const float h = heights[static_cast<std::size_t>(row - blockFirst)];
                    const CellColours colours(cells.at(n + 1, row));
                    // Three cases: no group at this place paints a plain white cell, a group for
                    // this column paints its fill with a white outline, and a group naming another
                    // column paints nothing. The outline colour in the list is used for title
                    // cells only.
                    if (colours.tooShortFor(c)) {
                        target.setFillStyle(kFillSolid);
                        target.setFillColor(kWhite);
                        target.box({l, y}, {r, y + h}, kWhite);
                    } else if (colours.countsFor(c)) {
                        target.setFillStyle(colours.fillStyle(c));
                        target.setFillColor(colours.fillColor(c));
                        target.box({l, y}, {r, y + h}, kWhite);
                    }
                    const QString& text = cells.at(c, row);
                    // With AutoAlign the content of each cell decides and the column's alignment
                    // and word wrap are not used.
                    qint32 format = table.AutoAlign ? automaticFormat(text) : columnFormat;
                    // Labels stay on the left even when they look like numbers, so this comes
                    // after the other choices and overrides them.
                    if (c == 2 && labelColumn)
                        format = kAutoText;
                    // Each line is drawn on its own, one body height below the previous one. The
                    // lines share the format found for the whole cell, and page marks are resolved
                    // line by line.
                    if (table.SupportsLineBreaks && text.contains(QLatin1String("\r\n"))) {
                        float lineTop = y + cs;
                        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
                            DrawTextInRect(target, resolved(line), l + cs, lineTop, r - cs, y + h - cs, format);
                            lineTop += bh;
                        }
                    } else {
                        DrawTextInRect(target, resolved(text), l + cs, y + cs, r - cs, y + h - cs, format);
                    }
                    // This advance belongs to both ways of drawing, otherwise the rows after a
                    // cell would overlap it.
                    y += h;
                }
            }
            // Done for hidden columns as well, where w adds nothing.
            l = r;
        }
    }
}

// -------------------------------------------------------------- page items

struct PageItemPainter {
    DrawTarget& target;
    const Frame& f;
    const PageMarkResolver& marks;
    qint32 pageNumber;

    // Widths of page items are pixels at zoom 1, not tenths of a millimetre. A width of 1 at zoom
    // 0.5 is rounded up from 0.5 and stays one pixel.
    qint32 pen(qint32 pixels) const { return ceilPixels(static_cast<float>(pixels) * f.z); }

    void operator()(const clsPointAttributes& item) const
    {
        // A table without a border leaves the pen invisible, so the style is set to solid again
        // before drawing.
        target.setDrawStyle(kDrawSolid);
        target.setDrawWidth(pen(item.Size));
        for (const QPointF& p : item.PointArray)
            target.point({f.ox + f.z * static_cast<float>(p.x()), f.oy + f.z * static_cast<float>(p.y())}, item.Color);
    }
    void operator()(const clsLineAttributes& item) const
    {
        target.setDrawStyle(kDrawSolid);
        target.setDrawWidth(pen(item.Size));
        target.line({f.ox + f.z * item.X1, f.oy + f.z * item.Y1}, {f.ox + f.z * item.X2, f.oy + f.z * item.Y2},
                    item.Color);
    }
    void operator()(const clsRectangleAttributes& item) const
    {
        target.setDrawStyle(kDrawSolid);
        target.setDrawWidth(pen(item.BorderWidth));
        target.setFillStyle(item.FillStyle);
        target.setFillColor(item.FillColor);
        target.box({f.ox + f.z * item.Left, f.oy + f.z * item.Top}, {f.ox + f.z * item.Right, f.oy + f.z * item.Bottom},
                   item.BorderColor);
    }
    template <class Label>
    void border(const Label& item, float left, float top, float right, float bottom) const
    {
        // As with repeated labels, no border means no fill. The test is on the stored width,
        // before scaling.
        if (item.BorderWidth <= 0)
            return;
        target.setDrawStyle(kDrawSolid);
        target.setDrawWidth(pen(item.BorderWidth));
        target.setFillColor(item.FillColor);
        target.setFillStyle(item.FillStyle);
        target.box({left, top}, {right, bottom}, item.BorderColor);
    }
    void operator()(const clsLabelAttributes& item) const
    {
        const float left = f.ox + f.z * item.Left, top = f.oy + f.z * item.Top;
        const float right = f.ox + f.z * item.Right, bottom = f.oy + f.z * item.Bottom;
        const float cs = item.CellSpacing * f.z;
        border(item, left, top, right, bottom);
        target.setFont({item.FontName, item.FontSize * f.z, item.FontBold, item.FontItalic, item.FontUnderline,
                        item.FontStrikethru});
        target.setForeColor(item.ForeColor);
        // The caption and Align are used as stored: no page placeholder is replaced here and
        // WordWrap isn't consulted, in contrast to repeated labels.
        DrawTextInRect(target, item.Caption, left + cs, top + cs, right - cs, bottom - cs, item.Align);
    }
    void operator()(const clsLabelExAttributes& item) const
    {
        const float left = f.ox + f.z * item.Left, top = f.oy + f.z * item.Top;
        const float right = f.ox + f.z * item.Right, bottom = f.oy + f.z * item.Bottom;
        const float cs = item.CellSpacing * f.z;
        border(item, left, top, right, bottom);
        const LogFont font = logFontOf(item, f.z); // the page copy holds pixel sizes
        target.setForeColor(item.ForeColor);
        target.selectLogFont(font);
        DrawTextInRect(target, item.Caption, left + cs, top + cs, right - cs, bottom - cs, item.Align);
        target.restoreFont();
    }
    void operator()(const clsImageAttributes& item) const
    {
        paint(target, item, f.z, f.ox, f.oy);
        // The frame is drawn over the picture, so the fill must be transparent or it would hide
        // it. Its size comes from imageSize again, so it matches the painted picture when width or
        // height is left open.
        if (item.Line) {
            const QSizeF size = imageSize(item);
            const float left = f.ox + f.z * item.Left, top = f.oy + f.z * item.Top;
            target.setFillStyle(kFillTransparent);
            target.box({left, top}, {left + f.z * size.width(), top + f.z * size.height()}, item.LineColor);
        }
    }
    void operator()(const clsTableAttributes& item) const { renderTable(target, item, f, marks, pageNumber); }
    void operator()(const clsPageMarkAttributes&) const {}
};

} // namespace

void DrawTextInRect(DrawTarget& target, const QString& text, double left, double top, double right, double bottom,
                    qint32 format)
{
    // Only a null string is skipped. An empty one that isn't null still reaches the target.
    if (text.isNull())
        return;
    // The four edges are rounded and the size is taken from the rounded edges, so neighbouring
    // rectangles that share an edge in millimetres share it in pixels too. Edges at 10.4 and 20.6
    // give 10 and 21, a width of 11.
    const qint32 l = roundHalfEven(target.scaleX(left));
    const qint32 t = roundHalfEven(target.scaleY(top));
    const qint32 r = roundHalfEven(target.scaleX(right));
    const qint32 b = roundHalfEven(target.scaleY(bottom));
    // NoPrefix is added to whatever format the item has, so an ampersand in a text isn't taken as
    // a shortcut mark.
    target.drawText(text, QRect(l, t, r - l, b - t), format | dt::NoPrefix);
}

QString renderErrorText(qint32 page) { return QStringLiteral("Error on page ") + QString::number(page); }

bool RenderPage(DrawTarget& target, const clsPrint& document, const PageArray& pages, qint32 page, float zoom,
                qint32 hOffset, qint32 vOffset, qint32 displayedPageNumber)
{
    const DeviceMetrics metrics = target.metrics();
    Frame f;
    f.z = zoom;
    // 0 stands for no separate number; then the page's own position is shown in repeated captions.
    f.displayedPage = displayedPageNumber == 0 ? page : displayedPageNumber;
    target.beginPage();
    // The offsets are millimetres at zoom 1 and grow with the zoom like the positions.
    f.ox = zoom * static_cast<float>(hOffset);
    f.oy = zoom * static_cast<float>(vOffset);
    f.pp = zoom * metrics.PixelsPerPoint;
    f.pm = zoom * metrics.PixelsPerMm;
    f.xr = zoom * document.LeftMargin() + f.ox;
    // The repeated items never set the draw style themselves and rely on this line.
    target.setDrawStyle(kDrawSolid);

    const RepeatedItemPainter repeated{target, f};
    for (const PageItem& item : document.Repeats.items())
        std::visit(repeated, item);

    // Pages count from 1. For a page outside the range the repeated items have already been drawn
    // by now, so the caller gets a page with those alone, and false.
    if (page < 1 || page > pages.count())
        return false;
    const PageItemPainter painter{target, f, pages.marks, document.PageNumber()};
    for (const PageItem& item : pages.page(page))
        std::visit(painter, item);
    return true;
}

} // namespace vty::printctl
