/*
 * Holds the job settings and page setup of a print document and manages the single document of the
 * process. Setters check their value first and throw before anything changes. Those that touch
 * paper or orientation go through ApplyPageSetup, which pushes both to the printer, reads the
 * resulting sizes back and refits the margins. PrintDocument creates the document on first use,
 * and NewPrintJob replaces it, after which references to the old one are dangling.
 */
#include "printdocument.h"

#include "runtimeerror.h"

#include <QLocale>
#include <cmath>

namespace vty::printctl {

namespace {

[[noreturn]] void rejectValue(const QString& description)
{
    throw ui::RuntimeError(ui::err::SubscriptOutOfRange, description);
}

std::unique_ptr<clsPrint>& documentSlot()
{
    static std::unique_ptr<clsPrint> document;
    return document;
}

qint32 g_dialogLanguage = 0;

} // namespace

clsPrint::clsPrint() : clsPrint(currentPrinter()) {}

// Takes paper, orientation and copies from the printer, then applies them back to it, which fills
// in the page sizes and the largest margin.
clsPrint::clsPrint(PrinterBackend& printer) : m_printer(&printer)
{
    m_orientation = printer.orientation();
    m_picHandling = 1;
    m_pageSize = printer.paperSize();
    m_copies = printer.copies();
    m_pictureSequence = false;
    ApplyPageSetup(m_pageSize, m_orientation);
}

QRectF clsPrint::textArea() const
{
    // Pagination takes the lowest position an item may reach from here, so
    // the renderer and the page checks see the very bottom it works with.
    const float usableHeight = m_printableHeight - m_topMargin - m_bottomMargin;
    // Taking the top margin off and adding it again can round differently in float from leaving it
    // out, so shortening this could shift the bottom slightly.
    const float bottom = usableHeight + m_topMargin;
    const float right = m_printableWidth - m_rightMargin;
    return QRectF(QPointF(m_leftMargin, m_topMargin), QPointF(right, bottom));
}

void clsPrint::setCopies(qint32 value)
{
    if (value < 1 || value > 999)
        rejectValue(QStringLiteral("Valid range is from 1 to 999"));
    m_copies = value;
}

void clsPrint::setFromPage(qint32 value)
{
    if (value < 0 || value > 99999)
        rejectValue(QStringLiteral("Valid range is from 0 to 99999"));
    m_fromPage = value;
}

void clsPrint::setToPage(qint32 value)
{
    if (value < 0 || value > 99999)
        rejectValue(QStringLiteral("Valid range is from 0 to 99999"));
    m_toPage = value;
}

void clsPrint::setRange(qint32 value)
{
    if (value < 0 || value > 2)
        rejectValue(QStringLiteral("Valid range is from 0 to 2"));
    m_range = value;
}

void clsPrint::setOrientation(qint32 value)
{
    if (value != 1 && value != 2)
        rejectValue(QStringLiteral("Valid value is 1 or 2"));
    if (ApplyPageSetup(m_pageSize, value))
        m_orientation = value;
}

void clsPrint::setPicHandling(qint32 value)
{
    if (value < 1 || value > 3)
        rejectValue(QStringLiteral("Valid value is 1, 2 or 3"));
    // Applies the unchanged paper and orientation again; the new value is kept only when the
    // printer accepts both.
    if (ApplyPageSetup(m_pageSize, m_orientation))
        m_picHandling = value;
}

void clsPrint::setPageSize(qint32 value)
{
    if (ApplyPageSetup(value, m_orientation))
        m_pageSize = value;
}

void clsPrint::setMargin(float& margin, float value)
{
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(value >= 0 && value <= m_maxMargin))
        rejectValue(QStringLiteral("Valid range is from 0 to ")
                    + QLocale().toString(static_cast<double>(m_maxMargin), 'g', 7));
    margin = value;
}

void clsPrint::setLeftMargin(float value) { setMargin(m_leftMargin, value); }
void clsPrint::setRightMargin(float value) { setMargin(m_rightMargin, value); }
void clsPrint::setTopMargin(float value) { setMargin(m_topMargin, value); }
void clsPrint::setBottomMargin(float value) { setMargin(m_bottomMargin, value); }

bool clsPrint::ApplyPageSetup(qint32 paperCode, qint32 orientation)
{
    // A refused step only turns the result false; the sizes are read back
    // whatever the printer took.
    bool ok = true;
    // The printer call stands before "&& ok" so that it runs even after an earlier step has
    // failed.
    ok = m_printer->setOrientation(orientation) && ok;
    ok = m_printer->setPaperSize(paperCode) && ok;
    // When the printer gives no size, the previous width and height stay in force.
    if (const std::optional<QSizeF> paper = m_printer->paperSizeMm()) {
        m_height = static_cast<float>(paper->height());
        m_width = static_cast<float>(paper->width());
    } else {
        ok = false;
    }
    if (const std::optional<QSizeF> printable = m_printer->printableSizeMm()) {
        m_printableHeight = static_cast<float>(printable->height());
        m_printableWidth = static_cast<float>(printable->width());
    } else {
        ok = false;
    }
    // Two fifths of the shorter side: A4, 210 x 297 mm, allows 84 mm. It must follow the size
    // readback and precede the margin loop.
    m_maxMargin = 0.4f * (m_width > m_height ? m_height : m_width);
    // Margins are only ever cut here, so going back to a larger paper does not restore them.
    for (float* margin : {&m_leftMargin, &m_topMargin, &m_rightMargin, &m_bottomMargin}) {
        if (*margin > m_maxMargin)
            *margin = m_maxMargin;
    }
    return ok;
}

void clsPrint::setPrinter(PrinterBackend& printer)
{
    // The pointer must change first, because ApplyPageSetup talks to m_printer. A refusal is not
    // reported, and the document keeps its own paper code and orientation.
    m_printer = &printer;
    ApplyPageSetup(m_pageSize, m_orientation);
}

clsPrint& PrintDocument()
{
    std::unique_ptr<clsPrint>& document = documentSlot();
    // The document takes the printer in force at this moment; a later setCurrentPrinter does not
    // move it.
    if (!document)
        document = std::make_unique<clsPrint>();
    return *document;
}

void NewPrintJob()
{
    std::unique_ptr<clsPrint>& document = documentSlot();
    // Assignment alone would build the new document while the old one still existed and held its
    // source files.
    document.reset(); // the old document goes first
    document = std::make_unique<clsPrint>();
}

qint32 DialogLanguage() { return g_dialogLanguage; }
void setDialogLanguage(qint32 language) { g_dialogLanguage = language; }

} // namespace vty::printctl
