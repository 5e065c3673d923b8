/*
 * Carries out a print run, with or without the print dialog before it. Both entry points clear the
 * document's pagination flag, disable the owner window for the length of a block, hand over to
 * printOn() and clear the report's status text at the end. printOn() opens the device and runs the
 * job, while WindowPrintJobEvents turns the job's callbacks into windows and message boxes.
 */
#include "printjobs.h"

#include "document/printdocument.h"
#include "messagebox.h"
#include "msgboxex.h"
#include "printdialog.h"
#include "progresswindows.h"
#include "windowguards.h"

#include <QCoreApplication>
#include <QPointer>

namespace vty::printctl {

namespace {

// A print run's windows: the printing window, the engine's boxes and the
// platform's plain ones.
class WindowPrintJobEvents final : public PrintJobEvents {
public:
    // The pagination shows the status line as the document's flag says;
    // PrintDoc and PrintDocTo clear it.
    explicit WindowPrintJobEvents(clsPrint& document)
        : m_document(document), m_pagination(document.ViewPaginateStatus(), DialogLanguage())
    {
    }
    // The pointer may be null when no pass has started; delete accepts that. In printOn() the
    // events object is declared after the device and so ends first, which means KillDoc runs while
    // the device still exists.
    ~WindowPrintJobEvents() override { delete m_status.data(); } // its end calls KillDoc

    PaginationEvents* paginationEvents() override { return &m_pagination; }

    void passStarted(const QString& deviceName) override
    {
        // A later pass reuses the window and only changes the printer name.
        if (!m_status)
            m_status = new PrinterStatusWindow(m_document);
        m_status->setPrinterName(deviceName);
        m_status->show();
    }

    void pagePrinting(qint32 page, qint32 pageCount) override
    {
        if (m_status)
            m_status->setCounter(PrintProgressText(page, pageCount));
        // Lets Qt handle a waiting click on Cancel, which reaches KillDoc through the window, and
        // repaint the counter between pages.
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
    // Turns null by itself when the window is deleted, so the checks above never see a stale
    // pointer.
    QPointer<PrinterStatusWindow> m_status;
};

PrintOutcome printOn(clsPrint& document, const PrintDestination& destination)
{
    std::unique_ptr<QPrinterDevice> device = QPrinterDevice::open(destination);
    if (!device) {
        ShowAttention(PrinterErrorText(), kIconStop);
        return PrintOutcome::PrinterError;
    }
    // A PDF destination leaves the document's printer as it was.
    if (destination.kind == PrintDestination::Printer)
        document.setPrinter(device->pageSetup()); // the printer in force from now on
    WindowPrintJobEvents events(document);
    return RunPrintJob(document, *device, events);
}

} // namespace

PrintOutcome PrintDoc(clsPrint& document, QWidget* owner, bool showPrinterWindow)
{
    // Must come before printOn(), where WindowPrintJobEvents reads the flag in its constructor.
    document.setViewPaginateStatus(false);
    PrintOutcome outcome = PrintOutcome::NotChosen;
    {
        // Ends with this block, before the status text is cleared; the dialog and the whole run
        // lie inside it.
        const OwnerWindowDisabled disabled(owner);
        PrintDestination destination{PrintDestination::Printer, CurrentPrinterName()};
        bool chosen = true;
        if (showPrinterWindow) {
            PrintDialog dialog(document, InstalledPrinters(), CurrentPrinterName());
            dialog.exec();
            chosen = dialog.isPrint();
            // Copied out while the dialog still exists. After Cancel the value is not used, and
            // the outcome stays NotChosen.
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
