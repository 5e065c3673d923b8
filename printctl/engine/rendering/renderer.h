#pragma once
// Draws one paginated page: the items pagination put on the page, tables
// cell by cell, and the document's repeated items (headers, footers, logo).
// Repeated items that reach into the text area are drawn first, under the
// page's items; the frame around the text area is drawn last, so that
// nothing on the page paints over it. The printer draws at zoom 1 without
// offset; the preview at its zoom, offset by half the unprintable margins.
// The renderer changes no item and keeps no state between calls; the
// target's drawing state carries from one item to the next.

#include "drawtarget.h"

namespace vty::printctl {

class clsPrint;
struct PageArray;

// Draws page ‹page› (1-based) of ‹pages›. ‹hOffset› and ‹vOffset› are mm of
// the unzoomed page; ‹displayedPageNumber› is the number printed for
// "&[Page]" (0: the page index). Returns false when there is no such page;
// the repeated items are drawn all the same.
bool RenderPage(DrawTarget& target, const clsPrint& document, const PageArray& pages, qint32 page, float zoom = 1,
                qint32 hOffset = 0, qint32 vOffset = 0, qint32 displayedPageNumber = 0);

// The message for a page that does not exist.
QString renderErrorText(qint32 page);

// Draws a text into a rectangle given in mm of the target: the corners are
// converted to device pixels and rounded (halves to even). A null text
// draws nothing.
void DrawTextInRect(DrawTarget& target, const QString& text, double left, double top, double right, double bottom,
                    qint32 format);

} // namespace vty::printctl
