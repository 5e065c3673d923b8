#pragma once
// Checks of paginated pages, for tests and developers: where each placed item
// paints (the item drawn on its own into a target that notes the extent of
// every line, box, point, picture and text), which items paint outside the
// page's text area, and which pages print nothing of their own.

#include "document/pagearray.h"
#include "document/printdocument.h"
#include "document/textmeasurer.h"

#include <QRectF>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vty::printctl {

// What an item of a page paints, in mm of the page: everything, white on
// white included, and what leaves ink (no white boxes, no blank texts).
struct PaintedExtent {
    std::optional<QRectF> painted;
    std::optional<QRectF> inked;
};
PaintedExtent paintedExtent(const PageItem& item);

// The extents of every item of every page, in page and item order.
using PageExtents = std::vector<std::vector<PaintedExtent>>;
PageExtents paintedExtents(const PageArray& pages);

// Every item of the pages in page and item order, with its page and whether
// it leaves ink (by its extent); and the first one after the one at ‹from›
// that leaves ink, nullptr when none does.
struct ItemOnPage {
    qint32 page;
    const PageItem* item;
    bool inked;
};
std::vector<ItemOnPage> itemsOnPages(const PageArray& pages, const PageExtents& extents);
const ItemOnPage* nextInked(const std::vector<ItemOnPage>& items, std::size_t from);

// Every placed item that paints outside the document's text area, as
// "page n item i: class left,top-right,bottom", in page order. Page marks
// paint nothing.
QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages);
QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages, const PageExtents& extents);

// Texts that do not show whole: a line of a text wider than the box it is
// drawn into (where the text wraps, a word of it) is cut off at the box's
// edge. Measured with the measurer pagination used, texts of extended labels
// (fonts in pixels) with the font a painter makes of them at the resolution
// the pages were laid out for. Each as "page n item i: "text" width mm in a
// box of width mm", in page order.
QStringList textsCutOff(const PageArray& pages, const TextMeasurer& measurer);

// Lines of texts that do not show whole: set in their box as the painter
// sets them (wrapped at blanks where they wrap, aligned as their format
// says), a line that stands more than a quarter of its height above or
// below the box is cut off there. Each as "page n item i: "line" stands d mm
// outside its box of h mm height", in page order.
QStringList linesCutOff(const PageArray& pages, const TextMeasurer& measurer);

// The queued items as the pages hold them, read in the order of the queue:
// each label's caption once, each table's title rows on every part of it and
// its body rows once and in order (a row cut over two parts in two pieces
// that join to the row), every column that holds a text shown by a block of
// its part. What is placed otherwise (an item missing, a piece twice or out of
// order, a column shown nowhere, an item no queued item placed) is a
// problem, as "page n: …"; the reading stops at the first. A title (or a
// label's text) may show its beginning and an ellipsis, as a title too long
// for the page stands: those are shortenedTitles, the full texts of the
// queued titles and labels shown so (each once, in the order of the queue). A hyphen that ends a
// line where the queued text goes on without one marks a word broken
// there and is no part of the text.
QStringList textsNotPlacedOnce(const clsPrint& document, const PageArray& pages);
QStringList shortenedTitles(const clsPrint& document, const PageArray& pages);

// The rows of tables that a reader reads apart, read as textsNotPlacedOnce
// reads them: a row cut over pages whose texts do not all begin on its
// first page (a name at a page's foot beside empty cells, its label on the
// next page), and a row of a table that ‹keptWhole› names (a contents entry,
// a row of a stored analysis table) cut over pages although it would stand
// whole on one page below the title rows of its parts. Each as "page n: …",
// in the order of the queue.
QStringList rowsReadApart(const clsPrint& document, const PageArray& pages,
                          const std::function<bool(const clsTableAttributes&)>& keptWhole);

// A word of the queued tables that a table part of the pages shows broken
// inside itself (where wrapping found no blank or hyphen to break at) over
// two lines of a cell: its page, the part and row, the word as queued and
// its text on either side of the break (the last word of the first line,
// without the hyphen that marks the break, and the first of the next),
// which stand joined in the word, and whether a hyphen marks the break.
struct BrokenWord {
    qint32 page = 0;
    const clsTableAttributes* part = nullptr;
    qint32 row = 0;
    qint32 column = 0;
    QString word;
    QString before;
    QString after;
    bool marked = false;
};
std::vector<BrokenWord> wordsBrokenInsideThemselves(const clsPrint& document, const PageArray& pages);

// Words broken inside themselves into a scrap: a piece of fewer than
// kLeastWordPiece letters (wordPieceLetters: signs are none) on either side
// of the break, of a piece of a word (up to a blank or hyphen) long enough
// to keep that many on both sides. Each as "page n: "word" is broken into "piece" and "piece"", in
// page order.
QStringList wordsBrokenIntoScraps(const clsPrint& document, const PageArray& pages);

// Words broken inside themselves with no hyphen ending the first piece,
// where a hyphen would fit the column beside the piece's first letter (as
// the part's title or body font measures them). Each as "page n: "word" is broken into "piece"
// and "piece" without a hyphen", in page order.
QStringList wordsBrokenWithoutHyphen(const clsPrint& document, const PageArray& pages, const TextMeasurer& measurer);

// Headings apart from what they head: a page whose last items that leave a
// mark are headings (labels tagged itemtag::Heading) while the next page
// begins with the tables they head, a report's column titles (tagged
// itemtag::ColumnTitles) or a table kept with the one after it (a record).
// Each as "page n ends with the headings "…" of the tables that begin page
// n + 1", in page order. So is a stored table's caption (a table tagged
// itemtag::Caption) that ends a page below what else it holds while the
// next begins with a table (its own rest, or the table it heads): "page n
// ends with the caption "…" of the table that begins page n + 1" (a
// caption alone on its page stands apart by the layout's choice); a table part of title rows
// alone (but a report's column titles, which head a record) that ends a
// page: "page n ends with the title rows "…" of a table without a row of
// it"; and a report's column titles that end a page while the next begins
// with a table (their record): "page n ends with the column titles "…" of
// the record that begins page n + 1".
QStringList headingsApartFromWhatTheyHead(const PageArray& pages);

// The pages that end with a stored table's caption (a table tagged
// itemtag::Caption, the last item of its page that leaves a mark) while the
// next page begins with a table (its own), and whether the caption stands
// alone on its page; in page order.
struct CaptionEndingAPage {
    qint32 page = 0;
    bool alone = false;
};
std::vector<CaptionEndingAPage> captionsEndingAPage(const PageArray& pages);

// What of the frame (the items repeated on every page) does not show whole
// or in its place, drawn as on the last page (the widest page number): a
// line of a text cut off by its box, a text or picture beside the text
// area's width, two texts (or a text and a picture) over each other. Each
// as a sentence naming the text and its place in mm.
QStringList frameProblems(const clsPrint& document, const PageArray& pages, const TextMeasurer& measurer);

// The pages (1-based) on which no item leaves ink: they would print the
// repeated items alone.
std::vector<qint32> pagesPrintingNothing(const PageArray& pages);
std::vector<qint32> pagesPrintingNothing(const PageExtents& extents);

} // namespace vty::printctl
