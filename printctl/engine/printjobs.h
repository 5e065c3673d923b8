#pragma once
// The entry points that turn a filled document into output, for report
// generation and the print control:
//
//   PreviewDoc(doc, owner)              paginates for the screen and shows the
//                                       modal preview (its Print command
//                                       leads to PrintDoc)
//   PrintDoc(doc, owner)                shows the print dialog, then prints
//   PrintDocTo(doc, owner, destination) prints without a dialog, with the
//                                       document's settings (Copies, Collate,
//                                       FromPage/ToPage, Range, PageNumber), on
//                                       a CUPS printer or into a PDF file
//
// While a run prints, the owner window is disabled and the printing window
// offers Cancel; afterwards the owner is enabled and brought to the front
// and the report dialog's status text is cleared. A pagination stopped
// with Escape shows "Cancel" and nothing more.

#include "printdevices.h"
#include "printjob.h"

class QWidget;

namespace vty::printctl {

class clsPrint;

// True when the preview was shown (pagination succeeded).
bool PreviewDoc(clsPrint& document, QWidget* owner, bool viewPaginateStatus = false);

PrintOutcome PrintDoc(clsPrint& document, QWidget* owner, bool showPrinterWindow = true);

PrintOutcome PrintDocTo(clsPrint& document, QWidget* owner, const PrintDestination& destination);

} // namespace vty::printctl
