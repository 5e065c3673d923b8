#pragma once
// What ends a page and goes along with what starts the next (internal to
// pagination): the page marks, headings and column titles that belong to
// the item after them, each found by one search back from a place on a page.

#include "document/pagearray.h"

#include <optional>

namespace vty::printctl {

struct PaginationState;

bool isPageMark(const PageItem& item);
bool isColumnTitles(const PageItem& item);
bool isHeading(const PageItem& item);

// The first of the page marks that stand right before ‹end› on a page
// (‹end› itself when none does).
std::size_t marksBefore(const Page& page, std::size_t end);
// The first of the headings (labels tagged itemtag::Heading, a category's
// name in a report) that stand right before ‹end› on a page, page marks
// between and after them; nothing when none does.
std::optional<std::size_t> headingBefore(const Page& page, std::size_t end);

// The end of a page that keeps with what follows it: the table part it ends
// with and, right before that part, a report's column-title table (tagged
// itemtag::ColumnTitles); the page marks that stand before, between or after
// them (a contents entry's mark stands between a record's column titles and
// its record) belong to them, and so do the headings right before them.
struct KeptEnd {
    std::optional<std::size_t> table;   // the last table part
    std::optional<std::size_t> header;  // the column-title table before it
    std::optional<std::size_t> heading; // the first heading before them
    std::size_t first = 0;              // the first item that belongs to them
};
KeptEnd keptEndOf(const Page& page);
// The heights of a kept end: from the top of its first heading down to the
// tables it heads (0 without headings), its column titles (0 without) and
// its table part.
struct KeptEndHeights {
    float lead = 0;
    float header = 0;
    float table = 0;
};
KeptEndHeights keptEndHeights(const Page& page, const KeptEnd& end);
// Moves a kept end to begin at ‹top› of the current page: its headings,
// column titles and table part one below the other as they stood, the page
// marks with them. Returns the foot of its table part there.
float moveKeptEnd(PaginationState& state, Page& page, const KeptEnd& end, float top);

// The end of a page that a picture's explanation keeps with: the picture
// it ends with and, right before it, a table part kept with the picture (a
// chart's title); the page marks before, between and after them belong to
// them. Nothing when the page does not end with a picture.
struct PictureEnd {
    std::size_t picture = 0;
    std::optional<std::size_t> title;
    std::size_t first = 0; // the first item that belongs to them
};
std::optional<PictureEnd> pictureEndOf(const Page& page);
// The room from the top of the first of them down to the picture's foot.
float pictureEndHeight(const Page& page, const PictureEnd& end);
// Moves them to begin at ‹top› of the current page.
void takePictureEnd(PaginationState& state, Page& page, const PictureEnd& end, float top);
// Makes the picture ‹by› mm lower, its width in proportion, when it keeps
// at least half its height; whether it did.
bool shrinkPicture(Page& page, const PictureEnd& end, float by);

// The headings that end a page (with the page marks between and after
// them) and head what starts the next page: from ‹first› on, moved down by
// ‹shift› to begin at the new page's top, they reach down to ‹bottom›.
struct TrailingHeadings {
    std::size_t first = 0;
    float shift = 0;
    float bottom = 0;
};
// The headings that end ‹previous›, placed to begin at ‹top›; none when the
// page has none or would leave no mark without them.
std::optional<TrailingHeadings> headingsBefore(const Page& previous, float top);
// Moves those headings down by their shift to the current page.
void takeTrailingHeadings(PaginationState& state, Page& previous, const TrailingHeadings& headings);

} // namespace vty::printctl
