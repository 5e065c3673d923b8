#pragma once
// The print preview (frmPreview): one page at a time, drawn by RenderPage
// into a white page picture in a grey viewport. Zoom (25% to 200%, page
// width, whole page), scroll bars, dragging the page with the mouse, the
// keyboard, first/previous/next/last page, go to a page, print (which
// closes the preview) and an information box about the page format. Only
// its own Close button and Escape close it. The arithmetic lives in
// previewgeometry.h.
//
// PreviewDoc is the way a filled document reaches the preview: it
// paginates for the screen and shows the window modally. The window's
// Print command prints through PrintDoc (printjobs.h); the print jobs know
// nothing of the window.

#include "document/printerbackend.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace vty::printctl {

class clsPrint;

class PreviewWindow final : public QDialog {
public:
    // The preview of ‹document›, whose page setup must be applied; it shows
    // the document's pages once they are paginated. Its Print command prints
    // for ‹owner›, the window it is shown for (disabled while it prints); the
    // preview itself is a top-level window.
    explicit PreviewWindow(clsPrint& document, QWidget* owner = nullptr);
    ~PreviewWindow() override;

    // The resolution of the page picture, which pagination measures for.
    DeviceMetrics pageMetrics() const;
    // The number printed on the first page; 0 prints the page index.
    void setPageNumber(qint32 number);

    // Escape and Close.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Parts;
    std::unique_ptr<Parts> m_parts;
};

// Paginates ‹document› for the screen (with the status line when
// ‹viewPaginateStatus›, which the document keeps as its ViewPaginateStatus)
// and shows the modal preview; afterwards the owner is
// brought to the front and the report dialog's status text is cleared. A
// pagination stopped with Escape shows "Cancel" and no preview. True when
// the preview was shown (pagination succeeded).
bool PreviewDoc(clsPrint& document, QWidget* owner, bool viewPaginateStatus = false);

// How PreviewDoc shows its paginated preview window: by default modal, until
// the user closes it. Tests put another way in force to look at the window
// with no user to close it; an empty function restores the default.
using PreviewShow = std::function<void(QDialog& preview)>;
void setPreviewShow(PreviewShow show);

} // namespace vty::printctl
