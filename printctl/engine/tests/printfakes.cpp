/*
 * Builds test documents and records what a print run does, as texts that a test can compare. The
 * job steps of the device and the page numbers drawn on its target go into one shared log, so
 * their order can be checked too. The message box recorder and the language scope change
 * program-wide settings when built and end that change when destroyed, so they must live as long
 * as the windows under test.
 */
#include "printfakes.h"

#include "document/printdocument.h"
#include "runtimeerror.h"

#include <gtest/gtest.h>

namespace vty::printctl::test {

void FillPages(clsPrint& document, qint32 pages)
{
    document.Repeats.AddLabel(QStringLiteral("P&[Page]"), 0, 5, 60, 12);
    for (qint32 page = 1; page <= pages; ++page) {
        // A break goes before each page but the first: 3 pages take 2 breaks.
        if (page > 1)
            document.PageBreaks.Add();
        document.Labels.Add(QStringLiteral("body %1").arg(page), 0, 10, 80, 20);
    }
}

RecordingPrintDevice::RecordingPrintDevice() = default;

bool RecordingPrintDevice::setCopies(qint32 copies)
{
    log << QStringLiteral("copies %1").arg(copies);
    // A device that makes no copies itself still accepts a single one.
    return makesCopies || copies == 1;
}

bool RecordingPrintDevice::beginJob()
{
    log << QStringLiteral("begin");
    return !refuseBegin;
}

bool RecordingPrintDevice::newPage()
{
    log << QStringLiteral("new");
    // Counted before the comparisons, so a setting of 2 hits the second call and 0 never matches.
    ++m_newPages;
    if (m_newPages == throwingNewPage)
        throw ui::RuntimeError(482, QStringLiteral("Printer error"));
    return m_newPages != failingNewPage;
}

bool RecordingPrintDevice::endJob()
{
    log << QStringLiteral("end");
    return true;
}

void RecordingPrintDevice::abortJob() { log << QStringLiteral("abort"); }

bool RecordingPrintDevice::finishRun()
{
    log << QStringLiteral("finish");
    return true;
}

void RecordingPrintDevice::PageTarget::drawText(const QString& text, const QRect& pixels, qint32 format)
{
    RecordingTarget::drawText(text, pixels, format);
    // The body labels begin with "b", so only the repeated page label reaches the log.
    if (text.startsWith(QLatin1Char('P')))
        m_log << text;
}

void RecordingJobEvents::pagePrinting(qint32 page, qint32 pageCount)
{
    progress << QStringLiteral("%1 / %2").arg(page).arg(pageCount);
    if (beforePage)
        beforePage(++m_pages);
}

void RecordingJobEvents::attention(const QString& text, qint32 icon)
{
    messages << QStringLiteral("attention|%1|%2").arg(text).arg(icon);
}

void RecordingJobEvents::plainMessage(const QString& text, const QString& title, bool critical)
{
    messages << QStringLiteral("plain|%1|%2|%3").arg(text, title).arg(critical ? 1 : 0);
}

RecordingMessageBoxes::RecordingMessageBoxes() { setMessageBoxInstance(this); }
RecordingMessageBoxes::~RecordingMessageBoxes() { setMessageBoxInstance(nullptr); }

QStringList RecordingMessageBoxes::texts() const
{
    QStringList list;
    for (const MsgBoxEx& box : boxes)
        list << box.Text;
    return list;
}

DialogLanguageScope::DialogLanguageScope(qint32 language) : m_previous(DialogLanguage())
{
    setDialogLanguage(language);
}

DialogLanguageScope::~DialogLanguageScope() { setDialogLanguage(m_previous); }

} // namespace vty::printctl::test
