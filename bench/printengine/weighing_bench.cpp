// Paginating stored tables under captions that go along with them to the
// next page, 50 to 800 of them one after the other without page breaks
// (where keeping a caption with its table and leaving it alone take about
// as many pages, or another choice of the table's first part ends higher,
// the layout weighs the two by laying out what follows after each); and
// the peak memory of paginating one such table before a crosstab of 2,000
// rows, which a weighing lays out no further than two pages past the table
// (run it alone: --benchmark_filter=BM_PeakBeforeALongCrosstab, peak memory
// belongs to the process). Measure instructions with callgrind, one size a
// run:
//   valgrind --tool=callgrind build/bench/printengine/bench_weighing
//     --benchmark_filter='BM_PaginateCarriedCaptions/200'
#include "document/itemtags.h"
#include "document/pagearray.h"
#include "document/printdocument.h"
#include "pagination/paginator.h"
#include "peakmemory.h"
#include "qtbenchmain.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace vty::printctl;

namespace {

constexpr float kLine = 5; // mm, a body line of every table

CellArray cellsOf(const QStringList& rows, qint32 columns)
{
    CellArray cells(columns, static_cast<qint32>(rows.size()));
    for (qint32 r = 1; r <= cells.rows(); ++r) {
        const QStringList parts = rows[r - 1].split(QLatin1Char('|'));
        for (qint32 c = 1; c <= parts.size() && c <= columns; ++c)
            cells(c, r) = parts[c - 1];
    }
    return cells;
}

void label(clsPrint& doc, const QString& text, float height)
{
    doc.Labels.Add(text, 0, 0, 50, height, false);
}

// A stored table's caption of ‹lines› lines, kept with the table after it.
void caption(clsPrint& doc, int table, int lines)
{
    QStringList text;
    for (int line = 1; line <= lines; ++line)
        text << QStringLiteral("Tabelle %1, Zeile %2").arg(table).arg(line);
    clsTableAttributes& c = doc.Tables.Add(cellsOf({text.join(QStringLiteral("\r\n")), QStringLiteral("v1")}, 2));
    c.SupportsLineBreaks = true;
    c.KeepWithFollowing = true;
    c.Tag = itemtag::Caption;
    c.TitleHeight = c.BodyHeight = kLine;
    c.Columns.Add(190);
    c.Columns.Add(0);
}

// A stored table of ‹rows› rows: value, label and ‹figures› columns of
// figures, 80 mm each (in column blocks where they are wider than the page).
void storedTable(clsPrint& doc, int rows, int figures, qint32 leastRows)
{
    QString titles = QStringLiteral("Wert|Label");
    for (int f = 1; f <= figures; ++f)
        titles += QStringLiteral("|Spalte %1").arg(f);
    QStringList cells{titles};
    for (int r = 1; r <= rows; ++r) {
        QString row = QStringLiteral("%1|Antwort %1").arg(r);
        for (int f = 1; f <= figures; ++f)
            row += QStringLiteral("|%1,%2").arg(r * f).arg(r % 10);
        cells << row;
    }
    clsTableAttributes& t = doc.Tables.Add(cellsOf(cells, 2 + figures));
    t.FirstRowIsTitle = true;
    t.SupportsColumnBreaks = true;
    t.MinRowsOnPage = leastRows;
    t.TitleHeight = t.BodyHeight = kLine;
    t.Columns.Add(15);
    t.Columns.Add(40);
    for (int f = 1; f <= figures; ++f)
        t.Columns.Add(80);
    t.Columns.Add(0);
}

// A text area 112 mm high and 190 mm wide on A4 landscape.
void pageSetup(clsPrint& doc)
{
    doc.setTopMargin(49);
    doc.setBottomMargin(49);
    doc.setLeftMargin(53.5f);
    doc.setRightMargin(53.5f);
}

// ‹tables› times: a label 26 mm high, a caption of 16 lines and a subtitle
// (85 mm) that ends the page below it and goes along with its table, a
// count and percent table of 19 rows in two column blocks (each block's
// rows take a page of their own), and a line of text.
void carriedCaptions(clsPrint& doc, int tables)
{
    pageSetup(doc);
    for (int table = 1; table <= tables; ++table) {
        label(doc, QStringLiteral("above %1").arg(table), 26);
        caption(doc, table, 16);
        storedTable(doc, 19, 2, 3);
        label(doc, QStringLiteral("after %1").arg(table), kLine);
    }
}

PaginationContext context()
{
    PaginationContext context;
    context.metrics = GetDeviceMetrics(96, 96);
    return context;
}

// Paginates ‹doc› once an iteration and counts its pages.
void paginateEachIteration(benchmark::State& state, const clsPrint& doc)
{
    PageArray pages;
    for (auto _ : state) {
        pages = Paginate(doc, context());
        benchmark::DoNotOptimize(pages.pages.data());
    }
    state.counters["pages"] = pages.count();
    state.counters["succeeded"] = pages.succeeded ? 1 : 0;
}

void BM_PaginateCarriedCaptions(benchmark::State& state)
{
    PaperPrinter paper(9, 2);
    clsPrint doc(paper);
    carriedCaptions(doc, static_cast<int>(state.range(0)));
    paginateEachIteration(state, doc);
}
BENCHMARK(BM_PaginateCarriedCaptions)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1);

// One such table, then a crosstab of 2,000 rows in three column blocks.
void BM_PeakBeforeALongCrosstab(benchmark::State& state)
{
    PaperPrinter paper(9, 2);
    clsPrint doc(paper);
    carriedCaptions(doc, 1);
    storedTable(doc, 2000, 3, 3);
    paginateEachIteration(state, doc);
    state.counters["peak_mib"] = vty::bench::peakMiB();
}
BENCHMARK(BM_PeakBeforeALongCrosstab)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return vty::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv); }
