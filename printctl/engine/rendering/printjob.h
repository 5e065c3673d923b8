#pragma once
// A print run without windows: the document is set up on the device's
// paper, paginated for the device's resolution and printed by its plan,
// page by page, while the cancel flag (KillDoc) is polled before every page.
// Windows (the printing progress window, message boxes) come in through
// PrintJobEvents; the device is a QPrinter (a CUPS queue or a PDF file) or
// a recording fake in tests.
//
// Two rules differ from printing whatever pagination left: a pagination
// that was aborted or failed prints nothing and says "Cancel", and Cancel
// ends the whole run, the remaining collated copies included.

#include "pagination/paginator.h"
#include "printplan.h"

namespace vty::printctl {

class DrawTarget;

// The device a run prints on. A job begins with its first page; each
// collated pass is a job of its own.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // The name the printing window shows.
    virtual QString deviceName() const = 0;
    // The paper and orientation of the device.
    virtual PrinterBackend& pageSetup() = 0;
    // The resolution pages are paginated for.
    virtual DeviceMetrics metrics() const = 0;
    // Asks the device to make ‹copies› copies of every page of a job; false
    // when it cannot, and the run then prints each page that often itself.
    virtual bool setCopies(qint32 copies) = 0;
    // Starts a job; false when the device cannot print.
    virtual bool beginJob() = 0;
    // Where the pages of a begun job are drawn.
    virtual DrawTarget& target() = 0;
    virtual bool newPage() = 0;
    // Ends a job and sends it off; false when that failed.
    virtual bool endJob() = 0;
    // Throws a begun job away.
    virtual void abortJob() = 0;
    // After the last pass of a run that was not thrown away.
    virtual bool finishRun() { return true; }
    // What went wrong when beginJob, newPage, endJob or finishRun failed, in
    // words for the user (the file and the reason); empty when the device
    // cannot tell.
    virtual QString failureReason() const { return {}; }
};

// What a run tells the user.
class PrintJobEvents {
public:
    virtual ~PrintJobEvents() = default;
    // The events of the run's pagination (Escape, status texts).
    virtual PaginationEvents* paginationEvents() { return nullptr; }
    // A pass begins on the named device (the printing window shows).
    virtual void passStarted(const QString& deviceName) { Q_UNUSED(deviceName); }
    // Page ‹page› of ‹pageCount› is about to be printed; the place to let
    // window events run once (the printing window's Cancel).
    virtual void pagePrinting(qint32 page, qint32 pageCount)
    {
        Q_UNUSED(page);
        Q_UNUSED(pageCount);
    }
    // The engine's own message box: title "Attention", one "OK" button and
    // the icon (0 stop, 2 exclamation).
    virtual void attention(const QString& text, qint32 icon)
    {
        Q_UNUSED(text);
        Q_UNUSED(icon);
    }
    // The platform's plain message box.
    virtual void plainMessage(const QString& text, const QString& title, bool critical)
    {
        Q_UNUSED(text);
        Q_UNUSED(title);
        Q_UNUSED(critical);
    }
};

enum class PrintOutcome {
    Printed,
    NotChosen,        // the print dialog was cancelled
    PaginationFailed, // aborted with Escape or stopped by an error: nothing printed
    InvalidRange,
    Cancelled, // Cancel in the printing window
    PrinterError,
};

// Texts of a run (the same in every dialog language).
QString CancelNoticeText();      // "Cancel"
QString InvalidPrintRangeText(); // "Invalid print range."
QString PrinterErrorText();      // "Printer error."
// "Printer error." with what the device said went wrong on a line of its own.
QString PrinterErrorText(const QString& reason);
QString PrinterErrorTitle();     // "Printer error"

// Prints the document on the device with the document's job settings. The
// document is set up on the device's paper for the run and moved back to
// its own printer afterwards; its pages are those of this run's pagination.
PrintOutcome RunPrintJob(clsPrint& document, PrintDevice& device, PrintJobEvents& events);

// Puts a document on another printer for one scope; the old printer and its
// page setup come back at the end.
class DocumentPrinterScope {
public:
    DocumentPrinterScope(clsPrint& document, PrinterBackend& printer);
    ~DocumentPrinterScope();
    DocumentPrinterScope(const DocumentPrinterScope&) = delete;
    DocumentPrinterScope& operator=(const DocumentPrinterScope&) = delete;

private:
    clsPrint& m_document;
    PrinterBackend* m_previous;
};

} // namespace vty::printctl
