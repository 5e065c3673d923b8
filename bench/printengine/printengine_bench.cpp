// The print engine on a codebook report of 10,000 variable records: each
// record a spacer or the column titles, a page mark, a record table and a
// wrapped question text; every tenth record a stored analysis table; at the
// end a contents table that refers to every record's page mark. Paginating
// it (about 2,000 pages) must stay within 5 s, and drawing one page for the
// preview within 50 ms.
#include "document/itemtags.h"
#include "document/pagearray.h"
#include "document/printdocument.h"
#include "pagination/paginator.h"
#include "qtbenchmain.h"
#include "rendering/paintertarget.h"
#include "rendering/renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace vty::printctl;

namespace {

// The sizes that follow are in millimetres. On A4, 210 wide, the left margin of 20 and the right
// margin of 15 set in buildReport leave exactly 175 for the text, so this width and those margins
// must change together.
constexpr int kRecords = 10000;
constexpr float kTextWidth = 175;
constexpr qint32 kWhiteRow = 0xFFFFFF;

const char* const kWords[] = {"Wie", "zufrieden", "sind", "Sie", "insgesamt", "mit", "Ihrer", "Arbeit", "und",
                              "Ihrem", "Einkommen", "in", "den", "letzten", "zwölf", "Monaten", "gewesen",
                              "bitte", "nennen", "Sie", "einen", "Wert", "auf", "der", "Skala", "von", "0", "bis",
                              "10", "Haushalt", "Wohnung", "Gesundheit", "Freunde", "Familie"};

// Appends random words until the text, its last space counted, reaches a drawn length from
// minLength to maxLength - 1. Words are never cut, so after trimming the result can be one
// character shorter than the drawn length or up to nine longer: a draw of 20 gives 19 to 29
// characters.
QString sentence(QRandomGenerator& random, int minLength, int maxLength)
{
    const int length = minLength + static_cast<int>(random.bounded(maxLength - minLength));
    QString text;
    while (text.size() < length)
        text += QString::fromUtf8(kWords[random.bounded(static_cast<int>(std::size(kWords)))]) + QLatin1Char(' ');
    return text.trimmed();
}

// Joins one group of four numbers per column, counted from 1, into a single comma-separated
// string. For two columns it gives "1,0,16777215,0,2,0,16777215,0". Callers put it in the cell
// just after the row's last text column.
QString rowFormat(int columns)
{
    QStringList groups;
    for (int c = 1; c <= columns; ++c)
        groups << QStringLiteral("%1,0,%2,0").arg(c).arg(kWhiteRow);
    return groups.join(QLatin1Char(','));
}

// Fields shared by the column titles, the record tables and the question tables, so that their
// columns line up down the page. Callers that need something else must set it after this call, as
// the column titles do with BorderWidth.
void reportTableFields(clsTableAttributes& table)
{
    table.SupportsLineBreaks = true;
    table.FirstRowIsTitle = false;
    table.TitleHeight = table.BodyHeight = 6;
    table.CellSpacing = 0.5f;
    table.ColumnSpacing = 2;
    table.BorderWidth = 1;
    table.Columns.Add(25, 32, 32);
    table.Columns.Add(kTextWidth - 25, 32, 32);
    // The column of width 0 stands where the cells hold the row format string, so that string
    // takes no room beside the 25 + 150 mm of text.
    table.Columns.Add(0);
}

void addAnalysisTable(clsPrint& doc, QRandomGenerator& random, int record)
{
    CellArray title(2, 2);
    title(1, 1) = QStringLiteral("Frequencies of v%1").arg(record);
    clsTableAttributes& heading = doc.Tables.Add(title, 25, 0, 1, 0.5f, false, true);
    heading.FirstRowIsTitle = false;
    // Keeps the title on the page where its table starts.
    heading.KeepWithFollowing = true;
    heading.TitleHeight = heading.BodyHeight = 6;
    heading.Columns.Add(kTextWidth - 25, 0, 0x120);
    heading.Columns.Add(0);

    // Cells are addressed by column first, then row, both from 1: row 1 holds the titles, rows 2
    // to 10 the values 1 to 9, and column 5 the row formats.
    CellArray cells(5, 10);
    const char* titles[] = {"Value", "Label", "Count", "Percent"};
    for (int c = 1; c <= 4; ++c)
        cells(c, 1) = QString::fromLatin1(titles[c - 1]);
    for (int r = 2; r <= 10; ++r) {
        cells(1, r) = QString::number(r - 1);
        cells(2, r) = sentence(random, 5, 25);
        cells(3, r) = QString::number(random.bounded(2000));
        cells(4, r) = QStringLiteral("%1%").arg(random.bounded(100));
        cells(5, r) = rowFormat(4);
    }
    clsTableAttributes& table = doc.Tables.Add(cells, 25, 0, 0, 0.5f);
    table.AutoAlign = true;
    table.SupportsColumnBreaks = true;
    table.MinRowsOnPage = 3;
    table.AddCont = true;
    table.TitleHeight = table.BodyHeight = 6;
    // The widths add up to 150, which with the indent of 25 fills the text width of 175.
    for (float width : {20.0f, 70.0f, 30.0f, 30.0f})
        table.Columns.Add(width, 0x24, 0x24);
    table.Columns.Add(0);
}

// A report as report generation writes it.
void buildReport(clsPrint& doc)
{
    // The fixed seed gives the same texts on every run, so timings can be compared. All texts draw
    // from this one generator, so adding or moving a draw changes every text after it.
    QRandomGenerator random(4711);
    doc.setTopMargin(30);
    doc.setBottomMargin(10);
    doc.setLeftMargin(20);
    doc.setRightMargin(15);
    // The repeated labels lie outside the body: the heading and the line under it end at 21, above
    // the top margin of 30, and the page number starts at 288, below the body's end at 297 - 10 =
    // 287.
    doc.Repeats.AddLabel(QStringLiteral("Codebook report"), 0, 12, kTextWidth, 17, true, 0, 0, {}, 10);
    doc.Repeats.AddLabelEx(QString(), 0, 21, kTextWidth, 21, false, 0, 0, 0, {}, 10, 0, 0, false, false, false, 1);
    doc.Repeats.AddLabel(QStringLiteral(" page &[Page] "), 0, 288, kTextWidth, 296, false, 1, 0, {}, 10);

    for (int i = 1; i <= kRecords; ++i) {
        if (i == 1) {
            CellArray header(8, 1);
            header(1, 1) = QStringLiteral("Variable");
            header(2, 1) = QStringLiteral("Label\r\nQuestion text");
            clsTableAttributes& table = doc.Tables.Add(header, 0, 5, 0, 0, false, true);
            reportTableFields(table);
            table.BorderWidth = 0;
            table.BodyFontBold = true;
            table.Tag = itemtag::ColumnTitles;
            table.KeepWithFollowing = true;
        } else {
            doc.LabelsEx.Add(QString(), 0, 0, kTextWidth, 1.0f);
        }
        // The mark is queued before the record's table, and its name must match the reference the
        // contents table writes: record 7 sets PM7 and its contents row asks for &[PM7].
        doc.PageMarks.Add(QStringLiteral("PM%1").arg(i));
        CellArray record(8, 2);
        record(1, 1) = QStringLiteral("v%1").arg(i);
        record(2, 1) = sentence(random, 20, 80);
        record(3, 1) = rowFormat(2);
        clsTableAttributes& recordTable = doc.Tables.Add(record, 0, 0, 1, 0, false, true);
        reportTableFields(recordTable);
        // Ties the record's row to the question text queued next.
        recordTable.KeepWithFollowing = true;

        CellArray question(8, 2);
        question(2, 1) = sentence(random, 120, 420);
        question(3, 1) = rowFormat(2);
        clsTableAttributes& questionTable = doc.Tables.Add(question, 0, 0, 1, 0, false, true);
        reportTableFields(questionTable);
        questionTable.MinRowsQT = 3;

        if (i % 10 == 0)
            addAnalysisTable(doc, random, i);
    }

    doc.PageBreaks.Add();
    // One row for the titles and one per record, so record i stands in row i + 1.
    CellArray contents(5, kRecords + 1);
    contents(1, 1) = QStringLiteral("Variable");
    contents(2, 1) = QStringLiteral("Label");
    contents(3, 1) = QStringLiteral("Page");
    for (int i = 1; i <= kRecords; ++i) {
        contents(1, i + 1) = QStringLiteral("v%1").arg(i);
        contents(2, i + 1) = sentence(random, 20, 60);
        contents(3, i + 1) = QStringLiteral("&[PM%1]").arg(i);
        contents(4, i + 1) = rowFormat(3);
    }
    clsTableAttributes& toc = doc.Tables.Add(contents, 0, 0, 0, 0.5f);
    toc.TitleHeight = toc.BodyHeight = 6;
    toc.Columns.Add(20, 0, 0x20);
    toc.Columns.Add(kTextWidth - 40, 0, 0x20);
    toc.Columns.Add(20, 2, 0x22);
    toc.Columns.Add(0);
}

// The document is constructed from the printer, so paper must stay declared before doc: members
// are built in this order and destroyed in reverse.
struct Report {
    PaperPrinter paper;
    clsPrint doc{paper};
    Report() { buildReport(doc); }
};

// Built on the first call and then shared by all benchmarks here. They call it before their timed
// loops, so building the report is not measured.
Report& report()
{
    static Report shared;
    return shared;
}

PaginationContext previewContext()
{
    PaginationContext context;
    context.metrics = GetDeviceMetrics(96, 96);
    return context;
}

// Paginated once, for the drawing benchmarks only. The pages belong to the shared report and must
// be drawn with that same document.
const PageArray& previewPages()
{
    static const PageArray pages = Paginate(report().doc, previewContext());
    return pages;
}

void BM_Paginate(benchmark::State& state)
{
    const clsPrint& doc = report().doc;
    PageArray pages;
    for (auto _ : state) {
        pages = Paginate(doc, previewContext());
        benchmark::DoNotOptimize(pages.pages.data());
    }
    state.counters["pages"] = pages.count();
    state.counters["queued items"] = doc.PrintQueue().count();
    state.counters["succeeded"] = pages.succeeded ? 1 : 0;
}
// A run can take seconds, so the count is fixed at three instead of being left to the library.
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond)->Iterations(3);

// One preview page of A4 at 96 dots per inch, zoom 1, with the preview's
// offsets; argument: which page (a page of records, or of contents).
void BM_RenderPreviewPage(benchmark::State& state, bool contentsPage)
{
    const clsPrint& doc = report().doc;
    const PageArray& pages = previewPages();
    // With 2,000 pages this picks page 1,000 among the records or 1,990 in the contents. The
    // contents come last and their 10,001 rows of 6 mm fill far more than ten pages.
    const qint32 page = contentsPage ? pages.count() - 10 : pages.count() / 2;
    // A4 at 96 dots per inch: 210 / 25.4 * 96 is about 794 and 297 / 25.4 * 96 about 1123. The
    // same resolution is 3780 dots per metre, and it matches the metrics in previewContext.
    QImage image(794, 1123, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (auto _ : state) {
        // Each iteration starts from a blank page, so clearing the image is part of the measured
        // time. The painter is created afterwards and ends with the iteration, before the next
        // fill.
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterTarget target(painter);
        RenderPage(target, doc, pages, page, 1.0f, 0, 0);
    }
    state.counters["page"] = page;
}
BENCHMARK_CAPTURE(BM_RenderPreviewPage, records, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderPreviewPage, contents, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs a QGuiApplication, but no widgets are used, so a QApplication is not
    // required.
    return vty::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv);
}
