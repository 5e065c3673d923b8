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

std::optional<std::size_t> headingBefore(const Page& page, std::size_t end)
{
    std::optional<std::size_t> heading;
    for (std::size_t j = end; j > 0 && (isPageMark(page[j - 1]) || isHeading(page[j - 1])); --j) {
        if (isHeading(page[j - 1]))
            heading = j - 1;
    }
    return heading;
}

KeptEnd keptEndOf(const Page& page)
{
    KeptEnd end;
    std::size_t i = marksBefore(page, page.size());
    end.first = i;
    if (i == 0 || !std::holds_alternative<clsTableAttributes>(page[i - 1]))
        return end;
    end.table = --i;
    end.first = i;
    i = marksBefore(page, i);
    if (i > 0 && isColumnTitles(page[i - 1])) {
        end.header = --i;
        end.first = i;
    }
    // Page marks right before them mark where they begin; headings right
    // before them head them.
    end.heading = headingBefore(page, end.first);
    if (end.heading)
        end.first = *end.heading;
    end.first = marksBefore(page, end.first);
    return end;
}

namespace {

float topOf(const PageItem& item)
{
    if (const auto* table = std::get_if<clsTableAttributes>(&item))
        return table->Top;
    if (const auto* label = std::get_if<clsLabelAttributes>(&item))
        return label->Top;
    return 0;
}

// Moves the labels among the items from ‹from› up to ‹to› down by ‹shift›.
void shiftLabels(Page& page, std::size_t from, std::size_t to, float shift)
{
    for (std::size_t i = from; i < to; ++i) {
        if (auto* label = std::get_if<clsLabelAttributes>(&page[i])) {
            label->Top += shift;
            label->Bottom += shift;
        }
    }
}

float headingsLead(const Page& page, const KeptEnd& end)
{
    if (!end.heading || !end.table)
        return 0;
    return topOf(page[end.header.value_or(*end.table)]) - topOf(page[*end.heading]);
}

void placeHeadingsAt(Page& page, const KeptEnd& end, float top)
{
    if (!end.heading || !end.table)
        return;
    shiftLabels(page, *end.heading, end.header.value_or(*end.table), top - topOf(page[*end.heading]));
}

} // namespace

KeptEndHeights keptEndHeights(const Page& page, const KeptEnd& end)
{
    KeptEndHeights heights;
    if (!end.table)
        return heights;
    heights.lead = headingsLead(page, end);
    if (end.header)
        heights.header = std::get<clsTableAttributes>(page[*end.header]).CalculatedTableHeight;
    heights.table = std::get<clsTableAttributes>(page[*end.table]).CalculatedTableHeight;
    return heights;
}

float moveKeptEnd(PaginationState& state, Page& page, const KeptEnd& end, float top)
{
    if (!end.table)
        return top;
    const float lead = headingsLead(page, end);
    placeHeadingsAt(page, end, top);
    float y = top + lead;
    if (end.header) {
        auto& header = std::get<clsTableAttributes>(page[*end.header]);
        header.Top = y;
        y += header.CalculatedTableHeight;
    }
    auto& table = std::get<clsTableAttributes>(page[*end.table]);
    table.Top = y;
    y += table.CalculatedTableHeight;
    state.moveToCurrentPage(page, end.first);
    return y;
}

namespace {

QSizeF pictureSize(const clsImageAttributes& image)
{
    const QSizeF own = pictureSizeMm(image.Image);
    return {image.Width.value_or(static_cast<float>(own.width())), image.Height.value_or(static_cast<float>(own.height()))};
}

float pictureBottom(const clsImageAttributes& image)
{
    return image.Top + static_cast<float>(pictureSize(image).height());
}

float firstTop(const Page& page, const PictureEnd& end)
{
    return end.title ? std::get<clsTableAttributes>(page[*end.title]).Top
                     : std::get<clsImageAttributes>(page[end.picture]).Top;
}

} // namespace

std::optional<PictureEnd> pictureEndOf(const Page& page)
{
    std::size_t i = marksBefore(page, page.size());
    if (i == 0 || !std::holds_alternative<clsImageAttributes>(page[i - 1]))
        return std::nullopt;
    PictureEnd end;
    end.picture = --i;
    end.first = i;
    i = marksBefore(page, i);
    if (i > 0) {
        const auto* title = std::get_if<clsTableAttributes>(&page[i - 1]);
        if (title && title->KeepWithFollowing) {
            end.title = i - 1;
            end.first = i - 1;
        }
    }
    end.first = marksBefore(page, end.first);
    return end;
}

float pictureEndHeight(const Page& page, const PictureEnd& end)
{
    return pictureBottom(std::get<clsImageAttributes>(page[end.picture])) - firstTop(page, end);
}

void takePictureEnd(PaginationState& state, Page& page, const PictureEnd& end, float top)
{
    const float shift = top - firstTop(page, end);
    std::get<clsImageAttributes>(page[end.picture]).Top += shift;
    if (end.title)
        std::get<clsTableAttributes>(page[*end.title]).Top += shift;
    state.moveToCurrentPage(page, end.first);
}

bool shrinkPicture(Page& page, const PictureEnd& end, float by)
{
    auto& image = std::get<clsImageAttributes>(page[end.picture]);
    const QSizeF size = pictureSize(image);
    const float height = static_cast<float>(size.height());
    if (!(by > 0) || !(height - by >= height / 2))
        return false;
    const float scale = (height - by) / height;
    image.Width = static_cast<float>(size.width()) * scale;
    image.Height = height - by;
    return true;
}

std::optional<TrailingHeadings> headingsBefore(const Page& previous, float top)
{
    const std::optional<std::size_t> heading = headingBefore(previous, previous.size());
    if (!heading || !pageLeavesAMark(previous, *heading))
        return std::nullopt;
    TrailingHeadings headings{*heading, top - std::get<clsLabelAttributes>(previous[*heading]).Top, top};
    for (std::size_t j = headings.first; j < previous.size(); ++j) {
        if (const auto* label = std::get_if<clsLabelAttributes>(&previous[j]))
            headings.bottom = std::max(headings.bottom, std::max(label->Top, label->Bottom) + headings.shift);
    }
    return headings;
}

void takeTrailingHeadings(PaginationState& state, Page& previous, const TrailingHeadings& headings)
{
    shiftLabels(previous, headings.first, previous.size(), headings.shift);
    state.moveToCurrentPage(previous, headings.first);
}

} // namespace vty::printctl
