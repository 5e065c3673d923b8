// Peak memory of printing a long stored table: a frequency table of 3
// columns and 30,000 rows, stored with its layout (widths, heights and an
// alignment of every cell), added to the print document as reports and the
// analysis window's print do, paginated and printed to a PDF file. The
// memory should follow the table, not the table times its pages. Peak
// memory is that of the process, so this runs as a program of its own.
#include "analysisblocks.h"
#include "document/pagearray.h"
#include "document/printdocument.h"
#include "peakmemory.h"
#include "qtbenchmain.h"
#include "rendering/pdfexport.h"
#include "tablestring.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vty::printctl;
namespace rs = vty::resultstrings;

namespace {

constexpr int kRows = 30000; // the column titles included
constexpr int kColumns = 3;

// A frequency table as the analysis window stores it: value, label, count.
class LongFrequencyTable : public rs::TableGrid {
public:
    int rowCount() const override { return kRows; }
    int columnCount() const override { return kColumns; }
    QString cellText(int row, int column) const override
    {
        if (row == 0)
            return QString::fromLatin1(column == 0 ? "Wert" : column == 1 ? "Label" : "Anzahl");
        switch (column) {
        case 0: return QString::number(row);
        case 1: return QStringLiteral("Value label %1").arg(row);
        default: return QString::number(row * 7 % 1000);
        }
    }
    int columnWidth(int column) const override { return column == 1 ? 2400 : 1000; }
    int rowHeight(int) const override { return 240; }
    int cellAlignment(int row, int column) const override { return row > 0 && column == 2 ? 6 : 0; }
    int columnAlignment(int column) const override { return column == 1 ? 0 : 6; }
};

QString storedTable()
{
    const LongFrequencyTable grid;
    rs::TableHeader header;
    header.title = QStringLiteral("S1, v1: A long frequency table");
    return rs::tableRawString(rs::writeTableString(header, grid).value, rs::writeTableLayoutString(grid).value);
}

void BM_PrintStoredTable_3x30000(benchmark::State& state)
{
    const QString raw = storedTable();
    PaperPrinter paper;
    setCurrentPrinter(&paper);
    for (auto _ : state) {
        NewPrintJob();
        AddTable(raw, AnalysisTableOptions{});
        state.counters["document_peak_mib"] = vty::bench::peakMiB();
        QTemporaryDir folder;
        PageArray pages;
        const bool written =
            WriteDocumentPdf(PrintDocument(), folder.filePath(QStringLiteral("table.pdf")), PdfOptions{}, &pages);
        state.counters["peak_mib"] = vty::bench::peakMiB();
        state.counters["pages"] = pages.count();
        state.counters["written"] = written ? 1 : 0;
    }
    NewPrintJob(); // the document goes before its printer
    setCurrentPrinter(nullptr);
}
BENCHMARK(BM_PrintStoredTable_3x30000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return vty::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv);
}
