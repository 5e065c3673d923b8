// The run of the analysis window's selection: the checks before a result
// page, the request the analysis run gets (one pass, or one for each entry of
// the comparison), the retry when a data file's medium is not ready, and the
// outcome shown: messages, errors, the grid, the title and the data files
// read. It keeps the last calculation (its key, the numbers behind every
// grid) and the read session the runs share.
#pragma once

#include "results/resultcommands.h"
#include "run/analysisrun.h"
#include "tabswitch.h"

#include <memory>
#include <optional>

namespace vty::dao {
class ReadSession;
} // namespace vty::dao

namespace vty::analysis {

class AnalysisPartsHost;
class AnalysisSelection;
class ComparisonPanel;
class CreationMode;
class ResultView;

class SelectionRun {
public:
    SelectionRun(AnalysisSelection& selection, const ComparisonPanel& comparisons, const CreationMode& creation,
                 ResultView& results, AnalysisPartsHost& host);
    ~SelectionRun();
    SelectionRun(const SelectionRun&) = delete;
    SelectionRun& operator=(const SelectionRun&) = delete;

    // Whether the selection may go to a result page, and what to say if not.
    TabCheck checkResultPage() const;
    // Runs the analysis of the selection when it is complete (TAB1).
    void runSelection();
    // Runs it, and tells whether it showed a result of the selection.
    bool computeSelection();
    bool isRunning() const { return m_running; }
    // Stops the run on hand, if any: its engine stops at its next check, and
    // the run ends without a result (the window keeps what it showed). A
    // request while no run is on stops nothing.
    void stop();

    const std::optional<AnalysisResult>& lastResult() const { return m_result; }
    const AnalysisMemory& memory() const { return m_memory; }
    // No result on show: no table, no title, no numbers behind them, no
    // data named; the next run computes anew.
    void clearResult();
    // The next run computes anew.
    void forceRecalculation();
    // The options changed: computed anew, the user's marks forgotten.
    void optionsApplied();
    // A new window: no user marks yet.
    void forgetUserMarks() { m_memory.userMissing = false; }
    // The memory of a recalculation with the marks or the stored missing
    // values, as the answers say.
    void prepareRecalculation(const Recalculation& how);
    // The interface language changed: the status bar names the data of the
    // result on show in the new language.
    void languageChanged();

private:
    RunRequest request() const;
    AnalysisRunner runner();
    void run();
    void showOutcome(const RunOutcome& outcome);
    void nameDataFiles(bool computed);
    void writeDataFilesNotice();
    // No result on show: the status bar no longer names data.
    void forgetDataFiles();
    void logFailure(const RunOutcome& outcome);
    void writeTitle();

    AnalysisSelection& m_selection;
    const ComparisonPanel& m_comparisons;
    const CreationMode& m_creation;
    ResultView& m_results;
    AnalysisPartsHost& m_host;

    std::unique_ptr<dao::ReadSession> m_session;
    AnalysisMemory m_memory;
    std::optional<AnalysisResult> m_result;
    bool m_running = false;
    bool m_stopRequested = false; // the run on hand is to stop
    bool m_lastRunComputed = false; // the last run showed a result of the selection
    // The data files the status bar names for the result on show, the text
    // it shows for them and the text it showed before.
    std::optional<QStringList> m_namedFiles;
    QString m_notice;
    QString m_statusBefore;
};

} // namespace vty::analysis
