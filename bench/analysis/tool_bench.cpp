// The first use of a comparison over 20 small studies (5,000 cases each) as
// a user starts it: vty-analyse as a process of its own, with its column
// cache empty, against the sqlite3 shell reading the same two columns of
// the same 20 files in one process (the yardstick: an analysis that reads
// the data files is no faster than the shell that only reads them). Each
// iteration is one process; user_ms and sys_ms are its processor times.
// The shell is the system's `sqlite3`.
#include "samplegenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const vty::samplegen::SampleFiles& smallWaves()
{
    static const vty::samplegen::SampleFiles files = [] {
        vty::samplegen::SampleOptions options;
        options.outDir = folder().path() + QStringLiteral("/smallwaves");
        options.studies = 20;
        options.cases = 5000;
        vty::samplegen::SampleFiles written = vty::samplegen::generateSample(options);
        // Beside the codebook, where the tool finds them without a data folder option.
        const QDir codebookFolder = QFileInfo(written.codebook).absoluteDir();
        for (const QString& name : QDir(written.dataFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files))
            QFile::rename(QDir(written.dataFolder).filePath(name), codebookFolder.filePath(name));
        written.dataFolder = codebookFolder.absolutePath();
        return written;
    }();
    return files;
}

QStringList studies()
{
    QStringList list;
    for (int year = 2014; year < 2014 + 40; year += 2)
        list << QStringLiteral("S%1").arg(year);
    return list;
}

// The processor times of the children waited for so far, in milliseconds.
std::pair<double, double> childTimes()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// Runs `program` once per iteration, with `input` on its standard input.
void runProcesses(benchmark::State& state, const QString& program, const QStringList& arguments, const QByteArray& input,
                  const std::function<void()>& before = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = folder().path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/user"));
    env.insert(QStringLiteral("VANTRY_DATA"), home + QStringLiteral("/user"));
    env.insert(QStringLiteral("VANTRY_REGISTRY_USER"), home + QStringLiteral("/hkcu.reg"));
    env.insert(QStringLiteral("VANTRY_REGISTRY_MACHINE"), home + QStringLiteral("/hklm.reg"));
    const auto [userBefore, systemBefore] = childTimes();
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            state.SkipWithError(("failed: " + program.toStdString() + " " + process.readAllStandardError().toStdString()).c_str());
            return;
        }
    }
    const auto [userAfter, systemAfter] = childTimes();
    const auto n = static_cast<double>(state.iterations());
    state.counters["user_ms"] = (userAfter - userBefore) / n;
    state.counters["sys_ms"] = (systemAfter - systemBefore) / n;
}

void BM_FirstUse_20SmallStudies_Tool(benchmark::State& state)
{
    const auto& files = smallWaves();
    const QString cache = folder().path() + QStringLiteral("/home/user/cache");
    runProcesses(state, QStringLiteral(VTY_ANALYSE_EXE),
                 {files.codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint"),
                  QStringLiteral("--weight"), QStringLiteral("wgt_re"), QStringLiteral("--studies"), studies().join(QLatin1Char(','))},
                 {}, [cache] { QDir(cache).removeRecursively(); });
}

void BM_FirstUse_20SmallStudies_Shell(benchmark::State& state)
{
    const auto& files = smallWaves();
    QByteArray script;
    for (const QString& study : studies())
        script += ".open --readonly " + QFile::encodeName(QDir(files.dataFolder).filePath(study + QStringLiteral(".mdb")))
            + "\nSELECT polint, wgt_re FROM " + study.toUtf8() + "_1;\n";
    runProcesses(state, QStringLiteral("sqlite3"), {}, script);
}

} // namespace

BENCHMARK(BM_FirstUse_20SmallStudies_Shell)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstUse_20SmallStudies_Tool)->Unit(benchmark::kMillisecond)->UseRealTime();
