#pragma once
// The batch runs of codebook creation mode: for every variable of the chosen
// study, in position order, apply its stored instruction, compute, and store
// the table (or chart); a variable without an instruction loses the table
// (or chart) stored before. The runner drives the analysis window's own
// commands through BatchHost and decides nothing about the analysis itself.
//
// Each variable's result is written by one statement of its own, so a
// cancel (at any moment), a failure or a crash leaves every variable either
// with its new result or with its earlier one. A variable that fails (its
// instruction cannot be applied, its run brings no result, its store is
// refused or throws) keeps what it had and is named with the reason in the
// report, which the user reads once at the end; the run goes on with the
// next variable. A failure that every further variable would meet as well
// (a full disk) stops the run at once.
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
    // when no result of this variable came out (`reason` says why, when the
    // run said it): nothing is stored for it then, so no other variable's
    // result that the grid may still show is written to its row.
    virtual bool compute(QString& reason) = 0;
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

    // The messages the window's commands gave while working on the chosen
    // variable (none waited for the user), taken once.
    virtual QStringList takeMessages() { return {}; }
};

// Where the batch tells its progress and learns of a cancel.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    // After each variable: how many are done of how many, and the status
    // text ("Tabelle erzeugen für: <next variable>"). False stops the batch
    // before the next variable.
    virtual bool advance(int done, int total, const QString& statusText) = 0;
    // The user cancelled, maybe while a variable was on hand (its
    // calculation, or a write's wait for another program's lock): that
    // variable is then not written, and is no failure.
    virtual bool cancelled() const { return false; }
};

struct BatchReport {
    int total = 0;        // variables of the study
    int done = 0;         // variables worked through (written, failed or left)
    int stored = 0;
    int deleted = 0;
    QStringList failed;   // "variable: reason" of each variable left as it was
    QStringList notes;    // "variable: message" of variables written with a message
    QString stoppedBy;    // "variable: reason" of the failure that stopped the run
    bool cancelled = false;
};

// What the user is told at the end of a batch: that it ended (finished,
// cancelled or stopped), how many variables were stored and deleted, and
// each variable left as it was with its reason (the first kMaxListed of
// each list, and how many more).
QString batchSummary(const BatchReport& report, const vty::engines::TextLookup& getText);
inline constexpr int kMaxListed = 40;

// What a failure of one variable's step means (called inside the catch
// block; it may rethrow): its reason, and whether every further variable
// would meet it as well, so that the run stops.
struct BatchFailure {
    QString reason;
    bool stopsRun = false;
};
using BatchFailureHandler = std::function<BatchFailure(std::exception_ptr failure)>;

// The failures after which a batch goes no further: a full disk stays full,
// and another program's lock that a store waited for as long as a read
// waits holds for the next variable as well.
bool failureStopsBatch(int errorNumber);

class BatchRunner {
public:
    BatchRunner(BatchHost& host, BatchKind kind, bool preserveLayout, vty::engines::TextLookup getText);

    // Runs over the variables in this order. Nothing is run for none.
    BatchReport run(const QStringList& variables, BatchProgress& progress, const BatchFailureHandler& onFailure);

private:
    // One variable; adds to the report.
    void process(const QString& variable, BatchReport& report, const BatchProgress& progress);
    void processTable(BatchReport& report, const QString& variable, const BatchProgress& progress);
    void processChart(BatchReport& report, const QString& variable, const BatchProgress& progress);
    bool computed(const QString& variable, BatchReport& report, const BatchProgress& progress);
    void count(BatchWrite write, bool store, const QString& variable, BatchReport& report, const BatchProgress& progress);
    void fail(const QString& variable, const QString& reason, BatchReport& report);
    // The reason with the messages the window gave meanwhile.
    QString withMessages(const QString& reason);

    BatchHost& m_host;
    BatchKind m_kind;
    bool m_preserveLayout;
    vty::engines::TextLookup m_getText;
};

} // namespace vty::analysis
