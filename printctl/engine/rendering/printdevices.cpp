#include "printdevices.h"

#include "document/printdocument.h"
#include "pdfexport.h"

#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <algorithm>
#include <cerrno>
#include <map>

namespace vty::printctl {

namespace {

// One QPrinter per installed printer, kept for the whole process: the
// printer in force and the documents on it refer to it.
struct PlatformPrinter {
    explicit PlatformPrinter(const QString& name) : printer(QPrinter::HighResolution), backend(init(printer, name)) {}
    static QPrinter& init(QPrinter& printer, const QString& name)
    {
        printer.setPrinterName(name);
        return printer;
    }
    QPrinter printer;
    QtPrinterBackend backend;
};

PlatformPrinter* platformPrinter(const QString& name)
{
    if (QPrinterInfo::printerInfo(name).isNull())
        return nullptr;
    static std::map<QString, PlatformPrinter*> printers; // live as long as the process
    PlatformPrinter*& entry = printers[name];
    if (!entry)
        entry = new PlatformPrinter(name);
    return entry;
}

// A PDF file ends with "%%EOF" and a line end.
bool endsWithPdfEndMark(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(0, file.size() - 16)))
        return false;
    return file.readAll().trimmed().endsWith("%%EOF");
}

bool isNetworkPrinter(const QPrinterInfo& info)
{
    return info.isRemote() || info.printerName().startsWith(QStringLiteral("\\\\"));
}

} // namespace

QList<InstalledPrinter> InstalledPrinters()
{
    QList<InstalledPrinter> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.push_back({info.printerName(), isNetworkPrinter(info)});
    return printers;
}

QString CurrentPrinterName()
{
    if (auto* qt = dynamic_cast<QtPrinterBackend*>(&currentPrinter()))
        return qt->printer().printerName();
    return {};
}

bool SelectCurrentPrinter(const QString& name)
{
    PlatformPrinter* printer = platformPrinter(name);
    if (!printer)
        return false;
    setCurrentPrinter(&printer->backend);
    return true;
}

// ------------------------------------------------------------------ device

QPrinterDevice::QPrinterDevice(QPrinter& printer, QtPrinterBackend& backend) : m_printer(printer), m_backend(&backend)
{
}

QPrinterDevice::~QPrinterDevice()
{
    if (m_painter.isActive())
        abortJob();
}

std::unique_ptr<QPrinterDevice> QPrinterDevice::forPrinter(const QString& name, const QString& jobTitle)
{
    PlatformPrinter* printer = platformPrinter(name);
    if (!printer)
        return nullptr;
    std::unique_ptr<QPrinterDevice> device(new QPrinterDevice(printer->printer, printer->backend));
    device->m_jobTitle = jobTitle.isEmpty() ? QStringLiteral("Vantry") : jobTitle;
    return device;
}

std::unique_ptr<QPrinterDevice> QPrinterDevice::forPdfFile(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setCreator(QStringLiteral("Vantry"));
    auto backend = std::make_unique<QtPrinterBackend>(*printer);
    std::unique_ptr<QPrinterDevice> device(new QPrinterDevice(*printer, *backend));
    device->m_ownPrinter = std::move(printer);
    device->m_ownBackend = std::move(backend);
    device->m_pdfPath = path;
    return device;
}

std::unique_ptr<QPrinterDevice> QPrinterDevice::open(const PrintDestination& destination)
{
    if (destination.kind == PrintDestination::PdfFile)
        return forPdfFile(destination.name);
    return forPrinter(destination.name);
}

QString QPrinterDevice::deviceName() const { return m_pdfPath.isEmpty() ? m_printer.printerName() : m_pdfPath; }

DeviceMetrics QPrinterDevice::metrics() const { return GetDeviceMetrics(m_printer); }

bool QPrinterDevice::setCopies(qint32 copies)
{
    if (!m_pdfPath.isEmpty())
        return copies == 1; // a file holds each copy as pages of its own
    m_copies = copies;
    return true;
}

bool QPrinterDevice::openPainter()
{
    if (!m_painter.begin(&m_printer))
        return false;
    m_target.emplace(m_painter);
    return true;
}

void QPrinterDevice::closePainter()
{
    m_target.reset();
    if (m_painter.isActive())
        m_painter.end();
}

bool QPrinterDevice::beginJob()
{
    m_lastError.clear();
    if (!m_pdfPath.isEmpty()) {
        // A further pass continues the file on a new page.
        if (m_painter.isActive())
            return m_printer.newPage();
        // The pages go into a file beside the target, which takes the
        // target's place when the run has written them all (finishRun): a
        // run that fails or is cancelled leaves an older file whole and no
        // new one.
        m_pdfFile = std::make_unique<files::ReplacingFile>(m_pdfPath);
        if (!m_pdfFile->open()) {
            m_lastError = cannotWriteFileText(m_pdfPath, m_pdfFile->error(), DialogLanguage());
            m_pdfFile.reset();
            return false;
        }
        m_printer.setOutputFileName(m_pdfFile->temporaryPath());
        if (!openPainter()) {
            m_pdfFile->abandonIncomplete();
            m_lastError = cannotWriteFileText(m_pdfPath, m_pdfFile->error(), DialogLanguage());
            m_pdfFile.reset();
            return false;
        }
        return true;
    }
    // The job is drawn into a file of its own and sent when it ends.
    m_jobFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vantry-job-XXXXXX.job"));
    errno = 0;
    if (!m_jobFile->open()) {
        const files::WriteError failure = files::WriteError::system(errno != 0 ? errno : EIO);
        m_lastError = cannotWriteFileText(m_jobFile->fileTemplate(), failure, DialogLanguage());
        m_jobFile.reset();
        return false;
    }
    m_jobFile->close();
    m_printer.setOutputFileName(m_jobFile->fileName());
    if (!openPainter()) {
        m_printer.setOutputFileName({});
        m_jobFile.reset();
        return false;
    }
    return true;
}

bool QPrinterDevice::newPage() { return m_printer.newPage(); }

bool QPrinterDevice::endJob()
{
    if (!m_pdfPath.isEmpty())
        return true; // the file closes when the run ends
    closePainter();
    m_printer.setOutputFileName({});
    const bool sent = submitJob();
    m_jobFile.reset();
    return sent;
}

void QPrinterDevice::abortJob()
{
    closePainter();
    if (!m_pdfPath.isEmpty()) {
        m_pdfFile.reset(); // the target stays as it was
        return;
    }
    m_printer.setOutputFileName({});
    m_jobFile.reset(); // nothing was sent
}

bool QPrinterDevice::finishRun()
{
    if (m_pdfPath.isEmpty() || !m_painter.isActive())
        return true;
    m_target.reset();
    const bool ended = m_painter.end();
    // The printer writes the file by its name and does not say when a write
    // failed (a full disk): the file is whole when it ends with the PDF's
    // end-of-file mark, which is written last.
    const bool whole = ended && endsWithPdfEndMark(m_pdfFile->temporaryPath());
    if (!whole)
        m_pdfFile->abandonIncomplete();
    if (!whole || !m_pdfFile->commit()) {
        m_lastError = cannotWriteFileText(m_pdfPath, m_pdfFile->error(), DialogLanguage());
        m_pdfFile.reset();
        return false;
    }
    m_pdfFile.reset();
    return true;
}

bool QPrinterDevice::submitJob()
{
    const QPageLayout layout = m_printer.pageLayout();
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), count, &options);
    if (m_copies > 1)
        count = cupsAddOption("copies", QByteArray::number(m_copies).constData(), count, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    // An instance ("queue/instance") prints on its queue.
    const QByteArray queue = m_printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(m_jobFile->fileName()).constData(),
                                  m_jobTitle.toLocal8Bit().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) {
        m_lastError = QString::fromLocal8Bit(cupsLastErrorString());
        return false;
    }
    return true;
}

} // namespace vty::printctl
