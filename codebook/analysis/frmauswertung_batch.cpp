// The analysis window's two batch commands of codebook creation mode: for
// every variable of the chosen study, apply its stored instruction, compute
// and store the table (or chart); a variable without an instruction loses
// the table (or chart) stored before. BatchRunner (batchrun.h) decides the
// order and what is skipped; here the window lends it its own commands and
// shows the progress in the main window's status bar.
#include "frmauswertung.h"

#include "batchrun.h"
#include "charttab.h"
#include "errhandler.h"
#include "mainframe.h"
#include "messagebox.h"
#include "programinfo.h"
#include "texttable.h"

#include <QApplication>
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
    explicit BatchDriver(frmAuswertung& window) : w(window) {}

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
    bool compute() override
    {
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

private:
    frmAuswertung& w;
};

namespace {

// The status bar's second panel names the next variable; window events run
// between variables, so a click on the batch button again can stop it.
class StatusBarProgress : public BatchProgress {
public:
    explicit StatusBarProgress(const bool& cancelled) : m_cancelled(cancelled) {}
    bool advance(int, int, const QString& statusText) override
    {
        if (windows::MainFrame* frame = windows::mainFrame())
            frame->setStatusPanel1(statusText);
        QCoreApplication::processEvents();
        return !m_cancelled;
    }

private:
    const bool& m_cancelled;
};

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
    BatchDriver host(*this);
    StatusBarProgress progress(m_batchCancel);
    BatchReport report;
    try {
        report = BatchRunner(host, kind, m_preserveLayout->isChecked(), services::GetText)
                     .run(names, progress, [](std::exception_ptr) {
                         switch (services::chooseAfterFailure()) {
                         case services::ErrorChoice::Retry:
                             return BatchFailureChoice::Retry;
                         case services::ErrorChoice::Ignore:
                             return BatchFailureChoice::Ignore;
                         case services::ErrorChoice::Abort:
                             break;
                         }
                         return BatchFailureChoice::Abort;
                     });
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
    const QString summary = batchSummary(report, services::GetText);
    if (!summary.isEmpty())
        ui::msgBox(summary, ui::vbOKOnly, services::programTitle());
}

} // namespace vty::analysis
