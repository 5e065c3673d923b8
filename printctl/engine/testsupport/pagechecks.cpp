#include "pagechecks.h"

#include "document/itemtags.h"
#include "document/tablegeometry.h"
#include "document/textlayout.h"
#include "rendering/drawtarget.h"
#include "rendering/paintertarget.h"
#include "rendering/renderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace vty::printctl {

namespace {

// How a font sets the texts drawn in it, in mm: the width of a text, the
// height of a line (ascent and descent) and the room between two lines.
class DrawnFont {
public:
    // A font of the drawing state (points), its widths measured as
    // pagination measured them.
    DrawnFont(const TargetFont& font, const TextMeasurer& measurer)
        : m_measurer(&measurer),
          m_font{font.name.isEmpty() ? QStringLiteral("Arial") : font.name, font.size, font.bold, font.italic}
    {
        // The heights in proportion to the font's size.
        QFont sized = printFont(m_font.name, 10, font.bold, font.italic);
        sized.setPixelSize(1000);
        const QFontMetricsF metrics(sized);
        const double em = static_cast<double>(font.size) * 25.4 / 72;
        m_height = (metrics.ascent() + metrics.descent()) / 1000 * em;
        m_leading = metrics.leading() / 1000 * em;
    }
    // A font made from character sizes in pixels of a device of
    // ‹pixelsPerMm›, as a painter on that device makes it.
    DrawnFont(const LogFont& font, double pixelsPerMm) : m_device(1, 1, QImage::Format_RGB32), m_pixelsPerMm(pixelsPerMm)
    {
        m_device.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
        m_device.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
        m_metrics.emplace(fontOfLogFont(font, &m_device), &m_device);
        m_height = (m_metrics->ascent() + m_metrics->descent()) / pixelsPerMm;
        m_leading = m_metrics->leading() / pixelsPerMm;
    }

    double width(const QString& text) const
    {
        if (m_measurer)
            return m_measurer->textWidth(text, m_font) * 25.4 / kMeasureDotsPerInch;
        return m_metrics->horizontalAdvance(text) / m_pixelsPerMm;
    }
    double lineHeight() const { return m_height; }
    double leading() const { return m_leading; }

private:
    const TextMeasurer* m_measurer = nullptr;
    MeasureFont m_font;
    QImage m_device;
    double m_pixelsPerMm = 1;
    std::optional<QFontMetricsF> m_metrics;
    double m_height = 0;
    double m_leading = 0;
};

// A line of a drawn text and where it stands, in mm.
struct DrawnLine {
    QString text;
    QRectF box;
};

// The lines of a text drawn into ‹box› (mm) in a format, as the painter sets
// them: its own lines, where the format wraps each broken after the last
// blank within the box (a word wider than the box stands on a line of its
// own), aligned in the box as the format says.
std::vector<DrawnLine> drawnLines(const QString& text, const QRectF& box, qint32 format, const DrawnFont& font)
{
    const bool wraps = (format & dt::WordBreak) && !(format & dt::SingleLine);
    QStringList lines;
    for (const QString& line : splitLines(text)) {
        if (!wraps) {
            lines << line;
            continue;
        }
        QString current;
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (current.isEmpty() || font.width(longer) <= box.width() + 0.01) {
                current = longer;
            } else {
                lines << current;
                current = word;
            }
        }
        lines << current;
    }
    const double pitch = font.lineHeight() + font.leading();
    const double height = static_cast<double>(lines.size()) * pitch - font.leading();
    double top = box.top();
    if ((format & dt::SingleLine) && (format & dt::VCenter))
        top += (box.height() - height) / 2;
    else if ((format & dt::SingleLine) && (format & dt::Bottom))
        top = box.bottom() - height;
    std::vector<DrawnLine> drawn;
    for (const QString& line : std::as_const(lines)) {
        const QString shown = line.trimmed();
        const double width = font.width(shown);
        double left = box.left();
        if (format & dt::Center)
            left += (box.width() - width) / 2;
        else if (format & dt::Right)
            left = box.right() - width;
        drawn.push_back({shown, QRectF(left, top, width, font.lineHeight())});
        top += pitch;
    }
    return drawn;
}

// Notes the extent of everything drawn, in mm (1,000 pixels a millimetre,
// so that rounding text rectangles to pixels moves nothing measurably):
// all that is painted, white on white included, and what leaves ink. A text
// is noted by its box; one drawn without clipping also where its lines
// reach past the box, measured with ‹measurer› (fonts in points) or at the
// resolution the page was laid out for (fonts in pixels).
class ExtentTarget : public DrawTarget {
public:
    static constexpr double kPixelsPerMm = 1000;

    explicit ExtentTarget(const TextMeasurer& measurer = defaultTextMeasurer(),
                          double devicePixelsPerMm = DeviceMetrics{}.PixelsPerMm)
        : m_measurer(measurer), m_devicePixelsPerMm(devicePixelsPerMm)
    {
    }

    std::optional<QRectF> painted;
    std::optional<QRectF> inked;

    DeviceMetrics metrics() const override { return {}; }
    void setDrawStyle(qint32 style) override { m_drawStyle = style; }
    void setDrawWidth(qint32) override {}
    void setFillStyle(qint32 style) override { m_fillStyle = style; }
    void setFillColor(qint32 color) override { m_fillColor = color; }
    void setForeColor(qint32 color) override { m_foreColor = color; }
    void setFont(const TargetFont& font) override { m_font = font; }
    void line(QPointF from, QPointF to, qint32 color) override { note(QRectF(from, to), outlineInks(color)); }
    void box(QPointF from, QPointF to, qint32 color) override
    {
        const bool filled = m_fillStyle != kFillTransparent && m_fillColor != kWhite;
        note(QRectF(from, to), filled || outlineInks(color));
    }
    void point(QPointF at, qint32 color) override { note(QRectF(at, at), color != kWhite); }
    void paintPicture(const QImage&, const QRectF& rect) override { note(rect, true); }
    double scaleX(double mm) const override { return mm * kPixelsPerMm; }
    double scaleY(double mm) const override { return mm * kPixelsPerMm; }
    void drawText(const QString& text, const QRect& pixels, qint32 format) override
    {
        if (text.trimmed().isEmpty())
            return;
        const QRectF rect = mmOf(pixels);
        const bool inks = m_foreColor != kWhite && pixels.width() > 0 && pixels.height() > 0;
        note(rect, inks);
        if (format & dt::NoClip) {
            for (const DrawnLine& line : drawnLines(text, rect, format, drawnFont()))
                note(line.box, m_foreColor != kWhite && !line.text.isEmpty());
        }
    }
    void selectLogFont(const LogFont& font) override { m_logFont = font; }
    void restoreFont() override { m_logFont.reset(); }

protected:
    static QRectF mmOf(const QRect& pixels)
    {
        return QRectF(pixels.left() / kPixelsPerMm, pixels.top() / kPixelsPerMm, pixels.width() / kPixelsPerMm,
                      pixels.height() / kPixelsPerMm);
    }
    DrawnFont drawnFont() const
    {
        return m_logFont ? DrawnFont(*m_logFont, m_devicePixelsPerMm) : DrawnFont(m_font, m_measurer);
    }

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
        const QRectF box = rect.normalized();
        unite(painted, box);
        if (inks)
            unite(inked, box);
    }

    const TextMeasurer& m_measurer;
    double m_devicePixelsPerMm;
    qint32 m_drawStyle = kDrawSolid;
    qint32 m_fillStyle = kFillTransparent;
    qint32 m_fillColor = 0;
    qint32 m_foreColor = 0;
    TargetFont m_font;
    std::optional<LogFont> m_logFont;
};

// Notes every text that does not show whole: a line wider than the box it is
// drawn into (where the text wraps, a word of it); with ‹heights›, too, a
// line that stands more than a quarter of its height outside the box's
// height, which the painter cuts off. A text drawn without clipping shows
// whole; one in a box without room is not drawn at all.
class FittingTarget : public ExtentTarget {
public:
    FittingTarget(const TextMeasurer& measurer, double devicePixelsPerMm, bool heights)
        : ExtentTarget(measurer, devicePixelsPerMm), m_heights(heights)
    {
    }

    QStringList cutOff;

    void drawText(const QString& text, const QRect& pixels, qint32 format) override
    {
        if ((format & dt::NoClip) || pixels.width() <= 0 || pixels.height() <= 0)
            return;
        const QRectF box = mmOf(pixels);
        for (const DrawnLine& line : drawnLines(text, box, format, drawnFont())) {
            if (line.text.isEmpty())
                continue;
            if (!m_heights && line.box.width() > box.width() + 0.01) {
                cutOff << QStringLiteral("\"%1\" %2 mm in a box of %3 mm")
                              .arg(line.text)
                              .arg(line.box.width(), 0, 'f', 2)
                              .arg(box.width(), 0, 'f', 2);
            }
            const double outside =
                std::max(box.top() - line.box.top(), 0.0) + std::max(line.box.bottom() - box.bottom(), 0.0);
            if (m_heights && outside > line.box.height() / 4) {
                cutOff << QStringLiteral("\"%1\" stands %2 mm outside its box of %3 mm height")
                              .arg(line.text)
                              .arg(outside, 0, 'f', 2)
                              .arg(box.height(), 0, 'f', 2);
            }
        }
    }

private:
    bool m_heights;
};

// The item alone on a page of a document without repeated items, its page
// numbers those of ‹marks›.
template <class Target>
void drawAlone(Target& target, const PageItem& item, const PageMarkResolver& marks = {})
{
    static PaperPrinter paper;
    static const clsPrint alone(paper);
    PageArray pages;
    pages.pages.push_back(Page{item});
    pages.marks = marks;
    RenderPage(target, alone, pages, 1);
}

ExtentTarget drawnAlone(const PageItem& item, double devicePixelsPerMm = DeviceMetrics{}.PixelsPerMm,
                        const PageMarkResolver& marks = {})
{
    ExtentTarget target(defaultTextMeasurer(), devicePixelsPerMm);
    drawAlone(target, item, marks);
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
    PageExtents extents;
    extents.reserve(pages.pages.size());
    for (const Page& page : pages.pages) {
        std::vector<PaintedExtent>& items = extents.emplace_back();
        items.reserve(page.size());
        for (const PageItem& item : page) {
            const ExtentTarget drawn = drawnAlone(item, pages.metrics.PixelsPerMm, pages.marks);
            items.push_back({drawn.painted, drawn.inked});
        }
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
    const QRectF area = document.textArea().adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    QStringList outside;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::optional<QRectF>& painted = extents[static_cast<std::size_t>(page - 1)][i].painted;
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

namespace {

QStringList cutOffTexts(const PageArray& pages, const TextMeasurer& measurer, bool heights)
{
    QStringList cut;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            FittingTarget target(measurer, pages.metrics.PixelsPerMm, heights);
            drawAlone(target, items[i], pages.marks);
            for (const QString& text : target.cutOff)
                cut << QStringLiteral("page %1 item %2: %3").arg(page).arg(i + 1).arg(text);
        }
    }
    return cut;
}

} // namespace

QStringList textsCutOff(const PageArray& pages, const TextMeasurer& measurer)
{
    return cutOffTexts(pages, measurer, false);
}

QStringList linesCutOff(const PageArray& pages, const TextMeasurer& measurer)
{
    return cutOffTexts(pages, measurer, true);
}

namespace {

// A text without its blanks and line breaks: the pieces a text is wrapped
// and cut into, joined, are the text.
constexpr QChar kEllipsis(u'\u2026');

// A placed text as its queued text reads from where ‹queued› (without its
// blanks) begins: without blanks and line breaks, and without the hyphens
// that end a line (or the placed text) where the queued text goes on
// without one, which mark a word broken there.
QString asQueued(const QString& placed, QStringView queued)
{
    QString kept;
    kept.reserve(placed.size());
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const QChar c = placed[i];
        if (c.isSpace())
            continue;
        const bool endsLine = i + 1 == placed.size() || lineBreakLength(placed, i + 1) > 0;
        if (c == QLatin1Char('-') && endsLine && kept.size() < queued.size() && queued[kept.size()] != c)
            continue;
        kept += c;
    }
    return kept;
}

QString withoutBlanks(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept;
}

// The items of the pages in page order, page marks left out.
struct PlacedItem {
    qint32 page;
    const PageItem* item;
};

// Reads the queued items off the pages in the order of the queue; with
// ‹keptWhole›, also notes the rows a reader reads apart (see rowsReadApart).
class PlacementReader {
public:
    PlacementReader(const clsPrint& document, const PageArray& pages,
                    std::function<bool(const clsTableAttributes&)> keptWhole = {})
        : m_document(document), m_keptWhole(std::move(keptWhole))
    {
        for (qint32 page = 1; page <= pages.count(); ++page)
            for (const PageItem& item : pages.page(page))
                if (!std::holds_alternative<clsPageMarkAttributes>(item))
                    m_placed.push_back({page, &item});
    }

    QStringList problems()
    {
        qint32 number = 0;
        for (const QueueEntry& entry : m_document.PrintQueue().entries()) {
            ++number;
            if (!readEntry(entry, number))
                return m_problems;
        }
        if (m_next < m_placed.size())
            m_problems << QStringLiteral("page %1: a %2 that no queued item placed")
                              .arg(m_placed[m_next].page)
                              .arg(itemClassName(*m_placed[m_next].item));
        return m_problems;
    }

    // The rows read apart, in the order of the queue (as far as the items
    // were read).
    const QStringList& rowsApart() const { return m_rowsApart; }
    // The queued titles the parts show shortened, each once, in the order
    // of the queue (as far as the items were read).
    const QStringList& shortenedTitles() const { return m_shortenedTitles; }

private:
    bool fail(const QString& problem)
    {
        m_problems << problem;
        return false;
    }
    QString where() const
    {
        return m_next < m_placed.size() ? QStringLiteral("page %1").arg(m_placed[m_next].page)
                                        : QStringLiteral("after the last page");
    }

    // The next placed item, when it is of the queued item's kind; an item
    // that leaves no mark may be missing at the end, where the pages it
    // stood on alone are dropped.
    template <class Record>
    const Record* nextOf(const Record& queued, qint32 number, bool& dropped)
    {
        const auto* placed = m_next < m_placed.size() ? std::get_if<Record>(m_placed[m_next].item) : nullptr;
        dropped = !placed && m_next == m_placed.size() && leavesNoMark(PageItem(queued));
        if (!placed && !dropped)
            fail(QStringLiteral("%1: queued item %2 is not placed").arg(where()).arg(number));
        return placed;
    }
    template <class Record>
    bool readOne(const Record& queued, qint32 number)
    {
        bool dropped = false;
        if (!nextOf(queued, number, dropped))
            return dropped;
        ++m_next;
        return true;
    }
    template <class Record>
    bool readCaption(const Record& queued, qint32 number)
    {
        bool dropped = false;
        const Record* placed = nextOf(queued, number, dropped);
        if (!placed)
            return dropped;
        const QString& caption = queued.Caption;
        if (placed->Caption != caption) {
            // A text too long for the page shows its beginning (wrapped to
            // its box) and an ellipsis.
            const QString whole = withoutBlanks(caption);
            const QString shown = asQueued(placed->Caption, whole);
            const bool shortened =
                shown.endsWith(kEllipsis) && shown.size() <= whole.size() && whole.startsWith(QStringView(shown).chopped(1));
            if (!shortened)
                return fail(QStringLiteral("%1: queued item %2 \"%3\" is placed as \"%4\"")
                                .arg(where())
                                .arg(number)
                                .arg(caption, placed->Caption));
            if (!m_shortenedTitles.contains(caption))
                m_shortenedTitles << caption;
        }
        ++m_next;
        return true;
    }

    bool readEntry(const QueueEntry& entry, qint32 number)
    {
        switch (static_cast<ItemType>(entry.type)) {
        case ItemType::PageBreak:
        case ItemType::PageMark: return true;
        case ItemType::Points: return readOne(m_document.Points.Item(entry.index), number);
        case ItemType::Line: return readOne(m_document.Lines.Item(entry.index), number);
        case ItemType::Rectangle: return readOne(m_document.Rectangles.Item(entry.index), number);
        case ItemType::Image: return readOne(m_document.Images.Item(entry.index), number);
        case ItemType::Label: return readCaption(m_document.Labels.Item(entry.index), number);
        case ItemType::LabelEx: return readCaption(m_document.LabelsEx.Item(entry.index), number);
        case ItemType::Table: return readTable(m_document.Tables.Item(entry.index), number);
        }
        return true;
    }

    // The queued columns a placed table of a queued one holds, in order: a
    // column block its own, any other part every column.
    static std::vector<qint32> heldColumns(const clsTableAttributes& placed)
    {
        if (!placed.QueuedColumns.empty())
            return placed.QueuedColumns;
        std::vector<qint32> columns(static_cast<std::size_t>(std::max(placed.Columns.count() - 1, 0)));
        std::iota(columns.begin(), columns.end(), 1);
        return columns;
    }
    // Whether ‹placed› can be a part or column block of ‹table›.
    static bool isOf(const clsTableAttributes& placed, const clsTableAttributes& table)
    {
        if (placed.QueuedColumns.empty())
            return placed.Columns.count() == table.Columns.count();
        return static_cast<std::size_t>(placed.Columns.count() - 1) == placed.QueuedColumns.size()
               && std::is_sorted(placed.QueuedColumns.begin(), placed.QueuedColumns.end())
               && placed.QueuedColumns.front() >= 1 && placed.QueuedColumns.back() < table.Columns.count();
    }

    // A part of a queued table as a reader reads it: the blocks that show
    // its rows one below the other, their cells together, by queued column.
    struct ReadPart {
        std::vector<const clsTableAttributes*> blocks;
        CellArray cells;         // by queued column; empty where no block holds the column
        std::vector<bool> held;  // by queued column from 1: a block holds it
        std::vector<bool> shown; // a block shows it (wider than 0)
        float titles = 0;        // the tallest block's title rows
    };
    // The part that begins at the next placed item, with the further blocks
    // after it that show its rows; none where a block shows its rows again
    // (no column the blocks before it have not shown).
    std::optional<ReadPart> readPart(const clsTableAttributes& table, qint32 columns, qint32 titleRows, qint32 number)
    {
        ReadPart part;
        const auto* first = std::get_if<clsTableAttributes>(m_placed[m_next].item);
        const qint32 rows = first->TextArray.rows();
        part.cells = CellArray(columns, rows);
        part.held.assign(static_cast<std::size_t>(columns), false);
        part.shown.assign(static_cast<std::size_t>(columns), false);
        // The body rows of two tables agree in every column both hold.
        const auto sameRows = [&](const clsTableAttributes& a, const clsTableAttributes& b) {
            if (a.TextArray.rows() != b.TextArray.rows())
                return false;
            const std::vector<qint32> ofA = heldColumns(a), ofB = heldColumns(b);
            std::vector<qint32> inB(static_cast<std::size_t>(columns) + 1, 0);
            for (std::size_t j = 0; j < ofB.size(); ++j)
                inB[static_cast<std::size_t>(ofB[j])] = static_cast<qint32>(j) + 1;
            for (std::size_t i = 0; i < ofA.size(); ++i) {
                const qint32 atB = inB[static_cast<std::size_t>(ofA[i])];
                if (atB == 0)
                    continue;
                for (qint32 r = titleRows + 1; r <= a.TextArray.rows(); ++r)
                    if (a.TextArray.at(static_cast<qint32>(i) + 1, r) != b.TextArray.at(atB, r))
                        return false;
            }
            return true;
        };
        // A further block shows the columns right of those before it beside
        // columns 1 and 2, and the rows of the first.
        qint32 rightmost = 2;
        const auto furtherBlock = [&](const clsTableAttributes& block) {
            if (first->QueuedColumns.empty() || block.QueuedColumns.empty() || !sameRows(block, *first))
                return false;
            for (const qint32 c : block.QueuedColumns)
                if (c > 2)
                    return c > rightmost;
            return false;
        };
        for (std::size_t next = m_next; next < m_placed.size(); ++next) {
            const auto* block = std::get_if<clsTableAttributes>(m_placed[next].item);
            if (!block || !isOf(*block, table) || (next > m_next && !furtherBlock(*block)))
                break;
            const std::vector<qint32> own = heldColumns(*block);
            bool further = false;
            for (std::size_t j = 0; j < own.size(); ++j) {
                const auto c = static_cast<std::size_t>(own[j] - 1);
                const bool shows = block->Columns.Item(static_cast<qint32>(j) + 1).ColumnWidth > 0;
                further = further || (shows && own[j] > 2);
                rightmost = std::max(rightmost, own[j]);
                if (next > m_next && own[j] <= 2)
                    continue; // columns 1 and 2 again beside the further columns
                part.held[c] = true;
                part.shown[c] = part.shown[c] || shows;
                for (qint32 r = 1; r <= rows; ++r)
                    part.cells(own[j], r) = block->TextArray.at(static_cast<qint32>(j) + 1, r);
            }
            if (next > m_next && (!table.SupportsColumnBreaks || !further)) {
                fail(QStringLiteral("page %1: queued table %2 shows the rows of a part again").arg(m_placed[next].page).arg(number));
                return std::nullopt;
            }
            part.blocks.push_back(block);
            // Every block of the part shows its rows below its own titles:
            // a row stands whole on a page only below the tallest of them.
            part.titles = std::max(part.titles, TableGeometry(*block).titlesHeight());
        }
        return part;
    }

    // The parts of a queued table: its title rows on every part, its body
    // rows (pieces of a cut row on two parts) each once and in order, column
    // by column; further column blocks of a part show its rows again and
    // together with it every column that holds a text.
    bool readTable(const clsTableAttributes& table, qint32 number)
    {
        const CellArray& cells = table.TextArray;
        if (cells.rows() == 0)
            return true;
        const qint32 columns = std::max(table.Columns.count() - 1, 0);
        const qint32 titleRows = titleRowCount(table);
        qint32 row = titleRows + 1;
        std::vector<qsizetype> consumed(static_cast<std::size_t>(columns), 0);
        RowPieces pieces;
        const bool keptWhole = m_keptWhole && m_keptWhole(table);
        bool partRead = false;
        // The rows from ‹from› on (of it what is not read yet) hold no text.
        const auto restIsBlank = [&](qint32 from, const std::vector<qsizetype>& read) {
            for (qint32 r = from; r <= cells.rows(); ++r)
                for (qint32 c = 1; c <= columns; ++c)
                    if (withoutBlanks(cells.at(c, r)).size() > (r == from ? read[static_cast<std::size_t>(c - 1)] : 0))
                        return false;
            return true;
        };
        for (;;) {
            const auto* placed = m_next < m_placed.size() ? std::get_if<clsTableAttributes>(m_placed[m_next].item)
                                                          : nullptr;
            const bool ofThisTable = placed && isOf(*placed, table);
            if (partRead && row > cells.rows())
                return true;
            if (m_next == m_placed.size() && restIsBlank(row, consumed))
                return true; // what is left shows nothing: dropped with the blank pages at the end
            if (!ofThisTable)
                return fail(QStringLiteral("%1: queued table %2 is placed only to its row %3 of %4")
                                .arg(where())
                                .arg(number)
                                .arg(row - 1)
                                .arg(cells.rows()));
            const qint32 partPage = m_placed[m_next].page;
            const std::optional<ReadPart> part = readPart(table, columns, titleRows, number);
            if (!part)
                return false;
            partRead = true;
            const CellArray& partCells = part->cells;
            for (qint32 r = 1; r <= std::min(titleRows, partCells.rows()); ++r) {
                for (qint32 c = 1; c <= columns; ++c) {
                    if (!part->held[static_cast<std::size_t>(c - 1)])
                        continue;
                    const QString queued = withoutBlanks(cells.at(c, r));
                    QString title = asQueued(partCells.at(c, r), queued);
                    for (const QLatin1String mark : {QLatin1String("(cont.)"), QLatin1String("(Forts.)")})
                        if (title != queued && title.endsWith(mark))
                            title.chop(mark.size());
                    // A title too long for the page shows its beginning and
                    // an ellipsis.
                    const bool shortened = title.endsWith(kEllipsis) && title.size() <= queued.size()
                                           && queued.startsWith(QStringView(title).chopped(1));
                    if (title != queued && !shortened)
                        return fail(QStringLiteral("page %1: queued table %2 shows title \"%3\" as \"%4\"")
                                        .arg(partPage)
                                        .arg(number)
                                        .arg(cells.at(c, r), partCells.at(c, r)));
                    if (shortened && !m_shortenedTitles.contains(cells.at(c, r)))
                        m_shortenedTitles << cells.at(c, r);
                }
            }
            // Every column that holds a text of the part's rows shows in a
            // block (but a column titled "Count", which shows in the first
            // block alone).
            const qint32 firstRow = row;
            const std::vector<qsizetype> readBefore = consumed;
            for (qint32 r = titleRows + 1; r <= partCells.rows(); ++r) {
                if (row > cells.rows())
                    return fail(QStringLiteral("page %1: queued table %2 shows more rows than it has").arg(partPage).arg(number));
                bool whole = true;
                const bool begun = std::any_of(consumed.begin(), consumed.end(), [](qsizetype read) { return read > 0; });
                if (!begun)
                    pieces = {partPage, partPage, 0, 0, 0};
                pieces.lastPage = partPage;
                ++pieces.count;
                pieces.titles = std::max(pieces.titles, part->titles);
                qint32 pieceLines = 0;
                qint32 pieceLinesWithoutItsBreak = 0;
                for (qint32 c = 1; c <= columns; ++c) {
                    const QString queued = withoutBlanks(cells.at(c, row));
                    qsizetype& read = consumed[static_cast<std::size_t>(c - 1)];
                    const QString piece = asQueued(partCells.at(c, r), QStringView(queued).mid(read));
                    pieceLines = std::max(pieceLines, CountLines(partCells.at(c, r)));
                    pieceLinesWithoutItsBreak = std::max(pieceLinesWithoutItsBreak, linesWithoutAClosingBreak(partCells.at(c, r)));
                    if (begun && read == 0 && !piece.isEmpty() && partPage != pieces.firstPage)
                        noteApart(QStringLiteral("page %1: row %2 of queued table %3 shows \"%4\" first on page %5, "
                                                 "the row begins on page %6")
                                      .arg(pieces.firstPage)
                                      .arg(row)
                                      .arg(number)
                                      .arg(partCells.at(c, r).left(40).simplified())
                                      .arg(partPage)
                                      .arg(pieces.firstPage));
                    if (QStringView(queued).mid(read, piece.size()) != piece)
                        return fail(QStringLiteral("page %1: queued table %2 row %3 column %4 shows \"%5\" where \"%6\" "
                                                   "follows")
                                        .arg(partPage)
                                        .arg(number)
                                        .arg(row)
                                        .arg(c)
                                        .arg(partCells.at(c, r), queued.mid(read)));
                    read += piece.size();
                    whole = whole && read == queued.size();
                }
                pieces.lines += whole ? pieceLines : pieceLinesWithoutItsBreak;
                if (whole) {
                    if (keptWhole && pieces.lastPage != pieces.firstPage && fitsOnePage(pieces, table))
                        noteApart(QStringLiteral("page %1: row %2 of queued table %3 (\"%4\") is cut over pages %1 to %5, "
                                                 "though it stands whole on one page")
                                      .arg(pieces.firstPage)
                                      .arg(row)
                                      .arg(number)
                                      .arg(firstText(cells, row, columns).left(40).simplified())
                                      .arg(pieces.lastPage));
                    ++row;
                    std::fill(consumed.begin(), consumed.end(), 0);
                }
            }
            // The texts of the part's rows: its title rows, and of its body
            // rows what was not read before it.
            const bool cut = std::any_of(consumed.begin(), consumed.end(), [](qsizetype read) { return read > 0; });
            const qint32 lastRow = std::min(cut ? row : row - 1, cells.rows());
            const auto holdsText = [&](qint32 c, qint32 r) {
                const QString text = withoutBlanks(cells.at(c, r));
                return r == firstRow ? text.size() > readBefore[static_cast<std::size_t>(c - 1)] : !text.isEmpty();
            };
            for (qint32 c = 1; c <= columns; ++c) {
                if (part->shown[static_cast<std::size_t>(c - 1)] || !(table.Columns.Item(c).ColumnWidth > 0)
                    || cells.at(c, 1) == QLatin1String("Count"))
                    continue;
                for (qint32 r = 1; r <= lastRow; ++r)
                    if ((r <= titleRows || r >= firstRow) && holdsText(c, r))
                        return fail(QStringLiteral("page %1: column %2 of queued table %3 is shown in no block")
                                        .arg(partPage)
                                        .arg(c)
                                        .arg(number));
            }
            m_next += part->blocks.size();
        }
    }

    // The pieces of a body row read so far: the pages of the first and the
    // last, how many, their lines and the height of the title rows above them.
    struct RowPieces {
        qint32 firstPage = 0;
        qint32 lastPage = 0;
        qint32 count = 0;
        qint32 lines = 0;
        float titles = 0;
    };
    // Whether a row cut into pieces would stand whole below its title rows
    // on one page: its lines are those of its pieces, each but the last
    // without a line break that ends it (a row cut at a page's foot keeps
    // the break it was cut after, one cut at its lines does not).
    bool fitsOnePage(const RowPieces& pieces, const clsTableAttributes& table) const
    {
        return pieces.titles + TableGeometry::rowHeight(table, pieces.lines) <= m_document.textArea().height() + 0.001;
    }
    // The lines of a piece of a cut row, a line break that ends it not
    // counting a line.
    static qint32 linesWithoutAClosingBreak(const QString& piece)
    {
        const qint32 lines = CountLines(piece);
        return lines > 1 && (piece.endsWith(QLatin1Char('\n')) || piece.endsWith(QLatin1Char('\r'))) ? lines - 1 : lines;
    }
    static QString firstText(const CellArray& cells, qint32 row, qint32 columns)
    {
        for (qint32 c = 1; c <= columns; ++c)
            if (!cells.at(c, row).trimmed().isEmpty())
                return cells.at(c, row);
        return {};
    }
    void noteApart(const QString& problem)
    {
        if (m_keptWhole)
            m_rowsApart << problem;
    }

    const clsPrint& m_document;
    std::function<bool(const clsTableAttributes&)> m_keptWhole;
    std::vector<PlacedItem> m_placed;
    std::size_t m_next = 0;
    QStringList m_problems;
    QStringList m_rowsApart;
    QStringList m_shortenedTitles;
};

} // namespace

QStringList textsNotPlacedOnce(const clsPrint& document, const PageArray& pages)
{
    return PlacementReader(document, pages).problems();
}

QStringList shortenedTitles(const clsPrint& document, const PageArray& pages)
{
    PlacementReader reader(document, pages);
    reader.problems();
    return reader.shortenedTitles();
}

QStringList rowsReadApart(const clsPrint& document, const PageArray& pages,
                          const std::function<bool(const clsTableAttributes&)>& keptWhole)
{
    PlacementReader reader(document, pages, keptWhole ? keptWhole : [](const clsTableAttributes&) { return false; });
    reader.problems();
    return reader.rowsApart();
}

namespace {

bool endsAPiece(QChar c) { return c.isSpace() || c == QLatin1Char('-'); }

// The piece of ‹word› around ‹at› (a place inside it): from the blank or
// hyphen before it to the next blank or hyphen, which ends the piece.
QStringView pieceAround(QStringView word, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && !endsAPiece(word[start - 1]))
        --start;
    qsizetype end = at;
    while (end < word.size() && !endsAPiece(word[end]))
        ++end;
    if (end < word.size() && word[end] == QLatin1Char('-'))
        ++end;
    return word.mid(start, end - start);
}

} // namespace

std::vector<BrokenWord> wordsBrokenInsideThemselves(const clsPrint& document, const PageArray& pages)
{
    QSet<QString> wordSet;
    for (qint32 i = 1; i <= document.Tables.count(); ++i) {
        const CellArray& cells = document.Tables.Item(i).TextArray;
        for (qint32 row = 1; row <= cells.rows(); ++row)
            for (qint32 c = 1; c <= cells.columns(); ++c)
                for (const QString& word : cells.at(c, row).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    wordSet.insert(word);
    }
    const QStringList words(wordSet.begin(), wordSet.end());
    std::vector<BrokenWord> broken;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        for (const PageItem& item : pages.page(page)) {
            const auto* part = std::get_if<clsTableAttributes>(&item);
            if (!part)
                continue;
            for (qint32 c = 1; c < part->Columns.count(); ++c) {
                if (!(part->Columns.Item(c).ColumnWidth > 0))
                    continue;
                for (qint32 row = 1; row <= part->TextArray.rows(); ++row) {
                    const QStringList lines = splitLines(part->TextArray.at(c, row));
                    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                        const QString& line = lines[i];
                        const QString& next = lines[i + 1];
                        if (line.isEmpty() || next.isEmpty() || line.back().isSpace() || next.front().isSpace())
                            continue; // a break at a blank or the text's own
                        QString before = line.section(QLatin1Char(' '), -1);
                        const QString after = next.section(QLatin1Char(' '), 0, 0);
                        const auto holding = [&](const QString& joined) {
                            return std::find_if(words.begin(), words.end(),
                                                [&](const QString& w) { return w.contains(joined); });
                        };
                        const bool marked = before.endsWith(QLatin1Char('-'));
                        if (marked) {
                            if (holding(before + after) != words.end())
                                continue; // a break after the word's own hyphen
                            before.chop(1);
                        }
                        const auto word = holding(before + after);
                        if (word != words.end()) // else the queued text breaks there itself
                            broken.push_back({page, part, row, c, *word, before, after, marked});
                    }
                }
            }
        }
    }
    return broken;
}

QStringList wordsBrokenIntoScraps(const clsPrint& document, const PageArray& pages)
{
    QStringList problems;
    for (const BrokenWord& broken : wordsBrokenInsideThemselves(document, pages)) {
        const qsizetype at = broken.word.indexOf(broken.before + broken.after) + broken.before.size();
        const QStringView piece = pieceAround(broken.word, at);
        const QStringView head = pieceAround(broken.before, broken.before.size() - 1);
        const QStringView tail = pieceAround(broken.after, 0);
        if (wordPieceLetters(piece) >= 2 * kLeastWordPiece
            && (wordPieceLetters(head) < kLeastWordPiece || wordPieceLetters(tail) < kLeastWordPiece))
            problems << QStringLiteral("page %1: \"%2\" is broken into \"%3\" and \"%4\"")
                            .arg(broken.page)
                            .arg(broken.word, head.toString(), tail.toString());
    }
    return problems;
}

QStringList wordsBrokenWithoutHyphen(const clsPrint& document, const PageArray& pages, const TextMeasurer& measurer)
{
    QStringList problems;
    for (const BrokenWord& broken : wordsBrokenInsideThemselves(document, pages)) {
        if (broken.marked)
            continue;
        const clsTableAttributes& part = *broken.part;
        const bool title = broken.row == 1 && part.FirstRowIsTitle;
        const MeasureFont font = title ? MeasureFont{part.TitleFontName, part.TitleFontSize, part.TitleFontBold, false}
                                       : MeasureFont{part.BodyFontName, part.BodyFontSize, part.BodyFontBold, false};
        const float room = mmToMeasurePixels(part.Columns.Item(broken.column).ColumnWidth - 2 * part.CellSpacing);
        const float factor = effectiveLinebreakFactor(document.LinebreakFactor());
        if (static_cast<float>(factor * measurer.textWidth(broken.before.left(1) + QLatin1Char('-'), font)) > room)
            continue; // no room for a hyphen beside a single letter
        problems << QStringLiteral("page %1: \"%2\" is broken into \"%3\" and \"%4\" without a hyphen")
                        .arg(broken.page)
                        .arg(broken.word, broken.before, broken.after);
    }
    return problems;
}

QStringList headingsApartFromWhatTheyHead(const PageArray& pages)
{
    QStringList problems;
    for (qint32 page = 1; page < pages.count(); ++page) {
        QStringList headings; // the headings that end the page, in order
        QString caption;      // or the caption that ends it
        QString titles;       // or a table's title rows without a row of it
        QString columnTitles; // or a record's column titles
        bool marked = false;  // an item before leaves a mark
        for (const PageItem& item : pages.page(page)) {
            if (leavesNoMark(item))
                continue;
            const auto* label = std::get_if<clsLabelAttributes>(&item);
            const auto* table = std::get_if<clsTableAttributes>(&item);
            if (label && label->Tag == itemtag::Heading)
                headings << label->Caption.simplified();
            else
                headings.clear();
            // A caption alone on its page stands apart from its table by
            // the layout's choice (the table takes fewer pages from the next
            // page's top, or the caption is too long to keep with its first
            // row).
            caption = table && table->Tag == itemtag::Caption && marked ? table->TextArray.at(1, 1).simplified() : QString();
            const bool titlesAlone = table && table->Tag != itemtag::ColumnTitles && titleRowCount(*table) > 0
                                     && titleRowCount(*table) == table->TextArray.rows();
            titles = titlesAlone ? table->TextArray.at(1, 1).simplified() + QLatin1Char('|') + table->TextArray.at(2, 1).simplified()
                                 : QString();
            columnTitles = table && table->Tag == itemtag::ColumnTitles && table->TextArray.rows() > 0
                               ? table->TextArray.at(1, 1).simplified()
                               : QString();
            marked = true;
        }
        if (headings.isEmpty() && caption.isEmpty() && titles.isEmpty() && columnTitles.isEmpty())
            continue;
        const Page& next = pages.page(page + 1);
        const auto first = std::find_if(next.begin(), next.end(), [](const PageItem& item) { return !leavesNoMark(item); });
        const auto* table = first != next.end() ? std::get_if<clsTableAttributes>(&*first) : nullptr;
        if (!table)
            continue;
        if (!caption.isEmpty())
            problems << QStringLiteral("page %1 ends with the caption \"%2\" of the table that begins page %3")
                            .arg(page)
                            .arg(caption)
                            .arg(page + 1);
        else if (!titles.isEmpty())
            problems << QStringLiteral("page %1 ends with the title rows \"%2\" of a table without a row of it")
                            .arg(page)
                            .arg(titles);
        else if (!columnTitles.isEmpty())
            problems << QStringLiteral("page %1 ends with the column titles \"%2\" of the record that begins page %3")
                            .arg(page)
                            .arg(columnTitles)
                            .arg(page + 1);
        else if (table->Tag == itemtag::ColumnTitles || table->KeepWithFollowing)
            problems << QStringLiteral("page %1 ends with the headings \"%2\" of the tables that begin page %3")
                            .arg(page)
                            .arg(headings.join(QStringLiteral(" / ")))
                            .arg(page + 1);
    }
    return problems;
}

std::vector<CaptionEndingAPage> captionsEndingAPage(const PageArray& pages)
{
    std::vector<CaptionEndingAPage> found;
    const auto marked = [](const Page& page) {
        std::vector<const PageItem*> items;
        for (const PageItem& item : page)
            if (!leavesNoMark(item))
                items.push_back(&item);
        return items;
    };
    for (qint32 page = 1; page < pages.count(); ++page) {
        const std::vector<const PageItem*> items = marked(pages.page(page));
        const auto* last = items.empty() ? nullptr : std::get_if<clsTableAttributes>(items.back());
        if (!last || last->Tag != itemtag::Caption)
            continue;
        const std::vector<const PageItem*> next = marked(pages.page(page + 1));
        if (!next.empty() && std::holds_alternative<clsTableAttributes>(*next.front()))
            found.push_back({page, items.size() == 1});
    }
    return found;
}

namespace {

// Notes every text drawn, line by line, and every picture, in mm of the page
// (pictures, lines and boxes come in mm, texts in this target's pixels,
// 1,000 a millimetre, as are fonts in pixels).
class FrameTarget : public ExtentTarget {
public:
    explicit FrameTarget(const TextMeasurer& measurer) : ExtentTarget(measurer, kPixelsPerMm) {}

    struct Text {
        QRectF box;
        bool clipped;
        std::vector<DrawnLine> lines;
    };
    std::vector<Text> texts;
    std::vector<QRectF> pictures;

    DeviceMetrics metrics() const override
    {
        DeviceMetrics metrics;
        metrics.PixelsPerMm = static_cast<float>(kPixelsPerMm);
        metrics.PixelsPerPoint = static_cast<float>(kPixelsPerMm * 25.4 / 72);
        return metrics;
    }
    void paintPicture(const QImage& picture, const QRectF& rect) override
    {
        ExtentTarget::paintPicture(picture, rect);
        pictures.push_back(rect);
    }
    void drawText(const QString& text, const QRect& pixels, qint32 format) override
    {
        const bool clipped = !(format & dt::NoClip);
        if (text.trimmed().isEmpty() || (clipped && (pixels.width() <= 0 || pixels.height() <= 0)))
            return;
        const QRectF box = mmOf(pixels);
        texts.push_back({box, clipped, drawnLines(text, box, format, drawnFont())});
    }
};

QString boxOf(const QRectF& box)
{
    return QStringLiteral("%1,%2-%3,%4")
        .arg(box.left(), 0, 'f', 2)
        .arg(box.top(), 0, 'f', 2)
        .arg(box.right(), 0, 'f', 2)
        .arg(box.bottom(), 0, 'f', 2);
}

} // namespace

QStringList frameProblems(const clsPrint& document, const PageArray& pages, const TextMeasurer& measurer)
{
    // The frame of the last page: its page number is the widest.
    const qint32 last = std::max(pages.count(), 1);
    const qint32 shown = document.PageNumber() == 0 ? last : last + document.PageNumber() - 1;
    PageArray blank;
    blank.pages.emplace_back();
    FrameTarget frame(measurer);
    RenderPage(frame, document, blank, 1, 1.0f, 0, 0, shown);

    constexpr double kTolerance = 0.01;
    const QRectF area = document.textArea();
    QStringList problems;
    struct Placed {
        QString text;
        QRectF box;
        std::size_t owner;
    };
    std::vector<Placed> placed;
    for (std::size_t t = 0; t < frame.texts.size(); ++t) {
        const FrameTarget::Text& text = frame.texts[t];
        for (const DrawnLine& line : text.lines) {
            if (line.text.isEmpty())
                continue;
            const double outside = std::max(text.box.top() - line.box.top(), 0.0)
                                   + std::max(line.box.bottom() - text.box.bottom(), 0.0);
            if (text.clipped && (line.box.width() > text.box.width() + kTolerance || outside > line.box.height() / 4))
                problems << QStringLiteral("\"%1\" is cut off by its box %2").arg(line.text, boxOf(text.box));
            const QRectF visible = text.clipped ? line.box.intersected(text.box) : line.box;
            if (visible.left() < area.left() - kTolerance || visible.right() > area.right() + kTolerance)
                problems << QStringLiteral("\"%1\" at %2 stands beside the text area").arg(line.text, boxOf(visible));
            placed.push_back({line.text, visible, t});
        }
    }
    for (std::size_t p = 0; p < frame.pictures.size(); ++p) {
        const QRectF& picture = frame.pictures[p];
        if (picture.left() < area.left() - kTolerance || picture.right() > area.right() + kTolerance)
            problems << QStringLiteral("a picture at %1 stands beside the text area").arg(boxOf(picture));
        placed.push_back({QString(), picture, frame.texts.size() + p});
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const QRectF common = placed[i].box.intersected(placed[j].box);
            if (placed[i].owner != placed[j].owner && common.width() > kTolerance && common.height() > kTolerance)
                problems << QStringLiteral("\"%1\" at %2 and \"%3\" at %4 overlap")
                                .arg(placed[i].text.isEmpty() ? QStringLiteral("a picture") : placed[i].text,
                                     boxOf(placed[i].box),
                                     placed[j].text.isEmpty() ? QStringLiteral("a picture") : placed[j].text,
                                     boxOf(placed[j].box));
        }
    return problems;
}

std::vector<qint32> pagesPrintingNothing(const PageArray& pages) { return pagesPrintingNothing(paintedExtents(pages)); }

std::vector<qint32> pagesPrintingNothing(const PageExtents& extents)
{
    std::vector<qint32> blank;
    for (std::size_t page = 0; page < extents.size(); ++page) {
        const std::vector<PaintedExtent>& items = extents[page];
        if (std::none_of(items.begin(), items.end(), [](const PaintedExtent& item) { return item.inked.has_value(); }))
            blank.push_back(static_cast<qint32>(page + 1));
    }
    return blank;
}

std::vector<ItemOnPage> itemsOnPages(const PageArray& pages, const PageExtents& extents)
{
    std::vector<ItemOnPage> items;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& onPage = pages.page(page);
        for (std::size_t i = 0; i < onPage.size(); ++i)
            items.push_back({page, &onPage[i], extents[static_cast<std::size_t>(page - 1)][i].inked.has_value()});
    }
    return items;
}

const ItemOnPage* nextInked(const std::vector<ItemOnPage>& items, std::size_t from)
{
    for (std::size_t j = from + 1; j < items.size(); ++j)
        if (items[j].inked)
            return &items[j];
    return nullptr;
}

} // namespace vty::printctl
