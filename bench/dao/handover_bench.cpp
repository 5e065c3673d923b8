// What a hand-over costs: a copy of the codebook renamed over the one a
// database has open, and the next use of the database, which judges the
// file now under the name and opens it in the place of the gone one. With
// the gate the main program hands the layer (the codebook's objects checked
// as at an open, on the file read on its own) and without any, on a
// generated codebook of 4 studies of 1,000 variables; and a use while a
// database it does not take lies in its place.
#include "codebookfile.h"
#include "dao.h"
#include "samplegenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vty;

namespace {

// The generated codebook: its path, a copy of it to rename over it, and a
// survey data file (a database that is no codebook).
struct Codebook {
    QTemporaryDir dir;
    QString path;
    QString dataFile;
    QString copy() const { return path + QStringLiteral(".copy"); }
};

const Codebook& codebook()
{
    static const Codebook* made = [] {
        auto* book = new Codebook;
        samplegen::SampleOptions options;
        options.outDir = book->dir.path();
        options.variables = 1000;
        options.cases = 100;
        const samplegen::SampleFiles files = samplegen::generateSample(options);
        book->path = files.codebook;
        book->dataFile = files.dataFiles.value(0);
        return book;
    }();
    return *made;
}

// Another program puts `file` (copied) in the codebook's place.
void renameACopyOver(const QString& file, const QString& path)
{
    QFile::remove(path + QStringLiteral(".new"));
    QFile::copy(file, path + QStringLiteral(".new"));
    std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData());
}

int optionRows(dao::Database& db)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT dt_OptionName FROM tsys_Options"), dao::dbOpenForwardOnly);
    int n = 0;
    for (; !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

// range(0): 1 with the main program's gate, 0 without one.
void BM_HandOverOfACopyRenamedOverTheCodebook(benchmark::State& state)
{
    const Codebook& book = codebook();
    QFile::remove(book.copy());
    QFile::copy(book.path, book.copy());
    auto db = dao::DBEngine::instance().openDatabase(book.path);
    if (state.range(0) == 1)
        db->takeInPlaceOnly(codebookdb::takesCodebookInPlace);
    for (auto _ : state) {
        state.PauseTiming();
        renameACopyOver(book.copy(), book.path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(optionRows(*db));
    }
    db->close();
}

// A use of the database while a database that is no codebook (a survey
// data file), which it does not take, lies in its place.
void BM_UseWhileADatabaseNotTakenLiesInItsPlace(benchmark::State& state)
{
    const Codebook& book = codebook();
    auto db = dao::DBEngine::instance().openDatabase(book.path);
    db->takeInPlaceOnly(codebookdb::takesCodebookInPlace);
    dao::DBEngine::instance().setReplacedFileHandler([](const QString&, dao::Replacement) {});
    renameACopyOver(book.dataFile, book.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(optionRows(*db));
    dao::DBEngine::instance().setReplacedFileHandler({});
    db->close();
    renameACopyOver(book.copy(), book.path);
}

} // namespace

BENCHMARK(BM_HandOverOfACopyRenamedOverTheCodebook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UseWhileADatabaseNotTakenLiesInItsPlace)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
