/*
 * Finds the items at the foot of a page that belong to what comes next, measures them and carries
 * them over to the current page. Searches run back from the page's end and record what they find
 * as item indices in a PageEnd, which the measuring, shrinking and moving functions then take
 * together with the same page. Those indices hold only while the page's items keep their places,
 * so a PageEnd is used up once moveEnd has handed its items over.
 */
#include "keptitems.h"

#include "document/itemtags.h"
#include "paginationstate.h"

#include <algorithm>

namespace vty::printctl {

bool isPageMark(const PageItem& item) { return std::holds_alternative<clsPageMarkAttributes>(item); }

bool isColumnTitles(const PageItem& item)
{
    const auto* table = std::get_if<clsTableAttributes>(&item);
    return table && table->Tag == itemtag::ColumnTitles;
}

bool isHeading(const PageItem& item)
{
    const auto* label = std::get_if<clsLabelAttributes>(&item);
    return label && label->Tag == itemtag::Heading;
}

std::size_t marksBefore(const Page& page, std::size_t end)
{
    while (end > 0 && isPageMark(page[end - 1]))
        --end;
    return end;
}

// The walk passes over marks and headings alike and stops at any other item, so the last heading
// it meets is the topmost. In table, mark, heading, mark, heading with ‹end› 5 it gives 2; the
// mark at 1 is not counted in, and callers that want it ask marksBefore again.
std::optional<std::size_t> headingBefore(const Page& page, std::size_t end)
{
    std::optional<std::size_t> heading;
    for (std::size_t j = end; j > 0 && (isPageMark(page[j - 1]) || isHeading(page[j - 1])); --j) {
        if (isHeading(page[j - 1]))
            heading = j - 1;
    }
    return heading;
}

namespace {

float topOf(const PageItem& item)
{
    if (const auto* table = std::get_if<clsTableAttributes>(&item))
        return table->Top;
    if (const auto* label = std::get_if<clsLabelAttributes>(&item))
        return label->Top;
    if (const auto* image = std::get_if<clsImageAttributes>(&item))
        return image->Top;
    // Page marks and other kinds have no top here, so a 0 is no position to measure from.
    return 0;
}

// A width or height set on the item goes before the image's own, each taken separately.
QSizeF pictureSize(const clsImageAttributes& image)
{
    const QSizeF own = pictureSizeMm(image.Image);
    return {image.Width.value_or(static_cast<float>(own.width())), image.Height.value_or(static_cast<float>(own.height()))};
}

float pictureBottom(const clsImageAttributes& image)
{
    return image.Top + static_cast<float>(pictureSize(image).height());
}

// The item a page ends with (the page marks after it aside), where it is
// an ‹Item›.
template <class Item>
std::optional<std::size_t> endingItem(const Page& page)
{
    const std::size_t end = marksBefore(page, page.size());
    // An empty page and one of page marks only both end at 0, which must be ruled out before
    // looking at end - 1.
    if (end == 0 || !std::holds_alternative<Item>(page[end - 1]))
        return std::nullopt;
    return end - 1;
}

// The first of an end's items that moves down alike with the others: its
// first heading, a picture's title or the picture; else its first table.
std::size_t firstMovedAlike(const PageEnd& end)
{
    // Asked in the order the items stand down the page, so the topmost is the one whose top lands
    // on the wanted position.
    if (end.heading)
        return *end.heading;
    if (end.pictureTitle)
        return *end.pictureTitle;
    if (end.picture)
        return *end.picture;
    return end.columnTitles.value_or(end.table.value_or(end.first));
}

// Where an end's items that stand one below the other begin: its column
// titles or table part (the page's end where it has none).
std::size_t firstStacked(const Page& page, const PageEnd& end)
{
    // Without a table the page's size makes moveEnd shift the whole end alike and stack nothing.
    return end.columnTitles.value_or(end.table.value_or(page.size()));
}

// From the top of the first heading down to the tables it heads.
float headingsLead(const Page& page, const PageEnd& end)
{
    if (!end.heading || !end.table)
        return 0;
    return topOf(page[firstStacked(page, end)]) - topOf(page[*end.heading]);
}

// Moves the labels, tables and pictures among the items from ‹from› up to
// ‹to› down by ‹shift›.
void shiftItems(Page& page, std::size_t from, std::size_t to, float shift)
{
    for (std::size_t i = from; i < to; ++i) {
        if (auto* label = std::get_if<clsLabelAttributes>(&page[i])) {
            // A label holds both its edges, so both move or its height would change.
            label->Top += shift;
            label->Bottom += shift;
        } else if (auto* table = std::get_if<clsTableAttributes>(&page[i])) {
            table->Top += shift;
        } else if (auto* image = std::get_if<clsImageAttributes>(&page[i])) {
            image->Top += shift;
        }
    }
}

} // namespace

// With a heading at 250, column titles at 262 that are 8 high and ‹top› 20, the lead is 12: the
// heading moves up by 230 to 20, the titles go to 32 and the table part to 40.
void moveEnd(PaginationState& state, Page& page, const PageEnd& end, float top)
{
    // Read before anything is shifted, since the lead is the distance between the old tops.
    const float lead = headingsLead(page, end);
    const std::size_t stacked = firstStacked(page, end);
    if (end.first < stacked)
        shiftItems(page, end.first, stacked, top - topOf(page[firstMovedAlike(end)]));
    if (end.table) {
        float y = top + lead;
        if (end.columnTitles) {
            auto& titles = std::get<clsTableAttributes>(page[*end.columnTitles]);
            titles.Top = y;
            y += titles.CalculatedTableHeight;
        }
        std::get<clsTableAttributes>(page[*end.table]).Top = y;
    }
    // Comes last, because the indices above refer to the page the items leave.
    state.moveToCurrentPage(page, end.first);
}

std::optional<PageEnd> keptEndOf(const Page& page)
{
    const std::optional<std::size_t> table = endingItem<clsTableAttributes>(page);
    if (!table)
        return std::nullopt;
    PageEnd end;
    end.table = table;
    end.first = *table;
    // Marks between the titles and the table are skipped only to look for titles; where there are
    // none, end.first stays at the table and the heading search passes the same marks again.
    std::size_t i = marksBefore(page, *table);
    if (i > 0 && isColumnTitles(page[i - 1])) {
        end.columnTitles = --i;
        end.first = i;
    }
    // Page marks right before them mark where they begin; headings right
    // before them head them.
    end.heading = headingBefore(page, end.first);
    if (end.heading)
        end.first = *end.heading;
    // Also done without headings, so that marks right before the titles or table still go along.
    end.first = marksBefore(page, end.first);
    return end;
}

KeptEndHeights keptEndHeights(const Page& page, const PageEnd& end)
{
    KeptEndHeights heights;
    if (!end.table)
        return heights;
    heights.lead = headingsLead(page, end);
    if (end.columnTitles)
        heights.columnTitles = std::get<clsTableAttributes>(page[*end.columnTitles]).CalculatedTableHeight;
    heights.table = std::get<clsTableAttributes>(page[*end.table]).CalculatedTableHeight;
    return heights;
}

std::optional<PageEnd> pictureEndOf(const Page& page)
{
    const std::optional<std::size_t> picture = endingItem<clsImageAttributes>(page);
    if (!picture)
        return std::nullopt;
    PageEnd end;
    end.picture = picture;
    end.first = *picture;
    const std::size_t i = marksBefore(page, *picture);
    if (i > 0) {
        const auto* title = std::get_if<clsTableAttributes>(&page[i - 1]);
        // A table not kept with what follows is ordinary content and stays on its page.
        if (title && title->KeepWithFollowing) {
            end.pictureTitle = i - 1;
            end.first = i - 1;
        }
    }
    end.first = marksBefore(page, end.first);
    return end;
}

// Needs an end with a picture, as pictureEndOf gives it.
float pictureEndHeight(const Page& page, const PageEnd& end)
{
    return pictureBottom(std::get<clsImageAttributes>(page[*end.picture])) - topOf(page[firstMovedAlike(end)]);
}

bool pictureCanShrink(const Page& page, const PageEnd& end, float by)
{
    const float height = static_cast<float>(pictureSize(std::get<clsImageAttributes>(page[*end.picture])).height());
    // A picture 100 high can lose 50 but not 51. One of no height is always refused, which keeps
    // the division in shrinkPicture from meeting a zero.
    return by > 0 && height - by >= height / 2;
}

// Taking 25 from a picture 80 wide and 100 high scales it by 0.75 to 60 by 75. Its top stays, so
// its foot rises by 25. A second call measures its half from the height already reduced.
bool shrinkPicture(Page& page, const PageEnd& end, float by)
{
    if (!pictureCanShrink(page, end, by))
        return false;
    auto& image = std::get<clsImageAttributes>(page[*end.picture]);
    const QSizeF size = pictureSize(image);
    const float height = static_cast<float>(size.height());
    const float scale = (height - by) / height;
    image.Width = static_cast<float>(size.width()) * scale;
    image.Height = height - by;
    return true;
}

std::optional<PageEnd> trailingHeadingsOf(const Page& page)
{
    const std::optional<std::size_t> heading = headingBefore(page, page.size());
    // Only what stands before the first heading counts, so a page of nothing but headings is not
    // emptied.
    if (!heading || !pageLeavesAMark(page, *heading))
        return std::nullopt;
    PageEnd end;
    // Unlike the other two ends, marks before the first heading stay behind.
    end.first = *heading;
    end.heading = heading;
    return end;
}

// Headings at 10 to 15, 15 to 20 and 25 to 30 part only before the third; were the third at 20,
// they could part before the second or the third. Fewer than two headings give an empty list.
std::vector<std::size_t> headingPartings(const Page& page, std::size_t first, std::size_t end)
{
    // Headings further apart than this stand apart (mm).
    constexpr float kGap = 0.01f;
    std::vector<std::size_t> all, afterGaps;
    const clsLabelAttributes* above = nullptr;
    for (std::size_t i = first; i < end; ++i) {
        const auto* label = isHeading(page[i]) ? std::get_if<clsLabelAttributes>(&page[i]) : nullptr;
        if (!label)
            continue;
        if (above) {
            all.push_back(i);
            if (label->Top > above->Bottom + kGap)
                afterGaps.push_back(i);
        }
        above = label;
    }
    return afterGaps.empty() ? all : afterGaps;
}

// Headings at 200 to 210 and 212 to 220 moved to ‹top› 20 shift by -180, so the foot is 40. Only
// labels count; the tables stacked below are left out.
float headingsFoot(const Page& page, const PageEnd& end, float top)
{
    if (!end.heading)
        return top;
    const float shift = top - topOf(page[*end.heading]);
    float foot = top;
    for (std::size_t i = *end.heading; i < firstStacked(page, end); ++i) {
        // The larger edge is taken, so a label whose bottom is not below its top still counts from
        // its top.
        if (const auto* label = std::get_if<clsLabelAttributes>(&page[i]))
            foot = std::max(foot, std::max(label->Top, label->Bottom) + shift);
    }
    return foot;
}

} // namespace vty::printctl
