// The pages of the reports on the fixture codebook, paginated as the preview
// and printing do: with and without a page break before every variable and
// with the foot of the page at many places, nothing stands outside the text
// area and no page prints the frame alone; a stored table or graph alone
// (the analysis window's preview) is one page.

#include "reporttestsupport.h"

#include "pagechecks.h"
#include "paginator.h"


using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

struct PagedReport {
    qint16 type;
    const char* studies;
    const char* table;
};

void PrintTo(const PagedReport& c, std::ostream* os) { *os << "type " << c.type << " " << c.studies; }

const PagedReport kReports[] = {
    {reporttype::SingleStudy, "@S1@", "Study"},
    {reporttype::SeveralStudies, "@S1@S2@S3@", "Study"},
    {reporttype::SingleNode, "@1 Politik@", "Topic"},
    {reporttype::SeveralNodes, "@2 Wahlen@3 Interesse@", "Topic"},
    {reporttype::DatabaseDescription, "", "Study"},
    {reporttype::StudyDescription, "@S1@S2@", "Study"},
    {reporttype::CategoryDescription, "@1 Politik@", "Topic"},
};

class ReportPages : public ReportTest, public ::testing::WithParamInterface<PagedReport> {};

TEST_P(ReportPages, StayInTheTextAreaWithoutBlankPages)
{
    const PagedReport& c = GetParam();
    for (const bool pageBreaks : {true, false}) {
        // The bottom margin moves the page's foot through the records.
        for (qint32 bottom = 10; bottom <= 70; bottom += 3) {
            SCOPED_TRACE(QStringLiteral("page breaks %1, bottom margin %2").arg(pageBreaks).arg(bottom).toStdString());
            ReportParameters p = parameters(c.type, QString::fromLatin1(c.studies), QString::fromLatin1(c.table));
            p.pageBreaksForVars = pageBreaks;
            p.marginBottom = bottom;
            ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('\n')).toStdString();
            const PageArray pages = Paginate(PrintDocument(), PaginationContext{});
            ASSERT_TRUE(pages.succeeded);
            EXPECT_EQ(itemsOutsideTextArea(PrintDocument(), pages), QStringList());
            EXPECT_EQ(pagesPrintingNothing(pages), std::vector<qint32>{});
        }
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixture, ReportPages, ::testing::ValuesIn(kReports));

using StoredResultPages = ReportTest;

TEST_F(StoredResultPages, AStoredTableOrGraphAloneIsOnePage)
{
    ReportParameters table = parameters(reporttype::TableRawString);
    table.tableRawString = fixtureStoredTable();
    ReportParameters graph = parameters(reporttype::GraphRawString);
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
