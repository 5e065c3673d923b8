// The document of each report type on the fixture codebook, item by item,
// compared with the golden dumps in golden/. Each golden was checked against
// the rules of report generation; the notes at each case say what to look
// for in it.

#include "documentdump.h"
#include "reporttestsupport.h"

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

struct DumpCase {
    const char* golden;
    std::function<ReportParameters()> parameters;
};

class ReportDump : public ReportTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(ReportDump, MatchesTheGolden)
{
    const ReportParameters p = GetParam().parameters();
    setDialogLanguage(p.dialogLanguage);
    ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
    expectGolden(QString::fromLatin1(GetParam().golden), dumpDocument(PrintDocument()));
}

const DumpCase kCases[] = {
    // Dialog defaults: page break and column titles before every variable,
    // one stored table and graph (c), show cards inline (a, b), contents.
    {"type01_single_study.txt", [] { return ReportTest::parameters(ReportKind::SingleStudy, QStringLiteral("@S1@")); }},
    // English, no page breaks, column titles only before the first record;
    // x (missing in S1) sorts after all names of S1, once per study.
    {"type02_several_studies.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::SeveralStudies, QStringLiteral("@S1@S2@S3@"));
         p.contentLanguage = ContentLanguage::English;
         p.repeatHeader = false;
         p.pageBreaksForVars = false;
         return p;
     }},
    // A node with its two children of equal order, both languages in portrait.
    {"type03_single_node.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::SingleNode, QStringLiteral("@1@"), QStringLiteral("Topic"));
         p.contentLanguage = ContentLanguage::Both;
         return p;
     }},
    // Two nodes sorted by name, both languages side by side, show cards in
    // the appendix with contents lines.
    {"type04_several_nodes.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::SeveralNodes, QStringLiteral("@2 Wahlen@3 Interesse@"),
                                                     QStringLiteral("Topic"));
         p.contentLanguage = ContentLanguage::Both;
         p.orientation = 1;
         p.sortNodes = true;
         p.showCardsAppendix = true;
         p.pageBreaksForVars = false;
         return p;
     }},
    // Both languages in portrait: the original title as a sub-heading.
    {"type05_database_description.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::DatabaseDescription);
         p.contentLanguage = ContentLanguage::Both;
         return p;
     }},
    // A study without English title, side by side, German headings.
    {"type06_study_description.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::StudyDescription, QStringLiteral("@S2@"));
         p.contentLanguage = ContentLanguage::Both;
         p.orientation = 1;
         p.dialogLanguage = 2;
         return p;
     }},
    {"type07_category_description.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::CategoryDescription, QStringLiteral("@1 Politik@"),
                                                     QStringLiteral("Topic"));
         p.contentLanguage = ContentLanguage::Both;
         return p;
     }},
    // German headings; the missing mark X of column 3 becomes "M".
    {"type08_table_raw_string.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::TableRawString);
         p.tableRawString = fixtureStoredTable();
         p.dialogLanguage = 2;
         p.missingSymbol = QStringLiteral("M");
         return p;
     }},
    {"type09_graph_raw_string.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::GraphRawString);
         p.graphRawString = fixtureStoredGraph(ReportTest::fixture().codebook);
         return p;
     }},
    {"type10_category_structure.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::CategoryStructure, {}, QStringLiteral("Topic"));
         p.varCount = true;
         return p;
     }},
    {"type10_study_structure.txt",
     [] {
         ReportParameters p = ReportTest::parameters(ReportKind::StudyStructure, QStringLiteral("@1@"));
         p.contentLanguage = ContentLanguage::Both;
         p.maxLevels = 1;
         return p;
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryType, ReportDump, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DumpCase>& test) {
                             QString name = QString::fromLatin1(test.param.golden);
                             name.chop(4);
                             return name.toStdString();
                         });

} // namespace
