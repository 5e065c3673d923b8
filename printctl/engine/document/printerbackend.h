#pragma once
// The printer as the document sees it: paper code (the printer paper numbers
// of the report dialog, 9 = A4), orientation (1 portrait, 2 landscape),
// copies, and the page and printable sizes in millimetres that follow them.
// The page setup pushes the document's choices to it and reads the sizes
// back; a printer may refuse a choice.

#include <QSizeF>
#include <memory>
#include <optional>

class QPaintDevice;
class QPrinter;

namespace vty::printctl {

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;

    virtual qint32 orientation() const = 0;
    virtual qint32 paperSize() const = 0;
    virtual qint32 copies() const = 0;
    // False when the printer refuses the value.
    virtual bool setOrientation(qint32 orientation) = 0;
    virtual bool setPaperSize(qint32 paperCode) = 0;
    // The paper and its printable area in mm, as the current orientation
    // turns them; nothing when the printer cannot tell.
    virtual std::optional<QSizeF> paperSizeMm() const = 0;
    virtual std::optional<QSizeF> printableSizeMm() const = 0;
};

// A printer without a device: every known paper code, both orientations,
// the whole sheet printable. It stands in when no printer is installed and
// describes the pages of a PDF file.
class PaperPrinter : public PrinterBackend {
public:
    explicit PaperPrinter(qint32 paperCode = 9, qint32 orientation = 1, qint32 copies = 1);

    qint32 orientation() const override { return m_orientation; }
    qint32 paperSize() const override { return m_paperCode; }
    qint32 copies() const override { return m_copies; }
    bool setOrientation(qint32 orientation) override;
    bool setPaperSize(qint32 paperCode) override;
    std::optional<QSizeF> paperSizeMm() const override;
    std::optional<QSizeF> printableSizeMm() const override { return paperSizeMm(); }

private:
    qint32 m_paperCode;
    qint32 m_orientation;
    qint32 m_copies;
};

// The printer of the platform, through Qt. The printable area is the page
// less the printer's least margins, and drawing starts at its top left.
class QtPrinterBackend : public PrinterBackend {
public:
    explicit QtPrinterBackend(QPrinter& printer);

    qint32 orientation() const override;
    qint32 paperSize() const override;
    qint32 copies() const override;
    bool setOrientation(qint32 orientation) override;
    bool setPaperSize(qint32 paperCode) override;
    std::optional<QSizeF> paperSizeMm() const override;
    std::optional<QSizeF> printableSizeMm() const override;

    QPrinter& printer() { return m_printer; }

private:
    QPrinter& m_printer;
};

// The paper size in mm (portrait) of a paper code, or nothing for a code
// that names no known paper.
std::optional<QSizeF> paperCodeSizeMm(qint32 paperCode);

// The printer every new document talks to: the platform's default printer,
// or a paper printer (A4 portrait) when the platform has none.
PrinterBackend& currentPrinter();
// Puts another printer in force for new documents (the print dialog's
// choice, or a test's fake); null restores the platform's printer.
void setCurrentPrinter(PrinterBackend* printer);

// How many device pixels make a millimetre and a typographic point on a
// drawing target.
struct DeviceMetrics {
    float PixelsPerMm = 96.0f / 25.4f;
    float PixelsPerPoint = 96.0f / 72.0f;
    bool operator==(const DeviceMetrics&) const = default;
};

// The metrics of a target from its horizontal and vertical resolution.
DeviceMetrics GetDeviceMetrics(int dotsPerInchX, int dotsPerInchY);
DeviceMetrics GetDeviceMetrics(const QPaintDevice& device);

} // namespace vty::printctl
