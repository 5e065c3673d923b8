// The two batch commands of codebook creation mode: for every variable of
// the chosen study, apply its stored instruction, compute and store the
// table (or chart); a variable without an instruction loses the table (or
// chart) stored before. BatchRunner (batchrun.h) decides the order and what
// is skipped; here the window's parts lend it their commands.
#pragma once

#include "batchrun.h"

#include <QObject>

namespace vty::analysis {

class AnalysisPartsHost;
class AnalysisSelection;
class CreationMode;
class ResultView;
class SelectionRun;

class CreationBatch : public QObject {
    Q_OBJECT
public:
    CreationBatch(AnalysisSelection& selection, CreationMode& creation, SelectionRun& run, ResultView& results,
                  AnalysisPartsHost& host);

    // Connects the two batch buttons of the window's button row.
    void connectButtons();
    // True while a batch works through the study: the stores ask nothing.
    bool isRunning() const { return m_running; }

private:
    class Driver;
    void runTables();
    void runCharts();
    void run(BatchKind kind);
    void runOverStudy(BatchKind kind);

    AnalysisSelection& m_selection;
    CreationMode& m_creation;
    SelectionRun& m_run;
    ResultView& m_results;
    AnalysisPartsHost& m_host;
    bool m_running = false;
    bool m_cancel = false; // the user stopped the batch: no further variable
};

} // namespace vty::analysis
