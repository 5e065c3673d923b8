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

// Why no PDF file can be written at ‹path› (its folder missing, no right to
// write there, a folder of that name), in the system's words; empty when
// one can. Leaves nothing behind.
QString pdfFileProblem(const QString& path);
// "The file … cannot be written: …" in the dialog language (without the
// reason when ‹problem› is empty).
QString cannotWriteFileText(const QString& path, const QString& problem, qint32 dialogLanguage);

// Writes every page of the document; false when pagination did not succeed
// or the file cannot be written. The pages are kept in ‹pages› when given.
bool WriteDocumentPdf(const clsPrint& document, const QString& path, const PdfOptions& options = {},
                      PageArray* pages = nullptr);

} // namespace vty::printctl
