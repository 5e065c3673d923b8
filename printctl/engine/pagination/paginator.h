#pragma once
// Pagination: walks the document's queue once, in the order the items were
// added, keeps a running vertical position on the current page, and places a
// copy of every item on a page. It never draws, and it never changes the
// document: paginating twice gives the same pages, and the preview and the
// printer paginate alike (they differ only in the device pixels of pens).

#include "document/pagearray.h"
#include "document/printdocument.h"
#include "document/textmeasurer.h"

#include <QElapsedTimer>
#include <QString>

namespace vty::printctl {

// What pagination tells the outside world while it runs.
class PaginationEvents {
public:
    virtual ~PaginationEvents() = default;
    // A new page was opened (status texts).
    virtual void pageOpened(qint32 page) { Q_UNUSED(page); }
    // A message for the user, shown with an OK button.
    virtual void showMessage(const QString& text) { Q_UNUSED(text); }
    // Memory ran out and the run stopped: ‹text› says so as the run-time
    // error 7 in the run's language ("7!", "Out of memory"), shown as a
    // message unless the caller says it in its own words.
    virtual void outOfMemory(const QString& text) { showMessage(text); }
    // Polled once per item and while a table's title is fitted to the page:
    // true stops pagination as the user's abort. The place to let pending
    // window events run.
    virtual bool abortRequested() { return false; }
};

// The events of an interactive run: pending window events run a few times a
// second, Escape aborts, messages go to message boxes.
class InteractivePaginationEvents : public PaginationEvents {
public:
    InteractivePaginationEvents();
    void showMessage(const QString& text) override;
    bool abortRequested() override;

private:
    QElapsedTimer m_sinceEvents;
};

struct PaginationContext {
    // Metrics of the target the pages are for: pens and border widths become
    // its device pixels.
    DeviceMetrics metrics;
    // Measures cell texts when tables wrap them; the printed fonts at the
    // fixed measuring resolution when left out.
    const TextMeasurer* measurer = nullptr;
    PaginationEvents* events = nullptr;
    // Language of the continuation mark: 1 "(cont.)", else "(Forts.)".
    qint32 dialogLanguage = DialogLanguage();
};

// The run-time error 7 as a run says it: "7!", a line break and "Out of
// memory" in the dialog language.
QString outOfMemoryText(qint32 dialogLanguage);

// Engine error numbers of pagination.
inline constexpr int kUserAbort = 1;
inline constexpr int kNoPrintJob = 18;

// Paginates the document's queue. An empty queue, the user's abort and any
// error stop the run and leave it unsucceeded; an error is shown once as
// its number, "!", a line break and its description, memory that runs out
// told to the events' outOfMemory with outOfMemoryText.
PageArray Paginate(const clsPrint& document, const PaginationContext& context);

// Paginates and keeps the pages in the document; true when the run succeeded.
bool PaginateDocument(clsPrint& document, const PaginationContext& context);

// Whether pagination keeps every word of a table whole in ‹room› beside its
// left edge (a column wraps at its own width whatever the room): every block
// of its columns (of a table not in column blocks, all of them side by side)
// stands within the room at its columns' widths, or where a block is wider,
// at the least widths that keep their words (the widest word of a column's
// texts as wrapping measures it, its own width where that is less). Only the
// columns of the blocks wider than the room are measured.
bool keepsWordsWhole(const clsTableAttributes& table, float room, const TextMeasurer& measurer, float linebreakFactor);

// What a run says of a title or text too long for the page that it prints
// shortened, giving it in full (its blanks and line breaks simplified):
// "The title "…" is too long for the page and is printed shortened."
// (language 1), else in German.
QString PrintedShortenedText(const QString& text, qint32 language);

// The lines of its own text an extended label sets in a box ‹height› mm
// high, within its cell spacing above and below, at the pitch of its font
// (one at least): as many as stand of a label that pagination cuts at the
// text area's foot.
qint32 ExtendedLabelLinesHeld(const clsLabelExAttributes& label, float height);

// What a run says of the pages on which it halved a column's width to fit
// a table's block (`pages`, `count` of them, listed): "Error: Column width
// reduced on page 3" or "... on pages 1, 2, 3" (language 1), else in German.
QString ColumnWidthReducedText(const QString& pages, std::size_t count, qint32 language);

// The status text of a new page: "Page n" (language 1) or "Seite n".
QString PaginateStatusText(qint32 page, qint32 language);
// The report dialog's status-bar text of a new page, "Page n" in every
// language.
QString ReportStatusBarText(qint32 page);

} // namespace vty::printctl
