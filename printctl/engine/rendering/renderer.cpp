/*
 * Draws one page of a paginated document on a DrawTarget at a given zoom and offset. RenderPage
 * works out a Frame of origins and pixel factors, then sends items through two visitors: one for
 * repeated items, which start at the left margin, and one for the page's own items, which do not
 * add it. Tables go to TableRenderer, which takes positions from TableGeometry and fills from
 * CellColours. Text ends up in DrawTextInRect. Pen, fill and font are state of the target that
 * carries over from item to item, so the order of the setter calls matters.
 */
#include "renderer.h"

#include "document/cellcolours.h"
#include "document/engineutils.h"
#include "document/pagearray.h"
#include "document/printdocument.h"
#include "document/tablegeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vty::printctl {

namespace {

const QString kPagePlaceholder = QStringLiteral("&[Page]");
constexpr qint32 kWhite = 0xFFFFFF;
constexpr qint32 kAutoNumber = dt::Right | dt::VCenter | dt::SingleLine;  // 0x26
constexpr qint32 kAutoText = dt::Left | dt::VCenter | dt::SingleLine;     // 0x24

// Rounds up so that a thin but positive width never vanishes: 0.2 becomes 1, while 0 stays 0 and
// can still mean no border.
qint32 ceilPixels(float pixels) { return static_cast<qint32>(std::ceil(pixels)); }
// nearbyint follows the current rounding mode; in the default one 2.5 becomes 2 and 3.5 becomes 4.
qint32 roundHalfEven(double value) { return static_cast<qint32>(std::nearbyint(value)); }

// The values every item of one page is drawn with.
struct Frame {
    float z;
    float ox, oy; // offsets of page items
    // Already contains ox and the zoomed left margin, so neither may be added again.
    float xr;     // left origin of repeated items
    float pp, pm; // pixels per point and per mm at this zoom
    qint32 displayedPage;
};

QString withPageNumber(const QString& caption, qint32 page)
{
    // A caption without the placeholder goes back as it is, so a null caption stays null and
    // DrawTextInRect skips it.
    if (!caption.contains(kPagePlaceholder))
        return caption;
    QString text = caption;
    return text.replace(kPagePlaceholder, QString::number(page));
}

// The caller picks heightScale by the unit of the character sizes: repeated items hold points and
// pass pixels per point, page items hold pixels and pass the bare zoom. A height of 10 points at
// 2.5 pixels per point gives 25.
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

QSizeF imageSize(const clsImageAttributes& item)
{
    const QSizeF natural = pictureSizeMm(item.Image);
    // Width and height fall back to the natural size separately, so setting one does not keep the
    // proportions: a 20 by 10 mm picture with Width 40 becomes 40 by 10.
    return {item.Width ? *item.Width : natural.width(), item.Height ? *item.Height : natural.height()};
}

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

    // Widths of repeated items are tenths of a millimetre: 5 at 8 pixels per mm gives 0.5 * 8 = 4
    // pixels, and 1 gives 0.8, rounded up to 1.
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
        // The box comes before the text because its fill would cover it. A border width of 0 drops
        // the fill together with the border.
        if (const qint32 w = pen(item.BorderWidth); w > 0) {
            target.setDrawWidth(w);
            target.setFillStyle(item.FillStyle);
            target.setFillColor(item.FillColor);
            target.box({left, top}, {right, bottom}, item.BorderColor);
        }
        // The cell spacing shrinks the text rectangle on all four sides, while the box above keeps
        // the full size.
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
        // Selected only after the box is drawn and paired with restoreFont below, so the special
        // font does not reach the items that follow.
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
        // Unlike a label's box, a rectangle is drawn whatever its border width, so its fill does
        // not depend on having a border.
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
    // Tables and page marks draw nothing as repeated items, but std::visit needs an overload for
    // every type a PageItem can hold.
    void operator()(const clsTableAttributes&) const {}
    void operator()(const clsPageMarkAttributes&) const {}
};

// The box a repeated item covers, in mm from the left margin and the top of
// the page; lines and rules have no height or width.
struct RepeatedItemBox {
    static QRectF between(double x1, double y1, double x2, double y2)
    {
        // Sorts the corners, since a line may run right to left or upwards. From (10, 5) to (2, 5)
        // the box has left 2, right 10 and no height; unsorted, its width would be negative and
        // the overlap test would fail.
        return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    }
    QRectF operator()(const clsLabelAttributes& item) const
    {
        return between(item.Left, item.Top, item.Right, item.Bottom);
    }
    QRectF operator()(const clsLabelExAttributes& item) const
    {
        return between(item.Left, item.Top, item.Right, item.Bottom);
    }
    QRectF operator()(const clsLineAttributes& item) const { return between(item.X1, item.Y1, item.X2, item.Y2); }
    QRectF operator()(const clsRectangleAttributes& item) const
    {
        return between(item.Left, item.Top, item.Right, item.Bottom);
    }
    QRectF operator()(const clsImageAttributes& item) const
    {
        // Uses the same size as the drawing code, so a picture without set measures is judged by
        // its natural size.
        const QSizeF size = imageSize(item);
        return between(item.Left, item.Top, item.Left + size.width(), item.Top + size.height());
    }
    QRectF operator()(const clsPointAttributes& item) const
    {
        if (item.PointArray.empty())
            return {};
        QRectF box = between(item.PointArray.front().x(), item.PointArray.front().y(), item.PointArray.front().x(),
                             item.PointArray.front().y());
        for (const QPointF& p : item.PointArray)
            box = box.united(between(p.x(), p.y(), p.x(), p.y()));
        return box;
    }
    QRectF operator()(const clsTableAttributes&) const { return {}; }
    QRectF operator()(const clsPageMarkAttributes&) const { return {}; }
};

// Whether a repeated item reaches into the open text area (its edges not
// counted): such an item lies under the page's items, the others frame them.
bool reachesIntoTextArea(const PageItem& item, const QRectF& area)
{
    // Box and area must share one origin. Item boxes count from the left margin, which is why
    // RenderPage shifts the text area left by that margin before it calls this.
    const QRectF box = std::visit(RepeatedItemBox{}, item);
    // The strict comparisons also work for rules without height: with an area from 20 to 270, a
    // rule at 20 fails because its bottom is not greater than 20, while one at 21 reaches in.
    return box.left() < area.right() && box.right() > area.left() && box.top() < area.bottom()
           && box.bottom() > area.top();
}

// ---------------------------------------------------------------- tables

qint32 automaticFormat(const QString& cell)
{
    QString text = cell;
    // Only what stands before a bracket or percent sign decides: "12.5(3)" is tested as "12.5" and
    // "45%" as "45".
    if (const qsizetype open = text.indexOf(QLatin1Char('(')); open >= 0)
        text.truncate(open);
    if (const qsizetype percent = text.indexOf(QLatin1Char('%')); percent >= 0)
        text.truncate(percent);
    if (isNumberText(text))
        return kAutoNumber;
    // These are compared with the whole cell, not the shortened text, and case counts: "X" is set
    // like a number, "X(3)" is not matched here.
    if (cell == QLatin1String("M") || cell == QLatin1String("X") || cell == QLatin1String("Mis"))
        return kAutoNumber;
    return kAutoText;
}

// The font of the drawing state that prints a row's font at a zoom.
TargetFont targetFont(const RowFont& font, float zoom)
{
    return {font.name, font.pointSize * zoom, font.bold, font.italic, font.underline, font.strikethru};
}

// One table part drawn cell by cell where its geometry places them: the
// title row of every side-by-side block, then the body rows block by block,
// column by column.
class TableRenderer {
public:
    // Keeps references to the table, its cells and the marks, so all of them must outlive the
    // renderer. The colour slots number at least one, one for each row of the cell array.
    TableRenderer(DrawTarget& target, const clsTableAttributes& table, const Frame& f, const PageMarkResolver& marks,
                  qint32 pageNumber)
        : m_target(target), m_table(table), m_cells(table.TextArray), m_marks(marks), m_pageNumber(pageNumber),
          m_geometry(table, f.z, f.ox, f.oy), m_zoom(f.z),
          m_colours(static_cast<std::size_t>(std::max(table.TextArray.rows(), 1)))
    {
        // The pen is chosen once for the whole table and no drawing method below changes it. An
        // invisible style therefore remains set after the table, and whoever draws next has to set
        // a solid one.
        const qint32 bw = ceilPixels(f.z * static_cast<float>(table.BorderWidth));
        if (bw > 0) {
            m_target.setDrawStyle(kDrawSolid);
            m_target.setDrawWidth(bw);
        } else {
            m_target.setDrawStyle(kDrawInvisible); // fills are still drawn
        }
    }

    void draw()
    {
        if (m_table.FirstRowIsTitle)
            drawTitles();
        drawBody();
    }

private:
    // Page marks are resolved at the last moment, line by line. Alignment and line splitting have
    // by then been decided on the unresolved cell text.
    QString resolved(const QString& text) const { return m_marks.resolve(text, m_pageNumber); }
    void drawText(const QString& text, const TableGeometry::Box& box, qint32 format)
    {
        DrawTextInRect(m_target, resolved(text), box.left, box.top, box.right, box.bottom, format);
    }

    void drawTitles()
    {
        // The title is row 1 of the cell array, so its colours and font are read from there and
        // serve every side-by-side block.
        const CellColours& colours = coloursOf(1);
        const TargetFont font = targetFont(rowFont(m_table, 1), m_zoom);
        for (qint32 block = 0; block < m_geometry.blocks(); ++block) {
            const float top = m_geometry.top();
            // Drawn with the pen from the constructor, so it takes part in the table's border
            // width and is invisible when that is 0.
            m_target.line({m_geometry.blockLeft(block), top}, {m_geometry.blockRight(block), top}, m_table.BorderColor);
            for (qint32 c = 1; c <= m_geometry.columns(); ++c) {
                const qint32 format = m_table.Columns.Item(c).TitleAlign | (m_table.TitleWordWrap ? dt::WordBreak : 0);
                m_target.setFont(font);
                m_target.setForeColor(m_table.TitleForeColor);
                // A column without width gets neither fill nor text, but keeps its number, so the
                // cells of later columns are still found.
                if (m_geometry.columnWidth(c) > 0) {
                    const TableGeometry::Box cell = m_geometry.titleCell(block, c);
                    // A title cell without colours of its own is not cleared, so whatever lies
                    // beneath shows through; body cells may be cleared white instead.
                    if (colours.countsFor(c)) {
                        m_target.setFillStyle(colours.fillStyle(c));
                        m_target.setFillColor(colours.fillColor(c));
                        m_target.box({cell.left, cell.top}, {cell.right, cell.bottom}, colours.outlineColor(c));
                    }
                    drawText(m_cells.at(c, 1), m_geometry.textBox(cell), format);
                }
            }
        }
    }

    void drawBody()
    {
        const RowBlocks& blocks = m_geometry.rowBlocks();
        for (qint32 block = 0; block < blocks.count(); ++block) {
            const qint32 first = blocks.firstOf(block);
            // The font of the block's first row is used for all its rows, so rows that need
            // different fonts must not share a block.
            const TargetFont font = targetFont(rowFont(m_table, first), m_zoom);
            for (qint32 c = 1; c <= m_geometry.columns(); ++c) {
                m_target.setFont(font);
                m_target.setForeColor(m_table.BodyForeColor);
                if (m_geometry.columnWidth(c) > 0)
                    drawBodyColumn(block, c, first, blocks.lastOf(block));
            }
        }
    }

    void drawBodyColumn(qint32 block, qint32 c, qint32 first, qint32 last)
    {
        const qint32 columnFormat = m_table.Columns.Item(c).BodyAlign | (m_table.BodyWordWrap ? dt::WordBreak : 0);
        for (qint32 row = first; row <= last; ++row) {
            const TableGeometry::Box cell = m_geometry.cell(block, c, row);
            // Must come before the text, which the filled box would otherwise cover.
            fillBodyCell(c, row, cell);
            const QString& text = m_cells.at(c, row);
            // Chosen from the full cell text, so all lines of a cell share one alignment even if
            // only some of them look like numbers.
            const qint32 format = cellFormat(c, text, columnFormat);
            // A compact second title row sets its lines at its font's
            // pitch, as the first title row does.
            if (m_table.SupportsLineBreaks && hasLineBreak(text) && !m_geometry.isCompactTitleRow(row)) {
                // A format that centres a line or sets it at the bottom sets
                // each line in a box of its own line, as in a row of one line.
                const bool ownBox = (format & dt::SingleLine) && (format & (dt::VCenter | dt::Bottom));
                // Lines and boxes are matched by index without a check: a cell of three lines
                // relies on lineBoxes returning at least three boxes.
                const QStringList lines = splitLines(text);
                const std::vector<TableGeometry::Box> boxes =
                    m_geometry.lineBoxes(cell, static_cast<qint32>(lines.size()), ownBox);
                for (qsizetype i = 0; i < lines.size(); ++i)
                    drawText(lines[i], boxes[static_cast<std::size_t>(i)], format);
            } else {
                // Here the text is drawn in one call, so breaks in it are left to the format and
                // the target.
                drawText(text, m_geometry.textBox(cell), format);
            }
        }
    }

    // A body cell is cleared white, or filled as its colour group says; a
    // group that belongs to another column leaves it alone.
    void fillBodyCell(qint32 c, qint32 row, const TableGeometry::Box& cell)
    {
        const CellColours& colours = coloursOf(row);
        // Tested first, so a colour group that is too short clears the cell to white before
        // countsFor is even asked.
        if (colours.tooShortFor(c)) {
            m_target.setFillStyle(kFillSolid);
            m_target.setFillColor(kWhite);
        } else if (colours.countsFor(c)) {
            m_target.setFillStyle(colours.fillStyle(c));
            m_target.setFillColor(colours.fillColor(c));
        } else {
            return;
        }
        // The outline is white in both cases, whatever the table's BorderColor; the group decides
        // only the fill.
        m_target.box({cell.left, cell.top}, {cell.right, cell.bottom}, kWhite);
    }

    // The cell colours of a row, read once.
    const CellColours& coloursOf(qint32 row)
    {
        // Rows count from 1 and slots from 0, so row 1 uses slot 0; a row of 0 would wrap round to
        // a huge index.
        std::optional<CellColours>& colours = m_colours[static_cast<std::size_t>(row - 1)];
        // The colours stand in the cell array one column past the last drawn one. They are read on
        // first use, since this is called for every column of a row, and the reference stays valid
        // because the vector never changes its size.
        if (!colours)
            colours.emplace(m_cells.at(m_geometry.columns() + 1, row));
        return *colours;
    }

    qint32 cellFormat(qint32 c, const QString& text, qint32 columnFormat) const
    {
        // Comes before AutoAlign: under one of these two headings a "12" in column 2 stays
        // left-aligned, though it would otherwise be set right as a number. Row 1 is looked at
        // even when the table has no title row.
        if (c == 2 && (m_cells.at(2, 1) == QStringLiteral("Ausprägung") || m_cells.at(2, 1) == QLatin1String("Label")))
            return kAutoText;
        return m_table.AutoAlign ? automaticFormat(text) : columnFormat;
    }

    DrawTarget& m_target;
    const clsTableAttributes& m_table;
    const CellArray& m_cells;
    const PageMarkResolver& m_marks;
    qint32 m_pageNumber;
    TableGeometry m_geometry;
    float m_zoom;
    std::vector<std::optional<CellColours>> m_colours; // by row from 1
};

// -------------------------------------------------------------- page items

struct PageItemPainter {
    DrawTarget& target;
    const Frame& f;
    const PageMarkResolver& marks;
    qint32 pageNumber;

    // Page items give their widths in pixels, not tenths of a millimetre, so only the zoom
    // applies: 3 at zoom 0.5 gives 1.5, rounded up to 2.
    qint32 pen(qint32 pixels) const { return ceilPixels(static_cast<float>(pixels) * f.z); }

    void operator()(const clsPointAttributes& item) const
    {
        // Set for each item because a table without borders drawn earlier leaves the invisible
        // style behind.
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
        // A label without a border returns before its fill is set, so FillColor has an effect only
        // together with a border.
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
        // The caption is drawn as it stands; the page number placeholder is replaced in repeated
        // items only.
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
        // The font was scaled by zoom alone, so text and rectangle grow together when the zoom
        // changes.
        DrawTextInRect(target, item.Caption, left + cs, top + cs, right - cs, bottom - cs, item.Align);
        target.restoreFont();
    }
    void operator()(const clsImageAttributes& item) const
    {
        paint(target, item, f.z, f.ox, f.oy);
        if (item.Line) {
            const QSizeF size = imageSize(item);
            const float left = f.ox + f.z * item.Left, top = f.oy + f.z * item.Top;
            // The frame is drawn over the finished picture, so a filled box would hide it.
            // Repeated images take no such frame.
            target.setFillStyle(kFillTransparent);
            target.box({left, top}, {left + f.z * size.width(), top + f.z * size.height()}, item.LineColor);
        }
    }
    void operator()(const clsTableAttributes& item) const
    {
        // Each table part gets a renderer of its own, so geometry and the colours read so far last
        // for this one drawing only.
        TableRenderer(target, item, f, marks, pageNumber).draw();
    }
    void operator()(const clsPageMarkAttributes&) const {}
};

} // namespace

void DrawTextInRect(DrawTarget& target, const QString& text, double left, double top, double right, double bottom,
                    qint32 format)
{
    // Only a null string is skipped; an empty one still reaches the target.
    if (text.isNull())
        return;
    // Each edge is converted and rounded on its own, so neighbouring cells that share an edge
    // share the pixel too. If the scale leaves values unchanged, 10.4 to 20.6 becomes 10 to 21, a
    // width of 11.
    const qint32 l = roundHalfEven(target.scaleX(left));
    const qint32 t = roundHalfEven(target.scaleY(top));
    const qint32 r = roundHalfEven(target.scaleX(right));
    const qint32 b = roundHalfEven(target.scaleY(bottom));
    // NoPrefix keeps an ampersand as a character: without it "R&D" would lose its sign and
    // underline the D, as in the Windows DrawText call.
    target.drawText(text, QRect(l, t, r - l, b - t), format | dt::NoPrefix);
}

QString renderErrorText(qint32 page) { return QStringLiteral("Error on page ") + QString::number(page); }

bool RenderPage(DrawTarget& target, const clsPrint& document, const PageArray& pages, qint32 page, float zoom,
                qint32 hOffset, qint32 vOffset, qint32 displayedPageNumber)
{
    const DeviceMetrics metrics = target.metrics();
    Frame f;
    f.z = zoom;
    // Affects only the placeholder in repeated items: page 3 shown as 7 still draws the items of
    // page 3. Page marks in tables go by the document's own PageNumber.
    f.displayedPage = displayedPageNumber == 0 ? page : displayedPageNumber;
    target.beginPage();
    // Offsets are given before zooming: 10 at zoom 2 moves the page by 20.
    f.ox = zoom * static_cast<float>(hOffset);
    f.oy = zoom * static_cast<float>(vOffset);
    f.pp = zoom * metrics.PixelsPerPoint;
    f.pm = zoom * metrics.PixelsPerMm;
    f.xr = zoom * document.LeftMargin() + f.ox;
    // The repeated-item visitor never sets a draw style itself and relies on this one.
    target.setDrawStyle(kDrawSolid);

    // Repeated items that reach into the text area lie under the page's
    // items. The frame around it (headings, rules, footers) is drawn after
    // them, so nothing on the page paints over it.
    const QRectF area = document.textArea().translated(-document.LeftMargin(), 0);
    const RepeatedItemPainter repeated{target, f};
    // Both rounds use the same test with opposite answers, so each repeated item is drawn exactly
    // once, in list order within its round.
    const auto drawRepeated = [&](bool underPage) {
        for (const PageItem& item : document.Repeats.items())
            if (reachesIntoTextArea(item, area) == underPage)
                std::visit(repeated, item);
    };
    drawRepeated(true);
    // Outside the range, as with page 0 or a document without pages, the repeated items are still
    // drawn; only the page's own items are left out, and the result is false.
    const bool exists = page >= 1 && page <= pages.count();
    if (exists) {
        const PageItemPainter painter{target, f, pages.marks, document.PageNumber()};
        for (const PageItem& item : pages.page(page))
            std::visit(painter, item);
        // The last table may have left the invisible style set, and the rules and borders drawn
        // next would then disappear.
        target.setDrawStyle(kDrawSolid);
    }
    drawRepeated(false);
    return exists;
}

} // namespace vty::printctl
