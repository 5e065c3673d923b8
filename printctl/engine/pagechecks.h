#pragma once
// Checks of paginated pages, for tests and developers: where each placed item
// paints (the item drawn on its own into a target that notes the extent of
// every line, box, point, picture and text), which items paint outside the
// page's text area, and which pages print nothing of their own.

#include "pagearray.h"
#include "printdocument.h"

#include <QRectF>
#include <QStringList>
#include <optional>
#include <vector>

namespace vty::printctl {

// The box in mm of the page that an item of a page paints, white on white
// included; nothing when it paints nothing.
std::optional<QRectF> paintedBox(const PageItem& item);
// The box of what the item inks: no white boxes, no blank texts.
std::optional<QRectF> inkedBox(const PageItem& item);

// Every placed item that paints outside the document's text area, as
// "page n item i: class top-bottom", in page order. Page marks paint nothing.
QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages);

// The pages (1-based) on which no item leaves ink: they would print the
// repeated items alone.
std::vector<qint32> pagesPrintingNothing(const PageArray& pages);

} // namespace vty::printctl
