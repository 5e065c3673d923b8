#pragma once
// A document as a PDF file: paginated for the file's resolution and drawn
// page by page, the printable area standing where it stands on paper. Serves
// developers and tests, and any caller that wants the pages as a file.

#include "pagination/paginator.h"
#include "wholefile.h"

namespace vty::printctl {

struct PdfOptions {
    int resolution = 1200; // dots per inch of the file's drawing
    const TextMeasurer* measurer = nullptr;
    PaginationEvents* events = nullptr;
    qint32 dialogLanguage = DialogLanguage();
};

// "The file … cannot be written: <the reason>." in the dialog language
// (without a reason when ‹problem› names none).
QString cannotWriteFileText(const QString& path, const files::WriteError& problem, qint32 dialogLanguage);

// Writes every page of the document; false when pagination did not succeed,
// memory ran out (told to the events' outOfMemory while drawing too) or the
// file cannot be written (and then ‹failure›, when given, says why; it
// names nothing when pagination failed or memory ran out: the file is
// none of the fault). The target is checked before the pages are made.
// The pages are kept in ‹pages› when given.
bool WriteDocumentPdf(const clsPrint& document, const QString& path, const PdfOptions& options = {},
                      PageArray* pages = nullptr, files::WriteError* failure = nullptr);

} // namespace vty::printctl
