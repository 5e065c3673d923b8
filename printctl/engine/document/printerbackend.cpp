/*
 * Provides the two printers a document can talk to, one that only computes paper sizes and one
 * that wraps a QPrinter, and chooses which is in force. Both translate numeric paper codes through
 * QPageSize and treat a code it does not know as refused. A printer set by setCurrentPrinter takes
 * precedence; otherwise currentPrinter builds a platform printer once and keeps it. The metrics
 * functions turn a resolution into pixels per millimetre and per point.
 */
#include "printerbackend.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPrinter>
#include <QPrinterInfo>

namespace vty::printctl {

namespace {

// Custom stands for "no such paper" here, and callers test for it before using the id.
QPageSize::PageSizeId pageSizeId(qint32 paperCode)
{
    if (paperCode <= 0)
        return QPageSize::Custom;
    return QPageSize::id(paperCode);
}

QSizeF oriented(QSizeF size, qint32 orientation)
{
    // Landscape swaps the sides: A4 goes from 210 x 297 to 297 x 210 mm.
    return orientation == 2 ? size.transposed() : size;
}

// Not owned; null means the platform's printer.
PrinterBackend* g_current = nullptr;

} // namespace

std::optional<QSizeF> paperCodeSizeMm(qint32 paperCode)
{
    const QPageSize::PageSizeId id = pageSizeId(paperCode);
    if (id == QPageSize::Custom)
        return std::nullopt;
    return QPageSize::size(id, QPageSize::Millimeter);
}

// Unlike the setters, which refuse a bad value, the constructor replaces it: an unknown paper code
// becomes 9, and an orientation other than 2 becomes 1.
PaperPrinter::PaperPrinter(qint32 paperCode, qint32 orientation, qint32 copies)
    : m_paperCode(paperCodeSizeMm(paperCode) ? paperCode : 9), m_orientation(orientation == 2 ? 2 : 1),
      m_copies(copies)
{
}

bool PaperPrinter::setOrientation(qint32 orientation)
{
    if (orientation != 1 && orientation != 2)
        return false;
    m_orientation = orientation;
    return true;
}

bool PaperPrinter::setPaperSize(qint32 paperCode)
{
    if (!paperCodeSizeMm(paperCode))
        return false;
    m_paperCode = paperCode;
    return true;
}

std::optional<QSizeF> PaperPrinter::paperSizeMm() const
{
    const std::optional<QSizeF> size = paperCodeSizeMm(m_paperCode);
    if (!size)
        return std::nullopt;
    return oriented(*size, m_orientation);
}

QtPrinterBackend::QtPrinterBackend(QPrinter& printer) : m_printer(printer)
{
    // Drawing starts at the top left of the printable area, as on the
    // printers the document was laid out for.
    m_printer.setFullPage(false);
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

qint32 QtPrinterBackend::orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

qint32 QtPrinterBackend::paperSize() const
{
    const int code = m_printer.pageLayout().pageSize().windowsId();
    // A paper without a positive Windows code is reported as 9, so the document always starts from
    // a usable code.
    return code > 0 ? code : 9;
}

// At least 1, which keeps the count within the lower limit of clsPrint::setCopies.
qint32 QtPrinterBackend::copies() const { return std::max(m_printer.copyCount(), 1); }

bool QtPrinterBackend::setOrientation(qint32 orientation)
{
    if (orientation != 1 && orientation != 2)
        return false;
    return m_printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool QtPrinterBackend::setPaperSize(qint32 paperCode)
{
    const QPageSize::PageSizeId id = pageSizeId(paperCode);
    if (id == QPageSize::Custom)
        return false;
    if (!m_printer.setPageSize(QPageSize(id)))
        return false;
    // A new paper brings its own least margins.
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return true;
}

std::optional<QSizeF> QtPrinterBackend::paperSizeMm() const
{
    // The layout already turns this rectangle with its orientation, so the sides are not swapped
    // here as PaperPrinter does.
    const QRectF full = m_printer.pageLayout().fullRect(QPageLayout::Millimeter);
    if (full.isEmpty())
        return std::nullopt;
    return full.size();
}

std::optional<QSizeF> QtPrinterBackend::printableSizeMm() const
{
    const QRectF paint = m_printer.pageLayout().paintRect(QPageLayout::Millimeter);
    if (paint.isEmpty())
        return std::nullopt;
    return paint.size();
}

PrinterBackend& currentPrinter()
{
    // Checked first, so no QPrinter is created while another printer is in force.
    if (g_current)
        return *g_current;
    static QPrinter* platformPrinter = nullptr;
    static std::unique_ptr<PrinterBackend> platformBackend;
    // The choice is made once; a printer installed later is not picked up by this process.
    if (!platformBackend) {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            platformBackend = std::make_unique<PaperPrinter>();
        } else {
            platformPrinter = new QPrinter(QPrinter::HighResolution); // lives as long as the process
            platformBackend = std::make_unique<QtPrinterBackend>(*platformPrinter);
        }
    }
    return *platformBackend;
}

// The caller keeps ownership. Documents hold their own pointer, so the printer must outlive those
// made on it, even after another is put in force.
void setCurrentPrinter(PrinterBackend* printer) { g_current = printer; }

DeviceMetrics GetDeviceMetrics(int dotsPerInchX, int dotsPerInchY)
{
    DeviceMetrics metrics;
    // Points follow the vertical resolution and millimetres the horizontal one: 600 dpi on both
    // axes gives about 8.33 pixels per point and 23.62 per mm.
    metrics.PixelsPerPoint = static_cast<float>(dotsPerInchY) / 72.0f;
    metrics.PixelsPerMm = static_cast<float>(dotsPerInchX) / 25.4f;
    return metrics;
}

DeviceMetrics GetDeviceMetrics(const QPaintDevice& device)
{
    return GetDeviceMetrics(device.logicalDpiX(), device.logicalDpiY());
}

} // namespace vty::printctl
