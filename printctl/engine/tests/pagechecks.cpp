/*
 * Finds where placed items paint and lists those that leave the document's text area. For each
 * item, itemsOutsideTextArea() calls paintedBox(), which renders a page holding just that item
 * into an ExtentTarget and reads back the union of what was drawn. Extents stay in millimetres
 * throughout; text alone arrives in pixels and is converted back.
 */
#include "pagechecks.h"

#include "drawtarget.h"
#include "enginefakes.h"
#include "renderer.h"

namespace vty::printctl::test {

namespace {

// Notes the extent of everything drawn, in mm (1,000 pixels a millimetre,
// so that rounding text rectangles to pixels moves nothing measurably).
class ExtentTarget : public DrawTarget {
public:
    static constexpr double kPixelsPerMm = 1000;

    // Empty until something is drawn, which keeps "painted nothing" apart from a box of zero size.
    std::optional<QRectF> painted;

    DeviceMetrics metrics() const override { return {}; }
    void setDrawStyle(qint32) override {}
    // Widths are ignored, so a thick line counts by its end points alone.
    void setDrawWidth(qint32) override {}
    void setFillStyle(qint32) override {}
    void setFillColor(qint32) override {}
    void setForeColor(qint32) override {}
    void setFont(const TargetFont&) override {}
    void line(QPointF from, QPointF to, qint32) override { note(QRectF(from, to)); }
    void box(QPointF from, QPointF to, qint32) override { note(QRectF(from, to)); }
    void point(QPointF at, qint32) override { note(QRectF(at, at)); }
    void paintPicture(const QImage&, const QRectF& rect) override { note(rect); }
    double scaleX(double mm) const override { return mm * kPixelsPerMm; }
    double scaleY(double mm) const override { return mm * kPixelsPerMm; }
    void drawText(const QString& text, const QRect& pixels, qint32) override
    {
        if (text.isEmpty())
            return;
        // Takes width() and height() because QRect::right() is left + width - 1: left 20000 and
        // width 5000 give 20 to 25 mm.
        const QRectF rect(pixels.left() / kPixelsPerMm, pixels.top() / kPixelsPerMm,
                          pixels.width() / kPixelsPerMm, pixels.height() / kPixelsPerMm);
        note(rect);
    }
    void selectLogFont(const LogFont&) override {}
    void restoreFont() override {}

private:
    void note(const QRectF& rect)
    {
        // Lines and points have no area, which QRectF::united() would drop.
        const QRectF box = rect.normalized();
        if (!painted) {
            painted = box;
            return;
        }
        // A line (10,10)-(50,10) followed by a box (20,5)-(30,40) gives (10,5)-(50,40).
        painted = QRectF(QPointF(std::min(painted->left(), box.left()), std::min(painted->top(), box.top())),
                         QPointF(std::max(painted->right(), box.right()), std::max(painted->bottom(), box.bottom())));
    }
};

QString boxText(const QRectF& box)
{
    return mm(box.left()) + QLatin1Char(',') + mm(box.top()) + QLatin1Char('-') + mm(box.right()) + QLatin1Char(',')
           + mm(box.bottom());
}

} // namespace

std::optional<QRectF> paintedBox(const PageItem& item)
{
    // The item alone on a page of a document without repeated items.
    FakePrinter printer;
    const clsPrint alone(printer);
    PageArray pages;
    pages.pages.push_back(Page{item});
    ExtentTarget target;
    RenderPage(target, alone, pages, 1);
    return target.painted;
}

QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages)
{
    // Positions are single-precision millimetres.
    constexpr double kTolerance = 0.001;
    // With the area's left edge at 20 mm, a box starting at 19.9995 passes and one at 19.998 is
    // listed.
    const QRectF area = document.textArea().adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    QStringList outside;
    // Pages count from 1 but items from 0, hence the i + 1 in the message.
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::optional<QRectF> painted = paintedBox(items[i]);
            if (!painted)
                continue;
            const QRectF& box = *painted;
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

} // namespace vty::printctl::test
