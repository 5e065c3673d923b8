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

#include <functional>

class QDialog;
class QWidget;

namespace vty::printctl {

class clsPrint;

// True when the preview was shown (pagination succeeded).
bool PreviewDoc(clsPrint& document, QWidget* owner, bool viewPaginateStatus = false);

// How PreviewDoc shows its paginated preview window: by default modal, until
// the user closes it. Tests put another way in force to look at the window
// with no user to close it; an empty function restores the default.
using PreviewShow = std::function<void(QDialog& preview)>;
void setPreviewShow(PreviewShow show);

PrintOutcome PrintDoc(clsPrint& document, QWidget* owner, bool showPrinterWindow = true);

PrintOutcome PrintDocTo(clsPrint& document, QWidget* owner, const PrintDestination& destination);

} // namespace vty::printctl
