#pragma once
// The real places a document prints to: the printers CUPS knows, each a
// QPrinter kept for the whole process (the one chosen last is the printer
// in force), and PDF files.
//
// A printer job is drawn into a file of its own and handed to CUPS only
// when it ends, so Cancel throws a job away before anything is printed.

#include "document/printerbackend.h"
#include "paintertarget.h"
#include "printjob.h"

#include <QList>
#include <QPainter>
#include <QString>
#include <memory>
#include <optional>

class QPrinter;
class QTemporaryFile;

namespace vty::files {
class ReplacingFile;
}

namespace vty::printctl {

struct InstalledPrinter {
    QString name;
    bool network = false; // reached over the network (listed with its own icon)
    bool operator==(const InstalledPrinter&) const = default;
};

// The printers CUPS knows, in its order; none when CUPS is not running.
QList<InstalledPrinter> InstalledPrinters();

// The device name of the printer in force; empty when it is no platform
// printer (no printer installed, or a test's fake).
QString CurrentPrinterName();

// Makes the installed printer of that name the printer in force for new
// documents and print runs; false (nothing changes) when no installed
// printer has the name.
bool SelectCurrentPrinter(const QString& name);

// Where a print run goes.
struct PrintDestination {
    enum Kind { Printer, PdfFile };
    Kind kind = Printer;
    QString name; // the printer's name, or the PDF file's path
    bool operator==(const PrintDestination&) const = default;
};

// A print device over a QPrinter: a printer queue or a PDF file.
class QPrinterDevice final : public PrintDevice {
public:
    // The installed printer of that name (null when there is none); its jobs
    // carry ‹jobTitle›.
    static std::unique_ptr<QPrinterDevice> forPrinter(const QString& name, const QString& jobTitle = {});
    // A PDF file; every pass of a run goes into the one file, which replaces
    // a file of that name only when the run is complete.
    static std::unique_ptr<QPrinterDevice> forPdfFile(const QString& path);
    // The destination's device, null when the printer is unknown.
    static std::unique_ptr<QPrinterDevice> open(const PrintDestination& destination);
    ~QPrinterDevice() override;

    QString deviceName() const override;
    PrinterBackend& pageSetup() override { return *m_backend; }
    DeviceMetrics metrics() const override;
    bool setCopies(qint32 copies) override;
    bool beginJob() override;
    DrawTarget& target() override { return *m_target; }
    bool newPage() override;
    bool endJob() override;
    void abortJob() override;
    bool finishRun() override;
    // Why the last job could not be begun, written or sent (empty when it was).
    QString failureReason() const override { return m_lastError; }

private:
    QPrinterDevice(QPrinter& printer, QtPrinterBackend& backend);
    bool openPainter();
    void closePainter();
    bool submitJob();

    QPrinter& m_printer;
    QtPrinterBackend* m_backend;
    std::unique_ptr<QPrinter> m_ownPrinter;
    std::unique_ptr<QtPrinterBackend> m_ownBackend;
    QPainter m_painter;
    std::optional<PainterTarget> m_target;
    std::unique_ptr<QTemporaryFile> m_jobFile; // a printer job before it is sent
    QString m_jobTitle;
    QString m_pdfPath;
    std::unique_ptr<files::ReplacingFile> m_pdfFile; // the PDF file of a run until it is complete
    qint32 m_copies = 1;
    QString m_lastError;
};

} // namespace vty::printctl
