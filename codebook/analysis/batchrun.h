#pragma once
// The batch runs of codebook creation mode: for every variable of the chosen
// study, in position order, apply its stored instruction, compute, and store
// the table (or chart); a variable without an instruction loses the table
// (or chart) stored before. The runner drives the analysis window's own
// commands through BatchHost and decides nothing about the analysis itself.
//
// Each variable's result is written by one statement of its own, so a
// cancel, an Abort in the error box or a crash leaves every variable either
// with its new result or with its earlier one. A variable whose instruction
// cannot be read or applied is neither computed nor stored: it keeps what
// it had and is named in the report.
#include "enginetypes.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

namespace vty::analysis {

enum class BatchKind { Tables, Charts };

enum class BatchWrite {
    Done,    // stored or deleted
    Refused, // the store refused the result (its reason is the store's message)
    Nothing  // nothing to delete
};

// The analysis window as the batch drives it. Calls come in the order of a
// user's clicks for one variable.
class BatchHost {
public:
    virtual ~BatchHost() = default;

    // Chooses the variable in the variable picker (its row becomes current).
    virtual void chooseVariable(const QString& name) = 0;
    // The chosen variable carries a non-empty instruction.
    virtual bool hasInstruction() const = 0;
    // Applies the chosen variable's instruction to the selection, asking
    // nothing. False, with nothing changed, when it cannot be read or
    // applied; `reason` then says why.
    virtual bool applyInstruction(QString& reason) = 0;
    // Computes the analysis of the selection (the table page's run). False
    // when no result of this variable came out (the run's messages said
    // why): nothing is stored for it then, so no other variable's result
    // that the grid may still show is written to its row.
    virtual bool compute() = 0;
    // The display chooser takes the instruction's variant.
    virtual void chooseInstructionVariant() = 0;
    // Lays the stored table's layout over the computed grid (Preserve Layout).
    virtual void applyStoredLayout() = 0;
    // Shows the chosen display variant in the result grid.
    virtual void showChosenVariant() = 0;
    // Draws the chart of the result; true when a chart is shown.
    virtual bool drawChart() = 0;

    virtual BatchWrite saveTable() = 0;
    virtual BatchWrite deleteTable() = 0;
    virtual BatchWrite saveChart() = 0;
    virtual BatchWrite deleteChart() = 0;
};

// Where the batch tells its progress and learns of a cancel.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    // After each variable: how many are done of how many, and the status
    // text ("Tabelle erzeugen für: <next variable>"). False stops the batch
    // before the next variable.
    virtual bool advance(int done, int total, const QString& statusText) = 0;
};

struct BatchReport {
    int stored = 0;
    int deleted = 0;
    QStringList skipped;  // "variable: reason" of each variable left as it was
    QStringList refused;  // variables whose result the store refused
    bool cancelled = false;
    bool aborted = false; // ended in the error box
};

// What the user is told at the end of a batch: the variables left as they
// were and those whose result was refused; empty when all went through.
QString batchSummary(const BatchReport& report, const vty::engines::TextLookup& getText);

// What follows a failure of one variable's step (called inside the catch
// block): the standard error box's choice, or a rethrow.
enum class BatchFailureChoice { Abort, Retry, Ignore };
using BatchFailureHandler = std::function<BatchFailureChoice(std::exception_ptr failure)>;

class BatchRunner {
public:
    BatchRunner(BatchHost& host, BatchKind kind, bool preserveLayout, vty::engines::TextLookup getText);

    // Runs over the variables in this order. Nothing is run for none.
    BatchReport run(const QStringList& variables, BatchProgress& progress, const BatchFailureHandler& onFailure);

private:
    // One variable; adds to the report.
    void process(const QString& variable, BatchReport& report);
    void processTable(BatchReport& report, const QString& variable);
    void processChart(BatchReport& report, const QString& variable);
    void count(BatchWrite write, bool store, const QString& variable, BatchReport& report);

    BatchHost& m_host;
    BatchKind m_kind;
    bool m_preserveLayout;
    vty::engines::TextLookup m_getText;
};

} // namespace vty::analysis
