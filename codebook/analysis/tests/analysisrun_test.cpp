// The analysis run on a generated sample: the cases it reads give exactly
// what the count queries give; when it computes again and when not; the
// key of the last calculation; the weight probe; stored case queries with
// conditions of their own; and messages that end a run.
#include "queries/countquery.h"
#include "runsample.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include "qstringprint.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::analysis;
using namespace vty::analysis::runtests;
using vty::engines::Value;

namespace {

// The rows of the part's count query, run with its "q" in the session: value (and second value) -> count.
std::map<QString, double> countQueryRows(vty::dao::ReadSession& session, const QString& q, const CountQuery& count)
{
    // The count query reads its cases from "q" by name, so the definition has to be in the session
    // before the scan starts.
    session.defineQuery(QStringLiteral("q"), q);
    std::map<QString, double> rows;
    session.scan(count.text, count.parameters, [&rows](const vty::dao::ScanRow& row) {
        QString key;
        // The last column is the count and stays out of the key. Each value is followed by a bar,
        // so a frequency row for value 1 has the key "1|" and a crosstab row for 1 and 3 has
        // "1|3|".
        for (int c = 0; c + 1 < row.columnCount(); ++c)
            key += (row.isNull(c) ? QStringLiteral("NULL") : row.text(c)) + QLatin1Char('|');
        // A sum that is NULL becomes -1, which keeps it apart from a real count of 0.
        rows[key] = row.isNull(row.columnCount() - 1) ? -1 : row.number(row.columnCount() - 1);
        return true;
    });
    return rows;
}

// Writes an engine value the way countQueryRows writes a column, so that both sides can be
// compared as text: 2.0 becomes "2" and a null becomes "NULL". QString::number keeps six
// significant digits, so the match holds for short codes, not for long numbers.
QString keyText(const Value& v) { return v.isNull() ? QStringLiteral("NULL") : v.isNumber() ? QString::number(v.numberValue()) : v.textValue(); }

} // namespace

TEST(AnalysisRun, FrequencyAndCrosstabGiveWhatTheCountQueriesGive)
{
    Sample sample(QStringLiteral("oracle"));
    AnalysisMemory memory;
    // Weighted, with a filter on the part file's table.
    PassSelection p = sample.pass(QStringLiteral("S2016"), QStringLiteral("lz_allg"));
    // In these tests the last argument of request goes with the weight: 2 with wgt_re, 3 with
    // wgt_hh, and none without a weight. Both have to be changed together.
    p.weight = QStringLiteral("wgt_re");
    p.filter.kind = FilterChoice::Kind::User;
    p.filter.text = QStringLiteral("umw_sorg<=2");
    RunOutcome out = sample.runner().run(request(AnalysisKind::Frequency, p, 2), memory);
    ASSERT_EQ(out.end, RunOutcome::End::Computed);
    ASSERT_TRUE(out.result && out.result->frequency);

    // The expected counts are built by hand beside the run. The run gets the filter as typed,
    // umw_sorg<=2, and has to find the variable's table itself; the count query gets it already
    // translated, with S2016_2 named in the condition and in the joins.
    CountQueryInput in;
    in.variable = p.column;
    in.variableName = p.variable;
    in.weighted = true;
    FilterTranslation filter;
    filter.condition = QStringLiteral("S2016_2.umw_sorg<=2");
    filter.joins = {QStringLiteral("S2016_2")};
    in.filter = filter;
    const auto expected = countQueryRows(sample.session(),
                                         QStringLiteral("SELECT S2016_1.dt_CaseID AS ID, S2016_1.gebiet AS SE, S2016_1.wgt_re AS W2 FROM "
                                                        "S2016_1 WHERE S2016_1.wgt_re Is Not Null"),
                                         *buildCountQuery(in));
    // The bar is added to the key because countQueryRows ends each value with one; without it no
    // key would match.
    std::map<QString, double> counted;
    for (const auto& row : out.result->frequency->rows)
        counted[keyText(row.value) + QLatin1Char('|')] = row.count;
    // The sizes are compared first because the loop below only walks the expected values and would
    // not notice a surplus row in the result. A value the result lacks is read as 0 by the map's
    // index operator and so differs from its sum.
    ASSERT_EQ(counted.size(), expected.size());
    for (const auto& [value, sum] : expected)
        EXPECT_NEAR(counted[value], sum, 1e-9) << value.toStdString();

    // A crosstab over both data files, with a part.
    PassSelection x = sample.pass(QStringLiteral("S2016"), QStringLiteral("umw_1"), QStringLiteral("polint"));
    x.filter.kind = FilterChoice::Kind::Part;
    x.filter.part = 2;
    x.filter.partName = QStringLiteral("Ostdeutschland");
    out = sample.runner().run(request(AnalysisKind::Crosstab, x), memory);
    ASSERT_EQ(out.end, RunOutcome::End::Computed);
    // The result names both files it was read from.
    const QDir data(sample.files().dataFolder);
    // Sorted so that the order of reading does not matter. The hyphen sorts before the dot, which
    // puts S2016-2.mdb ahead of S2016.mdb in the expected list.
    QStringList read = out.result->dataFiles;
    read.sort();
    EXPECT_EQ(read, (QStringList{data.filePath(QStringLiteral("S2016-2.mdb")), data.filePath(QStringLiteral("S2016.mdb"))}));
    CountQueryInput cx;
    cx.kind = AnalysisKind::Crosstab;
    cx.variable = x.column;
    cx.variableName = x.variable;
    cx.second = x.column2;
    cx.secondName = x.variable2;
    // The run is told part 2 and looks up the criterion in the codebook; the count query is handed
    // the criterion itself, the number 2.
    cx.partCriterion = 2.0;
    const auto pairs = countQueryRows(sample.session(), QStringLiteral("SELECT S2016_1.dt_CaseID AS ID, S2016_1.gebiet AS SE FROM S2016_1;"),
                                      *buildCountQuery(cx));
    // The weights are addressed by position only. The headers say which value stands at which
    // position, so each pair is first looked up there and the distance from the beginning gives
    // its row and column.
    const auto& weights = out.result->crosstab->weights;
    const auto& headers = out.result->crosstab->headers;
    double total = 0;
    for (const auto& [pair, n] : pairs) {
        // Missing rows and columns are not shown without IncludeMissingXTab.
        const QStringList values = pair.split(QLatin1Char('|'));
        const auto r = std::find_if(headers.rows.begin(), headers.rows.end(), [&](const auto& h) { return keyText(h.value) == values[0]; });
        const auto c = std::find_if(headers.columns.begin(), headers.columns.end(), [&](const auto& h) { return keyText(h.value) == values[1]; });
        // A skipped pair is also left out of the total, so the table's grand total is checked
        // against the cells it shows and not against all cases read.
        if (r == headers.rows.end() || c == headers.columns.end())
            continue;
        // Compared exactly, unlike the weighted frequency above: without a weight the counts are
        // whole numbers, while sums of weights may differ in the last digits.
        EXPECT_EQ(weights.number(static_cast<int>(r - headers.rows.begin()), static_cast<int>(c - headers.columns.begin())), n) << pair.toStdString();
        total += n;
    }
    EXPECT_EQ(weights.number(weights.totalRow(), weights.totalColumn()), total);
}

TEST(AnalysisRun, ComputesAgainOnlyWhenSomethingChanged)
{
    Sample sample(QStringLiteral("recalc"));
    // The memory is the only thing that links one run to the next. It is shared by all runs of
    // this test, so their order matters: each expected end depends on the key the run before left
    // behind.
    AnalysisMemory memory;
    const AnalysisRunner runner = sample.runner();
    const PassSelection polint = sample.pass(QStringLiteral("S2014"), QStringLiteral("polint"));
    EXPECT_EQ(runner.run(request(AnalysisKind::Frequency, polint), memory).end, RunOutcome::End::Computed);
    const QString key = memory.key;
    EXPECT_FALSE(key.isEmpty());
    // The same table again: nothing read, the title written again.
    RunOutcome again = runner.run(request(AnalysisKind::Frequency, polint), memory);
    EXPECT_EQ(again.end, RunOutcome::End::Unchanged);
    EXPECT_TRUE(again.writeTitle);
    EXPECT_FALSE(again.result);

    // A crosstab from the representative to the household weight computes again.
    PassSelection x = sample.pass(QStringLiteral("S2014"), QStringLiteral("polint"), QStringLiteral("geschl"));
    x.weight = QStringLiteral("wgt_re");
    EXPECT_EQ(runner.run(request(AnalysisKind::Crosstab, x, 2), memory).end, RunOutcome::End::Computed);
    x.weight = QStringLiteral("wgt_hh");
    // Only the weight differs from the run before, so this fails if the key leaves the weight out.
    // The run after it repeats the selection unchanged and shows that the key settles again.
    EXPECT_EQ(runner.run(request(AnalysisKind::Crosstab, x, 3), memory).end, RunOutcome::End::Computed);
    EXPECT_EQ(runner.run(request(AnalysisKind::Crosstab, x, 3), memory).end, RunOutcome::End::Unchanged);

    // Descriptives: a change of weight computes again, also between the
    // study's own weights; the same again ends without a new title.
    PassSelection d = sample.pass(QStringLiteral("S2014"), QStringLiteral("befalter"));
    RunOutcome first = runner.run(request(AnalysisKind::Descriptives, d), memory);
    ASSERT_EQ(first.end, RunOutcome::End::Computed);
    d.weight = QStringLiteral("wgt_re");
    RunOutcome weighted = runner.run(request(AnalysisKind::Descriptives, d, 2), memory);
    ASSERT_EQ(weighted.end, RunOutcome::End::Computed);
    // A new calculation alone would not prove that the weight was used; the differing means show
    // that it reached the statistics.
    EXPECT_NE(first.result->descriptives->statistics.mean, weighted.result->descriptives->statistics.mean);
    d.weight = QStringLiteral("wgt_hh");
    EXPECT_EQ(runner.run(request(AnalysisKind::Descriptives, d, 3), memory).end, RunOutcome::End::Computed);
    RunOutcome same = runner.run(request(AnalysisKind::Descriptives, d, 3), memory);
    EXPECT_EQ(same.end, RunOutcome::End::Unchanged);
    EXPECT_FALSE(same.writeTitle);
    // An emptied key forces a new calculation (the options dialog, the
    // choice of statistics, the grid's marks).
    memory.key.clear();
    EXPECT_EQ(runner.run(request(AnalysisKind::Descriptives, d, 3), memory).end, RunOutcome::End::Computed);
}

// The engines read the variables' missing-value definitions, which no query
// shows: one changed in the codebook since the last calculation (of either
// variable) is computed anew, and the table marks what it names now.
TEST(AnalysisRun, AChangedMissingValueDefinitionIsComputedAnew)
{
    Sample sample(QStringLiteral("missingkey"));
    const AnalysisRunner runner = sample.runner();
    struct Case {
        const char* name;
        AnalysisKind kind;
        const char* variable;
        const char* second;
    };
    const Case cases[] = {
        {"frequency", AnalysisKind::Frequency, "polint", ""},
        {"crosstab, first variable", AnalysisKind::Crosstab, "polint", "geschl"},
        {"crosstab, second variable", AnalysisKind::Crosstab, "geschl", "polint"},
        {"descriptives", AnalysisKind::Descriptives, "polint", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisMemory memory;
        PassSelection p = sample.pass(QStringLiteral("S2014"), QString::fromLatin1(c.variable), QString::fromLatin1(c.second));
        // Both definitions start empty, whatever the sample's codebook holds, so that setting one
        // of them to "1" further down is a real change in each case.
        p.missing.clear();
        p.missing2.clear();
        ASSERT_EQ(runner.run(request(c.kind, p), memory).end, RunOutcome::End::Computed);
        ASSERT_EQ(runner.run(request(c.kind, p), memory).end, RunOutcome::End::Unchanged);
        // Picks the definition that belongs to polint: missing2 where polint is the second
        // variable, missing otherwise. It is a reference into p, so the assignment changes the
        // selection that the next request is made from.
        QString& changed = QString::fromLatin1(c.second) == QLatin1String("polint") ? p.missing2 : p.missing;
        changed = QStringLiteral("1");
        const RunOutcome out = runner.run(request(c.kind, p), memory);
        ASSERT_EQ(out.end, RunOutcome::End::Computed);
        ASSERT_TRUE(out.result);
        // Only the frequency case looks at the table itself: value 1 must be there and carry the
        // missing mark. For the crosstab and the descriptives it is enough that they were computed
        // anew.
        if (out.result->frequency) {
            const auto& rows = out.result->frequency->rows;
            const auto one = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.value == Value::number(1); });
            ASSERT_NE(one, rows.end());
            EXPECT_EQ(one->mark, vty::engines::Mark::Missing);
        }
        // The changed definition is now part of the remembered key, so the same request must not
        // compute a second time.
        EXPECT_EQ(runner.run(request(c.kind, p), memory).end, RunOutcome::End::Unchanged);
    }
}

// A run the user stops brings no result: no table the engine left half
// done, nothing it said of it, the grid on show kept; the next run computes
// anew. Every kind whose engine looks for the stop.
TEST(AnalysisRun, AStoppedRunBringsNoResultAndTheNextComputesAnew)
{
    Sample sample(QStringLiteral("stopped"));
    struct Case {
        const char* name;
        AnalysisKind kind;
        const char* variable;
        const char* second;
    };
    const Case cases[] = {
        {"frequency", AnalysisKind::Frequency, "polint", ""},
        {"crosstab", AnalysisKind::Crosstab, "polint", "geschl"},
        {"descriptives", AnalysisKind::Descriptives, "befalter", ""},
        {"comparison", AnalysisKind::Comparison, "polint", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stop = true;
        AnalysisRunner::Context context = sample.context();
        // The callback holds the flag by reference. One runner can thus be stopped first and, once
        // the flag is cleared, run through with the same request and memory.
        context.abort = [&stop] { return stop; };
        const AnalysisRunner runner(context);
        AnalysisMemory memory;
        // Stands for the key of a table calculated before. The stopped run has to empty it: if it
        // stayed, a later request with that key could end as Unchanged although its table was
        // never finished.
        memory.key = QStringLiteral("earlier");
        PassSelection p = sample.pass(QStringLiteral("S2014"), QString::fromLatin1(c.variable), QString::fromLatin1(c.second));
        p.header = QStringLiteral("2014");
        const RunRequest r = request(c.kind, p);
        const RunOutcome stopped = runner.run(r, memory);
        EXPECT_EQ(stopped.end, RunOutcome::End::Stopped);
        EXPECT_FALSE(stopped.result);
        EXPECT_TRUE(stopped.messages.empty());
        EXPECT_FALSE(stopped.clearGrid);
        EXPECT_FALSE(stopped.writeTitle);
        EXPECT_TRUE(memory.key.isEmpty());
        stop = false;
        const RunOutcome next = runner.run(r, memory);
        EXPECT_EQ(next.end, RunOutcome::End::Computed);
        EXPECT_TRUE(next.result);
    }
}

TEST(AnalysisRun, TheKeyIsKeptOnlyAfterTheDataWereRead)
{
    Sample sample(QStringLiteral("failedread"));
    // A variable whose table the data file does not hold.
    sample.sql(QStringLiteral("UPDATE tkey_Variable SET dt_TableName = 'S2014_7' WHERE fi_StudyNo = 'S2014' AND id_VarName = 'polint'"));
    AnalysisMemory memory;
    memory.key = QStringLiteral("earlier");
    const RunOutcome out = sample.runner().run(request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint"))), memory);
    EXPECT_EQ(out.end, RunOutcome::End::Stopped);
    EXPECT_EQ(out.errorNumber, vty::dao::err::InputTableNotFound);
    EXPECT_TRUE(out.errorText.contains(QStringLiteral("S2014_7")));
    // Unlike a stop by the user, which keeps the grid, a failed read clears it and leads back to
    // the selection. The failure is told by number and text, and the text names the table.
    EXPECT_TRUE(out.clearGrid);
    EXPECT_TRUE(out.toSelection);
    EXPECT_TRUE(memory.key.isEmpty());
}

TEST(AnalysisRun, CasesWithoutWeightAreLeftOutAndTold)
{
    Sample sample(QStringLiteral("noweight"));
    // The weights of cases 3 and 4 are emptied directly in the data file, past the session. The
    // connection is closed again before the run reads the file.
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(sample.files().dataFolder + QStringLiteral("/S2014.mdb")).constData(), &raw);
    sqlite3_exec(raw, "UPDATE S2014_1 SET wgt_re = NULL WHERE dt_CaseID IN (3, 4)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const QString warning = QStringLiteral("Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable.");
    PassSelection p = sample.pass(QStringLiteral("S2014"), QStringLiteral("geschl"));
    p.weight = QStringLiteral("wgt_re");
    AnalysisMemory memory;
    RunOutcome out = sample.runner().run(request(AnalysisKind::Frequency, p, 2), memory);
    ASSERT_EQ(out.end, RunOutcome::End::Computed);
    // Counts the warning instead of merely finding it: two cases lack a weight, but the user is
    // told once.
    EXPECT_EQ(std::count_if(out.messages.begin(), out.messages.end(), [&](const auto& m) { return m.text == warning; }), 1);
    EXPECT_EQ(out.result->casesRead, 300); // the two are read and left out
    // With a filter the probe finds them.
    p.filter.kind = FilterChoice::Kind::User;
    // The filter text differs from the run before, so this run computes although it shares the
    // memory. The cases without a weight are now dropped before reading, which leaves at most 300
    // - 2 = 298; a case with another code in geschl would lower the number further.
    p.filter.text = QStringLiteral("geschl=1 OR geschl=2");
    out = sample.runner().run(request(AnalysisKind::Frequency, p, 2), memory);
    EXPECT_EQ(std::count_if(out.messages.begin(), out.messages.end(), [&](const auto& m) { return m.text == warning; }), 1);
    EXPECT_LE(out.result->casesRead, 298);
}

TEST(AnalysisRun, AStoredCaseQueryKeepsItsOwnConditionWhenWeighted)
{
    Sample sample(QStringLiteral("ownwhere"));
    // The stored query brings a WHERE and a closing semicolon of its own. The conditions for
    // weight and part have to join that WHERE, not replace it or follow the semicolon.
    sample.sql(QStringLiteral("UPDATE tkey_Study SET dt_query = 'SELECT S2016_1.dt_CaseID AS ID, S2016_1.gebiet AS SE FROM S2016_1 "
                              "WHERE S2016_1.befalter >= 50;' WHERE id_StudyNo = 'S2016'"));
    // A stored query "Q" of other letter case is no obstacle either.
    sample.sql(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('Q', 99, 'SELECT 1 AS ID')"));
    // Taken after both changes to the codebook and before the run. The equal hash at the end then
    // shows that the run, which needs a query of its own for the cases, wrote nothing to the
    // codebook file.
    const QByteArray before = QCryptographicHash::hash(vty::test::readFile(sample.files().codebook), QCryptographicHash::Sha256);
    PassSelection p = sample.pass(QStringLiteral("S2016"), QStringLiteral("befalter"));
    p.weight = QStringLiteral("wgt_hh");
    p.filter.kind = FilterChoice::Kind::Part;
    p.filter.part = 1;
    AnalysisMemory memory;
    const RunOutcome out = sample.runner().run(request(AnalysisKind::Descriptives, p, 3), memory);
    ASSERT_EQ(out.end, RunOutcome::End::Computed) << (out.messages.empty() ? out.errorText : out.messages.front().text).toStdString();
    // Every case has its age at 50 or more, in the western part.
    EXPECT_GE(*out.result->descriptives->statistics.minimum, 50.0);
    double expectedWeight = 0;
    // The expected sum is read straight from the data table, with the stored condition and the
    // part's gebiet = 1 written out. A sum without grouping gives a single row, so the callback
    // ends the scan after it.
    sample.session().scan(QStringLiteral("SELECT Sum(wgt_hh) FROM S2016_1 WHERE befalter >= 50 AND gebiet = 1"), {},
                          [&](const vty::dao::ScanRow& row) {
                              expectedWeight = row.number(0);
                              return false;
                          });
    // With a weight, the count of the descriptives is the sum of the weights and not the number of
    // cases, hence the small tolerance.
    EXPECT_NEAR(out.result->descriptives->count, expectedWeight, 1e-9);
    EXPECT_EQ(QCryptographicHash::hash(vty::test::readFile(sample.files().codebook), QCryptographicHash::Sha256), before);
}

TEST(AnalysisRun, MessagesThatEndARun)
{
    Sample sample(QStringLiteral("ends"));
    // Prepares the last case only, the one that selects part 2; the other cases use no part and do
    // not notice the missing criterion.
    sample.sql(QStringLiteral("UPDATE tkey_Parts SET dt_SelectionCriteria = NULL WHERE id_Part = 2"));
    AnalysisMemory memory;
    // Each case spoils one thing in an otherwise valid selection. The two flags say what the
    // window does afterwards: only the unknown study clears the grid, while an unknown weight or
    // filter variable leaves the user where they are.
    const struct {
        const char* name;
        std::function<void(PassSelection&)> change;
        const char* message;
        bool toSelection;
        bool clearGrid;
    } cases[] = {
        {"unknown weight", [](PassSelection& p) { p.weight = QStringLiteral("gewicht2"); }, "gewicht2 nicht gefunden", false, false},
        {"unknown study", [](PassSelection& p) { p.study = QStringLiteral("S1999"); }, "S1999 nicht gefunden", true, true},
        {"forbidden character", [](PassSelection& p) { p.filter = {FilterChoice::Kind::User, QStringLiteral("geschl=1 $ x"), {}, {}, {}}; },
         "Unerlaubtes Zeichen: $", true, false},
        {"second statement", [](PassSelection& p) { p.filter = {FilterChoice::Kind::User, QStringLiteral("geschl=1 ; x"), {}, {}, {}}; },
         "Der Filter darf nur eine Bedingung enthalten, keine zweite Anweisung.\nFilter: geschl=1 ; x", true, false},
        {"filter variable unknown", [](PassSelection& p) { p.filter = {FilterChoice::Kind::User, QStringLiteral("nix=1"), {}, {}, {}}; },
         "nix nicht gefunden", false, false},
        {"part without criterion", [](PassSelection& p) { p.filter = {FilterChoice::Kind::Part, {}, 2, QStringLiteral("Ostdeutschland"), {}}; },
         "Der Datensatz-Teil hat kein Auswahlkriterium: Ostdeutschland", true, false},
    };
    for (const auto& c : cases) {
        // A fresh selection for each case, so that no change carries over into the next.
        PassSelection p = sample.pass(QStringLiteral("S2016"), QStringLiteral("polint"));
        c.change(p);
        const RunOutcome out = sample.runner().run(request(AnalysisKind::Frequency, p), memory);
        EXPECT_EQ(out.end, RunOutcome::End::Stopped) << c.name;
        if (*c.message)
            EXPECT_EQ(out.messages.empty() ? QString() : out.messages.front().text, QString::fromUtf8(c.message)) << c.name;
        else
            EXPECT_TRUE(out.messages.empty()) << c.name;
        EXPECT_EQ(out.toSelection, c.toSelection) << c.name;
        EXPECT_EQ(out.clearGrid, c.clearGrid) << c.name;
    }
}

TEST(AnalysisRun, AWeightedPassOnACaseQueryWithoutFromSaysSoInTheWindowsLanguage)
{
    Sample sample(QStringLiteral("nofrom"));
    // A query that names no table gives the weight no place to come from. The weight set below is
    // what makes the run end here with a message.
    sample.sql(QStringLiteral("UPDATE tkey_Study SET dt_query = 'SELECT 1 AS ID' WHERE id_StudyNo = 'S2016'"));
    const struct {
        int uiLanguage;
        // German is expected for code 0 only; code 2 gets the English text just as code 1 does.
        const char* message;
    } cases[] = {{0, "Fehler in Abfrage"}, {1, "Error in query"}, {2, "Error in query"}};
    for (const auto& c : cases) {
        AnalysisRunner::Context context = sample.context();
        context.uiLanguage = vty::ui::fromUiCode(c.uiLanguage);
        PassSelection p = sample.pass(QStringLiteral("S2016"), QStringLiteral("polint"));
        p.weight = QStringLiteral("wgt_re");
        AnalysisMemory memory;
        const RunOutcome out = AnalysisRunner(context).run(request(AnalysisKind::Frequency, p, 2), memory);
        EXPECT_EQ(out.end, RunOutcome::End::Stopped) << c.uiLanguage;
        // Has to be an ASSERT, because the next line takes the front of the list, which must not
        // be empty.
        ASSERT_EQ(out.messages.size(), 1u) << c.uiLanguage;
        EXPECT_EQ(out.messages.front().text, QString::fromUtf8(c.message)) << c.uiLanguage;
        EXPECT_FALSE(out.toSelection) << c.uiLanguage;
    }
}

TEST(AnalysisRun, DescriptivesAskForMissingValuesWhenTheQueryChanged)
{
    Sample sample(QStringLiteral("askmissing"));
    vty::services::OptionsRecord options;
    options.AskMissing = true;
    AnalysisMemory memory;
    const PassSelection d = sample.pass(QStringLiteral("S2014"), QStringLiteral("befalter"));
    const RunOutcome out = sample.runner(options).run(request(AnalysisKind::Descriptives, d), memory);
    EXPECT_EQ(sample.askedForMissing, 1);
    // The answer to the question makes every age up to 40 missing and is handed back for the
    // window to show. The least age left therefore lies above 40.
    ASSERT_EQ(out.windowMissing, QStringLiteral("lowest thru 40"));
    EXPECT_GT(*out.result->descriptives->statistics.minimum, 40.0);
    // Without this the second run could end as Unchanged and bring no result to look at. With
    // missing values included, the ages up to 40 count again and the minimum falls below 40.
    memory.key.clear();
    options.IncludeMissingDesc = true;
    const RunOutcome all = sample.runner(options).run(request(AnalysisKind::Descriptives, d), memory);
    EXPECT_EQ(all.windowMissing, QString());
    EXPECT_LT(*all.result->descriptives->statistics.minimum, 40.0);
}

TEST(AnalysisRun, ComparisonSignaturesDoNotRunTogether)
{
    // Written one after the other, study and variable give "A12B" for both selections. The
    // signature has to keep them apart, or a comparison of one would pass for the other and not be
    // computed.
    PassSelection a;
    a.study = QStringLiteral("A1");
    a.variable = QStringLiteral("2B");
    PassSelection b;
    b.study = QStringLiteral("A12");
    b.variable = QStringLiteral("B");
    EXPECT_NE(AnalysisRunner::comparisonSignature({a}), AnalysisRunner::comparisonSignature({b}));
    EXPECT_TRUE(AnalysisRunner::comparisonSignature({a}).startsWith(QStringLiteral("TREND")));

    Sample sample(QStringLiteral("comparison"));
    AnalysisMemory memory;
    RunRequest r;
    r.kind = AnalysisKind::Comparison;
    r.passes = {sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")), sample.pass(QStringLiteral("S2016"), QStringLiteral("polint"))};
    r.passes[0].header = QStringLiteral("2014");
    r.passes[1].header = QStringLiteral("2016");
    const RunOutcome first = sample.runner().run(r, memory);
    ASSERT_EQ(first.end, RunOutcome::End::Computed);
    EXPECT_EQ(first.result->grid.tag, QStringLiteral("Trend"));
    EXPECT_EQ(first.result->comparison->columns.size(), 2u);
    // For a comparison the remembered key is the signature of its passes. The same passes give the
    // same signature, so the second run ends as Unchanged and leaves the title alone.
    EXPECT_EQ(memory.key, AnalysisRunner::comparisonSignature(r.passes));
    const RunOutcome second = sample.runner().run(r, memory);
    EXPECT_EQ(second.end, RunOutcome::End::Unchanged);
    EXPECT_FALSE(second.writeTitle);
}

// Each entry of a comparison finds its filter's variables in its own study:
// it counts what that study's filtered frequency counts.
TEST(AnalysisRun, AComparisonFiltersEachEntryByItsOwnStudysVariables)
{
    Sample sample(QStringLiteral("filteredcomparison"));
    // Both entries get the same filter text on purpose. What differs is the study in which geschl
    // and polint have to be looked up.
    const auto filtered = [&sample](const char* study) {
        PassSelection p = sample.pass(QString::fromLatin1(study), QStringLiteral("polint"));
        p.filter = {FilterChoice::Kind::User, QStringLiteral("geschl=1 and polint>1"), {}, {}, {}};
        p.header = QString::fromLatin1(study);
        return p;
    };
    RunRequest r;
    r.kind = AnalysisKind::Comparison;
    r.passes = {filtered("S2014"), filtered("S2016")};
    AnalysisMemory memory;
    const RunOutcome compared = sample.runner().run(r, memory);
    ASSERT_EQ(compared.end, RunOutcome::End::Computed);
    ASSERT_TRUE(compared.result && compared.result->comparison);
    const auto& rows = compared.result->comparison->rows;
    for (std::size_t e = 0; e < r.passes.size(); ++e) {
        SCOPED_TRACE(r.passes[e].study.toStdString());
        // Each frequency gets a memory of its own, so that it is computed whatever ran before it.
        AnalysisMemory alone;
        const RunOutcome frequency = sample.runner().run(request(AnalysisKind::Frequency, r.passes[e]), alone);
        ASSERT_EQ(frequency.end, RunOutcome::End::Computed);
        std::map<QString, double> expected;
        for (const auto& row : frequency.result->frequency->rows)
            expected[keyText(row.value)] = row.count;
        std::map<QString, double> counted;
        // The rows are shared by all entries, and an entry has no count for a value it does not
        // know. Such rows are skipped, since an added 0 would make the map differ from the
        // frequency, which has no row for that value.
        for (const auto& row : rows)
            if (row.counts.at(e))
                counted[keyText(row.value)] = *row.counts.at(e);
        // Two empty maps would be equal too, so the filter must have left at least one value for
        // the comparison to mean something.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(counted, expected);
    }
}
