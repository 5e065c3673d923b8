// The batch runs of codebook creation mode. The window's parts lend
// BatchRunner their commands, the boxes of those commands are kept for the
// summary (batchmessages.h), and the progress shows in the progress window,
// whose Cancel stops the run at any moment, and in the main window's status
// bar.
#include "creationbatch.h"

#include "analysispartshost.h"
#include "analysisselection.h"
#include "batchmessages.h"
#include "charts/charttab.h"
#include "codebooksession.h"
#include "creationmode.h"
#include "errhandler.h"
#include "mainframe.h"
#include "messagebox.h"
#include "programinfo.h"
#include "resultview.h"
#include "selectionrun.h"
#include "smalldialogs.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace vty::analysis {

namespace {

using controls::ok;
using controls::tell;

BatchWrite batchWrite(StoreOutcome outcome)
{
    switch (outcome) {
    case StoreOutcome::Done:
        return BatchWrite::Done;
    case StoreOutcome::Nothing:
        return BatchWrite::Nothing;
    case StoreOutcome::Refused:
    case StoreOutcome::Cancelled:
        break;
    }
    return BatchWrite::Refused;
}

// The progress of a batch: the progress window counts the variables done
// and offers Cancel, which also stops the batch's calculation on hand (and
// no other window's); the status bar's second panel names the next
// variable. Window events run between variables and while a calculation
// works, so Cancel is taken at any moment.
class ProgressWindowProgress : public BatchProgress {
public:
    ProgressWindowProgress(const bool& cancelledByButton, SelectionRun& run, const QString& firstStatus, int total,
                           engines::TextLookup getText)
        : m_cancelledByButton(cancelledByButton), m_getText(std::move(getText))
    {
        services::frmProcess& window = services::processWindow();
        window.setCancellable(true);
        window.pgbProgress()->setRange(0, total);
        window.pgbProgress()->setValue(0);
        QObject::connect(window.cmdCancel(), &QPushButton::clicked, &window, [&run] { run.stop(); });
        show(firstStatus, 0, total);
        window.show();
        QCoreApplication::processEvents();
    }
    ~ProgressWindowProgress() override { services::unloadProcessWindow(); }
    ProgressWindowProgress(const ProgressWindowProgress&) = delete;
    ProgressWindowProgress& operator=(const ProgressWindowProgress&) = delete;

    bool advance(int done, int total, const QString& statusText) override
    {
        if (windows::MainFrame* frame = windows::mainFrame())
            frame->setStatusPanel1(statusText);
        show(statusText, done, total);
        QCoreApplication::processEvents();
        return !cancelled();
    }
    bool cancelled() const override { return m_cancelledByButton || services::processWindow().cancelPressed(); }

private:
    void show(const QString& statusText, int done, int total) const
    {
        services::frmProcess& window = services::processWindow();
        window.lblStatus()->setText(statusText + QStringLiteral(" (")
                                    + m_getText(QStringLiteral("%1 von %2 Variablen")).arg(done).arg(total) + QLatin1Char(')'));
        window.pgbProgress()->setValue(done);
    }

    const bool& m_cancelledByButton;
    engines::TextLookup m_getText;
};

BatchFailure describeBatchFailure(std::exception_ptr failure)
{
    if (!services::session().errorTrapping())
        std::rethrow_exception(failure);
    const services::CaughtError error = services::describeFailure(failure);
    return {QStringLiteral("(%1) %2").arg(error.number).arg(error.description), failureStopsBatch(error.number)};
}

} // namespace

// The window's commands in the order a user would click them for one variable.
class CreationBatch::Driver : public BatchHost {
public:
    Driver(CreationBatch& batch, BatchMessages& messages) : b(batch), m_messages(messages) {}

    void chooseVariable(const QString& name) override { b.m_selection.chooseVariable(name, false); }
    // The instruction as the codebook holds it when the variable's turn comes.
    bool hasInstruction() const override { return b.m_selection.chosenRecord() && !b.m_creation.chosenInstruction().isEmpty(); }
    bool applyInstruction(QString& reason) override
    {
        reason = b.m_creation.applyChosenInstruction();
        return reason.isEmpty();
    }
    bool compute(QString&) override { return b.m_run.computeSelection(); }
    void chooseInstructionVariant() override { b.m_results.setVariantIndex(b.m_creation.instructionVariant()); }
    void applyStoredLayout() override { b.m_results.commands().loadStoredLayout(); }
    void showChosenVariant() override { b.m_results.showChosenVariant(); }
    bool drawChart() override
    {
        b.m_host.showPage(2);
        // The chart is painted before it is stored, as the user sees it.
        b.m_host.windowWidget().raise();
        QCoreApplication::processEvents();
        return b.m_results.chartTab().chartShown();
    }
    BatchWrite saveTable() override { return batchWrite(b.m_results.commands().cmdTableSave_Click()); }
    BatchWrite deleteTable() override { return batchWrite(b.m_results.commands().cmdTableDelete_Click()); }
    BatchWrite saveChart() override { return batchWrite(b.m_results.commands().cmdGraphSave_Click()); }
    BatchWrite deleteChart() override { return batchWrite(b.m_results.commands().cmdGraphDelete_Click()); }
    QStringList takeMessages() override { return m_messages.take(); }

private:
    CreationBatch& b;
    BatchMessages& m_messages;
};

CreationBatch::CreationBatch(AnalysisSelection& selection, CreationMode& creation, SelectionRun& run, ResultView& results,
                             AnalysisPartsHost& host)
    : m_selection(selection), m_creation(creation), m_run(run), m_results(results), m_host(host)
{
}

void CreationBatch::connectButtons()
{
    const std::pair<const char*, void (CreationBatch::*)()> commands[] = {
        {"cmdInstructionRunTableForAll", &CreationBatch::runTables}, {"cmdInstructionRunGraphForAll", &CreationBatch::runCharts}};
    // The lambda takes a copy: clang before 16 cannot capture a structured binding.
    for (const auto& [name, command] : commands)
        if (auto* button = m_host.windowWidget().findChild<QToolButton*>(QString::fromLatin1(name))) {
            button->setEnabled(true);
            connect(button, &QToolButton::clicked, this, [this, run = command] { services::runStep([&] { (this->*run)(); }); });
        }
}

void CreationBatch::runTables()
{
    run(BatchKind::Tables);
}

void CreationBatch::runCharts()
{
    run(BatchKind::Charts);
    // The chart page shows the chart of the variable in the pickers again.
    m_host.showPageAgain();
}

void CreationBatch::run(BatchKind kind)
{
    if (m_running) {
        // A click on a batch button while one runs stops it after the variable on hand.
        m_cancel = true;
        return;
    }
    const QString question = m_host.text(
        kind == BatchKind::Tables
            ? QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gespeicherten Anweisungen ausführen und die Tabelle speichern?")
            : QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gespeicherten Anweisungen ausführen und die Grafik speichern?"));
    if (m_selection.currentStudy().isEmpty()) {
        tell(m_host.text(QStringLiteral("Fehler")));
    } else if (ok(question)) {
        if (m_selection.variables().empty())
            tell(m_host.text(QStringLiteral("Die Studie hat keine Variablen.")));
        else
            runOverStudy(kind);
    }
    m_selection.chooseVariable(m_selection.variableName(), false);
}

void CreationBatch::runOverStudy(BatchKind kind)
{
    QStringList names;
    for (const VariableRecord& v : m_selection.variables())
        names << v.name;
    BatchReport report;
    {
        // After the run the window and the status bar are themselves again,
        // also when a failure goes on to the caller (error trapping off).
        windows::MainFrame* frame = windows::mainFrame();
        const QString status = frame ? frame->statusPanel1() : QString();
        m_running = true;
        m_cancel = false;
        const auto restore = qScopeGuard([&] {
            m_running = false;
            if (frame)
                frame->setStatusPanel1(status);
        });
        BatchMessages messages;
        const ui::ScopedMessageService quiet(messages);
        Driver host(*this, messages);
        const QString first = m_host.text(kind == BatchKind::Tables ? QStringLiteral("Tabelle erzeugen für:")
                                                             : QStringLiteral("Grafik erzeugen für:"))
            + QLatin1Char(' ') + names.first();
        ProgressWindowProgress progress(m_cancel, m_run, first, int(names.size()), m_host.textLookup());
        report = BatchRunner(host, kind, m_creation.preserveLayout(), m_host.textLookup()).run(names, progress, describeBatchFailure);
    }
    m_host.workEnded();
    ui::MousePointer::setDefault();
    ui::msgBox(batchSummary(report, m_host.textLookup()), ui::vbOKOnly | ui::vbInformation, services::programTitle());
}

} // namespace vty::analysis
