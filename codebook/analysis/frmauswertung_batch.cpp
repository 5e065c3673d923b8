// The analysis window's two batch commands of codebook creation mode: for
// every variable of the chosen study, apply its stored instruction, compute
// and store the table (or chart); a variable without an instruction loses
// the table (or chart) stored before. BatchRunner (batchrun.h) decides the
// order and what is skipped; here the window lends it its own commands,
// keeps the boxes of those commands for the summary (batchmessages.h), and
// shows the progress in the progress window, whose Cancel stops the run at
// any moment, and in the main window's status bar.
#include "frmauswertung.h"

#include "batchmessages.h"
#include "batchrun.h"
#include "charttab.h"
#include "errhandler.h"
#include "mainframe.h"
#include "messagebox.h"
#include "programinfo.h"
#include "smalldialogs.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QToolButton>

namespace vty::analysis {

namespace {

QString text(const QString& german) { return services::GetText(german); }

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

} // namespace

// The window's commands in the order a user would click them for one variable.
class frmAuswertung::BatchDriver : public BatchHost {
public:
    BatchDriver(frmAuswertung& window, BatchMessages& messages) : w(window), m_messages(messages) {}

    void chooseVariable(const QString& name) override { w.chooseVariable(name, false); }
    bool hasInstruction() const override
    {
        const VariableRecord* v = w.chosenRecord();
        return v && !v->instruction.isEmpty();
    }
    bool applyInstruction(QString& reason) override
    {
        reason = w.applyChosenInstruction();
        return reason.isEmpty();
    }
    bool compute(QString&) override
    {
        // The run's own messages say why, when it brings no result.
        w.m_lastRunComputed = false;
        w.TAB1();
        return w.m_lastRunComputed;
    }
    void chooseInstructionVariant() override { w.m_variant->setCurrentIndex(w.m_instructionValues->currentIndex()); }
    void applyStoredLayout() override { w.m_results->loadStoredLayout(); }
    void showChosenVariant() override { w.m_results->variantChosen(w.m_variant->currentIndex()); }
    bool drawChart() override
    {
        w.setCurrentTab(2);
        // The chart is painted before it is stored, as the user sees it.
        w.raise();
        QCoreApplication::processEvents();
        return w.m_chartTab->chartShown();
    }
    BatchWrite saveTable() override { return batchWrite(w.m_results->cmdTableSave_Click()); }
    BatchWrite deleteTable() override { return batchWrite(w.m_results->cmdTableDelete_Click()); }
    BatchWrite saveChart() override { return batchWrite(w.m_results->cmdGraphSave_Click()); }
    BatchWrite deleteChart() override { return batchWrite(w.m_results->cmdGraphDelete_Click()); }
    QStringList takeMessages() override { return m_messages.take(); }

private:
    frmAuswertung& w;
    BatchMessages& m_messages;
};

namespace {

// The progress of a batch: the progress window counts the variables done
// and offers Cancel, which also stops a calculation on hand; the status
// bar's second panel names the next variable. Window events run between
// variables and while a calculation works, so Cancel is taken at any moment.
class ProgressWindowProgress : public BatchProgress {
public:
    ProgressWindowProgress(const bool& cancelledByButton, const QString& firstStatus, int total)
        : m_cancelledByButton(cancelledByButton)
    {
        services::frmProcess& window = services::processWindow();
        window.setCancellable(true);
        window.pgbProgress()->setRange(0, total);
        window.pgbProgress()->setValue(0);
        QObject::connect(window.cmdCancel(), &QPushButton::clicked, &window,
                         [] { frmAuswertung::analysisAbort() = true; });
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
    static void show(const QString& statusText, int done, int total)
    {
        services::frmProcess& window = services::processWindow();
        window.lblStatus()->setText(statusText + QStringLiteral(" (")
                                    + text(QStringLiteral("%1 von %2 Variablen")).arg(done).arg(total) + QLatin1Char(')'));
        window.pgbProgress()->setValue(done);
    }

    const bool& m_cancelledByButton;
};

BatchFailure describeBatchFailure(std::exception_ptr failure)
{
    if (!services::ErrorTrapping)
        std::rethrow_exception(failure);
    const services::CaughtError error = services::describeFailure(failure);
    return {QStringLiteral("(%1) %2").arg(error.number).arg(error.description), failureStopsBatch(error.number)};
}

} // namespace

void frmAuswertung::cmdInstructionRunTableForAll_Click()
{
    runBatch(BatchKind::Tables);
}

void frmAuswertung::cmdInstructionRunGraphForAll_Click()
{
    runBatch(BatchKind::Charts);
    // The chart page shows the chart of the variable in the pickers again.
    SSTab_Click(m_shownTab);
}

void frmAuswertung::runBatch(BatchKind kind)
{
    if (m_batchRun) {
        // A click on a batch button while one runs stops it after the variable on hand.
        m_batchCancel = true;
        return;
    }
    const QString question = text(
        kind == BatchKind::Tables
            ? QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gespeicherten Anweisungen ausführen und die Tabelle speichern?")
            : QStringLiteral("Möchten Sie für alle Variablen dieser Studie die gespeicherten Anweisungen ausführen und die Grafik speichern?"));
    if (m_studyNumber->currentText().isEmpty()) {
        ui::msgBox(text(QStringLiteral("Fehler")), ui::vbOKOnly, services::programTitle());
    } else if (ui::msgBox(question, ui::vbOKCancel, services::programTitle()) == ui::vbOK) {
        if (m_variables.empty())
            ui::msgBox(text(QStringLiteral("Die Studie hat keine Variablen.")), ui::vbOKOnly, services::programTitle());
        else
            runBatchOverStudy(kind);
    }
    chooseVariable(m_varName->currentText(), false);
}

void frmAuswertung::runBatchOverStudy(BatchKind kind)
{
    QStringList names;
    for (const VariableRecord& v : m_variables)
        names << v.name;
    windows::MainFrame* frame = windows::mainFrame();
    const QString status = frame ? frame->statusPanel1() : QString();
    m_batchRun = true;
    m_batchCancel = false;
    BatchReport report;
    try {
        BatchMessages messages;
        const ui::ScopedMessageService quiet(messages);
        BatchDriver host(*this, messages);
        const QString first = text(kind == BatchKind::Tables ? QStringLiteral("Tabelle erzeugen für:")
                                                             : QStringLiteral("Grafik erzeugen für:"))
            + QLatin1Char(' ') + names.first();
        ProgressWindowProgress progress(m_batchCancel, first, int(names.size()));
        report = BatchRunner(host, kind, m_preserveLayout->isChecked(), services::GetText)
                     .run(names, progress, describeBatchFailure);
    } catch (...) {
        // Error trapping is off: the failure goes on to the caller, after
        // the window and the status bar are themselves again.
        m_batchRun = false;
        if (frame)
            frame->setStatusPanel1(status);
        throw;
    }
    m_batchRun = false;
    if (frame)
        frame->setStatusPanel1(status);
    ui::MousePointer::setDefault();
    ui::msgBox(batchSummary(report, services::GetText), ui::vbOKOnly | ui::vbInformation, services::programTitle());
}

} // namespace vty::analysis
