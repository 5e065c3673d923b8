// The case query "q" of a pass and the count query of each kind, as texts:
// the forms for study QK1919 with table QK1919_1 and the variables V5 and V7,
// weighted, filtered, with dataset parts; and how a pass reads its cases.
#include "queries/casequery.h"
#include "queries/countquery.h"
#include "queries/passplan.h"

#include "dao.h"
#include "qstringprint.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace vty::analysis;

namespace {

// Three columns are enough for the count query cases: V5 and V7 share QK1919_1, while kV7Part2
// names V7 in QK1919_2. Passing it in place of kV7 is what forces a second join.
const DataColumn kV5{QStringLiteral("QK1919_1"), QStringLiteral("V5")};
const DataColumn kV7{QStringLiteral("QK1919_1"), QStringLiteral("V7")};
const DataColumn kV7Part2{QStringLiteral("QK1919_2"), QStringLiteral("V7")};

// Sets only the kind, the variable and its name; the rest keeps the defaults of CountQueryInput.
// Each test then changes just the field whose effect it checks, so a changed default would show up
// in many expected texts at once.
CountQueryInput frequencyOfV5()
{
    CountQueryInput in;
    in.kind = AnalysisKind::Frequency;
    in.variable = kV5;
    in.variableName = QStringLiteral("V5");
    return in;
}

// Starts from frequencyOfV5, so the first variable stays the same. The argument changes only where
// V7 is stored; its name in the result, secondName, remains V7 in both cases.
CountQueryInput crosstabV5ByV7(const DataColumn& v7 = kV7)
{
    CountQueryInput in = frequencyOfV5();
    in.kind = AnalysisKind::Crosstab;
    in.second = v7;
    in.secondName = QStringLiteral("V7");
    return in;
}

// value() throws when the builder returns nothing, so an input refused by mistake ends the test
// here. The refusal case therefore calls buildCountQuery itself.
QString textOf(const CountQueryInput& in) { return buildCountQuery(in).value().text; }

// The condition only mentions QK1919_2; it is the joins list that tells the builder to bring the
// table into the FROM clause. Both must name the same table.
FilterTranslation filterOnV7InPart2()
{
    FilterTranslation f;
    f.condition = QStringLiteral("QK1919_2.V7=1");
    f.joins = {QStringLiteral("QK1919_2")};
    return f;
}

} // namespace

TEST(CaseQuery, DefaultAndWeightedForms)
{
    EXPECT_EQ(defaultCaseQuery(QStringLiteral("QK1919")), QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1;"));
    // Jet names are quoted in square brackets, and a closing bracket inside the name would end the
    // quoting early. The builder gives no query for such a study.
    EXPECT_EQ(defaultCaseQuery(QStringLiteral("QK]1")), std::nullopt);
    const QString base = *defaultCaseQuery(QStringLiteral("QK1919"));
    // Each row holds a case query, an optional weight column and the complete text expected. The
    // comparison is exact, so the space before the comma in "AS ID , QK1919_1.GEW" and the dropped
    // semicolon count too. The weight has the alias W2 throughout, the name the count query later
    // sums.
    const struct {
        const char* name;
        QString base;
        std::optional<DataColumn> weight;
        const char* q;
    } cases[] = {
        {"unweighted keeps the base", base, std::nullopt, "SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1;"},
        {"weight in the base's own table", base, DataColumn{QStringLiteral("QK1919_1"), QStringLiteral("GEW")},
         "SELECT QK1919_1.dt_CaseID AS ID , QK1919_1.GEW AS W2 FROM QK1919_1 WHERE (QK1919_1.GEW Is Not Null)"},
        {"weight in another table joined in front", base, DataColumn{QStringLiteral("QK1919_2"), QStringLiteral("GEW")},
         "SELECT QK1919_1.dt_CaseID AS ID , QK1919_2.GEW AS W2 FROM QK1919_2 INNER JOIN QK1919_1 ON QK1919_2.dt_CaseID = "
         "QK1919_1.dt_CaseID WHERE (QK1919_2.GEW Is Not Null)"},
        {"lower-case from", QStringLiteral("select QK1919_1.dt_CaseID as ID, QK1919_1.gebiet as SE from QK1919_1"),
         DataColumn{QStringLiteral("QK1919_1"), QStringLiteral("W")},
         "select QK1919_1.dt_CaseID as ID, QK1919_1.gebiet as SE , QK1919_1.W AS W2 FROM QK1919_1 WHERE (QK1919_1.W Is Not Null)"},
        // A stored query with its own condition is wrapped, not cut.
        {"own WHERE is kept", QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1 WHERE QK1919_1.age > 17;"),
         DataColumn{QStringLiteral("QK1919_1"), QStringLiteral("W")},
         "SELECT b.*, QK1919_1.W AS W2 FROM (SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1 WHERE QK1919_1.age > 17) AS b INNER JOIN QK1919_1 "
         "ON QK1919_1.dt_CaseID = b.ID WHERE (QK1919_1.W Is Not Null)"},
        // A table whose name holds the weight's table's is no match.
        {"another table of a longer name", QStringLiteral("SELECT QK1919_10.dt_CaseID AS ID FROM QK1919_10;"),
         DataColumn{QStringLiteral("QK1919_1"), QStringLiteral("W")},
         "SELECT QK1919_10.dt_CaseID AS ID , QK1919_1.W AS W2 FROM QK1919_1 INNER JOIN QK1919_10 ON QK1919_1.dt_CaseID = "
         "QK1919_10.dt_CaseID WHERE (QK1919_1.W Is Not Null)"},
    };
    for (const auto& c : cases) {
        const auto q = buildCaseQuery(c.base, c.weight);
        ASSERT_TRUE(q) << c.name;
        EXPECT_EQ(q->text, QString::fromUtf8(c.q)) << c.name;
        // The probe is the weighted case query with its last condition turned round: same FROM and
        // joins, but "(QK1919_1.GEW Is Not Null)" becomes "(QK1919_1.GEW Is Null)". It selects the
        // very cases the case query leaves out for lack of a weight. Without a weight there is
        // nothing to look for and the probe stays empty.
        if (c.weight)
            EXPECT_EQ(q->probe, QString(q->text).replace(QStringLiteral(" Is Not Null)"), QStringLiteral(" Is Null)"))) << c.name;
        else
            EXPECT_TRUE(q->probe.isEmpty()) << c.name;
    }
}

TEST(CaseQuery, PlainCaseQueriesReadOneTable)
{
    // One field is written plainly and the other in brackets, and both must be understood; table
    // and field names come back without brackets.
    const auto plain = plainCaseQuery(QStringLiteral("SELECT S2016_1.dt_CaseID AS ID, [S2016_1].[gebiet] AS SE FROM S2016_1;"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->table, QStringLiteral("S2016_1"));
    // Fields are looked up by their alias without regard to case: "id" finds the alias ID and
    // gives dt_CaseID, the field behind it.
    EXPECT_EQ(plain->fieldOf(QStringLiteral("id")), QStringLiteral("dt_CaseID"));
    EXPECT_EQ(plain->fieldOf(QStringLiteral("SE")), QStringLiteral("gebiet"));
    // Each text breaks one condition for reading the table directly: a WHERE, a join, an
    // aggregate, a field of a table not in FROM, a star, a second statement. None may pass as
    // plain, since reading just the table would then lose part of what the query says.
    for (const char* other : {"SELECT a.ID FROM a WHERE x = 1", "SELECT a.ID FROM a INNER JOIN b ON a.ID = b.ID", "SELECT Count(*) AS n FROM a",
                              "SELECT b.ID FROM a", "SELECT * FROM a", "SELECT a.ID FROM a; DROP TABLE a"})
        EXPECT_FALSE(plainCaseQuery(QString::fromLatin1(other))) << other;
}

TEST(CountQuery, TheWorkedForms)
{
    // A weighted count sums q.W2 instead of counting q.ID. W2 is the alias buildCaseQuery gives
    // the weight, so the two builders have to agree on that name.
    CountQueryInput weighted = frequencyOfV5();
    weighted.weighted = true;
    EXPECT_EQ(textOf(weighted), QStringLiteral("SELECT QK1919_1.V5 AS [Value], Sum(q.W2) AS Count FROM (q INNER JOIN QK1919_1 ON q.ID = "
                                               "QK1919_1.dt_CaseID) GROUP BY QK1919_1.V5 ORDER BY QK1919_1.V5;"));
    // Both variables lie in QK1919_1, so one join serves both, and the columns are named after
    // variableName and secondName instead of [Value].
    EXPECT_EQ(textOf(crosstabV5ByV7()),
              QStringLiteral("SELECT QK1919_1.V5 AS [V5], QK1919_1.V7 AS [V7], Count(q.ID) AS Count FROM (q INNER JOIN QK1919_1 ON q.ID = "
                             "QK1919_1.dt_CaseID) GROUP BY QK1919_1.V5, QK1919_1.V7 ORDER BY QK1919_1.V5, QK1919_1.V7;"));
    // A second table wraps the first join in another pair of parentheses. The missing space in
    // ")INNER JOIN" belongs to the expected text; the join made for a filter, checked further
    // down, does have one.
    EXPECT_TRUE(textOf(crosstabV5ByV7(kV7Part2))
                    .contains(QStringLiteral(" FROM ((q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID)INNER JOIN QK1919_2 ON q.ID = "
                                             "QK1919_2.dt_CaseID) GROUP BY")));
}

TEST(CountQuery, FiltersPartsAndKinds)
{
    // A dataset part: its criterion is bound.
    CountQueryInput part = frequencyOfV5();
    // criterionValue turns text that reads as a number into one: "2" arrives in the parameters as
    // 2.0, while "Nord" stays text. The query itself holds only the placeholder after q.SE.
    part.partCriterion = criterionValue(QStringLiteral("2"));
    const CountQuery partQuery = *buildCountQuery(part);
    EXPECT_TRUE(partQuery.text.contains(QStringLiteral("QK1919_1.dt_CaseID) WHERE q.SE=? GROUP BY")));
    EXPECT_EQ(partQuery.parameters, (QVariantList{2.0}));
    EXPECT_EQ(criterionValue(QStringLiteral("Nord")), QVariant(QStringLiteral("Nord")));

    // The user's filter joins its table.
    CountQueryInput filtered = frequencyOfV5();
    filtered.filter = filterOnV7InPart2();
    EXPECT_TRUE(textOf(filtered).contains(QStringLiteral(" FROM ((q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID) INNER JOIN QK1919_2 ON q.ID = "
                                                         "QK1919_2.dt_CaseID)  WHERE QK1919_2.V7=1 GROUP BY")));

    // A crosstab whose second table the filter joined already joins it once.
    CountQueryInput crosstab = crosstabV5ByV7(kV7Part2);
    // The second variable and the filter now both ask for QK1919_2. Joining it for each of them
    // would put the same table name into the FROM clause twice, hence the count of exactly one.
    crosstab.filter = filterOnV7InPart2();
    crosstab.missingDefinition = QStringLiteral("9");
    EXPECT_EQ(textOf(crosstab).count(QStringLiteral("INNER JOIN QK1919_2")), 1);
    // The missing definition "9" becomes a condition on the first variable, V5, and is attached
    // with AND to the WHERE the filter has opened.
    EXPECT_TRUE(textOf(crosstab).contains(QStringLiteral(" WHERE QK1919_2.V7=1 AND (QK1919_1.V5 <> 9) ")));
    // With this switch on, the missing values are to be counted, so their condition goes although
    // the filter and the definition are still set. The filter's own text holds no " AND (", so the
    // check sees only the missing-value part.
    crosstab.includeNinXTabPercent = true;
    EXPECT_FALSE(textOf(crosstab).contains(QStringLiteral(" AND (")));
    // Without a condition the missing values stay in.
    CountQueryInput plainCrosstab = crosstabV5ByV7();
    plainCrosstab.missingDefinition = QStringLiteral("9");
    EXPECT_FALSE(textOf(plainCrosstab).contains(QStringLiteral("WHERE")));

    // Flipped in codebook creation mode: V7 first, the grouping as before.
    CountQueryInput flipped = crosstabV5ByV7();
    flipped.flipped = true;
    flipped.weighted = true;
    // Only the SELECT list changes its order, so code reading the result by position finds V7 in
    // the first column here.
    EXPECT_TRUE(textOf(flipped).startsWith(QStringLiteral("SELECT QK1919_1.V7 AS [V7], QK1919_1.V5 AS [V5], Sum(q.W2) AS Count FROM")));
    EXPECT_TRUE(textOf(flipped).endsWith(QStringLiteral("GROUP BY QK1919_1.V5, QK1919_1.V7 ORDER BY QK1919_1.V5, QK1919_1.V7;")));

    // Descriptives: every column of q, no grouping, no ";".
    CountQueryInput descriptives = frequencyOfV5();
    descriptives.kind = AnalysisKind::Descriptives;
    // Descriptives get one row per case instead of counts. The star passes on whatever columns q
    // has, and VAR is the fixed alias of the variable.
    EXPECT_EQ(textOf(descriptives), QStringLiteral("SELECT q.*, QK1919_1.V5 AS VAR  FROM (q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID)"));
    // A grouped run adds the grouping variable as VAR2. V7 shares the table of V5 here, so the
    // FROM clause stays the same.
    descriptives.grouped = true;
    descriptives.second = kV7;
    EXPECT_EQ(textOf(descriptives),
              QStringLiteral("SELECT q.*, QK1919_1.V5 AS VAR , QK1919_1.V7 AS VAR2  FROM (q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID)"));

    // A name that cannot be named in SQL is refused.
    CountQueryInput bad = frequencyOfV5();
    bad.variable.field = QStringLiteral("V]5");
    EXPECT_FALSE(buildCountQuery(bad));
}

// The crosstab's missing-value condition is Jet SQL, as the rest of the count
// query: run through the layer, the query keeps exactly the filtered rows whose
// value is not missing, whether the names need brackets or not.
TEST(CountQuery, TheMissingValueConditionRunsThroughTheLayer)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("countquery-missing"));
    auto db = vty::dao::DBEngine::instance().createDatabase(dir + QStringLiteral("/data.mdb"));
    // The pairs are a plain name, one with a space and one with a double and a single quote. The
    // last would break a condition that wrapped its names in either kind of quote.
    const struct {
        const char* table;
        const char* field;
    } cases[] = {{"QK1919_1", "V5"}, {"QK 1919_1", "V 5"}, {"QK\"1919_1", "V'5"}};
    for (const auto& c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString field = QString::fromUtf8(c.field);
        // The quoted forms serve only the SQL written out in this test. The CountQueryInput below
        // gets the raw names, so the builder has to do its own quoting.
        const QString t = *vty::dao::jetName(table);
        const QString f = *vty::dao::jetName(field);
        db->execute(QStringLiteral("CREATE TABLE %1 (dt_CaseID INTEGER, %2 DOUBLE, V7 DOUBLE)").arg(t, f));
        int id = 0;
        // The rows get the case numbers 1 to 7 and give V5, then V7. V7=1 leaves the first five,
        // with V5 at 1, 2, 9, 9 and Null. The condition "V5 <> 9" drops both nines, and the Null
        // as well, because a comparison with Null is not true. What remains is 1 and 2, counted
        // once each.
        for (const char* row : {"1, 1", "2, 1", "9, 1", "9, 1", "Null, 1", "3, 2", "9, 2"})
            db->execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3)").arg(t).arg(++id).arg(QString::fromLatin1(row)));
        // The database is shared by all rounds, so the q of the round before is still there and
        // reads that round's table. It has to go before one for the current table can take its
        // name.
        if (db->queryDefs().contains(QStringLiteral("q")))
            db->queryDefs().remove(QStringLiteral("q"));
        db->createQueryDef(QStringLiteral("q"), QStringLiteral("SELECT %1.dt_CaseID AS ID FROM %1;").arg(t));

        CountQueryInput in;
        in.kind = AnalysisKind::Crosstab;
        in.variable = {table, field};
        in.variableName = QStringLiteral("V5");
        in.second = {table, QStringLiteral("V7")};
        in.secondName = QStringLiteral("V7");
        FilterTranslation filter;
        filter.condition = t + QStringLiteral(".V7=1");
        in.filter = filter;
        in.missingDefinition = QStringLiteral("9");
        const CountQuery query = buildCountQuery(in).value();
        // Makes sure the missing-value condition is in the text at all; otherwise the rows read
        // below would say nothing about it.
        ASSERT_TRUE(query.text.contains(QStringLiteral(" AND ("))) << query.text.toStdString();
        QStringList kept;
        auto rs = db->openRecordset(query.text, query.parameters, vty::dao::dbOpenSnapshot);
        // Column 0 is V5 and column 2 the count, with V7 between them. The query's ORDER BY fixes
        // the order, so the list can be compared as it is.
        for (; !rs->eof(); rs->moveNext())
            kept << rs->value(0).toString() + QLatin1Char(':') + rs->value(2).toString();
        EXPECT_EQ(kept, (QStringList{QStringLiteral("1:1"), QStringLiteral("2:1")})) << c.table;
    }
}

// planPass gives either a PassPlan or a PlanError, and std::get throws if the other one is held.
// For a plain case query the plan reads the table itself and q is never defined.
TEST(PassPlan, APlainCaseQueryIsReadFromItsTable)
{
    PassPlanInput in;
    in.kind = AnalysisKind::Frequency;
    in.baseQuery = QStringLiteral("SELECT S_1.dt_CaseID AS ID, S_1.gebiet AS SE FROM S_1;");
    in.variable = {QStringLiteral("S_1"), QStringLiteral("v")};
    in.weight = DataColumn{QStringLiteral("S_1"), QStringLiteral("w")};
    auto plan = std::get<PassPlan>(planPass(in));
    EXPECT_EQ(plan.read, QStringLiteral("SELECT S_1.v, S_1.w FROM S_1"));
    // This read has no condition, so rows without a weight come through it and can be noticed on
    // the way. That is why no separate probe is needed.
    EXPECT_TRUE(plan.findsMissingWeights);
    EXPECT_TRUE(plan.probe.isEmpty());
    EXPECT_FALSE(plan.defineCaseQuery);
    EXPECT_EQ(plan.tables, QStringList{QStringLiteral("S_1")});
    EXPECT_EQ(plan.baseTables, QStringList{QStringLiteral("S_1")});

    // A part, a second variable in another table, a filter table.
    in.partCriterion = QVariant(1.0);
    in.second = DataColumn{QStringLiteral("S_2"), QStringLiteral("x")};
    FilterTranslation filter;
    filter.condition = QStringLiteral("S_3.f=1");
    filter.joins = {QStringLiteral("S_3")};
    in.filter = filter;
    plan = std::get<PassPlan>(planPass(in));
    // The weight condition has now moved into the WHERE, so rows without a weight no longer reach
    // the reader and the plan needs a probe for them. The part is filtered by S_1.gebiet, the
    // field behind the alias SE, since there is no q to ask.
    EXPECT_EQ(plan.read, QStringLiteral("SELECT S_1.v, S_1.w, S_2.x FROM S_1 INNER JOIN S_2 ON S_2.dt_CaseID = S_1.dt_CaseID INNER JOIN S_3 "
                                        "ON S_3.dt_CaseID = S_1.dt_CaseID WHERE S_1.w Is Not Null AND (S_3.f=1) AND S_1.gebiet = ?"));
    EXPECT_EQ(plan.parameters, QVariantList{1.0});
    EXPECT_FALSE(plan.findsMissingWeights);
    EXPECT_FALSE(plan.probe.isEmpty());
    EXPECT_EQ(plan.tables, (QStringList{QStringLiteral("S_1"), QStringLiteral("S_2"), QStringLiteral("S_3")}));

    // A plain case query without SE cannot filter a part.
    in.baseQuery = QStringLiteral("SELECT S_1.dt_CaseID AS ID FROM S_1;");
    // The part criterion is still set from above. Reading on without it would count the cases of
    // every part, so the plan ends in an error.
    EXPECT_EQ(std::get<PlanError>(planPass(in)).kind, PlanError::Kind::NoPartColumn);
}

TEST(PassPlan, AnyOtherCaseQueryIsReadAsQ)
{
    // The WHERE of this case query keeps it from being plain, so it has to be defined as q. The
    // weight and the part are then read as q.W2 and q.SE, not from S_1.
    PassPlanInput in;
    in.kind = AnalysisKind::Descriptives;
    in.baseQuery = QStringLiteral("SELECT S_1.dt_CaseID AS ID, S_1.g AS SE FROM S_1 WHERE S_1.age >= 18;");
    in.variable = {QStringLiteral("S_2"), QStringLiteral("v")};
    in.weight = DataColumn{QStringLiteral("S_1"), QStringLiteral("w")};
    in.partCriterion = QVariant(QStringLiteral("Nord"));
    const auto plan = std::get<PassPlan>(planPass(in));
    EXPECT_TRUE(plan.defineCaseQuery);
    EXPECT_EQ(plan.read, QStringLiteral("SELECT S_2.v, q.W2 FROM q INNER JOIN S_2 ON S_2.dt_CaseID = q.ID WHERE q.SE = ?"));
    EXPECT_TRUE(plan.caseQuery.text.startsWith(QStringLiteral("SELECT b.*, S_1.w AS W2 FROM (SELECT S_1.dt_CaseID AS ID")));
    // The variable's table comes first, then the one inside the case query; q is not listed, being
    // no table. tablesOfQuery likewise skips q and takes the brackets off a name.
    EXPECT_EQ(plan.tables, (QStringList{QStringLiteral("S_2"), QStringLiteral("S_1")}));
    EXPECT_EQ(tablesOfQuery(QStringLiteral("SELECT a.x FROM (q INNER JOIN S_5 ON q.ID = S_5.dt_CaseID) INNER JOIN [S 6] ON 1=1")),
              (QStringList{QStringLiteral("S_5"), QStringLiteral("S 6")}));

    // Without a FROM clause there is no place to attach the weight, so the plan is refused.
    in.baseQuery = QStringLiteral("SELECT 1 AS ID");
    EXPECT_EQ(std::get<PlanError>(planPass(in)).kind, PlanError::Kind::NoFrom);
}
