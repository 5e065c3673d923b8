#pragma once
// The running state of one pagination run, shared by the walk over the queue
// and the table layout (internal to pagination).

#include "document/pagearray.h"
#include "document/textmeasurer.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace vty::printctl {

class clsPrint;
struct clsTableAttributes;
struct PaginationContext;

struct PaginationState {
    PaginationState(const clsPrint& document, const PaginationContext& context, PageArray& out);

    const clsPrint& doc;
    const PaginationContext& context;
    const TextMeasurer& measurer;
    PageArray& out;

    // The page setup, read once.
    float topMargin, bottomMargin, leftMargin, rightMargin;
    float printableWidth, printableHeight;
    float usableHeight; // printable height less top and bottom margin
    float pageBottom;   // the lowest position an item may reach
    float linebreakFactor;

    // The page being filled (1-based, 0 before the first) and the running
    // vertical position on it in mm.
    qint32 currentPage = 0;
    float currentY = 0;
    // The last placed table part keeps with the item that follows.
    bool keepWithFollowing = false;
    // What follows the item being placed begins a page of its own (a page
    // break follows it, with only page marks between) or nothing follows:
    // where the item ends on its page does not move what follows.
    bool nextBeginsAPage = false;

    // Where a run stands: its pages (in a copy, all but the last two left
    // empty: nothing reads them again) and its place on the last.
    struct Progress {
        std::vector<Page> pages;
        std::vector<qint32> markPages;
        qint32 currentPage = 0;
        float currentY = 0;
        bool keepWithFollowing = false;
    };
    Progress progress() const;
    void swapProgress(Progress& other);
    // Lays the item being placed out two ways, each as ‹first› and ‹second›
    // place it on this state, in scratch runs that tell the user nothing,
    // and what follows it after each, until both stand alike or have gone
    // on two pages: below 0 where the first leaves what follows fewer pages
    // (or, on as many, higher on its page), 0 where both leave it alike, above
    // 0 where the second does; nothing where what follows cannot be laid
    // out. Set by the run; not asked within such a scratch run (quiet),
    // where a plan's own choice stands.
    std::function<std::optional<int>(const std::function<void()>& first, const std::function<void()>& second)> weighWhatFollows;
    // A scratch run: nothing is told, nothing asked.
    bool quiet = false;

    Page& page() { return out.pages.back(); }
    // The page before the current one, or null on the first page.
    Page* previousPage();

    // Ends the current page and opens the next, unless nothing stands on the
    // current page yet (the running position is still at the top margin) or
    // nothing on it leaves a mark (a page mark, a table part with empty
    // cells): the following items then share it from its top.
    void NewPage();
    // Opens a new page even when the current one is empty: the running
    // position at the top margin is first moved down by 1 mm.
    void changePage();

    // A width in tenths of a mm as device pixels, rounded up.
    qint32 pixels(qint32 tenthsOfMm) const;

    // The first page mark with a caption (1-based index in PageMarks), or 0.
    qint32 firstMarkWithCaption(const QString& caption) const;

    // Moves the items of a page from ‹first› on, in their order, to the
    // current page; the page marks among them then fall on it.
    void moveToCurrentPage(Page& from, std::size_t first);

    // Tells the user, through the run's events; a text already told in the
    // run is not told again (a title shortened in every part of its table and
    // in each of its cells is one message).
    void message(const QString& text);
    // Stops the run as the user's abort where the events ask for it: before
    // each item, and while a table's title is fitted to the page, which for
    // a long title is a while.
    void stopIfAborted() const;
    // A table in column blocks narrowed a column to fit the page; the pages
    // are told once, in one message, when the run ends.
    void columnWidthReduced();
    void tellReducedColumnWidths();

private:
    QHash<QString, qint32> m_firstMarkByCaption;
    std::vector<qint32> m_widthReducedPages;
    QSet<QString> m_told;
};

// Whether anything on a page leaves a mark, leaving out the items from
// ‹ignoredFrom› on (those about to move to another page).
bool pageLeavesAMark(const Page& page, std::size_t ignoredFrom);
inline bool pageLeavesAMark(const Page& page) { return pageLeavesAMark(page, page.size()); }

// Places one queued table (table layout and column blocks).
void layoutTable(PaginationState& state, const clsTableAttributes& table);

} // namespace vty::printctl
