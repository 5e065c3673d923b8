/*
 * Checks paginated pages without a device by drawing their items on targets that only take notes.
 * drawAlone sends one item at a time through RenderPage, so the checks see the same geometry as
 * real output. ExtentTarget collects the area an item covers, which serves the text area and blank
 * page checks, and FittingTarget compares text widths with their boxes. Extents computed once by
 * paintedExtents can be handed to both checks that use them, which saves drawing the items again.
 */
#include "pagechecks.h"

#include "drawtarget.h"
#include "renderer.h"
#include "textlayout.h"

#include <algorithm>

namespace vty::printctl {

namespace {

// Notes the extent of everything drawn, in mm (1,000 pixels a millimetre,
// so that rounding text rectangles to pixels moves nothing measurably):
// all that is painted, white on white included, and what leaves ink.
class ExtentTarget : public DrawTarget {
public:
    // Rounding an edge to a pixel moves it by at most 0.0005 mm, which is below the tolerance in
    // itemsOutsideTextArea.
    static constexpr double kPixelsPerMm = 1000;

    // Empty until something is drawn, which differs from an extent of size 0.
    std::optional<QRectF> painted;
    std::optional<QRectF> inked;

    // Default metrics are enough: the pixel factors made from them scale repeated items only, and
    // drawAlone has none.
    DeviceMetrics metrics() const override { return {}; }
    void setDrawStyle(qint32 style) override { m_drawStyle = style; }
    // Pen width isn't counted, so extents follow the geometric edges and not the outer side of a
    // thick line.
    void setDrawWidth(qint32) override {}
    void setFillStyle(qint32 style) override { m_fillStyle = style; }
    void setFillColor(qint32 color) override { m_fillColor = color; }
    void setForeColor(qint32 color) override { m_foreColor = color; }
    void setFont(const TargetFont&) override {}
    void line(QPointF from, QPointF to, qint32 color) override { note(QRectF(from, to), outlineInks(color)); }
    void box(QPointF from, QPointF to, qint32 color) override
    {
        // A fill leaves ink only if it is neither transparent nor white. A white box with a white
        // outline still counts as painted.
        const bool filled = m_fillStyle != kFillTransparent && m_fillColor != kWhite;
        note(QRectF(from, to), filled || outlineInks(color));
    }
    void point(QPointF at, qint32 color) override { note(QRectF(at, at), color != kWhite); }
    void paintPicture(const QImage&, const QRectF& rect) override { note(rect, true); }
    double scaleX(double mm) const override { return mm * kPixelsPerMm; }
    double scaleY(double mm) const override { return mm * kPixelsPerMm; }
    void drawText(const QString& text, const QRect& pixels, qint32) override
    {
        // Blank text is noted nowhere, not even as painted.
        if (text.trimmed().isEmpty())
            return;
        const QRectF rect(pixels.left() / kPixelsPerMm, pixels.top() / kPixelsPerMm,
                          pixels.width() / kPixelsPerMm, pixels.height() / kPixelsPerMm);
        // The extent is the text's whole rectangle, not the width of its letters. A rectangle with
        // no room, or with negative size, counts as painted but leaves no ink.
        note(rect, m_foreColor != kWhite && pixels.width() > 0 && pixels.height() > 0);
    }
    void selectLogFont(const LogFont&) override {}
    void restoreFont() override {}

private:
    static constexpr qint32 kWhite = 0xFFFFFF;

    bool outlineInks(qint32 color) const { return m_drawStyle != kDrawInvisible && color != kWhite; }

    static void unite(std::optional<QRectF>& extent, const QRectF& box)
    {
        // Lines and points have no area, which QRectF::united() would drop.
        if (!extent) {
            extent = box;
            return;
        }
        extent = QRectF(QPointF(std::min(extent->left(), box.left()), std::min(extent->top(), box.top())),
                        QPointF(std::max(extent->right(), box.right()), std::max(extent->bottom(), box.bottom())));
    }
    void note(const QRectF& rect, bool inks)
    {
        // A line drawn from right to left or upwards gives a negative width or height. The edges
        // must be put in order first, as unite takes left and top as the smaller values.
        const QRectF box = rect.normalized();
        unite(painted, box);
        if (inks)
            unite(inked, box);
    }

    qint32 m_drawStyle = kDrawSolid;
    qint32 m_fillStyle = kFillTransparent;
    qint32 m_fillColor = 0;
    qint32 m_foreColor = 0;
};

// Notes every text that is wider than its box, as its text, its width and
// the box's width in mm.
class FittingTarget : public ExtentTarget {
public:
    // The measurer is held by reference and must outlive the target.
    explicit FittingTarget(const TextMeasurer& measurer) : m_measurer(measurer) {}

    QStringList cutOff;

    void setFont(const TargetFont& font) override
    {
        // Texts set without a font name are measured as Arial.
        m_font = MeasureFont{font.name.isEmpty() ? QStringLiteral("Arial") : font.name, font.size, font.bold, font.italic};
    }
    void selectLogFont(const LogFont&) override { m_logFont = true; }
    void restoreFont() override { m_logFont = false; }
    void drawText(const QString& text, const QRect& pixels, qint32 format) override
    {
        // Texts in an extended label's font aren't measured, as m_font doesn't describe that font.
        // With NoClip a text may run past its box, so it can't be cut off.
        if (m_logFont || (format & dt::NoClip))
            return;
        const double box = pixels.width() / kPixelsPerMm;
        // SingleLine wins over WordBreak: with both set the line is measured whole.
        const bool wraps = (format & dt::WordBreak) && !(format & dt::SingleLine);
        for (const QString& line : splitLines(text)) {
            // Wrapped text breaks at blanks, so only a single word can be too wide. In a box of 20
            // mm, words of 12 and 9 mm pass when wrapped, but the same line unwrapped is reported.
            const QStringList pieces = wraps ? line.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{line.trimmed()};
            for (const QString& piece : pieces) {
                // The measured width is in dots, turned into millimetres at 25.4 mm an inch.
                const double width = m_measurer.textWidth(piece, m_font) * 25.4 / kMeasureDotsPerInch;
                // The slack of 0.01 mm is larger than the rounding of the box edges, so a text
                // that just fits isn't reported.
                if (width > box + 0.01)
                    cutOff << QStringLiteral("\"%1\" %2 mm in a box of %3 mm")
                                  .arg(piece)
                                  .arg(width, 0, 'f', 2)
                                  .arg(box, 0, 'f', 2);
            }
        }
    }

private:
    const TextMeasurer& m_measurer;
    MeasureFont m_font;
    bool m_logFont = false;
};

// The item alone on a page of a document without repeated items.
template <class Target>
void drawAlone(Target& target, const PageItem& item)
{
    // Built once for each target type and reused, since the document is only read. The printer
    // comes first because the document is made from it.
    static PaperPrinter paper;
    static const clsPrint alone(paper);
    // This array has its own default marks, not those of the report, so table cells are drawn with
    // marks resolved through the default ones.
    PageArray pages;
    pages.pages.push_back(Page{item});
    RenderPage(target, alone, pages, 1);
}

ExtentTarget drawnAlone(const PageItem& item)
{
    ExtentTarget target;
    drawAlone(target, item);
    return target;
}

QString mm(double value) { return QString::number(value, 'f', 2); }

QString boxText(const QRectF& box)
{
    return mm(box.left()) + QLatin1Char(',') + mm(box.top()) + QLatin1Char('-') + mm(box.right()) + QLatin1Char(',')
           + mm(box.bottom());
}

} // namespace

PaintedExtent paintedExtent(const PageItem& item)
{
    const ExtentTarget drawn = drawnAlone(item);
    return {drawn.painted, drawn.inked};
}

PageExtents paintedExtents(const PageArray& pages)
{
    // The result mirrors the pages: same order of pages and, within a page, of items. Later checks
    // match them by index alone.
    PageExtents extents;
    extents.reserve(pages.pages.size());
    for (const Page& page : pages.pages) {
        std::vector<PaintedExtent>& items = extents.emplace_back();
        items.reserve(page.size());
        for (const PageItem& item : page)
            items.push_back(paintedExtent(item));
    }
    return extents;
}

QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages)
{
    return itemsOutsideTextArea(document, pages, paintedExtents(pages));
}

QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages, const PageExtents& extents)
{
    // Positions are single-precision millimetres.
    constexpr double kTolerance = 0.001;
    // The area is widened on each side so that an item lying exactly on the margin passes despite
    // single-precision rounding.
    const QRectF area = document.textArea().adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    QStringList outside;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The extents must come from these same pages, as the index isn't checked. Page
            // numbers start at 1, the vector at 0.
            const std::optional<QRectF>& painted = extents[static_cast<std::size_t>(page - 1)][i].painted;
            if (!painted)
                continue;
            const QRectF& box = *painted;
            // The painted extent is tested, not the inked one, so a white box beyond the area is
            // reported too.
            if (box.left() < area.left() || box.right() > area.right() || box.top() < area.top()
                || box.bottom() > area.bottom())
                outside << QStringLiteral("page %1 item %2: %3 %4")
                               .arg(page)
                               .arg(i + 1)
                               .arg(itemClassName(items[i]), boxText(box));
        }
    }
    return outside;
}

QStringList textsCutOff(const PageArray& pages, const TextMeasurer& measurer)
{
    QStringList cut;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A new target for each item keeps a font from carrying over and lets cutOff hold only
            // that item's texts.
            FittingTarget target(measurer);
            drawAlone(target, items[i]);
            for (const QString& text : target.cutOff)
                cut << QStringLiteral("page %1 item %2: %3").arg(page).arg(i + 1).arg(text);
        }
    }
    return cut;
}

std::vector<qint32> pagesPrintingNothing(const PageArray& pages) { return pagesPrintingNothing(paintedExtents(pages)); }

std::vector<qint32> pagesPrintingNothing(const PageExtents& extents)
{
    std::vector<qint32> blank;
    for (std::size_t page = 0; page < extents.size(); ++page) {
        const std::vector<PaintedExtent>& items = extents[page];
        // A page without items passes this test as well and counts as blank, as does one with only
        // white shapes. Repeated items play no part, since extents cover the page's own items.
        if (std::none_of(items.begin(), items.end(), [](const PaintedExtent& item) { return item.inked.has_value(); }))
            blank.push_back(static_cast<qint32>(page + 1));
    }
    return blank;
}

} // namespace vty::printctl
