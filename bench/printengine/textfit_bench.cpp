// Fitting texts of 1 KiB to 1 MiB to the page: a text wrapped into a
// column, a heading broken into the lines beside the logo and shortened to
// one line, a table's title too tall for the page widened and shortened in
// pagination, and a study's codebook report whose study title is that long,
// built and paginated. Each of ordinary words ("abcdefg " repeated) and of
// one word. The time per character ("s/char") must stay flat from 1 KiB to
// 1 MiB: the cost grows with the text and no faster (the fitted complexity
// is reported as well).
#include "createreport.h"
#include "document/printdocument.h"
#include "document/textlayout.h"
#include "pagination/paginator.h"
#include "qtbenchmain.h"
#include "reportcodebook.h"
#include "reportframe.h"
#include "reportparameters.h"

#include "dao.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <limits>

using namespace vty;
using namespace vty::printctl;

namespace {

enum class Kind { Words, Word };

QString longText(Kind kind, qsizetype length)
{
    const QString unit = kind == Kind::Words ? QStringLiteral("abcdefg ") : QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    return unit.repeated(length / unit.size() + 1).left(length).trimmed();
}

void perCharacter(benchmark::State& state)
{
    state.SetComplexityN(state.range(0));
    state.counters["s/char"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const MeasureFont kArial{QStringLiteral("Arial"), 10, false, false};

// A text wrapped into a column of 40 mm, as a table's cell is.
void BM_WrapText(benchmark::State& state, Kind kind)
{
    const QString text = longText(kind, state.range(0));
    qint32 lines = 0;
    for (auto _ : state) {
        QString wrapped = text;
        WrapText(wrapped, defaultTextMeasurer(), kArial, mmToMeasurePixels(40), 1.0f);
        lines = CountLines(wrapped);
    }
    state.counters["lines"] = lines;
    perCharacter(state);
}

// A heading beside the logo as the page frame sets it: its lines counted,
// then set on the three lines the margin holds.
void BM_WrappedHeading(benchmark::State& state, Kind kind)
{
    const QString text = longText(kind, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountLines(WrappedHeading(text, 153, std::numeric_limits<qint32>::max())));
        benchmark::DoNotOptimize(WrappedHeading(text, 153, 3));
    }
    perCharacter(state);
}

void BM_OneLineHeading(benchmark::State& state, Kind kind)
{
    const QString text = longText(kind, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(OneLineHeading(text, 153));
    perCharacter(state);
}

// A stored table of eight rows in column blocks whose fourth column's title
// is the long text: too tall for the page, it is widened into the room the
// blocks leave and shortened.
void BM_TallTitle(benchmark::State& state, Kind kind)
{
    PaperPrinter paper;
    clsPrint doc(paper);
    const QString title = longText(kind, state.range(0));
    CellArray cells(6, 9);
    for (qint32 c = 1; c <= 5; ++c)
        cells(c, 1) = c == 4 ? title : QStringLiteral("t%1").arg(c);
    for (qint32 r = 2; r <= 9; ++r) {
        cells(1, r) = QString::number(r - 1);
        cells(2, r) = QStringLiteral("label %1").arg(r - 1);
        for (qint32 c = 3; c <= 5; ++c)
            cells(c, r) = QStringLiteral("9");
    }
    clsTableAttributes& table = doc.Tables.Add(cells, 0, 0, 0, 0.5f);
    table.FirstRowIsTitle = true;
    table.SupportsColumnBreaks = true;
    table.SupportsLineBreaks = true;
    table.AddCont = true;
    table.TitleHeight = table.BodyHeight = 5;
    for (const float width : {15.0f, 40.0f, 15.0f, 15.0f, 15.0f})
        table.Columns.Add(width);
    table.Columns.Add(0);
    PaginationContext context;
    context.metrics = GetDeviceMetrics(96, 96);
    PageArray pages;
    for (auto _ : state) {
        pages = Paginate(doc, context);
        benchmark::DoNotOptimize(pages.pages.data());
    }
    state.counters["pages"] = pages.count();
    perCharacter(state);
}

// A generated study of 40 variables whose study title is set per run.
struct Codebook : bench::ReportCodebook {
    Codebook() : bench::ReportCodebook(40) {}
    void setTitle(const QString& title) const
    {
        auto db = dao::DBEngine::instance().openDatabase(file);
        db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = ?, dt_EnStudyTitle = ? WHERE id_StudyNo = ?"),
                    {title, title, study});
        db->close();
    }
};

Codebook& codebook()
{
    static Codebook* book = new Codebook;
    return *book;
}

// The codebook report of the study (report type 0), built and paginated.
void BM_StudyReport(benchmark::State& state, Kind kind)
{
    codebook().setTitle(longText(kind, state.range(0)));
    ReportParameters p;
    p.databaseFile = codebook().file;
    p.kind = ReportKind::SingleStudy;
    p.studies = QLatin1Char('@') + codebook().study + QLatin1Char('@');
    p.table = QStringLiteral("Study");
    PaginationContext context;
    context.metrics = GetDeviceMetrics(96, 96);
    PageArray pages;
    bool built = false;
    for (auto _ : state) {
        built = CreateReport(p);
        pages = Paginate(PrintDocument(), context);
        benchmark::DoNotOptimize(pages.pages.data());
    }
    state.counters["built"] = built ? 1 : 0;
    state.counters["pages"] = pages.count();
    perCharacter(state);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_WrapText, words, Kind::Words)->Apply(sizes);
BENCHMARK_CAPTURE(BM_WrapText, word, Kind::Word)->Apply(sizes);
BENCHMARK_CAPTURE(BM_WrappedHeading, words, Kind::Words)->Apply(sizes);
BENCHMARK_CAPTURE(BM_WrappedHeading, word, Kind::Word)->Apply(sizes);
BENCHMARK_CAPTURE(BM_OneLineHeading, words, Kind::Words)->Apply(sizes);
BENCHMARK_CAPTURE(BM_OneLineHeading, word, Kind::Word)->Apply(sizes);
BENCHMARK_CAPTURE(BM_TallTitle, words, Kind::Words)->Apply(sizes);
BENCHMARK_CAPTURE(BM_TallTitle, word, Kind::Word)->Apply(sizes);
BENCHMARK_CAPTURE(BM_StudyReport, words, Kind::Words)->Apply(sizes);
BENCHMARK_CAPTURE(BM_StudyReport, word, Kind::Word)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    // the codebook is generated before the timing starts
    return vty::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv, [] { codebook(); });
}
