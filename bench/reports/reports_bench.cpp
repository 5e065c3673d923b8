// A codebook report of all variables of a generated study of about 1,000
// variables (the generator puts 1,003 of 1,160 items into its first wave),
// each with its question text, a stored frequency table of its
// value labels and (for the variables with one) its show card, with page
// breaks, column titles and the table of contents as the report dialog
// sets them by default. Building and paginating it must stay within 5 s.
// The counters give the pages, the queued items and the peak memory.
#include "createreport.h"
#include "document/printdocument.h"
#include "pagination/paginator.h"
#include "qtbenchmain.h"
#include "reportcodebook.h"
#include "reportparameters.h"

#include "dao.h"
#include "tablestring.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace vty;
using namespace vty::printctl;

namespace {

constexpr int kGeneratedItems = 1160;

// A frequency table of one variable: value, label, cases, percent.
class FrequencyGrid : public resultstrings::TableGrid {
public:
    std::vector<std::array<QString, 4>> rows{{QStringLiteral("Wert"), QStringLiteral("Label"), QStringLiteral("Anzahl"),
                                              QStringLiteral("Prozent")}};
    int rowCount() const override { return static_cast<int>(rows.size()); }
    int columnCount() const override { return 4; }
    QString cellText(int row, int column) const override { return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
    int columnWidth(int column) const override { return column == 1 ? 3000 : 900; }
    int rowHeight(int) const override { return 240; }
    int cellAlignment(int, int) const override { return 0; }
    int columnAlignment(int column) const override { return column == 1 ? 0 : 7; }
};

// Stores a frequency table of its value labels with every variable.
void storeTables(dao::Database& db)
{
    auto& workspace = dao::DBEngine::instance().workspace();
    workspace.beginTrans();
    auto variables = db.openRecordset(QStringLiteral("SELECT fi_StudyNo, id_VarName, dt_VarLabel FROM tkey_Variable"),
                                      dao::dbOpenSnapshot);
    for (; !variables->eof(); variables->moveNext()) {
        const QVariant study = variables->value(0);
        const QVariant name = variables->value(1);
        FrequencyGrid grid;
        auto labels = db.openRecordset(QStringLiteral("SELECT dt_Value, dt_Label FROM tkey_Value WHERE fi_StudyNo = ? "
                                                      "AND fi_VarName = ? ORDER BY dt_Value"),
                                       {study, name}, dao::dbOpenSnapshot);
        int cases = 37;
        for (; !labels->eof(); labels->moveNext(), cases += 11)
            grid.rows.push_back({labels->value(0).toString(), labels->value(1).toString(), QString::number(cases),
                                 QStringLiteral("%1,0").arg(cases % 100)});
        grid.rows.push_back({QStringLiteral("Summe"), QString(), QString::number(cases * 3), QStringLiteral("100,0")});
        const resultstrings::TableHeader header{
            QStringLiteral("%1, %2: %3").arg(study.toString(), name.toString(), variables->value(2).toString()),
            resultstrings::TableKind::Frequency, {}, {}, QString()};
        const auto content = resultstrings::writeTableString(header, grid);
        const auto layout = resultstrings::writeTableLayoutString(grid);
        if (content.ok() && layout.ok())
            db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Table = ?, dt_TableLayout = ? WHERE fi_StudyNo = ? "
                                      "AND id_VarName = ?"),
                       {content.value, layout.value, study, name});
    }
    workspace.commitTrans();
}

struct Codebook : bench::ReportCodebook {
    Codebook() : bench::ReportCodebook(kGeneratedItems, storeTables) {}
};

Codebook& codebook()
{
    static Codebook* book = new Codebook;
    return *book;
}

ReportParameters allVariables()
{
    ReportParameters p;
    p.databaseFile = codebook().file;
    p.kind = ReportKind::SingleStudy;
    p.studies = QLatin1Char('@') + codebook().study + QLatin1Char('@');
    p.table = QStringLiteral("Study");
    return p;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Resident memory now, from /proc.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

PaginationContext previewContext()
{
    PaginationContext context;
    context.metrics = GetDeviceMetrics(96, 96);
    return context;
}

void BM_CreateReport(benchmark::State& state)
{
    const ReportParameters p = allVariables();
    bool built = false;
    double growth = 0;
    for (auto _ : state) {
        NewPrintJob();
        const double before = residentMegabytes();
        built = CreateReport(p);
        growth = std::max(growth, residentMegabytes() - before);
    }
    state.counters["document MB"] = growth;
    state.counters["built"] = built ? 1 : 0;
    state.counters["variables"] = PrintDocument().PageMarks.count(); // one contents mark each
    state.counters["queued items"] = PrintDocument().PrintQueue().count();
    state.counters["stored tables"] = PrintDocument().Tables.count();
    state.counters["peak MB"] = peakMegabytes();
}
BENCHMARK(BM_CreateReport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateAndPaginateReport(benchmark::State& state)
{
    const ReportParameters p = allVariables();
    PageArray pages;
    for (auto _ : state) {
        CreateReport(p);
        pages = Paginate(PrintDocument(), previewContext());
        benchmark::DoNotOptimize(pages.pages.data());
    }
    state.counters["pages"] = pages.count();
    state.counters["succeeded"] = pages.succeeded ? 1 : 0;
    state.counters["peak MB"] = peakMegabytes();
}
BENCHMARK(BM_CreateAndPaginateReport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // the fixture is built before the timing starts
    return vty::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv, [] { codebook(); });
}
