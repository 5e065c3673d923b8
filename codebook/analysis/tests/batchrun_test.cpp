// The batch runner over a recording stand-in of the analysis window: the
// order of the window's commands for each kind of variable, Preserve Layout,
// the status texts, cancel between variables, the error box's choices, and
// a study without variables.
#include "batchrun.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace vty::analysis;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The stand-in: each variable has an instruction ("" none, "bad" unreadable)
// and the calls are recorded as words.
class RecordingHost : public BatchHost {
public:
    std::map<QString, QString> instructions;
    QStringList calls;
    QString current;
    bool chartShown = true;
    int failuresLeft = 0;     // compute() throws this many times
    bool computes = true;     // compute() brings a result
    BatchWrite storeAnswer = BatchWrite::Done;

    void chooseVariable(const QString& name) override
    {
        current = name;
        calls << S("choose ") + name;
    }
    bool hasInstruction() const override { return !instructions.at(current).isEmpty(); }
    bool applyInstruction(QString& reason) override
    {
        calls << S("load");
        if (instructions.at(current) == S("bad")) {
            reason = S("unreadable");
            return false;
        }
        return true;
    }
    bool compute() override
    {
        calls << S("compute");
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("disk");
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
    BatchWrite deleteChart() override { return record(S("delete chart"), BatchWrite::Nothing); }

private:
    BatchWrite record(const QString& call, BatchWrite answer)
    {
        calls << call;
        return answer;
    }
};

struct RecordingProgress : BatchProgress {
    QStringList statuses;
    int stopAfter = -1;
    bool advance(int done, int total, const QString& statusText) override
    {
        statuses << S("%1/%2 ").arg(done).arg(total) + statusText;
        return done != stopAfter;
    }
};

BatchFailureHandler answer(BatchFailureChoice choice, int* asked = nullptr)
{
    return [choice, asked](std::exception_ptr) {
        if (asked)
            ++*asked;
        return choice;
    };
}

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
    const BatchReport report = runner.run(kThree, progress, answer(BatchFailureChoice::Abort));
    EXPECT_EQ(host.calls, (QStringList{S("choose v1"), S("load"), S("compute"), S("variant"), S("show"), S("save table"),
                                       S("choose v2"), S("delete table"), S("choose v3"), S("load")}))
        << "the unusable instruction is neither computed nor stored";
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(report.skipped, QStringList{S("v3: unreadable")});
    EXPECT_FALSE(report.cancelled || report.aborted);
    EXPECT_EQ(progress.statuses, (QStringList{S("1/3 Creating table for: v2"), S("2/3 Creating table for: v3"),
                                              S("3/3 Creating table for: v3")}));
}

TEST(BatchRun, PreserveLayoutComesBetweenTheVariantAndItsShowing)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    BatchRunner runner(host, BatchKind::Tables, true, {});
    runner.run({S("v1")}, progress, answer(BatchFailureChoice::Abort));
    EXPECT_EQ(host.calls, (QStringList{S("choose v1"), S("load"), S("compute"), S("variant"), S("layout"), S("show"),
                                       S("save table")}));
    EXPECT_EQ(progress.statuses, QStringList{S("1/1 Tabelle erzeugen für: v1")});
}

TEST(BatchRun, ChartsAreStoredWhenDrawnAndDeletedOtherwise)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    BatchRunner runner(host, BatchKind::Charts, true, {});
    BatchReport report = runner.run(kThree, progress, answer(BatchFailureChoice::Abort));
    EXPECT_EQ(host.calls, (QStringList{S("choose v1"), S("load"), S("compute"), S("variant"), S("show"), S("chart"),
                                       S("save chart"), S("choose v2"), S("delete chart"), S("choose v3"), S("load")}))
        << "Preserve Layout plays no part in charts";
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.deleted, 0) << "nothing was stored to delete";
    EXPECT_EQ(progress.statuses.first(), S("1/3 Grafik erzeugen für: v2"));

    host.calls.clear();
    host.chartShown = false;
    report = runner.run({S("v1")}, progress, answer(BatchFailureChoice::Abort));
    EXPECT_EQ(host.calls.mid(5), (QStringList{S("chart"), S("delete chart")}));
    EXPECT_EQ(report.stored, 0);
}

TEST(BatchRun, RefusedStoresAreReported)
{
    RecordingHost host = threeVariables();
    host.storeAnswer = BatchWrite::Refused;
    RecordingProgress progress;
    const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run(kThree, progress,
                                                                                     answer(BatchFailureChoice::Abort));
    EXPECT_EQ(report.refused, QStringList{S("v1")});
    EXPECT_EQ(report.stored, 0);
}

TEST(BatchRun, CancelStopsBetweenVariables)
{
    RecordingHost host = threeVariables();
    RecordingProgress progress;
    progress.stopAfter = 1;
    const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run(kThree, progress,
                                                                                     answer(BatchFailureChoice::Abort));
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(host.calls.last(), S("save table")) << "the first variable was finished, no other begun";
    EXPECT_FALSE(host.calls.contains(S("choose v2")));

    // A cancel after the last variable is no cancel.
    RecordingHost again = threeVariables();
    RecordingProgress late;
    late.stopAfter = 3;
    EXPECT_FALSE(BatchRunner(again, BatchKind::Tables, false, {}).run(kThree, late, answer(BatchFailureChoice::Abort)).cancelled);
}

TEST(BatchRun, TheErrorBoxDecidesPerVariable)
{
    struct Case {
        BatchFailureChoice choice;
        int failures;
        int asked;
        int stored;
        QStringList skipped;
        bool aborted;
    };
    const Case cases[] = {
        {BatchFailureChoice::Retry, 2, 2, 1, {S("v3: unreadable")}, false},
        {BatchFailureChoice::Ignore, 1, 1, 0, {S("v1"), S("v3: unreadable")}, false},
        {BatchFailureChoice::Abort, 1, 1, 0, {}, true},
    };
    for (const Case& c : cases) {
        RecordingHost host = threeVariables();
        host.failuresLeft = c.failures;
        RecordingProgress progress;
        int asked = 0;
        const BatchReport report =
            BatchRunner(host, BatchKind::Tables, false, {}).run(kThree, progress, answer(c.choice, &asked));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(report.stored, c.stored);
        EXPECT_EQ(report.skipped, c.skipped);
        EXPECT_EQ(report.aborted, c.aborted);
        EXPECT_EQ(host.calls.contains(S("choose v2")), !c.aborted);
    }
}

TEST(BatchRun, AVariableWhoseRunBringsNoResultIsNotStored)
{
    for (const BatchKind kind : {BatchKind::Tables, BatchKind::Charts}) {
        RecordingHost host = threeVariables();
        host.computes = false;
        RecordingProgress progress;
        const BatchReport report = BatchRunner(host, kind, true, {}).run(kThree, progress, answer(BatchFailureChoice::Abort));
        EXPECT_EQ(report.refused, QStringList{S("v1")});
        EXPECT_EQ(report.stored, 0);
        EXPECT_EQ(host.calls.mid(0, host.calls.indexOf(S("choose v2"))),
                  (QStringList{S("choose v1"), S("load"), S("compute")}))
            << "nothing shown, laid out, stored or deleted for it";
    }
}

TEST(BatchRun, AStudyWithoutVariablesRunsNothing)
{
    RecordingHost host;
    RecordingProgress progress;
    const BatchReport report = BatchRunner(host, BatchKind::Tables, false, {}).run({}, progress,
                                                                                     answer(BatchFailureChoice::Abort));
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(progress.statuses.isEmpty());
    EXPECT_EQ(report.stored + report.deleted, 0);
}

TEST(BatchRun, TheSummaryNamesWhatWasLeftAndRefused)
{
    BatchReport report;
    EXPECT_TRUE(batchSummary(report, {}).isEmpty());
    report.skipped = QStringList{S("v3: Anweisung nicht lesbar"), S("v7")};
    report.refused = QStringList{S("v4"), S("v5")};
    EXPECT_EQ(batchSummary(report, {}),
              S("Diese Variablen blieben unverändert, weil ihre Anweisung nicht ausgeführt werden konnte:\n"
                "v3: Anweisung nicht lesbar\nv7\n\n"
                "Für diese Variablen wurde das Ergebnis nicht gespeichert:\nv4, v5"));
    report = {};
    report.cancelled = true;
    EXPECT_EQ(batchSummary(report, {}), S("Die Stapelverarbeitung wurde abgebrochen."));
}
