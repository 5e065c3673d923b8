// The batch runner over a recording stand-in of the analysis window: the
// order of the window's commands for each kind of variable, Preserve Layout,
// the status texts, cancel between variables and during a calculation, the
// failures collected with their reasons, a full disk or another program's
// lock that stayed that stops the run, and a study without variables.
#include "window/batchrun.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace vty::analysis;

namespace {

// Decodes the literals as UTF-8, which the umlauts in texts such as "Tabelle erzeugen für:" need
// to compare equal.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The stand-in: each variable has an instruction ("" none, "bad" unreadable)
// and the calls are recorded as words.
class RecordingHost : public BatchHost {
public:
    // Looked up with at(), so a chosen name without an entry throws std::out_of_range instead of
    // passing as a variable without instruction. A variable without one therefore needs an empty
    // entry, as v2 has.
    std::map<QString, QString> instructions;
    QStringList calls;
    // Set by chooseVariable() and read by the instruction calls, so the runner has to choose a
    // variable before it asks about its instruction.
    QString current;
    bool chartShown = true;
    int failuresLeft = 0;     // compute() throws this many times
    int failureNumber = 3061; // ... this error
    bool computes = true;     // compute() brings a result
    // Handed to the runner in two steps: compute() copies them into kept, and takeMessages()
    // empties kept.
    QStringList messages;     // the window's messages while compute() works
    // Points into the test's progress object, which must outlive the run; null means that no
    // cancel arrives.
    bool* cancelWhileComputing = nullptr; // set by compute(): the user pressed Cancel meanwhile
    // Answers the two saves only; the deletes have fixed answers of their own.
    BatchWrite storeAnswer = BatchWrite::Done;
    bool* cancelWhileWriting = nullptr; // set by every write: the user cancelled its wait for a lock
    int writeFailure = 0;               // every write throws this error (0: none)

    void chooseVariable(const QString& name) override
    {
        current = name;
        calls << S("choose ") + name;
    }
    bool hasInstruction() const override { return !instructions.at(current).isEmpty(); }
    // The word is recorded before the check, so a refused instruction still shows as "load" in
    // calls. The reason is written only when false is returned.
    bool applyInstruction(QString& reason) override
    {
        calls << S("load");
        if (instructions.at(current) == S("bad")) {
            reason = S("unreadable");
            return false;
        }
        return true;
    }
    // The order matters: messages are kept and the cancel flag is set before the throw, so both
    // are in place for the runner even when the calculation fails.
    bool compute(QString&) override
    {
        calls << S("compute");
        kept << messages;
        if (cancelWhileComputing)
            *cancelWhileComputing = true;
        if (failuresLeft > 0) {
            --failuresLeft;
            // The error number travels as the exception's text; the handler from answer() turns it
            // back into a number with std::stoi.
            throw std::runtime_error(std::to_string(failureNumber));
        }
        return computes;
    }
    void chooseInstructionVariant() override { calls << S("variant"); }
    void applyStoredLayout() override { calls << S("layout"); }
    void showChosenVariant() override { calls << S("show"); }
    bool drawChart() override
    {
        calls << S("chart");
        return chartShown;
    }
    BatchWrite saveTable() override { return record(S("save table"), storeAnswer); }
    BatchWrite deleteTable() override { return record(S("delete table"), BatchWrite::Done); }
    BatchWrite saveChart() override { return record(S("save chart"), storeAnswer); }
    // Answers Nothing where deleteTable() answers Done, so the tests can tell a delete that
    // removed something from one that found nothing: only the first counts in report.deleted.
    BatchWrite deleteChart() override { return record(S("delete chart"), BatchWrite::Nothing); }
    // The swap leaves kept empty, so the messages of one variable can't turn up again with the
    // next.
    QStringList takeMessages() override
    {
        QStringList taken;
        taken.swap(kept);
        return taken;
    }

private:
    QStringList kept;
    // Records the call first, so a write that fails is still seen as attempted. The cancel flag is
    // set before the throw, because the runner must find it set when it handles the error. A
    // writeFailure other than 0 wins over the answer, which is then not returned.
    BatchWrite record(const QString& call, BatchWrite answer)
    {
        calls << call;
        if (cancelWhileWriting)
            *cancelWhileWriting = true;
        if (writeFailure != 0)
            throw std::runtime_error(std::to_string(writeFailure));
        return answer;
    }
};

struct RecordingProgress : BatchProgress {
    QStringList statuses;
    // The count of finished variables at which advance() asks the run to stop; -1 matches no
    // count.
    int stopAfter = -1;
    bool cancelPressed = false;
    bool advance(int done, int total, const QString& statusText) override
    {
        // The status text is appended, not filled in with arg(), so a percent sign in it would
        // stay as it is.
        statuses << S("%1/%2 ").arg(done).arg(total) + statusText;
        return done != stopAfter;
    }
    // A second way to cancel, apart from the result of advance(): the runner can ask it in the
    // middle of a variable, after a calculation or a write.
    bool cancelled() const override { return cancelPressed; }
};

// The window's handler: the failure's number and text as the reason; a full
// disk or a lock that stayed stops the run.
BatchFailureHandler answer(int* asked = nullptr)
{
    // Counts its calls through the pointer, so a test can check which failures reach the handler
    // at all. The pointer is captured by value and must stay valid for the run.
    return [asked](std::exception_ptr failure) {
        if (asked)
            ++*asked;
        try {
            // An exception_ptr can only be looked into by throwing it again. Anything other than a
            // std::runtime_error leaves the handler uncaught.
            std::rethrow_exception(failure);
        } catch (const std::runtime_error& e) {
            const int number = std::stoi(e.what());
            return BatchFailure{S("(%1) failed").arg(number), failureStopsBatch(number)};
        }
    };
}

// Translates the one status text of the table batch and passes every other text through unchanged.
// Tests that give {} instead expect the German texts.
QString english(const QString& german)
{
    return german == S("Tabelle erzeugen für:") ? S("Creating table for:") : german;
}

RecordingHost threeVariables()
{
    RecordingHost host;
    host.instructions = {{S("v1"), S("Freq;;noFilter;;noWeight;;A;")}, {S("v2"), QString()}, {S("v3"), S("bad")}};
    return host;
}

const QStringList kThree{S("v1"), S("v2"), S("v3")};

} // namespace

TEST(BatchRun, TablesWithWithoutAndWithAnUnusableInstruction)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    BatchRunner runner(host, BatchKind::Tables, false, english);
    const BatchReport report = runner.run(kThree, progress, answer());
    // v2 goes straight from choosing to deleting, with no load or compute, since there is no
    // instruction to run.
    EXPECT_EQ(host.calls, (QStringList{S("choose v1"), S("load"), S("compute"), S("variant"), S("show"), S("save table"),
                                       S("choose v2"), S("delete table"), S("choose v3"), S("load")}))
        << "the unusable instruction is neither computed nor stored";
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(report.failed, QStringList{S("v3: unreadable")});
    EXPECT_FALSE(report.cancelled);
    EXPECT_TRUE(report.stoppedBy.isEmpty());
    EXPECT_EQ(report.done, 3);
    // The progress moves on after a variable is finished and names the next one: "1/3" comes with
    // v2. After the last there is no next, so v3 is named twice.
    EXPECT_EQ(progress.statuses, (QStringList{S("1/3 Creating table for: v2"), S("2/3 Creating table for: v3"),
                                              S("3/3 Creating table for: v3")}));
}

TEST(BatchRun, PreserveLayoutComesBetweenTheVariantAndItsShowing)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    BatchRunner runner(host, BatchKind::Tables, true, {});
    runner.run({S("v1")}, progress, answer());
    EXPECT_EQ(host.calls, (QStringList{S("choose v1"), S("load"), S("compute"), S("variant"), S("layout"), S("show"),
                                       S("save table")}));
    // With a single variable there is no next one to name, so the status shows v1 itself.
    EXPECT_EQ(progress.statuses, QStringList{S("1/1 Tabelle erzeugen für: v1")});
}

TEST(BatchRun, ChartsAreStoredWhenDrawnAndDeletedOtherwise)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    BatchRunner runner(host, BatchKind::Charts, true, {});
    BatchReport report = runner.run(kThree, progress, answer());
    EXPECT_EQ(host.calls, (QStringList{S("choose v1"), S("load"), S("compute"), S("variant"), S("show"), S("chart"),
                                       S("save chart"), S("choose v2"), S("delete chart"), S("choose v3"), S("load")}))
        << "Preserve Layout plays no part in charts";
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.deleted, 0) << "nothing was stored to delete";
    EXPECT_EQ(progress.statuses.first(), S("1/3 Grafik erzeugen für: v2"));

    // The same runner is used again; with the old calls cleared, the indexes of the second run
    // start at 0.
    host.calls.clear();
    host.chartShown = false;
    report = runner.run({S("v1")}, progress, answer());
    // Skips the five calls before the drawing: choose, load, compute, variant and show, at 0 to 4.
    // A chart that isn't shown leads to a delete in place of the save.
    EXPECT_EQ(host.calls.mid(5), (QStringList{S("chart"), S("delete chart")}));
    // The first run stored 1, so a 0 here also shows that each run starts its report afresh.
    EXPECT_EQ(report.stored, 0);
}

TEST(BatchRun, RefusedStoresAreReported)
{
    RecordingHost host = threeVariables();
    host.storeAnswer = BatchWrite::Refused;
    RecordingProgress progress;
    const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run(kThree, progress,
                                                                                     answer());
    // A refused store raises no exception; the runner supplies the reason itself. The run goes on
    // to v3, whose reason comes from loading its instruction.
    EXPECT_EQ(report.failed, (QStringList{S("v1: nicht gespeichert"), S("v3: unreadable")}));
    EXPECT_EQ(report.stored, 0);
}

TEST(BatchRun, CancelStopsBetweenVariables)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    // advance() returns false once v1 is done, so the run ends before v2 is chosen.
    progress.stopAfter = 1;
    const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run(kThree, progress,
                                                                                     answer());
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(host.calls.last(), S("save table")) << "the first variable was finished, no other begun";
    EXPECT_FALSE(host.calls.contains(S("choose v2")));

    // A cancel after the last variable is no cancel.
    RecordingHost again = threeVariables();
    RecordingProgress late;
    // The third advance() returns false, but by then all three variables are done and nothing is
    // left to stop.
    late.stopAfter = 3;
    EXPECT_FALSE(BatchRunner(again, BatchKind::Tables, false, {}).run(kThree, late, answer()).cancelled);
}

TEST(BatchRun, FailuresAreCollectedWithoutAQuestionAndAFullDiskStopsTheRun)
{
    struct Case {
        int number;
        QStringList failed;
        QString stoppedBy;
        bool reachesV2;
    };
    // An ordinary error such as 3061 goes into the failed list and the run continues to v3. With
    // 3026 or 3050 the run ends at v1, and the reason goes into stoppedBy instead of the failed
    // list.
    const Case cases[] = {
        {3061, {S("v1: (3061) failed"), S("v3: unreadable")}, {}, true},
        {3026, {}, S("v1: (3026) failed"), false},
        {3050, {}, S("v1: (3050) failed"), false},
    };
    for (const Case& c : cases) {
        RecordingHost host = threeVariables();
        host.failuresLeft = 5; // every calculation fails the same way
        host.failureNumber = c.number;
        RecordingProgress progress;
        int asked = 0;
        const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run(kThree, progress, answer(&asked));
        // Once in every case: only v1 reaches compute(). In the 3061 case v3 fails too, but
        // through applyInstruction() returning false, which doesn't involve the handler.
        EXPECT_EQ(asked, 1) << c.number;
        EXPECT_EQ(report.failed, c.failed) << c.number;
        EXPECT_EQ(report.stoppedBy, c.stoppedBy) << c.number;
        EXPECT_EQ(report.stored, 0);
        EXPECT_EQ(host.calls.contains(S("choose v2")), c.reachesV2) << c.number;
        EXPECT_FALSE(host.calls.contains(S("save table")));
    }
}

TEST(BatchRun, CancelDuringACalculationLeavesThatVariableAsItWas)
{
    for (const BatchKind kind : {BatchKind::Tables, BatchKind::Charts}) {
        RecordingHost host = threeVariables();
        RecordingProgress progress;
        // The calculation itself still succeeds and returns a result, so the runner has to check
        // for a cancel between compute() and the write.
        host.cancelWhileComputing = &progress.cancelPressed;
        const BatchReport report = BatchRunner(host, kind, false, {}).run(kThree, progress, answer());
        EXPECT_TRUE(report.cancelled);
        EXPECT_EQ(report.stored + report.deleted, 0);
        EXPECT_TRUE(report.failed.isEmpty()) << "a cancel is no failure";
        for (const QString& write : {S("save table"), S("save chart"), S("delete chart"), S("choose v2")})
            EXPECT_FALSE(host.calls.contains(write)) << qPrintable(write);
    }
}

// A write of the batch that waits for another program's lock and the user
// cancels the wait: the write is refused or fails with the cancel's error
// (3059). The run ends as cancelled, and the variable on hand, left as it
// was, is no failure.
TEST(BatchRun, CancelDuringAWritesWaitLeavesThatVariableAsItWasAndIsNoFailure)
{
    struct Case {
        BatchKind kind;
        bool chartShown;
        BatchWrite answer;
        int failure;
    };
    // Each write is cancelled in both ways it can end: by a refusal without an error, or by error
    // 3059. Where a failure is set, the answer Done isn't reached, because record() throws first.
    const Case cases[] = {
        {BatchKind::Tables, true, BatchWrite::Refused, 0},
        {BatchKind::Tables, true, BatchWrite::Done, 3059},
        {BatchKind::Charts, true, BatchWrite::Refused, 0},
        {BatchKind::Charts, true, BatchWrite::Done, 3059},
        {BatchKind::Charts, false, BatchWrite::Done, 3059}, // the delete of a chart not drawn
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(static_cast<int>(c.kind)) + (c.chartShown ? " shown " : " not shown ")
            + std::to_string(c.failure);
        RecordingHost host = threeVariables();
        host.chartShown = c.chartShown;
        host.storeAnswer = c.answer;
        host.writeFailure = c.failure;
        RecordingProgress progress;
        // Both a refusal and an exception count as a failure when no cancel is pending; this flag
        // alone makes the difference here.
        host.cancelWhileWriting = &progress.cancelPressed;
        int asked = 0;
        const BatchReport report = BatchRunner(host, c.kind, false, {}).run(kThree, progress, answer(&asked));
        EXPECT_TRUE(report.cancelled) << name;
        EXPECT_TRUE(report.failed.isEmpty()) << name << ": " << report.failed.join(S(" | ")).toStdString();
        EXPECT_TRUE(report.stoppedBy.isEmpty()) << name;
        EXPECT_EQ(asked, 0) << name << ": a cancel is no failure to describe";
        EXPECT_EQ(report.stored + report.deleted, 0) << name;
        EXPECT_FALSE(host.calls.contains(S("choose v2"))) << name;
    }
}

TEST(BatchRun, AVariableWhoseRunBringsNoResultIsNotStored)
{
    for (const BatchKind kind : {BatchKind::Tables, BatchKind::Charts}) {
        RecordingHost host = threeVariables();
        host.computes = false;
        // The reason is built from these messages: they are joined with "; " and the line break
        // inside the second becomes a space, which keeps each variable on one line of the summary.
        host.messages = {S("Fehler: (3061) Zu wenige Parameter."), S("Keine Werte\ngefunden")};
        RecordingProgress progress;
        // Preserve Layout is on, so a missing "layout" call below is due to the missing result and
        // not to the option.
        const BatchReport report = BatchRunner(host, kind, true, {}).run(kThree, progress, answer());
        EXPECT_EQ(report.failed.value(0), S("v1: Fehler: (3061) Zu wenige Parameter.; Keine Werte gefunden"));
        EXPECT_EQ(report.stored, 0);
        // Cuts out the calls for v1 alone. It relies on the run going on to v2; without that call
        // indexOf() gives -1 and mid() returns the whole list.
        EXPECT_EQ(host.calls.mid(0, host.calls.indexOf(S("choose v2"))),
                  (QStringList{S("choose v1"), S("load"), S("compute")}))
            << "nothing shown, laid out, stored or deleted for it";
    }
}

TEST(BatchRun, AStudyWithoutVariablesRunsNothing)
{
    // The host has no instructions at all, so asking it about one would throw and fail the test.
    RecordingHost host;
    RecordingProgress progress;
    const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run({}, progress,
                                                                                     answer());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(progress.statuses.isEmpty());
    EXPECT_EQ(report.stored + report.deleted, 0);
}

TEST(BatchRun, TheSummaryAnnouncesTheEndAndNamesEachVariableLeftWithItsReason)
{
    BatchReport report;
    report.total = 3;
    report.done = 3;
    report.stored = 1;
    report.deleted = 1;
    // Without failed variables and notes, their headings are left out altogether.
    EXPECT_EQ(batchSummary(report, {}),
              S("Die Stapelverarbeitung ist beendet.\n\n3 von 3 Variablen bearbeitet: 1 gespeichert, 1 gelöscht."));
    report.failed = QStringList{S("v3: Anweisung nicht lesbar"), S("v7: (3061) Zu wenige Parameter.")};
    report.notes = QStringList{S("v1: 12 Fälle ohne gültigen Wert")};
    EXPECT_EQ(batchSummary(report, {}),
              S("Die Stapelverarbeitung ist beendet.\n\n3 von 3 Variablen bearbeitet: 1 gespeichert, 1 gelöscht.\n\n"
                "Diese Variablen blieben unverändert:\nv3: Anweisung nicht lesbar\nv7: (3061) Zu wenige Parameter.\n\n"
                "Meldungen zu gespeicherten Ergebnissen:\nv1: 12 Fälle ohne gültigen Wert"));

    report = {};
    report.total = 9;
    report.done = 2;
    report.cancelled = true;
    EXPECT_TRUE(batchSummary(report, {}).startsWith(S("Die Stapelverarbeitung wurde abgebrochen.\n\n2 von 9")));
    // cancelled is still true here: the reason for the stop takes precedence over the cancel in
    // the opening sentence.
    report.stoppedBy = S("v3: (3026) Not enough space on disk.");
    EXPECT_TRUE(batchSummary(report, {}).startsWith(
        S("Die Stapelverarbeitung wurde angehalten, weil nicht geschrieben werden konnte:\nv3: (3026) Not enough space on disk.")));

    // A long list shows its first lines and how many more there are.
    report = {};
    // The names count from v0, so the last one listed is v(kMaxListed - 1) and exactly 5 are left
    // for the closing line.
    for (int i = 0; i < kMaxListed + 5; ++i)
        report.failed << S("v%1: x").arg(i);
    const QString summary = batchSummary(report, {});
    EXPECT_TRUE(summary.contains(S("v%1: x").arg(kMaxListed - 1)));
    EXPECT_FALSE(summary.contains(S("v%1: x").arg(kMaxListed)));
    EXPECT_TRUE(summary.endsWith(S("... und 5 weitere")));
}
