// The pages of every report type on the fixture codebook, paginated as the
// preview and printing do: on narrow and wide paper in both orientations,
// with and without a page break before every variable, in one language and
// in both (side by side in landscape), and with the foot of the page at many
// places, nothing stands outside the text area, neither below it nor to the
// right or left of it, and no page prints the frame alone; a stored table or
// graph alone (the analysis window's preview) is one page.

#include "reporttestsupport.h"

#include "pagechecks.h"
#include "paginator.h"


using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

struct PagedReport {
    ReportKind kind;
    const char* studies;
    const char* table;
};

void PrintTo(const PagedReport& c, std::ostream* os)
{
    *os << "type " << reportKindCode(c.kind) << " " << c.studies << " " << c.table;
}

const PagedReport kReports[] = {
    {ReportKind::SingleStudy, "@S1@", "Study"},
    {ReportKind::SeveralStudies, "@S1@S2@S3@", "Study"},
    {ReportKind::SingleNode, "@1 Politik@", "Topic"},
    {ReportKind::SeveralNodes, "@2 Wahlen@3 Interesse@", "Topic"},
    {ReportKind::DatabaseDescription, "", "Study"},
    {ReportKind::StudyDescription, "@S1@S2@", "Study"},
    {ReportKind::CategoryDescription, "@1 Politik@", "Topic"},
    {ReportKind::TableRawString, "", "Study"},
    {ReportKind::GraphRawString, "", "Study"},
    {ReportKind::CategoryStructure, "", "Topic"},
    {ReportKind::StudyStructure, "@1@", "Study"},
};

ReportParameters reportParameters(const PagedReport& c)
{
    ReportParameters p = ReportTest::parameters(c.kind, QString::fromLatin1(c.studies), QString::fromLatin1(c.table));
    if (c.kind == ReportKind::TableRawString)
        p.tableRawString = fixtureStoredTable();
    if (c.kind == ReportKind::GraphRawString)
        p.graphRawString = fixtureStoredGraph(ReportTest::fixture().codebook);
    return p;
}

struct PageSetup {
    qint16 paperSize;
    qint16 orientation;
    qint32 bottomStep; // the foot of the page moves through the records in these steps
};

// A4 as the dialog offers it, in small steps; A4 landscape, A5 (148 mm wide)
// and A3 (297 mm wide) in both orientations in larger ones.
const PageSetup kPageSetups[] = {
    {9, 0, 3}, {9, 1, 20}, {11, 0, 20}, {11, 1, 12}, {8, 0, 20}, {8, 1, 20},
};

class ReportPages : public ReportTest, public ::testing::WithParamInterface<PagedReport> {};

TEST_P(ReportPages, StayInTheTextAreaWithoutBlankPages)
{
    for (const PageSetup& setup : kPageSetups) {
        for (const ContentLanguage language : {ContentLanguage::Original, ContentLanguage::Both}) {
            for (const bool pageBreaks : {true, false}) {
                for (qint32 bottom = 10; bottom <= 70; bottom += setup.bottomStep) {
                    SCOPED_TRACE(QStringLiteral("paper %1, orientation %2, language %3, page breaks %4, bottom margin %5")
                                     .arg(setup.paperSize)
                                     .arg(setup.orientation)
                                     .arg(static_cast<int>(language))
                                     .arg(pageBreaks)
                                     .arg(bottom)
                                     .toStdString());
                    ReportParameters p = reportParameters(GetParam());
                    p.paperSize = setup.paperSize;
                    p.orientation = setup.orientation;
                    p.contentLanguage = language;
                    p.pageBreaksForVars = pageBreaks;
                    p.marginBottom = bottom;
                    ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('\n')).toStdString();
                    ASSERT_EQ(PrintDocument().PageSize(), setup.paperSize);
                    ASSERT_EQ(PrintDocument().Orientation(), setup.orientation == 0 ? 1 : 2);
                    const PageArray pages = Paginate(PrintDocument(), PaginationContext{});
                    ASSERT_TRUE(pages.succeeded);
                    EXPECT_EQ(itemsOutsideTextArea(PrintDocument(), pages), QStringList());
                    EXPECT_EQ(pagesPrintingNothing(pages), std::vector<qint32>{}) << DumpPages(pages).toStdString();
                }
            }
        }
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixture, ReportPages, ::testing::ValuesIn(kReports));

using StoredResultPages = ReportTest;

TEST_F(StoredResultPages, AStoredTableOrGraphAloneIsOnePage)
{
    ReportParameters table = parameters(ReportKind::TableRawString);
    table.tableRawString = fixtureStoredTable();
    ReportParameters graph = parameters(ReportKind::GraphRawString);
    graph.graphRawString = fixtureStoredGraph(fixture().codebook);
    for (const ReportParameters& p : {table, graph}) {
        ASSERT_TRUE(CreateReport(p));
        const PageArray pages = Paginate(PrintDocument(), PaginationContext{});
        EXPECT_EQ(pages.count(), 1) << DumpPages(pages).toStdString();
        EXPECT_EQ(pagesPrintingNothing(pages), std::vector<qint32>{});
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
