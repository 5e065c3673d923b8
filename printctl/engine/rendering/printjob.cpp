/*
 * Carries out a print run and turns whatever happens in it into one PrintOutcome. RunPrintJob
 * moves the document onto the device's paper, paginates it, makes a plan from page count and
 * settings, and hands the planned sheets to a PassPrinter once per pass. The pass draws each sheet
 * into the device's target and keeps track of whether a job is open, which decides if there is
 * anything to throw away. Messages go out through PrintJobEvents.
 */
#include "printjob.h"

#include "drawtarget.h"
#include "renderer.h"
#include "runtimeerror.h"

#include <algorithm>
#include <optional>

namespace vty::printctl {

namespace {

constexpr qint32 kIconStop = 0;
constexpr qint32 kIconExclamation = 2;

// One pass over the plan's pages: a job that begins with its first page.
class PassPrinter {
public:
    PassPrinter(clsPrint& document, PrintDevice& device, PrintJobEvents& events, std::vector<PlannedPage> sheets)
        : m_document(document), m_device(device), m_events(events), m_sheets(std::move(sheets))
    {
    }

    PrintOutcome run()
    {
        std::size_t next = 0;
        while (true) {
            // Tested again after the last sheet too, so a Cancel during the last page still
            // discards the job instead of sending it.
            if (m_document.cancelRequested()) {
                abort();
                return PrintOutcome::Cancelled;
            }
            if (next >= m_sheets.size())
                return finish();
            const PlannedPage& sheet = m_sheets[next];
            // A Cancel that arrives during this call does not stop the current sheet; the test at
            // the top of the next round catches it.
            m_events.pagePrinting(sheet.index, m_document.pageArray().count());
            // Opening the job this late means an empty sheet list never starts one.
            if (!m_begun) {
                if (!m_device.beginJob())
                    return printerError();
                m_begun = true;
            }
            RenderPage(m_device.target(), m_document, m_document.pageArray(), sheet.index, 1.0f, 0, 0,
                       sheet.shownNumber);
            ++next;
            // Asked for between sheets only; after the last one it would add a blank page.
            if (next < m_sheets.size() && !m_device.newPage())
                return printerError();
        }
    }

    // For errors thrown out of the pass.
    void abort()
    {
        // Without a begun job there is nothing to throw away, and clearing the flag makes a second
        // call harmless.
        if (m_begun)
            m_device.abortJob();
        m_begun = false;
    }

private:
    PrintOutcome finish()
    {
        if (!m_begun)
            return PrintOutcome::Printed; // no page in the range: nothing to send
        if (m_document.cancelRequested()) {
            abort();
            return PrintOutcome::Cancelled;
        }
        // Cleared before endJob, so that if endJob throws, the later abort() does not throw away a
        // job that was already being ended.
        m_begun = false;
        if (!m_device.endJob()) {
            m_events.attention(PrinterErrorText(m_device.failureReason()), kIconStop);
            return PrintOutcome::PrinterError;
        }
        return PrintOutcome::Printed;
    }

    PrintOutcome printerError()
    {
        // The reason is fetched before abort(), so the message describes the failure and not the
        // device's state after the job is gone.
        m_events.attention(PrinterErrorText(m_device.failureReason()), kIconStop);
        abort();
        return PrintOutcome::PrinterError;
    }

    clsPrint& m_document;
    PrintDevice& m_device;
    PrintJobEvents& m_events;
    std::vector<PlannedPage> m_sheets;
    bool m_begun = false;
};

// The sheets of one pass: every planned page, repeated when the device
// cannot make the copies itself.
std::vector<PlannedPage> sheetsOf(const PrintPlan& plan, qint32 repeats)
{
    std::vector<PlannedPage> sheets;
    sheets.reserve(plan.pages.size() * static_cast<std::size_t>(repeats));
    for (const PlannedPage& page : plan.pages) {
        // Copies of a page stay together: pages 1 and 2 with two repeats give 1, 1, 2, 2.
        for (qint32 i = 0; i < repeats; ++i)
            sheets.push_back(page);
    }
    return sheets;
}

} // namespace

QString CancelNoticeText() { return QStringLiteral("Cancel"); }
QString InvalidPrintRangeText() { return QStringLiteral("Invalid print range."); }
QString PrinterErrorText() { return QStringLiteral("Printer error."); }
QString PrinterErrorText(const QString& reason)
{
    return reason.isEmpty() ? PrinterErrorText() : PrinterErrorText() + QLatin1Char('\n') + reason;
}
QString PrinterErrorTitle() { return QStringLiteral("Printer error"); }

DocumentPrinterScope::DocumentPrinterScope(clsPrint& document, PrinterBackend& printer)
    : m_document(document), m_previous(&document.printer())
{
    m_document.setPrinter(printer);
}

DocumentPrinterScope::~DocumentPrinterScope()
{
    // Skipped when the document is already on its old printer, as when the device's page setup was
    // that very printer.
    if (&m_document.printer() != m_previous)
        m_document.setPrinter(*m_previous);
}

PrintOutcome RunPrintJob(clsPrint& document, PrintDevice& device, PrintJobEvents& events)
{
    DocumentPrinterScope onDevice(document, device.pageSetup());
    // Lives outside the try block so that a pass interrupted by an exception can still be aborted
    // below.
    std::optional<PassPrinter> pass;
    try {
        const PrintSettings settings = printSettingsOf(document);
        // Three collated copies ask the device for 1 and run three passes; three uncollated ones
        // ask it for 3 and run one pass.
        const qint32 wantedCopies = settings.Collate ? 1 : std::max(settings.Copies, 1);
        const bool deviceMakesCopies = device.setCopies(wantedCopies);

        PaginationContext context;
        context.metrics = device.metrics();
        context.events = events.paginationEvents();
        if (!PaginateDocument(document, context)) {
            // Half a document is no print: say so and print nothing.
            events.plainMessage(CancelNoticeText(), {}, false);
            return PrintOutcome::PaginationFailed;
        }

        const PrintPlan plan = MakePrintPlan(document.pageArray().count(), settings);
        if (!plan.validRange) {
            events.attention(InvalidPrintRangeText(), kIconExclamation);
            return PrintOutcome::InvalidRange;
        }

        // Cleared once for the whole run, so Cancel ends every pass.
        document.clearCancel();
        const std::vector<PlannedPage> sheets = sheetsOf(plan, deviceMakesCopies ? 1 : plan.printerCopies);
        for (qint32 i = 0; i < plan.passes; ++i) {
            events.passStarted(device.deviceName());
            // Each pass gets its own copy of the sheet list and, with it, a job of its own.
            pass.emplace(document, device, events, sheets);
            const PrintOutcome outcome = pass->run();
            pass.reset();
            // Leaving here skips finishRun, so a run that was cancelled or failed is never
            // declared complete.
            if (outcome != PrintOutcome::Printed)
                return outcome;
        }
        if (!device.finishRun()) {
            events.attention(PrinterErrorText(device.failureReason()), kIconStop);
            return PrintOutcome::PrinterError;
        }
        return PrintOutcome::Printed;
    } catch (const ui::RuntimeError& error) {
        events.plainMessage(QString::number(error.number()) + QStringLiteral("  ") + error.description(),
                            PrinterErrorTitle(), true);
    } catch (const std::exception& error) {
        events.plainMessage(QString::fromLocal8Bit(error.what()), PrinterErrorTitle(), true);
    }
    // Only a caught exception leads here. The pass is empty if the error came before the first one
    // began, for instance in pagination.
    if (pass)
        pass->abort();
    return PrintOutcome::PrinterError;
}

} // namespace vty::printctl
