/*
 * Lets a report build run pending window events at most once every 40 ms and poll the Escape key,
 * and shows the error box when memory runs out.
 */
#include "reportprogress.h"

#include "document/engineutils.h"
#include "reportdatabase.h"
#include "runtimeerror.h"

#include <QCoreApplication>

namespace vty::printctl {

namespace {
constexpr qint64 kEventInterval = 40; // ms between two runs of pending events
} // namespace

InteractiveReportProgress::InteractiveReportProgress()
{
    ResetEscapeKey();
    m_sinceEvents.start();
}

void InteractiveReportProgress::processEvents()
{
    if (m_sinceEvents.elapsed() < kEventInterval)
        return;
    QCoreApplication::processEvents();
    // Restarted after the events have run, so time spent in them does not count towards the next
    // 40 ms.
    m_sinceEvents.restart();
}

bool InteractiveReportProgress::escapePressed() { return EscapePressed(); }

void ReportProgress::outOfMemory()
{
    ShowErrorBox(QStringLiteral("CreateReport.frmReport"), ui::err::OutOfMemory, QStringLiteral("Out of memory"));
}

} // namespace vty::printctl
