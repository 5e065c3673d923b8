#include "paginator.h"

#include "document/engineutils.h"
#include "document/itemtags.h"
#include "document/textlayout.h"
#include "keptitems.h"
#include "language.h"
#include "messagebox.h"
#include "paginationstate.h"
#include "runtimeerror.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

namespace vty::printctl {

// ----------------------------------------------------------------- events

InteractivePaginationEvents::InteractivePaginationEvents()
{
    ResetEscapeKey(); // a press before the run does not abort it
    m_sinceEvents.start();
}

void InteractivePaginationEvents::showMessage(const QString& text) { ui::msgBox(text, ui::vbOKOnly); }

bool InteractivePaginationEvents::abortRequested()
{
    // Letting events run for every item would cost more than the layout.
    if (m_sinceEvents.elapsed() >= 40) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    return EscapePressed();
}

QString PaginateStatusText(qint32 page, qint32 language)
{
    return ui::byDialogLanguage(language, QStringLiteral("Page "), QStringLiteral("Seite ")) + QString::number(page);
}

QString PrintedShortenedText(const QString& text, qint32 language)
{
    return ui::byDialogLanguage(language, QStringLiteral("The title \"%1\" is too long for the page and is printed shortened."),
                                QStringLiteral("Der Titel \u201E%1\u201C ist zu lang f\u00FCr die Seite und wird gek\u00FCrzt "
                                               "gedruckt."))
        .arg(text.simplified());
}

QString ColumnWidthReducedText(const QString& pages, std::size_t count, qint32 language)
{
    if (count == 1)
        return ui::byDialogLanguage(language, QStringLiteral("Error: Column width reduced on page %1"),
                                    QStringLiteral("Fehler: Spaltenbreite auf Seite %1 verringert"))
            .arg(pages);
    return ui::byDialogLanguage(language, QStringLiteral("Error: Column width reduced on pages %1"),
                                QStringLiteral("Fehler: Spaltenbreite auf den Seiten %1 verringert"))
        .arg(pages);
}

QString ReportStatusBarText(qint32 page) { return QStringLiteral("Page ") + QString::number(page); }

// ------------------------------------------------------------------ state

PaginationState::PaginationState(const clsPrint& document, const PaginationContext& ctx, PageArray& pages)
    : doc(document), context(ctx), measurer(ctx.measurer ? *ctx.measurer : defaultTextMeasurer()), out(pages),
      topMargin(document.TopMargin()), bottomMargin(document.BottomMargin()), leftMargin(document.LeftMargin()),
      rightMargin(document.RightMargin()), printableWidth(document.PrintableWidth()),
      printableHeight(document.PrintableHeight()),
      usableHeight(document.PrintableHeight() - document.TopMargin() - document.BottomMargin()),
      pageBottom(static_cast<float>(document.textArea().bottom())), linebreakFactor(document.LinebreakFactor())
{
    // Walked backwards, so the first mark of a caption is written last.
    for (qint32 i = document.PageMarks.count(); i >= 1; --i)
        m_firstMarkByCaption[document.PageMarks.Item(i).Caption] = i;
}

Page* PaginationState::previousPage()
{
    if (out.pages.size() < 2)
        return nullptr;
    return &out.pages[out.pages.size() - 2];
}

bool pageLeavesAMark(const Page& page, std::size_t ignoredFrom)
{
    const std::size_t end = std::min(ignoredFrom, page.size());
    return std::any_of(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(end),
                       [](const PageItem& item) { return !leavesNoMark(item); });
}

PaginationState::Progress PaginationState::progress() const
{
    Progress copy{std::vector<Page>(out.pages.size()), out.markPages, currentPage, currentY, keepWithFollowing};
    for (std::size_t page = out.pages.size() >= 2 ? out.pages.size() - 2 : 0; page < out.pages.size(); ++page)
        copy.pages[page] = out.pages[page];
    return copy;
}

void PaginationState::swapProgress(Progress& other)
{
    std::swap(out.pages, other.pages);
    std::swap(out.markPages, other.markPages);
    std::swap(currentPage, other.currentPage);
    std::swap(currentY, other.currentY);
    std::swap(keepWithFollowing, other.keepWithFollowing);
}

void PaginationState::NewPage()
{
    if (currentY <= topMargin)
        return; // nothing placed on the current page yet
    currentY = topMargin;
    if (currentPage >= 1 && !pageLeavesAMark(page()))
        return; // what stands there leaves no mark: the next items share the page
    ++currentPage;
    if (context.events && !quiet)
        context.events->pageOpened(currentPage);
    out.pages.emplace_back();
}

void PaginationState::changePage()
{
    if (currentY == topMargin)
        currentY += 1.0f;
    NewPage();
}

qint32 PaginationState::pixels(qint32 tenthsOfMm) const
{
    const float px = static_cast<float>(tenthsOfMm) / 10.0f * context.metrics.PixelsPerMm;
    return static_cast<qint32>(std::ceil(px));
}

qint32 PaginationState::firstMarkWithCaption(const QString& caption) const
{
    return m_firstMarkByCaption.value(caption, 0);
}

void PaginationState::stopIfAborted() const
{
    if (context.events && !quiet && context.events->abortRequested())
        throw ui::RuntimeError(kUserAbort);
}

void PaginationState::message(const QString& text)
{
    if (context.events && !quiet && !m_told.contains(text)) {
        m_told.insert(text);
        context.events->showMessage(text);
    }
}

void PaginationState::columnWidthReduced()
{
    if (!quiet && (m_widthReducedPages.empty() || m_widthReducedPages.back() != currentPage))
        m_widthReducedPages.push_back(currentPage);
}

void PaginationState::tellReducedColumnWidths()
{
    // One message for the whole run: "on page 3", or "on pages 3, 4, 9".
    if (m_widthReducedPages.empty())
        return;
    QStringList pages;
    for (const qint32 page : m_widthReducedPages)
        pages << QString::number(page);
    message(ColumnWidthReducedText(pages.join(QStringLiteral(", ")), m_widthReducedPages.size(), context.dialogLanguage));
    m_widthReducedPages.clear();
}

void PaginationState::moveToCurrentPage(Page& from, std::size_t first)
{
    // The page marks among them fall on the page their record now begins on.
    for (std::size_t i = first; i < from.size(); ++i) {
        if (!isPageMark(from[i]))
            continue;
        auto& mark = std::get<clsPageMarkAttributes>(from[i]);
        if (const qint32 index = firstMarkWithCaption(mark.Caption))
            out.markPages[static_cast<std::size_t>(index - 1)] = currentPage;
        mark.Page = doc.PageNumber() == 0 ? currentPage : currentPage + doc.PageNumber() - 1;
    }
    const auto moved = from.begin() + static_cast<std::ptrdiff_t>(first);
    std::move(moved, from.end(), std::back_inserter(page()));
    from.erase(moved, from.end());
}

// ------------------------------------------------------------------- walk

namespace {

// A picture wider than the room right of its left edge, or higher than the
// text area (less its offset when it stands at a fixed place), is shrunk in
// proportion until it fits, so that it neither leaves the paper nor runs
// over the page's frame: its new size, or nothing when it fits as it is (or
// its left edge lies outside the text area).
std::optional<QSizeF> shrunkPictureSize(const PaginationState& s, const clsImageAttributes& item, QSizeF size)
{
    const double roomRight = static_cast<double>(s.printableWidth - s.leftMargin - s.rightMargin - item.Left);
    const double roomBelow =
        static_cast<double>(s.usableHeight - (item.PositionIsAbsolute ? std::max(item.Top, 0.0f) : 0.0f));
    if (roomRight <= 0 || roomBelow <= 0 || (size.width() <= roomRight && size.height() <= roomBelow))
        return std::nullopt;
    return size * std::min(std::min(roomRight / size.width(), 1.0), std::min(roomBelow / size.height(), 1.0));
}

// Whether what follows the queued item ‹index› begins a page of its own: a
// page break follows it (page marks, which take no room, between them), or
// nothing does.
bool nextBeginsAPage(const std::vector<QueueEntry>& entries, std::size_t index)
{
    for (std::size_t next = index + 1; next < entries.size(); ++next) {
        const auto type = static_cast<ItemType>(entries[next].type);
        if (type != ItemType::PageMark)
            return type == ItemType::PageBreak;
    }
    return true;
}

class Paginator {
public:
    Paginator(const clsPrint& document, const PaginationContext& context, PageArray& out)
        : m_doc(document), m_state(document, context, out)
    {
    }

    void run();
    // Tells what the run collected for the user (the reduced column widths).
    void finish() { m_state.tellReducedColumnWidths(); }

private:
    struct VerticalSpan {
        float upper;
        float lower;
    };

    // Where a relative item with vertical offsets [upper, lower] below the
    // running position ends up: on the current page, or, when it does not
    // fit, at the top of the next one.
    VerticalSpan placeRelative(float upper, float lower);
    VerticalSpan place(bool absolute, float y1, float y2);

    void placePoints(const clsPointAttributes& item);
    void placeLine(const clsLineAttributes& item);
    void placeRectangle(const clsRectangleAttributes& item);
    void placeLabel(const clsLabelAttributes& item);
    VerticalSpan belowTrailingHeadings(VerticalSpan y, float gap);
    void placeLabelEx(const clsLabelExAttributes& item);
    // How far an item from ‹top› down to ‹bottom› moves up: one that lies
    // wholly below the text area's foot (at a fixed place) then ends there,
    // as high as the page's room at most; one that begins above it stays.
    float liftToFoot(float top, float bottom) const;
    template <class Label>
    void holdLabelToTextArea(Label& copy, const MeasureFont& font, float pitch, bool wraps);
    void placeImage(const clsImageAttributes& item);
    void placePageMark(qint32 index);
    void dropTrailingBlankPages();

    // Places queued item ‹index›.
    void place(std::size_t index);
    // Weighs two ways of placing the item being placed by what follows it
    // (PaginationState::weighWhatFollows).
    std::optional<int> weighWhatFollows(const std::function<void()>& first, const std::function<void()>& second);

    const clsPrint& m_doc;
    PaginationState m_state;
    std::size_t m_index = 0; // the queued item being placed
};

Paginator::VerticalSpan Paginator::placeRelative(float upper, float lower)
{
    PaginationState& s = m_state;
    const float height = lower - upper;
    if (static_cast<float>(upper + s.currentY) > s.pageBottom) {
        // Starts below the page: the overshoot carries over to the next page.
        upper = static_cast<float>(upper + s.currentY) - s.pageBottom;
        lower = height + upper;
        s.changePage();
    }
    if (static_cast<float>(lower + s.currentY) > s.pageBottom) {
        upper = 0;
        lower = height;
        s.changePage();
    }
    return {upper + s.currentY, lower + s.currentY};
}

float Paginator::liftToFoot(float top, float bottom) const
{
    const float foot = m_state.pageBottom;
    if (top < foot)
        return 0;
    return top - (foot - std::min(bottom - top, m_state.usableHeight));
}

Paginator::VerticalSpan Paginator::place(bool absolute, float y1, float y2)
{
    if (absolute)
        return {y1 + m_state.topMargin, y2 + m_state.topMargin};
    // The smaller offset is the item's upper edge, whichever field holds it.
    if (y1 <= y2)
        return placeRelative(y1, y2);
    const VerticalSpan placed = placeRelative(y2, y1);
    return {placed.lower, placed.upper};
}

void Paginator::placePoints(const clsPointAttributes& item)
{
    PaginationState& s = m_state;
    clsPointAttributes copy = item;
    copy.Size = s.pixels(item.Size);
    if (item.PointArray.empty()) {
        s.page().emplace_back(std::move(copy));
        return;
    }
    // The first point decides where they stand.
    const QPointF first = item.PointArray.front();
    const float firstY = static_cast<float>(first.y());
    float lowest = firstY;
    for (const QPointF& p : item.PointArray)
        lowest = std::max(lowest, static_cast<float>(p.y()));
    float offset = 0;
    if (item.PositionIsAbsolute) {
        offset = s.topMargin;
    } else if (static_cast<float>(firstY + s.currentY) <= s.pageBottom) {
        offset = s.currentY;
        // Points that reach below the page's foot start the next page
        // where they fit a page.
        if (lowest + offset > s.pageBottom && lowest <= s.usableHeight && s.currentY > s.topMargin) {
            s.changePage();
            offset = s.currentY;
        }
    } else {
        offset = (s.currentY - s.pageBottom) + s.topMargin;
        s.changePage();
    }
    // Points that lie below the foot from a fixed place move up; those that
    // still reach below it (higher than the page's room) are drawn nearer
    // their first point, in proportion, until the lowest stands at the foot.
    offset -= liftToFoot(firstY + offset, lowest + offset);
    const float below = lowest - firstY;
    const float room = s.pageBottom - (firstY + offset);
    const double scale = below > 0 && lowest + offset > s.pageBottom ? std::max(static_cast<double>(room / below), 0.0) : 1.0;
    for (QPointF& p : copy.PointArray) {
        const QPointF shrunk = first + (p - first) * scale;
        p = QPointF(static_cast<float>(shrunk.x()) + s.leftMargin, static_cast<float>(shrunk.y()) + offset);
    }
    s.page().emplace_back(std::move(copy));
    s.currentY = firstY + offset;
}

void Paginator::placeLine(const clsLineAttributes& item)
{
    PaginationState& s = m_state;
    const VerticalSpan y = place(item.PositionIsAbsolute, item.Y1, item.Y2);
    clsLineAttributes copy = item;
    copy.Size = s.pixels(item.Size);
    copy.X1 = item.X1 + s.leftMargin;
    copy.X2 = item.X2 + s.leftMargin;
    copy.Y1 = y.upper;
    copy.Y2 = y.lower;
    // A line reaching below the text area (higher than the page's room, or
    // from a fixed place) ends at its foot, in its own direction; one wholly
    // below it moves up to it first.
    const float lift = liftToFoot(std::min(copy.Y1, copy.Y2), std::max(copy.Y1, copy.Y2));
    copy.Y1 -= lift;
    copy.Y2 -= lift;
    const float foot = s.pageBottom;
    const bool firstLower = copy.Y1 > copy.Y2;
    float& lowX = firstLower ? copy.X1 : copy.X2;
    float& lowY = firstLower ? copy.Y1 : copy.Y2;
    const float highX = firstLower ? copy.X2 : copy.X1;
    float& highY = firstLower ? copy.Y2 : copy.Y1;
    if (lowY > foot) {
        if (highY < foot)
            lowX = highX + (lowX - highX) * (foot - highY) / (lowY - highY);
        lowY = foot;
        highY = std::min(highY, foot);
    }
    const float end = std::max(copy.Y1, copy.Y2);
    s.page().emplace_back(std::move(copy));
    s.currentY = end;
}

void Paginator::placeRectangle(const clsRectangleAttributes& item)
{
    PaginationState& s = m_state;
    const VerticalSpan y = place(item.PositionIsAbsolute, item.Top, item.Bottom);
    clsRectangleAttributes copy = item;
    copy.BorderWidth = s.pixels(item.BorderWidth);
    copy.Left = item.Left + s.leftMargin;
    copy.Right = item.Right + s.leftMargin;
    // A box reaching below the text area ends at its foot (one wholly below
    // it moves up to it first).
    const float lift = liftToFoot(std::min(y.upper, y.lower), std::max(y.upper, y.lower));
    copy.Top = std::min(y.upper - lift, s.pageBottom);
    copy.Bottom = std::min(y.lower - lift, s.pageBottom);
    s.currentY = std::max(copy.Top, copy.Bottom);
    s.page().emplace_back(std::move(copy));
}

constexpr qint32 kWordBreak = 0x10;

// The placed copy of either kind of label: the word wrap folded into the
// drawing format, the border in device pixels, the box on the page.
template <class Label>
Label placedLabel(const Label& item, const PaginationState& s, float top, float bottom)
{
    Label copy = item;
    copy.Align = item.WordWrap ? (item.Align | kWordBreak) : item.Align;
    copy.WordWrap = false;
    copy.BorderWidth = s.pixels(item.BorderWidth);
    copy.Left = item.Left + s.leftMargin;
    copy.Right = item.Right + s.leftMargin;
    copy.Top = top;
    copy.Bottom = bottom;
    return copy;
}

void Paginator::placeLabel(const clsLabelAttributes& item)
{
    PaginationState& s = m_state;
    const qint32 pageBefore = s.currentPage;
    VerticalSpan y = place(item.PositionIsAbsolute, item.Top, item.Bottom);
    if (item.Tag == itemtag::Heading && !item.PositionIsAbsolute && s.currentPage != pageBefore
        && s.page().empty())
        y = belowTrailingHeadings(y, item.Top);
    clsLabelAttributes copy = placedLabel(item, s, y.upper, y.lower);
    const MeasureFont font{item.FontName, item.FontSize, item.FontBold, item.FontItalic};
    holdLabelToTextArea(copy, font, lineMetricsMm(font).pitch, item.WordWrap);
    s.currentY = std::max(copy.Top, copy.Bottom);
    s.page().emplace_back(std::move(copy));
}

// The lines a label's box ‹height› mm high holds within its cell spacing
// above and below, at its font's ‹pitch› (mm): one at least, and any
// number where the font sets no pitch.
qint32 linesHeld(float height, float cellSpacing, float pitch)
{
    if (!(pitch > 0))
        return std::numeric_limits<qint32>::max();
    return std::max(1, static_cast<qint32>(std::floor((height - 2 * cellSpacing) / pitch + 1e-4f)));
}

// The font an extended label's text is measured in, its characters' cell
// ‹CharHeight› points high (their own height where it is negative, the
// default 10 points where it is 0), and the pitch it sets lines at (mm).
std::pair<MeasureFont, float> extendedLabelFont(const clsLabelExAttributes& item)
{
    const MeasureFont tenPoints{item.FontName, 10, item.CharWeight >= 600, item.FontItalic};
    const LineMetrics lines = lineMetricsMm(tenPoints);
    constexpr float kMmPerPoint = 25.4f / 72;
    float em = 10;
    if (item.CharHeight > 0 && lines.height > 0)
        em = 10 * item.CharHeight * kMmPerPoint / lines.height;
    else if (item.CharHeight < 0)
        em = -item.CharHeight;
    MeasureFont font = tenPoints;
    font.pointSize = em;
    return {font, lines.pitch * em / 10};
}

template <class Label>
void Paginator::holdLabelToTextArea(Label& copy, const MeasureFont& font, float pitch, bool wraps)
{
    // A label reaching below the text area (higher than the page's room, or
    // from a fixed place) ends at its foot (one wholly below it moves up to
    // it first); its text keeps the lines the box then holds at its font's
    // pitch (wrapped to the box where it wraps), the last ending in an
    // ellipsis, and the run says the text in full.
    PaginationState& s = m_state;
    const float foot = s.pageBottom;
    if (!(copy.Top > foot || copy.Bottom > foot))
        return;
    const float lift = liftToFoot(std::min(copy.Top, copy.Bottom), std::max(copy.Top, copy.Bottom));
    copy.Top = std::min(copy.Top - lift, foot);
    copy.Bottom = std::min(copy.Bottom - lift, foot);
    if (copy.Caption.isEmpty() || !(pitch > 0))
        return;
    const float width = mmToMeasurePixels(std::max(copy.Right - copy.Left - 2 * copy.CellSpacing, 0.0f));
    const float factor = effectiveLinebreakFactor(s.linebreakFactor);
    QString lines = copy.Caption;
    if (wraps)
        WrapText(lines, s.measurer, font, width, factor);
    const qint32 holds = linesHeld(std::abs(copy.Bottom - copy.Top), copy.CellSpacing, pitch);
    if (CountLines(lines) <= holds)
        return;
    s.message(PrintedShortenedText(copy.Caption, s.context.dialogLanguage));
    copy.Caption = shortenedToLines(lines, holds, s.measurer, font, width, factor);
}

Paginator::VerticalSpan Paginator::belowTrailingHeadings(VerticalSpan y, float gap)
{
    // A heading that starts a page takes the headings that ended the page
    // before along (with the page marks between them), and goes below them.
    PaginationState& s = m_state;
    Page* previous = s.previousPage();
    if (!previous)
        return y;
    const std::optional<PageEnd> headings = trailingHeadingsOf(*previous);
    if (!headings)
        return y;
    const float foot = headingsFoot(*previous, *headings, y.upper);
    const VerticalSpan below{foot + gap, foot + gap + (y.lower - y.upper)};
    if (below.lower > s.pageBottom)
        return y;
    moveEnd(s, *previous, *headings, y.upper);
    return below;
}

void Paginator::placeLabelEx(const clsLabelExAttributes& item)
{
    PaginationState& s = m_state;
    const VerticalSpan y = place(item.PositionIsAbsolute, item.Top, item.Bottom);
    clsLabelExAttributes copy = placedLabel(item, s, y.upper, y.lower);
    copy.CharHeight = item.CharHeight * s.context.metrics.PixelsPerPoint;
    copy.CharWidth = item.CharWidth * s.context.metrics.PixelsPerPoint;
    // Its lines are its own: how its stretched font wraps is the painter's.
    const auto [font, pitch] = extendedLabelFont(item);
    holdLabelToTextArea(copy, font, pitch, false);
    s.currentY = std::max(copy.Top, copy.Bottom);
    s.page().emplace_back(std::move(copy));
}

void Paginator::placeImage(const clsImageAttributes& item)
{
    PaginationState& s = m_state;
    const QSizeF own = pictureSizeMm(item.Image);
    const QSizeF size(item.Width.value_or(static_cast<float>(own.width())),
                      item.Height.value_or(static_cast<float>(own.height())));
    const std::optional<QSizeF> shrunk = shrunkPictureSize(s, item, size);
    const float height = static_cast<float>(shrunk.value_or(size).height());
    const VerticalSpan y = place(item.PositionIsAbsolute, item.Top, item.Top + height);
    clsImageAttributes copy = item;
    copy.Left = item.Left + s.leftMargin;
    copy.Top = y.upper;
    copy.Width = shrunk ? std::optional<float>(static_cast<float>(shrunk->width())) : item.Width;
    copy.Height = shrunk ? std::optional<float>(height) : item.Height;
    if (s.currentPage > 1) {
        Page* previous = s.previousPage();
        // A table that keeps with this picture follows it to its page, with
        // the column titles and page marks that belong to it, when all fit
        // there and leave no empty page behind.
        const std::optional<PageEnd> end =
            s.page().empty() && s.keepWithFollowing && previous ? keptEndOf(*previous) : std::nullopt;
        if (end && pageLeavesAMark(*previous, end->first)) {
            const KeptEndHeights heights = keptEndHeights(*previous, *end);
            const float above = heights.lead + heights.columnTitles;
            if (static_cast<float>(copy.Top + above + heights.table + 1.0f + height) <= s.pageBottom) {
                moveEnd(s, *previous, *end, copy.Top);
                copy.Top = heights.footBelow(copy.Top) + 1.0f;
            }
        }
        // Two pictures after one other item stand side by side; what
        // follows them goes below the taller one.
        if (s.page().size() == 2) {
            if (const auto* second = std::get_if<clsImageAttributes>(&s.page()[1])) {
                copy.Top = second->Top;
                s.currentY = std::max(s.currentY, copy.Top + height);
                s.page().emplace_back(std::move(copy));
                return;
            }
        }
    }
    s.currentY = copy.Top + height;
    s.page().emplace_back(std::move(copy));
}

void Paginator::placePageMark(qint32 index)
{
    PaginationState& s = m_state;
    const clsPageMarkAttributes& mark = m_doc.PageMarks.Item(index);
    s.out.markPages[static_cast<std::size_t>(index - 1)] = s.currentPage;
    clsPageMarkAttributes copy = mark;
    copy.Page = m_doc.PageNumber() == 0 ? s.currentPage : s.currentPage + m_doc.PageNumber() - 1;
    s.page().emplace_back(std::move(copy));
}

void Paginator::run()
{
    PaginationState& s = m_state;
    const clsQueue& queue = m_doc.PrintQueue();
    if (queue.count() == 0)
        throw ui::RuntimeError(kNoPrintJob, QStringLiteral("There is no job for print, before you must create a job."));
    s.out.markPages.assign(static_cast<std::size_t>(m_doc.PageMarks.count()), 0);
    s.currentY = s.topMargin + 1.0f;
    s.currentPage = 0;
    s.NewPage(); // the running position lies below the top margin: page 1 opens

    s.weighWhatFollows = [this](const std::function<void()>& first, const std::function<void()>& second) {
        return weighWhatFollows(first, second);
    };
    for (m_index = 0; m_index < queue.entries().size(); ++m_index)
        place(m_index);
    dropTrailingBlankPages();
}

void Paginator::place(std::size_t index)
{
    PaginationState& s = m_state;
    const std::vector<QueueEntry>& entries = m_doc.PrintQueue().entries();
    const QueueEntry& entry = entries[index];
    s.stopIfAborted();
    const auto type = static_cast<ItemType>(entry.type);
    // A table keeps with the next table or picture; a page mark between
    // them (a contents entry's) takes no room and keeps nothing apart.
    if (type != ItemType::Table && type != ItemType::Image && type != ItemType::PageMark)
        s.keepWithFollowing = false;
    switch (type) {
    case ItemType::Points: placePoints(m_doc.Points.Item(entry.index)); break;
    case ItemType::Line: placeLine(m_doc.Lines.Item(entry.index)); break;
    case ItemType::Rectangle: placeRectangle(m_doc.Rectangles.Item(entry.index)); break;
    case ItemType::Label: placeLabel(m_doc.Labels.Item(entry.index)); break;
    case ItemType::LabelEx: placeLabelEx(m_doc.LabelsEx.Item(entry.index)); break;
    case ItemType::Image: placeImage(m_doc.Images.Item(entry.index)); break;
    case ItemType::Table:
        s.nextBeginsAPage = nextBeginsAPage(entries, index);
        layoutTable(s, m_doc.Tables.Item(entry.index));
        break;
    case ItemType::PageBreak: s.NewPage(); break;
    case ItemType::PageMark: placePageMark(entry.index); break;
    }
}

namespace {

// Two scratch runs stand alike: on the same page, at the same place, with
// as many items on it (on an empty page, as many on the page before, whose
// end what follows may take along), and keeping with what follows alike;
// what follows then lays out alike.
bool standAlike(const PaginationState::Progress& a, const PaginationState::Progress& b)
{
    const auto items = [](const PaginationState::Progress& p, std::size_t back) {
        return p.pages.size() > back ? p.pages[p.pages.size() - 1 - back].size() : 0;
    };
    return a.currentPage == b.currentPage && std::abs(a.currentY - b.currentY) < 0.001f
           && a.keepWithFollowing == b.keepWithFollowing && items(a, 0) == items(b, 0)
           && (items(a, 0) > 0 || items(a, 1) == items(b, 1));
}

// How far a scratch run has gone: its last page that leaves a mark, and
// where it stands on it.
std::pair<qint32, float> howFar(const PaginationState::Progress& p)
{
    auto page = static_cast<qint32>(p.pages.size());
    while (page > 1 && !pageLeavesAMark(p.pages[static_cast<std::size_t>(page - 1)]))
        --page;
    return {page, page == p.currentPage ? p.currentY : std::numeric_limits<float>::max()};
}

} // namespace

std::optional<int> Paginator::weighWhatFollows(const std::function<void()>& first, const std::function<void()>& second)
{
    PaginationState& s = m_state;
    const std::vector<QueueEntry>& entries = m_doc.PrintQueue().entries();
    // The scratch runs tell nothing and weigh nothing further (quiet); the
    // run's own state comes back whatever happens in them.
    PaginationState::Progress runs[] = {s.progress(), s.progress()};
    struct Restore {
        PaginationState& s;
        bool nextBeginsAPage;
        ~Restore()
        {
            s.quiet = false;
            s.nextBeginsAPage = nextBeginsAPage;
        }
    } restore{s, s.nextBeginsAPage};
    s.quiet = true;
    const auto inRun = [&](PaginationState::Progress& run, const std::function<void()>& step) {
        s.swapProgress(run);
        try {
            step();
        } catch (...) {
            s.swapProgress(run);
            throw;
        }
        s.swapProgress(run);
    };
    bool toTheEnd = true;
    try {
        inRun(runs[0], first);
        inRun(runs[1], second);
        // Two pages past where the farther of them ends.
        const qint32 last = std::max(runs[0].currentPage, runs[1].currentPage) + 2;
        for (std::size_t index = m_index + 1; index < entries.size(); ++index) {
            if (standAlike(runs[0], runs[1]))
                return 0;
            if (runs[0].currentPage > last && runs[1].currentPage > last) {
                toTheEnd = false;
                break;
            }
            for (PaginationState::Progress& run : runs)
                inRun(run, [&] { place(index); });
        }
    } catch (const ui::RuntimeError&) {
        return std::nullopt; // what cannot be laid out tells nothing
    }
    if (standAlike(runs[0], runs[1]))
        return 0;
    // At the queue's end only the pages count.
    std::pair<qint32, float> a = howFar(runs[0]);
    std::pair<qint32, float> b = howFar(runs[1]);
    if (toTheEnd)
        a.second = b.second = 0;
    return a < b ? -1 : b < a ? 1 : 0;
}

void Paginator::dropTrailingBlankPages()
{
    // A page break or a table of empty cells at the end asks for no page.
    // Page marks on such a page fall on the page before it.
    PaginationState& s = m_state;
    std::vector<Page>& pages = s.out.pages;
    while (pages.size() > 1 && !pageLeavesAMark(pages.back())) {
        Page dropped = std::move(pages.back());
        pages.pop_back();
        const qint32 last = static_cast<qint32>(pages.size());
        for (PageItem& item : dropped) {
            if (auto* mark = std::get_if<clsPageMarkAttributes>(&item)) {
                mark->Page = m_doc.PageNumber() == 0 ? last : last + m_doc.PageNumber() - 1;
                pages.back().emplace_back(std::move(*mark));
            }
        }
        for (qint32& page : s.out.markPages)
            page = std::min(page, last);
    }
}

QString errorText(int number, const QString& description)
{
    return QString::number(number) + QStringLiteral("!\r\n") + description;
}

} // namespace

qint32 ExtendedLabelLinesHeld(const clsLabelExAttributes& label, float height)
{
    return linesHeld(height, label.CellSpacing, extendedLabelFont(label).second);
}

QString outOfMemoryText(qint32 dialogLanguage)
{
    return errorText(ui::err::OutOfMemory,
                     ui::standardErrorDescription(ui::err::OutOfMemory, ui::fromDialogCode(dialogLanguage)));
}

PageArray Paginate(const clsPrint& document, const PaginationContext& context)
{
    PageArray out;
    out.metrics = context.metrics;
    out.succeeded = true;
    Paginator paginator(document, context, out);
    const auto fail = [&](int number, const QString& description) {
        out.succeeded = false;
        if (number != kUserAbort && context.events)
            context.events->showMessage(errorText(number, description));
    };
    try {
        paginator.run();
        paginator.finish();
    } catch (const ui::RuntimeError& error) {
        if (error.number() != kUserAbort)
            paginator.finish();
        fail(error.number(), error.description());
    } catch (const std::bad_alloc&) {
        out.succeeded = false;
        if (context.events)
            context.events->outOfMemory(outOfMemoryText(context.dialogLanguage));
    } catch (const std::exception& error) {
        paginator.finish();
        fail(ui::err::InvalidCall, QString::fromLocal8Bit(error.what()));
    }
    out.marks = PageMarkResolver(document.PageMarks, out.markPages);
    return out;
}

bool PaginateDocument(clsPrint& document, const PaginationContext& context)
{
    document.setPageArray(Paginate(document, context));
    return document.paginationSucceeded();
}

} // namespace vty::printctl
