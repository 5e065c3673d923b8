// The first use of a comparison over 20 small studies (5,000 cases each) as
// a user starts it: vty-analyse as a process of its own, with its column
// cache empty, against the sqlite3 shell reading the same two columns of
// the same 20 files in one process (the yardstick: an analysis that reads
// the data files is no faster than the shell that only reads them). The
// two run in turn within the benchmark (see below), each as a process of
// its own, with their processor times. The shell is the system's `sqlite3`.
#include "samplegenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <functional>
#include <string>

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

// What the runs of one program took: wall time and processor times, in
// milliseconds, summed.
struct Taken {
    double wall = 0;
    double user = 0;
    double system = 0;
};

// One program as a user starts it, with `input` on its standard input.
struct Program {
    QString path;
    QStringList arguments;
    QByteArray input;
    std::function<void()> before; // not timed: done before each run
};

// Runs the program once and adds what it took; false, with the reason, when
// it failed.
bool runOnce(const Program& program, Taken& taken, std::string& failure)
{
    static const QProcessEnvironment env = [] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        const QString home = folder().path() + QStringLiteral("/home");
        QDir().mkpath(home + QStringLiteral("/user"));
        e.insert(QStringLiteral("VANTRY_DATA"), home + QStringLiteral("/user"));
        e.insert(QStringLiteral("VANTRY_REGISTRY_USER"), home + QStringLiteral("/hkcu.reg"));
        e.insert(QStringLiteral("VANTRY_REGISTRY_MACHINE"), home + QStringLiteral("/hklm.reg"));
        return e;
    }();
    if (program.before)
        program.before();
    const auto [userBefore, systemBefore] = childTimes();
    QElapsedTimer wall;
    wall.start();
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program.path, program.arguments);
    process.write(program.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        failure = "failed: " + program.path.toStdString() + " " + process.readAllStandardError().toStdString();
        return false;
    }
    taken.wall += static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const auto [userAfter, systemAfter] = childTimes();
    taken.user += userAfter - userBefore;
    taken.system += systemAfter - systemBefore;
    return true;
}

// The first use of the comparison: vty-analyse with its column cache emptied
// before each run (not timed).
Program tool()
{
    const auto& files = smallWaves();
    const QString cache = folder().path() + QStringLiteral("/home/user/cache");
    return {QStringLiteral(VTY_ANALYSE_EXE),
            {files.codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint"),
             QStringLiteral("--weight"), QStringLiteral("wgt_re"), QStringLiteral("--studies"), studies().join(QLatin1Char(','))},
            {},
            [cache] { QDir(cache).removeRecursively(); }};
}

// The yardstick: the shell reading the same two columns of the same files.
Program shell()
{
    const auto& files = smallWaves();
    QByteArray script;
    for (const QString& study : studies())
        script += ".open --readonly " + QFile::encodeName(QDir(files.dataFolder).filePath(study + QStringLiteral(".mdb")))
            + "\nSELECT polint, wgt_re FROM " + study.toUtf8() + "_1;\n";
    return {QStringLiteral("sqlite3"), {}, script, {}};
}

// Each iteration runs the shell and the tool once each, the one first in
// one iteration and the other first in the next, so that a machine whose
// load drifts while the benchmark runs weighs on both alike. The time of an
// iteration is the tool's; the counters give both programs' wall and
// processor times per run and the tool's wall time over the shell's.
void BM_FirstUse_20SmallStudies_ShellAndTool(benchmark::State& state)
{
    const Program programs[] = {shell(), tool()};
    Taken taken[2];
    std::string failure;
    bool toolFirst = false;
    for (auto _ : state) {
        const double toolBefore = taken[1].wall;
        for (const int which : toolFirst ? std::array{1, 0} : std::array{0, 1})
            if (!runOnce(programs[which], taken[which], failure)) {
                state.SkipWithError(failure.c_str());
                return;
            }
        state.SetIterationTime((taken[1].wall - toolBefore) / 1e3);
        toolFirst = !toolFirst;
    }
    const auto perRun = [&state](double total) { return benchmark::Counter(total / static_cast<double>(state.iterations())); };
    state.counters["shell_ms"] = perRun(taken[0].wall);
    state.counters["shell_user_ms"] = perRun(taken[0].user);
    state.counters["shell_sys_ms"] = perRun(taken[0].system);
    state.counters["tool_ms"] = perRun(taken[1].wall);
    state.counters["tool_user_ms"] = perRun(taken[1].user);
    state.counters["tool_sys_ms"] = perRun(taken[1].system);
    state.counters["tool_per_shell"] = taken[0].wall > 0 ? taken[1].wall / taken[0].wall : 0;
}

} // namespace

BENCHMARK(BM_FirstUse_20SmallStudies_ShellAndTool)->Unit(benchmark::kMillisecond)->UseManualTime();
