// The pages of every report type on the fixture codebook, paginated as the
// preview and printing do: on narrow and wide paper in both orientations,
// with and without a page break before every variable, in one language and
// in both (side by side in landscape), with and without the contents, and
// with the foot of the page at many places, nothing stands outside the text
// area, neither below it nor to the right or left of it, no page prints the
// frame alone, every text stands once in its order, column titles stand with
// their record, contents entries give the page where their record begins
// and no record is cut with one line of it or less at a page's foot; a
// stored table or graph alone (the analysis window's preview) is one page.

#include "reporttestsupport.h"

#include "document/itemtags.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "reportframe.h"

#include <QRegularExpression>
#include <QSet>
#include <optional>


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

// A4 as the dialog offers it, in small steps; A4 landscape, A5 (148 mm wide),
// Letter and A3 (297 mm wide) in both orientations in larger ones; A5
// landscape, whose bottom margin can grow only to 38 mm before the text area
// is lower than the least a report takes, in the smallest.
const PageSetup kPageSetups[] = {
    {9, 0, 3}, {9, 1, 20}, {11, 0, 20}, {11, 1, 5}, {1, 0, 20}, {1, 1, 12}, {8, 0, 20}, {8, 1, 20},
};

// A report's column titles and headings (a category's name) stand on the
// page of what follows them (their record), and a contents entry's page mark falls on the page where the
// record after it begins (the marks of the reports that list their
// variables in the contents).
QStringList titleAndContentsProblems(const clsPrint& document, const PageArray& pages, const PageExtents& extents,
                                     bool recordMarks)
{
    const std::vector<ItemOnPage> placed = itemsOnPages(pages, extents);
    QStringList problems;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const ItemOnPage& at = placed[k];
        if (const auto* table = std::get_if<clsTableAttributes>(at.item)) {
            const ItemOnPage* next = table->Tag == itemtag::ColumnTitles ? nextInked(placed, k) : nullptr;
            if (next && next->page != at.page)
                problems << QStringLiteral("column titles alone at the foot of page %1").arg(at.page);
        } else if (const auto* label = std::get_if<clsLabelAttributes>(at.item);
                   label && label->Tag == itemtag::Heading) {
            const ItemOnPage* next = nextInked(placed, k);
            if (next && next->page != at.page)
                problems << QStringLiteral("heading %1 alone at the foot of page %2").arg(label->Caption).arg(at.page);
        } else if (const auto* mark = std::get_if<clsPageMarkAttributes>(at.item); mark && recordMarks) {
            qint32 markPage = 0;
            for (qint32 m = 1; m <= document.PageMarks.count() && markPage == 0; ++m)
                if (document.PageMarks.Item(m).Caption == mark->Caption)
                    markPage = pages.markPages[static_cast<std::size_t>(m - 1)];
            const ItemOnPage* next = nextInked(placed, k);
            if (next && next->page != markPage)
                problems << QStringLiteral("contents entry %1 gives page %2, its record begins on page %3")
                                .arg(mark->Caption)
                                .arg(markPage)
                                .arg(next->page);
        }
    }
    return problems;
}

// A cell's text without its blanks and line breaks: a piece of a cut cell,
// wrapped to its column, is then the beginning of the queued text.
QString withoutBlanks(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept;
}

qint32 linesWithText(const QString& cell)
{
    qint32 lines = 0;
    for (const QString& line : splitLines(cell))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    return lines;
}

// Rows cut with one line of them or less on the page before the rest (a
// record's name beside an empty label, one line of a label): the last row of
// a table part that does not begin its page is a cut row when each of its
// cells begins the cell of a queued row and one of them is shorter; what
// stands of it is the lines of its cut cells (a two-line name beside them
// does not count).
QStringList cutRecordProblems(const clsPrint& document, const PageArray& pages, const PageExtents& extents)
{
    QStringList problems;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        bool inkAbove = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto* part = std::get_if<clsTableAttributes>(&items[i]);
            const bool inked = extents[static_cast<std::size_t>(page - 1)][i].inked.has_value();
            if (part && inkAbove && part->TextArray.rows() > 0) {
                const qint32 data = part->Columns.count() - 1;
                const qint32 last = part->TextArray.rows();
                // A column block holds the queued columns it names.
                const auto queuedColumn = [&](qint32 c) {
                    return part->QueuedColumns.empty() ? c : part->QueuedColumns[static_cast<std::size_t>(c - 1)];
                };
                const qint32 queuedColumns = part->QueuedColumns.empty() ? data : part->QueuedColumns.back();
                QStringList piece;
                for (qint32 c = 1; c <= data; ++c)
                    piece << withoutBlanks(part->TextArray.at(c, last));
                // The lines standing of the row's cut cells, or nothing when
                // ‹row› is not the row the piece was cut from.
                const auto standingOfCut = [&](const CellArray& cells, qint32 row) -> std::optional<qint32> {
                    bool shorter = false;
                    qint32 lines = 0;
                    for (qint32 c = 1; c <= data; ++c) {
                        const QString whole = withoutBlanks(cells.at(queuedColumn(c), row));
                        if (!whole.startsWith(piece[c - 1]))
                            return std::nullopt;
                        if (whole.size() > piece[c - 1].size()) {
                            shorter = true;
                            lines = std::max(lines, linesWithText(part->TextArray.at(c, last)));
                        }
                    }
                    return shorter ? std::optional<qint32>(lines) : std::nullopt;
                };
                std::optional<qint32> standing;
                for (qint32 t = 1; t <= document.Tables.count() && !standing && !piece.join(QString()).isEmpty(); ++t) {
                    const clsTableAttributes& queued = document.Tables.Item(t);
                    if (part->QueuedColumns.empty() ? queued.Columns.count() - 1 != data
                                                    : queued.Columns.count() - 1 < queuedColumns)
                        continue;
                    for (qint32 row = 1; row <= queued.TextArray.rows() && !standing; ++row)
                        standing = standingOfCut(queued.TextArray, row);
                }
                if (standing && *standing <= 1)
                    problems << QStringLiteral("page %1: a row cut with %2 line of it at the foot: %3")
                                    .arg(page)
                                    .arg(*standing)
                                    .arg(piece.join(QLatin1Char('|')));
            }
            inkAbove = inkAbove || inked;
        }
    }
    return problems;
}

// The largest bottom margin that leaves the least text height below the
// top margin of 30 mm.
qint32 leastTextHeightBottom(const PageSetup& setup)
{
    ReportParameters p;
    p.paperSize = setup.paperSize;
    p.orientation = setup.orientation;
    p.marginTop = 30;
    p.marginBottom = 0;
    return static_cast<qint32>(std::floor(ReportTextArea(p).height() - kLeastReportTextHeight));
}

class ReportPages : public ReportTest, public ::testing::WithParamInterface<PagedReport> {};

TEST_P(ReportPages, StayInTheTextAreaWithoutBlankPages)
{
    for (const PageSetup& setup : kPageSetups) {
        for (const ContentLanguage language : {ContentLanguage::Original, ContentLanguage::Both}) {
            for (const bool pageBreaks : {true, false}) {
                for (qint32 bottom = 10; bottom <= std::min(70, leastTextHeightBottom(setup)); bottom += setup.bottomStep) {
                    // With the contents and without (every other bottom margin).
                    const bool contents = (bottom - 10) / setup.bottomStep % 2 == 1;
                    SCOPED_TRACE(QStringLiteral("paper %1, orientation %2, language %3, page breaks %4, bottom margin %5, "
                                                "contents %6")
                                     .arg(setup.paperSize)
                                     .arg(setup.orientation)
                                     .arg(static_cast<int>(language))
                                     .arg(pageBreaks)
                                     .arg(bottom)
                                     .arg(contents)
                                     .toStdString());
                    ReportParameters p = reportParameters(GetParam());
                    p.paperSize = setup.paperSize;
                    p.orientation = setup.orientation;
                    p.contentLanguage = language;
                    p.pageBreaksForVars = pageBreaks;
                    p.marginBottom = bottom;
                    p.tableOfContents = contents;
                    ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('\n')).toStdString();
                    ASSERT_EQ(PrintDocument().PageSize(), setup.paperSize);
                    ASSERT_EQ(PrintDocument().Orientation(), setup.orientation == 0 ? 1 : 2);
                    const PageArray pages = Paginate(PrintDocument(), PaginationContext{});
                    ASSERT_TRUE(pages.succeeded);
                    const PageExtents extents = paintedExtents(pages);
                    EXPECT_EQ(itemsOutsideTextArea(PrintDocument(), pages, extents), QStringList());
                    EXPECT_EQ(pagesPrintingNothing(extents), std::vector<qint32>{}) << DumpPages(pages).toStdString();
                    EXPECT_EQ(titleAndContentsProblems(PrintDocument(), pages, extents, printsStudyVariables(p.kind)),
                              QStringList())
                        << DumpPages(pages).toStdString();
                    EXPECT_EQ(cutRecordProblems(PrintDocument(), pages, extents), QStringList());
                    EXPECT_EQ(textsNotPlacedOnce(PrintDocument(), pages), QStringList());
                }
            }
        }
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixture, ReportPages, ::testing::ValuesIn(kReports));

// Words of the document's tables broken over two lines of a cell although
// they are no wider than the widest column of their part: "Anza|hl" in a
// column narrowed below its title.
QStringList brokenWords(const clsPrint& document, const PageArray& pages)
{
    const TextMeasurer& measurer = defaultTextMeasurer();
    QStringList broken;
    for (const BrokenWord& word : wordsBrokenInsideThemselves(document, pages)) {
        const clsTableAttributes& part = *word.part;
        float widest = 0;
        for (qint32 c = 1; c < part.Columns.count(); ++c)
            widest = std::max(widest, part.Columns.Item(c).ColumnWidth - 2 * part.CellSpacing);
        const MeasureFont font = word.row == 1 && part.FirstRowIsTitle
                                     ? MeasureFont{part.TitleFontName, part.TitleFontSize, part.TitleFontBold, false}
                                     : MeasureFont{part.BodyFontName, part.BodyFontSize, part.BodyFontBold, false};
        if (measurer.textWidth(word.word, font) * 25.4 / kMeasureDotsPerInch <= widest)
            broken << QStringLiteral("page %1: %2|%3").arg(word.page).arg(word.before, word.after);
    }
    return broken;
}

// Stored tables on narrow pages: every column block stands within the text
// area, shows columns 1 and 2 and a further column, no cell's text is cut
// off by its cell (labels wrap), and no word that fits breaks.
class NarrowPages : public ReportTest, public ::testing::WithParamInterface<PagedReport> {};

TEST_P(NarrowPages, StoredTablesFitTheirColumnsWithoutCuttingATextOrAWord)
{
    struct Margins {
        qint32 left, right;
    };
    for (const Margins margins : {Margins{10, 10}, Margins{30, 30}, Margins{25, 10}}) {
        SCOPED_TRACE(QStringLiteral("A5, side margins %1, %2").arg(margins.left).arg(margins.right).toStdString());
        ReportParameters p = reportParameters(GetParam());
        p.paperSize = 11;
        p.marginLeft = margins.left;
        p.marginRight = margins.right;
        ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('\n')).toStdString();
        const PageArray pages = Paginate(PrintDocument(), PaginationContext{});
        ASSERT_TRUE(pages.succeeded);
        EXPECT_EQ(itemsOutsideTextArea(PrintDocument(), pages), QStringList());
        EXPECT_EQ(textsCutOff(pages, defaultTextMeasurer()), QStringList());
        EXPECT_EQ(brokenWords(PrintDocument(), pages), QStringList());
        // Every block of the stored table shows its codes, labels and a figure.
        for (const Page& page : pages.pages)
            for (const PageItem& item : page)
                if (const auto* part = std::get_if<clsTableAttributes>(&item);
                    part && part->TextArray.at(1, 1) == QLatin1String("Wert")) {
                    qint32 shown = 0;
                    for (qint32 c = 1; c < part->Columns.count(); ++c)
                        shown += part->Columns.Item(c).ColumnWidth > 0 ? 1 : 0;
                    EXPECT_GE(shown, 3);
                    EXPECT_GT(part->Columns.Item(2).ColumnWidth, 0);
                }
    }
}

const PagedReport kStoredTableReports[] = {
    {ReportKind::SingleStudy, "@S1@", "Study"},
    {ReportKind::SeveralStudies, "@S1@S2@S3@", "Study"},
    {ReportKind::SeveralNodes, "@2 Wahlen@3 Interesse@", "Topic"},
    {ReportKind::TableRawString, "", "Study"},
};

INSTANTIATE_TEST_SUITE_P(Fixture, NarrowPages, ::testing::ValuesIn(kStoredTableReports));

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
