/*
 * Works through a list of variables by calling the host, and turns the outcomes into a report and
 * then into the closing text. run() chooses the variable first, since the later calls act on the
 * chosen one; process() then deletes its stored result or applies, computes, shows and writes.
 * Outcomes go to count() and fail(), which fill one shared report and empty the host's messages,
 * so that a message is listed under the variable on hand. Cancel is asked for between steps,
 * because a step cut short can look like a failure.
 */
#include "batchrun.h"

namespace vty::analysis {

namespace {

constexpr int kDiskFull = 3026;
constexpr int kCannotLock = 3050;

} // namespace

bool failureStopsBatch(int errorNumber)
{
    return errorNumber == kDiskFull || errorNumber == kCannotLock;
}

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
    report.total = total;
    for (int i = 0; i < total; ++i) {
        if (progress.cancelled()) {
            report.cancelled = true;
            break;
        }
        const QString& variable = variables[i];
        try {
            m_host.chooseVariable(variable);
            process(variable, report, progress);
        } catch (...) {
            // Asked before the handler, so that an exception raised by a cancel is neither listed
            // as failed nor taken as a reason to stop.
            if (progress.cancelled()) {
                // The user's Cancel ended the step (a write's wait for
                // another program's lock): no failure; the variable on hand
                // stays as it was.
                m_host.takeMessages();
                report.cancelled = true;
                break;
            }
            // The handler runs while the exception is still being handled. If it rethrows, run()
            // ends with that exception and returns no report.
            const BatchFailure failure = onFailure(std::current_exception());
            if (failure.stopsRun) {
                // The stopping variable is named here and not in the failed list, and done does
                // not count it.
                report.stoppedBy = variable + QStringLiteral(": ") + withMessages(failure.reason);
                return report;
            }
            fail(variable, failure.reason, report);
        }
        if (progress.cancelled()) {
            // The variable on hand was left as it was, unless it was written.
            report.cancelled = true;
            break;
        }
        report.done = i + 1;
        // The status names the variable the picker shows next: the next one
        // to run, or the last one at the end.
        const QString& shown = i + 1 < total ? variables[i + 1] : variable;
        // After the last variable a false from advance() is ignored, as nothing is left to cancel:
        // with 3 variables, the call at i = 2 leaves the run finished.
        if (!progress.advance(i + 1, total, status + QLatin1Char(' ') + shown) && i + 1 < total) {
            report.cancelled = true;
            break;
        }
    }
    return report;
}

void BatchRunner::process(const QString& variable, BatchReport& report, const BatchProgress& progress)
{
    if (!m_host.hasInstruction()) {
        count(m_kind == BatchKind::Tables ? m_host.deleteTable() : m_host.deleteChart(), false, variable, report, progress);
        return;
    }
    QString reason;
    if (!m_host.applyInstruction(reason)) {
        fail(variable, reason, report);
        return;
    }
    if (m_kind == BatchKind::Tables)
        processTable(report, variable, progress);
    else
        processChart(report, variable, progress);
}

// False means the caller must write nothing, whether the run failed or was cancelled; only a
// failure adds a line to the report.
bool BatchRunner::computed(const QString& variable, BatchReport& report, const BatchProgress& progress)
{
    QString reason;
    if (m_host.compute(reason))
        return true;
    if (progress.cancelled()) {
        m_host.takeMessages(); // the run stopped because the user cancelled
        return false;
    }
    // The run's messages say why; a run that said nothing brought no result.
    QString said = withMessages(reason);
    // withMessages() has already emptied the host's messages, so the text fetched here is the
    // whole reason.
    if (said.isEmpty())
        said = vty::engines::lookUp(m_getText, QStringLiteral("kein Ergebnis"));
    report.failed << variable + QStringLiteral(": ") + said;
    return false;
}

void BatchRunner::processTable(BatchReport& report, const QString& variable, const BatchProgress& progress)
{
    if (!computed(variable, report, progress))
        return;
    m_host.chooseInstructionVariant();
    if (m_preserveLayout)
        m_host.applyStoredLayout();
    m_host.showChosenVariant();
    // Last look at the cancel before the write; a later one shows up as a refused write in count()
    // or as an exception in run().
    if (progress.cancelled())
        return;
    count(m_host.saveTable(), true, variable, report, progress);
}

void BatchRunner::processChart(BatchReport& report, const QString& variable, const BatchProgress& progress)
{
    if (!computed(variable, report, progress))
        return;
    m_host.chooseInstructionVariant();
    m_host.showChosenVariant();
    // The answer is held until the cancel has been checked: a drawing cut short may also give
    // false, and would otherwise delete the stored chart.
    const bool shown = m_host.drawChart();
    if (progress.cancelled())
        return;
    if (shown)
        count(m_host.saveChart(), true, variable, report, progress);
    else
        count(m_host.deleteChart(), false, variable, report, progress);
}

// The flag store only picks the counter that a finished write raises. Done and Nothing both go on
// to the notes, while a refusal returns early because its messages belong to the failure.
void BatchRunner::count(BatchWrite write, bool store, const QString& variable, BatchReport& report,
                        const BatchProgress& progress)
{
    switch (write) {
    case BatchWrite::Done:
        ++(store ? report.stored : report.deleted);
        break;
    case BatchWrite::Refused:
        if (progress.cancelled()) {
            // Refused because the user cancelled the write's wait: the
            // variable stays as it was, which is no failure.
            m_host.takeMessages();
            return;
        }
        fail(variable, vty::engines::lookUp(m_getText, QStringLiteral("nicht gespeichert")), report);
        return;
    case BatchWrite::Nothing:
        break;
    }
    for (const QString& message : m_host.takeMessages())
        report.notes << variable + QStringLiteral(": ") + message;
}

void BatchRunner::fail(const QString& variable, const QString& reason, BatchReport& report)
{
    report.failed << variable + QStringLiteral(": ") + withMessages(reason);
}

// Taking the messages empties the host's list, so call this once per outcome. Reason A with
// message B gives "A; B", and so does reason A with messages A and B.
QString BatchRunner::withMessages(const QString& reason)
{
    QStringList parts = m_host.takeMessages();
    // The window's own message says more than the general reason; each once.
    if (!reason.isEmpty() && !parts.contains(reason))
        parts.prepend(reason);
    for (QString& part : parts)
        part = part.simplified();
    return parts.join(QStringLiteral("; "));
}

namespace {

// With 43 lines the first 40 are shown and the added line counts 3 more; exactly 40 lines get no
// added line.
QString listed(const QStringList& lines, const vty::engines::TextLookup& getText)
{
    QStringList shown = lines.mid(0, kMaxListed);
    if (lines.size() > kMaxListed)
        shown << vty::engines::lookUp(getText, QStringLiteral("... und %1 weitere")).arg(lines.size() - kMaxListed);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QString batchSummary(const BatchReport& report, const vty::engines::TextLookup& getText)
{
    using vty::engines::lookUp;
    QStringList parts;
    // A stop outranks a cancel, and an empty list of variables reads as finished with 0 of 0.
    if (!report.stoppedBy.isEmpty())
        parts << lookUp(getText, QStringLiteral("Die Stapelverarbeitung wurde angehalten, weil nicht geschrieben werden konnte:"))
                + QLatin1Char('\n') + report.stoppedBy;
    else if (report.cancelled)
        parts << lookUp(getText, QStringLiteral("Die Stapelverarbeitung wurde abgebrochen."));
    else
        parts << lookUp(getText, QStringLiteral("Die Stapelverarbeitung ist beendet."));
    // Each arg() fills the lowest placeholder number left, so the calls must keep the order done,
    // total, stored, deleted.
    parts << lookUp(getText, QStringLiteral("%1 von %2 Variablen bearbeitet: %3 gespeichert, %4 gelöscht."))
                 .arg(report.done)
                 .arg(report.total)
                 .arg(report.stored)
                 .arg(report.deleted);
    if (!report.failed.isEmpty())
        parts << lookUp(getText, QStringLiteral("Diese Variablen blieben unverändert:")) + QLatin1Char('\n')
                + listed(report.failed, getText);
    if (!report.notes.isEmpty())
        parts << lookUp(getText, QStringLiteral("Meldungen zu gespeicherten Ergebnissen:")) + QLatin1Char('\n')
                + listed(report.notes, getText);
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace vty::analysis
