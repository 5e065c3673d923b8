// The report types: their codes and what the dialog, report generation and
// the hosts ask of each, one row per type.

#include "reportkind.h"

#include <gtest/gtest.h>

using namespace vty::printctl;

namespace {

struct KindRow {
    ReportKind kind;
    int code;
    bool studyVariables, nodeReport, variables, description, rawString, structure, records, studyViews, selection, tree;
};

TEST(ReportKinds, CodesAndQuestionsOfEveryType)
{
    using K = ReportKind;
    // code | study variables, node report, variables, description, raw string,
    //        structure, records, study views, needs a selection, made from a tree
    const KindRow rows[] = {
        {K::SingleStudy, 0, true, false, true, false, false, false, true, true, true, true},
        {K::SeveralStudies, 1, true, false, true, false, false, false, true, true, true, true},
        {K::SingleNode, 2, false, true, true, false, false, false, true, false, true, true},
        {K::SeveralNodes, 3, false, true, true, false, false, false, true, false, true, true},
        {K::DatabaseDescription, 4, false, false, false, true, false, false, true, false, false, false},
        {K::StudyDescription, 5, false, false, false, true, false, false, true, true, true, true},
        {K::CategoryDescription, 6, false, false, false, true, false, false, true, false, true, true},
        {K::TableRawString, 7, false, false, false, false, true, false, false, false, false, false},
        {K::GraphRawString, 8, false, false, false, false, true, false, false, false, false, false},
        {K::CategoryStructure, 9, false, false, false, false, false, true, false, false, false, true},
        {K::StudyStructure, 10, false, false, false, false, false, true, false, true, false, true},
    };
    ASSERT_EQ(std::size(rows), kReportKinds.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const KindRow& r = rows[i];
        SCOPED_TRACE(r.code);
        EXPECT_EQ(kReportKinds[i], r.kind);
        EXPECT_EQ(reportKindCode(r.kind), r.code);
        EXPECT_EQ(reportKindOfCode(r.code), std::optional<ReportKind>(r.kind));
        EXPECT_EQ(printsStudyVariables(r.kind), r.studyVariables);
        EXPECT_EQ(isNodeReport(r.kind), r.nodeReport);
        EXPECT_EQ(printsVariables(r.kind), r.variables);
        EXPECT_EQ(isDescription(r.kind), r.description);
        EXPECT_EQ(isRawString(r.kind), r.rawString);
        EXPECT_EQ(isStructure(r.kind), r.structure);
        EXPECT_EQ(readsRecords(r.kind), r.records);
        EXPECT_EQ(usesStudyViews(r.kind), r.studyViews);
        EXPECT_EQ(needsSelection(r.kind), r.selection);
        EXPECT_EQ(readsTree(r.kind), r.tree);
    }
}

// Of three selected items, the kinds about one study or node print the
// first, the database description none, the others all; of none, none.
TEST(ReportKinds, TheItemsEachTypePrints)
{
    struct Case {
        ReportKind kind;
        qsizetype printedOfThree;
    };
    const Case cases[] = {
        {ReportKind::SingleStudy, 1},         // one study
        {ReportKind::SeveralStudies, 3},      // every study
        {ReportKind::SingleNode, 3},          // a pass per node
        {ReportKind::SeveralNodes, 3},        // a pass per node
        {ReportKind::DatabaseDescription, 0}, // no item
        {ReportKind::StudyDescription, 1},    // one study
        {ReportKind::CategoryDescription, 1}, // one node
        {ReportKind::TableRawString, 3},      // its study and variable: all it is given
        {ReportKind::GraphRawString, 3},      // likewise
        {ReportKind::CategoryStructure, 1},   // the tree from one node
        {ReportKind::StudyStructure, 1},      // the tree from one study
    };
    // Every kind once, in the order of its code.
    ASSERT_EQ(std::size(cases), kReportKinds.size());
    for (std::size_t i = 0; i < kReportKinds.size(); ++i)
        EXPECT_EQ(cases[i].kind, kReportKinds[i]) << i;
    for (const Case& c : cases) {
        EXPECT_EQ(printedItemCount(c.kind, 3), c.printedOfThree) << reportKindCode(c.kind);
        EXPECT_EQ(printedItemCount(c.kind, 0), 0) << reportKindCode(c.kind);
    }
}

TEST(ReportKinds, CodesOutsideTheOptionsHaveNoType)
{
    for (const int code : {-32768, -1, 11, 12, 255, 32767})
        EXPECT_EQ(reportKindOfCode(code), std::nullopt) << code;
}

} // namespace
