/*
 * Takes one variable at a time through the host: choose it, apply its instruction, compute, then
 * store or delete. run() owns the report and turns progress and failure answers into going on,
 * starting over or stopping. process() picks the path for a variable, and count() translates the
 * host's answer to a write into counters and names. A path adds to the report only as its last
 * step, so an attempt that threw has left nothing there and can be repeated without counting
 * twice.
 */
#include "batchrun.h"

namespace vty::analysis {

BatchRunner::BatchRunner(BatchHost& host, BatchKind kind, bool preserveLayout,
                         vty::engines::TextLookup getText)
    : m_host(host), m_kind(kind), m_preserveLayout(preserveLayout), m_getText(std::move(getText))
{
}

BatchReport BatchRunner::run(const QStringList& variables, BatchProgress& progress, const BatchFailureHandler& onFailure)
{
    BatchReport report;
    const QString status = vty::engines::lookUp(m_getText, m_kind == BatchKind::Tables
                                                               ? QStringLiteral("Tabelle erzeugen für:")
                                                               : QStringLiteral("Grafik erzeugen für:"));
    const int total = int(variables.size());
    for (int i = 0; i < total; ++i) {
        const QString& variable = variables[i];
        // Goes round again only on Retry, which starts over with choosing the variable, not at the
        // step that failed.
        for (;;) {
            try {
                m_host.chooseVariable(variable);
                process(variable, report);
                break;
            } catch (...) {
                // If the handler rethrows, the exception leaves run() and the report gathered so
                // far is lost with it.
                const BatchFailureChoice choice = onFailure(std::current_exception());
                if (choice == BatchFailureChoice::Retry)
                    continue;
                if (choice == BatchFailureChoice::Abort) {
                    report.aborted = true;
                    return report;
                }
                report.skipped << variable; // Ignore: the next variable
                break;
            }
        }
        // The status names the variable the picker shows next: the next one
        // to run, or the last one at the end.
        const QString& shown = i + 1 < total ? variables[i + 1] : variable;
        // advance() stands first in the condition so that it is also called after the last
        // variable, where false no longer means a cancel: of 3 variables, false at 2 of 3 cancels,
        // at 3 of 3 the run is complete.
        if (!progress.advance(i + 1, total, status + QLatin1Char(' ') + shown) && i + 1 < total) {
            report.cancelled = true;
            break;
        }
    }
    return report;
}

void BatchRunner::process(const QString& variable, BatchReport& report)
{
    if (!m_host.hasInstruction()) {
        // When there was nothing to delete, the variable appears nowhere in the report.
        count(m_kind == BatchKind::Tables ? m_host.deleteTable() : m_host.deleteChart(), false, variable, report);
        return;
    }
    QString reason;
    if (!m_host.applyInstruction(reason)) {
        report.skipped << variable + QStringLiteral(": ") + reason;
        return;
    }
    if (m_kind == BatchKind::Tables)
        processTable(report, variable);
    else
        processChart(report, variable);
}

void BatchRunner::processTable(BatchReport& report, const QString& variable)
{
    if (!m_host.compute()) {
        report.refused << variable;
        return;
    }
    m_host.chooseInstructionVariant();
    // The layout is laid over the computed grid, so it has to come after compute().
    if (m_preserveLayout)
        m_host.applyStoredLayout();
    m_host.showChosenVariant();
    count(m_host.saveTable(), true, variable, report);
}

void BatchRunner::processChart(BatchReport& report, const QString& variable)
{
    if (!m_host.compute()) {
        report.refused << variable;
        return;
    }
    m_host.chooseInstructionVariant();
    m_host.showChosenVariant();
    // A result that yields no chart deletes the stored one, so that a chart from an earlier run
    // does not stay behind as if it were current.
    if (m_host.drawChart())
        count(m_host.saveChart(), true, variable, report);
    else
        count(m_host.deleteChart(), false, variable, report);
}

void BatchRunner::count(BatchWrite write, bool store, const QString& variable, BatchReport& report)
{
    switch (write) {
    case BatchWrite::Done:
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // report.
        ++(store ? report.stored : report.deleted);
        break;
    case BatchWrite::Refused:
        report.refused << variable;
        break;
    case BatchWrite::Nothing:
        break;
    }
}

// Skipped entries get a line each because they can carry a reason; refused ones are bare names and
// share one line. Stored and deleted counts and an abort add no text of their own.
QString batchSummary(const BatchReport& report, const vty::engines::TextLookup& getText)
{
    using vty::engines::lookUp;
    QStringList parts;
    if (report.cancelled)
        parts << lookUp(getText, QStringLiteral("Die Stapelverarbeitung wurde abgebrochen."));
    if (!report.skipped.isEmpty())
        parts << lookUp(getText, QStringLiteral(
                                     "Diese Variablen blieben unverändert, weil ihre Anweisung nicht ausgeführt werden konnte:"))
                + QLatin1Char('\n') + report.skipped.join(QLatin1Char('\n'));
    if (!report.refused.isEmpty())
        parts << lookUp(getText, QStringLiteral("Für diese Variablen wurde das Ergebnis nicht gespeichert:"))
                + QLatin1Char('\n') + report.refused.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace vty::analysis
