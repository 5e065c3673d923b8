// A stored crosstab of 300 to 6,000 category columns and 10 rows (the
// sample's fam_2 crossed with a variable of many categories, as postal
// codes or occupations give), printed as `vty-report --type 7` prints it:
// the report built, paginated into column blocks and written to a PDF file
// on A4 at the default margins; and its pagination alone. The time per
// cell ("s/cell") and the heap the report's document and pages hold per
// cell ("B/cell") must stay flat from 300 to 6,000 columns: the cost grows
// with the cells and no faster (the fitted complexity is reported as well).
#include "createreport.h"
#include "document/printdocument.h"
#include "pagination/paginator.h"
#include "peakmemory.h"
#include "qtbenchmain.h"
#include "rendering/pdfexport.h"
#include "reportcodebook.h"
#include "reportparameters.h"

#include "tablestring.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vty;
using namespace vty::printctl;
namespace rs = vty::resultstrings;

namespace {

constexpr int kRows = 10; // two title rows, seven answers, the sum

// fam_2 by a variable of ‹categories› categories, in column percent.
class Crosstab final : public rs::TableGrid {
public:
    explicit Crosstab(int categories) : m_categories(categories) {}
    int rowCount() const override { return kRows; }
    int columnCount() const override { return m_categories + 2; }
    QString cellText(int row, int column) const override
    {
        static const char* const labels[] = {"Stimme voll und ganz zu", "Stimme eher zu", "Teils/teils",
                                             "Stimme eher nicht zu", "Stimme überhaupt nicht zu", "Weiß nicht",
                                             "Keine Angabe"};
        static const char* const values[] = {"1", "2", "3", "4", "5", "8", "9"};
        if (row == 0)
            return column == 2 ? QStringLiteral("Kategorie") : QString();
        if (row == 1)
            return column == 0 ? QStringLiteral("Wert") : column == 1 ? QStringLiteral("Label") : QStringLiteral("Kategorie %1").arg(column - 1);
        if (row == kRows - 1)
            return column == 0 ? QStringLiteral("Summe") : column == 1 ? QString() : QStringLiteral("100,0");
        if (column < 2)
            return QString::fromUtf8(column == 0 ? values[row - 2] : labels[row - 2]);
        return QStringLiteral("%1,%2").arg((column * 7 + row * 3) % 40).arg((column + row) % 10);
    }
    int columnWidth(int column) const override { return column == 1 ? 2800 : 900; }
    int rowHeight(int) const override { return 240; }
    int cellAlignment(int row, int column) const override { return row < 2 && column < 2 ? 4 : 0; }
    int columnAlignment(int column) const override { return column == 1 ? 1 : 7; }

private:
    int m_categories;
};

QString storedCrosstab(int categories)
{
    rs::TableHeader header;
    header.title = QStringLiteral("S1, fam_2: Familie: Aussage 2 nach kat: Kategorie (gewichtet nach wgt_re)");
    header.kind = rs::TableKind::Crosstab;
    header.displayMode = rs::displayModeLetter(1);
    header.countFlag = rs::countFlag(false, false);
    header.weight = QStringLiteral("wgt_re");
    const Crosstab grid(categories);
    return rs::tableRawString(rs::writeTableString(header, grid).value, rs::writeTableLayoutString(grid).value);
}

bench::ReportCodebook& codebook()
{
    static auto* book = new bench::ReportCodebook(5);
    return *book;
}

// The report of type 7 for the stored crosstab, as vty-report asks for it.
ReportParameters reportOf(int categories)
{
    ReportParameters p;
    p.databaseFile = codebook().file;
    p.kind = ReportKind::TableRawString;
    p.tableRawString = storedCrosstab(categories);
    p.rawStringStudy = codebook().study;
    p.rawStringVariable = QStringLiteral("fam_2");
    return p;
}

void perCell(benchmark::State& state, double heldBytes, qint32 pages)
{
    const double cells = static_cast<double>(state.range(0) + 2) * kRows;
    state.SetComplexityN(state.range(0));
    state.counters["s/cell"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["B/cell"] = heldBytes / cells;
    state.counters["pages"] = pages;
    state.counters["peak_mib"] = bench::peakMiB();
}

// Built, paginated and written to a PDF file: the whole run.
void BM_PrintWideTable(benchmark::State& state)
{
    const ReportParameters p = reportOf(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("report.pdf"));
    double held = 0;
    qint32 pages = 0;
    bool written = false;
    for (auto _ : state) {
        NewPrintJob();
        const double before = bench::heapBytesInUse();
        PageArray paginated;
        written = CreateReport(p) && WriteDocumentPdf(PrintDocument(), file, PdfOptions{}, &paginated);
        held = bench::heapBytesInUse() - before;
        pages = paginated.count();
    }
    NewPrintJob();
    state.counters["written"] = written ? 1 : 0;
    perCell(state, held, pages);
}

// The report's pagination alone, for the PDF file's resolution.
void BM_PaginateWideTable(benchmark::State& state)
{
    NewPrintJob();
    const bool built = CreateReport(reportOf(static_cast<int>(state.range(0))));
    PaginationContext context;
    context.metrics = GetDeviceMetrics(1200, 1200);
    double held = 0;
    PageArray pages;
    for (auto _ : state) {
        pages = PageArray();
        const double before = bench::heapBytesInUse();
        pages = Paginate(PrintDocument(), context);
        held = bench::heapBytesInUse() - before;
    }
    NewPrintJob();
    state.counters["built"] = built ? 1 : 0;
    perCell(state, held, pages.count());
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (const int categories : {300, 750, 1500, 3000, 6000})
        b->Arg(categories);
    b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PrintWideTable)->Apply(sizes);
BENCHMARK(BM_PaginateWideTable)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    // the codebook is generated before the timing starts
    return vty::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv, [] { codebook(); },
                                                                   [] { setCurrentPrinter(nullptr); });
}
