/*
 * Takes a filled document through pagination to a modal preview, or through printing to a printer
 * or PDF file, with the windows the user sees meanwhile. The preview path takes its measurements
 * from a PreviewWindow before paginating and shows that window only if pagination succeeded. The
 * two print paths settle on a destination and meet in printOn, which opens the device and hands it
 * to RunPrintJob together with an events object. Owner window and status flag go into the document
 * before either kind of run starts.
 */
#include "printjobs.h"

#include "messagebox.h"
#include "msgboxex.h"
#include "printdialog.h"
#include "printdocument.h"
#include "previewwindow.h"
#include "progresswindows.h"
#include "windowguards.h"

#include <QCoreApplication>
#include <QPointer>

namespace vty::printctl {

namespace {

PreviewShow& previewShow()
{
    static PreviewShow show;
    return show;
}

// A print run's windows: the printing window, the engine's boxes and the
// platform's plain ones.
class WindowPrintJobEvents final : public PrintJobEvents {
public:
    explicit WindowPrintJobEvents(clsPrint& document)
        : m_document(document), m_pagination(false, DialogLanguage())
    {
    }
    ~WindowPrintJobEvents() override { delete m_status.data(); } // its end calls KillDoc

    PaginationEvents* paginationEvents() override { return &m_pagination; }

    void passStarted(const QString& deviceName) override
    {
        // The window is made at the first pass and reused for later ones. QPointer turns null if
        // the window is destroyed elsewhere; then the next pass makes a new one and pagePrinting
        // skips the counter.
        if (!m_status)
            m_status = new PrinterStatusWindow(m_document);
        m_status->setPrinterName(deviceName);
        m_status->show();
    }

    void pagePrinting(qint32 page, qint32 pageCount) override
    {
        if (m_status)
            m_status->setCounter(PrintProgressText(page, pageCount));
        // Queued events are handled between pages so that the counter repaints and a click on
        // Cancel arrives while the print loop runs.
        QCoreApplication::processEvents();
    }

    void attention(const QString& text, qint32 icon) override { ShowAttention(text, icon); }

    void plainMessage(const QString& text, const QString& title, bool critical) override
    {
        ui::msgBox(text, critical ? ui::vbCritical : ui::vbOKOnly, title);
    }

private:
    clsPrint& m_document;
    WindowPaginationEvents m_pagination;
    QPointer<PrinterStatusWindow> m_status;
};

PrintOutcome printOn(clsPrint& document, const PrintDestination& destination)
{
    std::unique_ptr<QPrinterDevice> device = QPrinterDevice::open(destination);
    if (!device) {
        ShowAttention(PrinterErrorText(), kIconStop);
        return PrintOutcome::PrinterError;
    }
    // A PDF run leaves the document's printer as it was.
    if (destination.kind == PrintDestination::Printer)
        document.setPrinter(device->pageSetup()); // the printer in force from now on
    WindowPrintJobEvents events(document);
    return RunPrintJob(document, *device, events);
}

} // namespace

bool PreviewDoc(clsPrint& document, QWidget* owner, bool viewPaginateStatus)
{
    document.setOwnerWindow(owner);
    document.setViewPaginateStatus(viewPaginateStatus);
    // Pages of an earlier run are dropped before the new pagination.
    document.setPageArray({});
    document.ApplyPageSetup(document.PageSize(), document.Orientation());
    const qint32 language = DialogLanguage();
    PreviewWindow preview(document);
    if (viewPaginateStatus)
        ShowPaginateStatus(QStringLiteral("Line Width"));
    // Pagination needs the metrics of the preview's page, so the window is built before there are
    // pages to show in it.
    const DeviceMetrics metrics = preview.pageMetrics();
    if (viewPaginateStatus)
        UnloadPaginateStatus();
    {
        // The block ends the events object before the preview or the notice appears.
        WindowPaginationEvents events(viewPaginateStatus, language);
        PaginationContext context;
        context.metrics = metrics;
        context.events = &events;
        context.dialogLanguage = language;
        PaginateDocument(document, context);
    }
    const bool shown = document.paginationSucceeded();
    if (shown) {
        preview.setPageNumber(document.PageNumber());
        if (previewShow())
            previewShow()(preview);
        else
            preview.exec();
        BringToForeground(owner);
    } else {
        ui::msgBox(CancelNoticeText(), ui::vbOKOnly);
    }
    ClearReportStatusText();
    return shown;
}

void setPreviewShow(PreviewShow show) { previewShow() = std::move(show); }

PrintOutcome PrintDoc(clsPrint& document, QWidget* owner, bool showPrinterWindow)
{
    document.setOwnerWindow(owner);
    document.setViewPaginateStatus(false);
    PrintOutcome outcome = PrintOutcome::NotChosen;
    {
        // The guard ends with this block, so the owner is enabled again before the status text is
        // cleared, and also when an exception leaves the block.
        const OwnerWindowDisabled disabled(owner);
        PrintDestination destination{PrintDestination::Printer, CurrentPrinterName()};
        bool chosen = true;
        if (showPrinterWindow) {
            PrintDialog dialog(document, InstalledPrinters(), CurrentPrinterName());
            dialog.exec();
            // The choice is copied out because the dialog no longer exists when printOn runs.
            // Without Print, the outcome stays NotChosen.
            chosen = dialog.isPrint();
            destination = dialog.destination();
        }
        if (chosen)
            outcome = printOn(document, destination);
    }
    ClearReportStatusText();
    return outcome;
}

PrintOutcome PrintDocTo(clsPrint& document, QWidget* owner, const PrintDestination& destination)
{
    document.setOwnerWindow(owner);
    document.setViewPaginateStatus(false);
    PrintOutcome outcome;
    {
        const OwnerWindowDisabled disabled(owner);
        outcome = printOn(document, destination);
    }
    ClearReportStatusText();
    return outcome;
}

} // namespace vty::printctl
