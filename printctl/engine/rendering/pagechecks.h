#pragma once
// Checks of paginated pages, for tests and developers: where each placed item
// paints (the item drawn on its own into a target that notes the extent of
// every line, box, point, picture and text), which items paint outside the
// page's text area, and which pages print nothing of their own.

#include "pagearray.h"
#include "printdocument.h"
#include "textmeasurer.h"

#include <QRectF>
#include <QStringList>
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

// Every placed item that paints outside the document's text area, as
// "page n item i: class left,top-right,bottom", in page order. Page marks
// paint nothing.
QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages);
QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages, const PageExtents& extents);

// Texts that do not show whole: a line of a text wider than the box it is
// drawn into (where the text wraps, a word of it) is cut off at the box's
// edge. Measured with the measurer pagination used; texts of extended labels
// (fonts in pixels) are not looked at. Each as "page n item i: "text"
// width mm in a box of width mm", in page order.
QStringList textsCutOff(const PageArray& pages, const TextMeasurer& measurer);

// The pages (1-based) on which no item leaves ink: they would print the
// repeated items alone.
std::vector<qint32> pagesPrintingNothing(const PageArray& pages);
std::vector<qint32> pagesPrintingNothing(const PageExtents& extents);

} // namespace vty::printctl
