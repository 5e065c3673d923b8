#pragma once
// The print runs of a filled document, for the report dialog, the print
// control and the preview's Print command. They know nothing of the
// preview: PreviewDoc lives with its window (previewwindow.h).
//
//   PrintDoc(doc, owner)                shows the print dialog, then prints
//   PrintDocTo(doc, owner, destination) prints without a dialog, with the
//                                       document's settings (Copies, Collate,
//                                       FromPage/ToPage, Range, PageNumber), on
//                                       a CUPS printer or into a PDF file
//
// While a run prints, the owner window is disabled and the printing window
// offers Cancel; afterwards the owner is enabled and brought to the front
// and the report dialog's status text is cleared.

#include "rendering/printdevices.h"
#include "rendering/printjob.h"

class QWidget;

namespace vty::printctl {

class clsPrint;

PrintOutcome PrintDoc(clsPrint& document, QWidget* owner, bool showPrinterWindow = true);

PrintOutcome PrintDocTo(clsPrint& document, QWidget* owner, const PrintDestination& destination);

} // namespace vty::printctl
