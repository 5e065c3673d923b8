#pragma once
// A document that shows every kind of page item on A4 pages: headers and
// page numbers repeated on every page, a contents table with page
// references, labels, lines, points, a rectangle, a picture, a rotated
// label, a long table over two pages and a wide table in column blocks.
// Developers print it to look at the engine's pages; tests check its PDF.
//
// Its pages, worked out from the layout rules: page 1 the cover, page 2
// rows 1 to 41 of the long table, page 3 rows 42 to 70 with "(cont.)" in
// the title, page 4 the wide table.

class QString;

namespace vty::printctl {

class clsPrint;

// Fills an empty document (any printer, A4 portrait is set here).
void BuildSampleDocument(clsPrint& document);

// Writes the sample document as a PDF file; false when that fails.
bool WriteSamplePdf(const QString& path);

} // namespace vty::printctl
