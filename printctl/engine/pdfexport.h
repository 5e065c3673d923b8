#pragma once
// A document as a PDF file: paginated for the file's resolution and drawn
// page by page, the printable area standing where it stands on paper. Serves
// developers and tests, and any caller that wants the pages as a file.

#include "paginator.h"

namespace vty::printctl {

struct PdfOptions {
    int resolution = 1200; // dots per inch of the file's drawing
    const TextMeasurer* measurer = nullptr;
    PaginationEvents* events = nullptr;
    qint32 dialogLanguage = DialogLanguage();
};

// Writes every page of the document; false when pagination did not succeed
// or the file cannot be written. The pages are kept in ‹pages› when given.
bool WriteDocumentPdf(const clsPrint& document, const QString& path, const PdfOptions& options = {},
                      PageArray* pages = nullptr);

} // namespace vty::printctl
