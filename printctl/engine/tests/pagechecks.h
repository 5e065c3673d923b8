#pragma once
// Checks of paginated pages against their document: where each placed item
// paints (the item drawn on its own into a target that notes the extent of
// every line, box, point, picture and text), and which items paint outside
// the page's text area.

#include "pagearray.h"
#include "printdocument.h"

#include <QRectF>
#include <QStringList>
#include <optional>

namespace vty::printctl::test {

// The box in mm of the page that an item of a page paints; nothing when it
// paints nothing.
std::optional<QRectF> paintedBox(const PageItem& item);

// Every placed item that paints outside the document's text area, as
// "page n item i: class top-bottom", in page order. Page marks paint nothing.
QStringList itemsOutsideTextArea(const clsPrint& document, const PageArray& pages);

} // namespace vty::printctl::test
