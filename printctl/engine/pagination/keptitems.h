#pragma once
// What ends a page and goes along with what starts the next (internal to
// pagination): the page marks, headings and column titles that belong to
// the item after them, each found by one search back from a place on a page.

#include "document/pagearray.h"

#include <optional>
#include <vector>

namespace vty::printctl {

struct PaginationState;

bool isPageMark(const PageItem& item);
bool isColumnTitles(const PageItem& item);
bool isHeading(const PageItem& item);

// The first of the page marks that stand right before ‹end› on a page
// (‹end› itself when none does).
std::size_t marksBefore(const Page& page, std::size_t end);
// The first of the headings (labels tagged itemtag::Heading) that stand
// right before ‹end› on a page, page marks between and after them; nothing
// when none does.
std::optional<std::size_t> headingBefore(const Page& page, std::size_t end);

// The end of a page that goes along with what starts the next page, found
// by one search back from the page's end; the page marks that stand before,
// between and after its items belong to it (a contents entry's mark stands
// between a record's column titles and its record). It is one of:
// - a table's kept end (keptEndOf): the table part the page ends with and,
//   right before it, a report's column-title table (tagged
//   itemtag::ColumnTitles), with the headings right before them;
// - a picture's end (pictureEndOf): the picture the page ends with and,
//   right before it, a table part kept with the picture (a chart's title);
// - trailing headings (trailingHeadingsOf): the headings the page ends with.
struct PageEnd {
    std::size_t first = 0;                   // the first item that goes along
    std::optional<std::size_t> heading;      // the first of its headings
    std::optional<std::size_t> columnTitles; // the column-title table before its table part
    std::optional<std::size_t> table;        // its table part
    std::optional<std::size_t> pictureTitle; // the table part kept with its picture
    std::optional<std::size_t> picture;
};

// Moves a page's end to the current page, to begin at ‹top›: its headings,
// and a picture with its title, moved down alike (they keep their
// distances); a table part and the column titles before it one below the
// other below the headings, each as high as it was counted
// (KeptEndHeights::footBelow says where it ends).
void moveEnd(PaginationState& state, Page& page, const PageEnd& end, float top);

// A table's kept end; none where the page does not end with a table part.
std::optional<PageEnd> keptEndOf(const Page& page);
// The heights of a kept end: from the top of its first heading down to the
// tables it heads (0 without headings), its column titles (0 without) and
// its table part.
struct KeptEndHeights {
    float lead = 0;
    float columnTitles = 0;
    float table = 0;
    // The foot of its table part where the end is moved to begin at ‹top›.
    float footBelow(float top) const { return top + lead + columnTitles + table; }
};
KeptEndHeights keptEndHeights(const Page& page, const PageEnd& end);

// A picture's end; none where the page does not end with a picture.
std::optional<PageEnd> pictureEndOf(const Page& page);
// The room from the top of the first of them down to the picture's foot.
float pictureEndHeight(const Page& page, const PageEnd& end);
// Whether the picture can be made ‹by› mm lower: it keeps at least half
// its height.
bool pictureCanShrink(const Page& page, const PageEnd& end, float by);
// Makes the picture ‹by› mm lower, its width in proportion, where it can;
// whether it did.
bool shrinkPicture(Page& page, const PageEnd& end, float by);

// The headings that end a page (labels tagged itemtag::Heading, a
// category's name in a report, with the page marks between and after them)
// and head what starts the next; none where the page has none or would
// leave no mark without them.
std::optional<PageEnd> trailingHeadingsOf(const Page& page);
// Where the headings from ‹first› up to ‹end› on a page may part, some
// staying and those from the parting on going along with what they head:
// before each heading after the first, or where a gap stands between two
// of them (a node's names in two languages stand together, apart from
// those of the node above), only before a heading after a gap; in order.
std::vector<std::size_t> headingPartings(const Page& page, std::size_t first, std::size_t end);
// How far down its headings reach where the end is moved to begin at
// ‹top› (never above ‹top›).
float headingsFoot(const Page& page, const PageEnd& end, float top);

} // namespace vty::printctl
