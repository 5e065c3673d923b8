// The page-count guard: the pages of a fixed share of the developers' page
// sweep (scripts/page-sweep.py guard: every third run of its regression
// sweep and a case named on its own, every caption series of every table
// kind on every paper setting and two more), each laid out in this process
// as vty-report lays it out for its PDF file (at the file's resolution,
// measured in the bundled fonts), held to the counts of pagecounts.tsv
// beside this test.
// - The file holds exact counts: a run that takes more pages than the file
//   says fails, and so does one that takes fewer, naming the run, both
//   counts and how to accept them (scripts/page-counts.sh --update writes
//   the file; change it in the same commit and say why). The test never
//   writes into the repository; with VANTRY_PAGECOUNTS_OUT it writes what
//   it measured into that folder, from which the script writes the file.
// - A series in which a longer caption takes fewer pages than a shorter one
//   fails, naming the series and both lengths, but for the series the file
//   lists as known to (said, and not failed on).
// - A run of the guard the file does not count, or a line of the file whose
//   run (or known series) the guard no longer makes, fails.
// The codebooks are written at test time from the build's sample (written
// by vty-samplegen) by the sweep's own script, which also names the runs.
// The runs are shared out among kParts tests, the CTest shards of this
// program; the AddressSanitizer build lays out a quarter of each part.

#include "hangguard.h"
#include "laidoutrun.h"
#include "sanitizer.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

using namespace vty;

namespace {

constexpr std::size_t kParts = 4;
// The AddressSanitizer build, which makes reports several times slower,
// lays out every fourth run and series of each part.
constexpr std::size_t kSlice = test::kUnderAddressSanitizer ? 4 : 1;

const char kUpdate[] = "scripts/page-counts.sh --update";

// One run of the guard: its arguments (the codebook named below the guard's
// folder), as the counts file names it (tab-separated), and its caption
// series and length where it is of one.
struct GuardRun {
    QString line;
    QStringList arguments;
    QString series;
    int captionLength = -1;
};

// The guard's codebooks and runs, as the sweep's script writes them.
struct Guard {
    QString folder;
    std::vector<GuardRun> runs;
    QString problem;
};

std::string text(const QString& s) { return s.toStdString(); }

Guard writeGuard()
{
    Guard guard;
    const QString sample = qEnvironmentVariable("VANTRY_HOME") + QStringLiteral("/sample");
    if (!QFileInfo(sample + QStringLiteral("/Sample.trvx")).isFile()) {
        guard.problem = QStringLiteral("the build's sample codebook is missing: ") + sample + QStringLiteral("/Sample.trvx");
        return guard;
    }
    guard.folder = test::scratchDir(QStringLiteral("pagecounts"));
    QProcess script;
    script.start(QStringLiteral(VTY_PYTHON_EXE), {QStringLiteral(VTY_PAGE_SWEEP_SCRIPT), QStringLiteral("guard"), guard.folder,
                                                 QStringLiteral("--sample"), sample});
    if (!test::finishes(script) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        guard.problem = QStringLiteral("page-sweep.py guard failed: ") + QString::fromLocal8Bit(script.readAllStandardError());
        return guard;
    }
    QFile runs(guard.folder + QStringLiteral("/guard-runs.tsv"));
    if (!runs.open(QIODevice::ReadOnly)) {
        guard.problem = QStringLiteral("page-sweep.py guard wrote no guard-runs.tsv");
        return guard;
    }
    QTextStream in(&runs);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        GuardRun run;
        run.arguments = fields.mid(2);
        run.line = run.arguments.join(QLatin1Char('\t'));
        if (fields.at(0) != QLatin1String("-")) {
            run.series = fields.at(0);
            run.captionLength = fields.at(1).toInt();
        }
        guard.runs.push_back(std::move(run));
    }
    return guard;
}

const Guard& guard()
{
    static const Guard written = writeGuard();
    return written;
}

// The counts file: the count of each run, and the series known to take
// fewer pages under a longer caption.
struct CountsFile {
    std::map<QString, qint32> pages;
    std::set<QString> known;
    QStringList problems;
};

QString countsFilePath() { return test::testSourceDir() + QStringLiteral("/pagecounts.tsv"); }

CountsFile readCountsFile()
{
    CountsFile counts;
    QFile file(countsFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        counts.problems << QStringLiteral("%1 is missing; %2 writes it").arg(countsFilePath(), QLatin1String(kUpdate));
        return counts;
    }
    QTextStream in(&file);
    QString line;
    for (int number = 1; in.readLineInto(&line); ++number) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString first = line.section(QLatin1Char('\t'), 0, 0);
        const QString rest = line.section(QLatin1Char('\t'), 1);
        bool isCount = false;
        const qint32 pages = first.toInt(&isCount);
        if (first == QLatin1String("known") && !rest.isEmpty()) {
            counts.known.insert(rest);
        } else if (isCount && pages > 0 && !rest.isEmpty()) {
            if (!counts.pages.emplace(rest, pages).second)
                counts.problems << QStringLiteral("line %1 counts a run a second time: %2").arg(number).arg(rest);
        } else {
            counts.problems << QStringLiteral("line %1 is neither a count nor a known series: %2").arg(number).arg(line);
        }
    }
    return counts;
}

const CountsFile& countsFile()
{
    static const CountsFile read = readCountsFile();
    return read;
}

QString readable(const QString& line)
{
    QString spaced = line;
    return spaced.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// ---------------------------------------------- the file and the guard's runs

// Every run of the guard has its line in the file, and every line of the
// file (a count or a known series) a run or series of the guard.
TEST(PageCountGuard, TheFileCountsEveryRunOfTheGuardAndNoOther)
{
    const Guard& runs = guard();
    ASSERT_TRUE(runs.problem.isEmpty()) << text(runs.problem);
    const CountsFile& file = countsFile();
    EXPECT_TRUE(file.problems.isEmpty()) << text(file.problems.join(QLatin1Char('\n')));
    std::set<QString> made;
    std::set<QString> series;
    QStringList missing;
    for (const GuardRun& run : runs.runs) {
        made.insert(run.line);
        if (!run.series.isEmpty())
            series.insert(run.series);
        if (!file.pages.count(run.line))
            missing << readable(run.line);
    }
    QStringList gone;
    for (const auto& [line, pages] : file.pages)
        if (!made.count(line))
            gone << readable(line);
    for (const QString& known : file.known)
        if (!series.count(known))
            gone << QStringLiteral("known ") + known;
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " runs of the guard are not in " << text(countsFilePath()) << " ("
                                   << kUpdate << " writes them):\n"
                                   << text(missing.mid(0, 20).join(QLatin1Char('\n')));
    EXPECT_TRUE(gone.isEmpty()) << gone.size() << " lines of " << text(countsFilePath())
                                << " name runs or series the guard no longer makes (" << kUpdate << " drops them):\n"
                                << text(gone.mid(0, 20).join(QLatin1Char('\n')));
}

// ---------------------------------------------- the pages of the runs

// The runs of a part: every kParts-th regression run and every kParts-th
// series, whole (in the AddressSanitizer build every kSlice-th of those).
std::vector<const GuardRun*> runsOfPart(const Guard& runs, std::size_t part)
{
    std::vector<const GuardRun*> chosen;
    std::size_t regression = 0;
    std::size_t series = 0;
    QString lastSeries;
    for (const GuardRun& run : runs.runs) {
        std::size_t index = 0;
        if (run.series.isEmpty()) {
            index = regression++;
        } else {
            if (run.series != lastSeries)
                ++series;
            lastSeries = run.series;
            index = series - 1;
        }
        if (index % kParts == part && (index / kParts) % kSlice == 0)
            chosen.push_back(&run);
    }
    return chosen;
}

// The first place where a longer caption of a series takes fewer pages than
// a shorter one: "L1: P1 pages, L2: P2 pages", or nothing.
QString fewerPagesUnderALongerCaption(const std::vector<std::pair<int, qint32>>& lengthsAndPages)
{
    std::pair<int, qint32> most{0, 0};
    for (const auto& [length, pages] : lengthsAndPages) {
        if (pages < most.second)
            return QStringLiteral("a caption of %1 characters takes %2 pages, one of %3 characters %4")
                .arg(most.first)
                .arg(most.second)
                .arg(length)
                .arg(pages);
        if (pages > most.second)
            most = {length, pages};
    }
    return {};
}

// What the guard says of a run that takes ‹pages› where the file says
// ‹counted›: nothing where they are equal; otherwise the failure, more
// pages or fewer alike, with how to accept the count.
QString countDiffers(const QString& run, qint32 pages, qint32 counted)
{
    if (pages == counted)
        return {};
    return QStringLiteral("%1\n  takes %2 pages (%3 than %4 says, %5). Where that is meant, change the file in the "
                          "same commit (%6 writes it) and say why in the commit message.")
        .arg(readable(run))
        .arg(pages)
        .arg(QLatin1String(pages > counted ? "more" : "fewer"), countsFilePath())
        .arg(counted)
        .arg(QLatin1String(kUpdate));
}

TEST(PageCountGuard, ARunThatTakesFewerPagesFailsAsOneThatTakesMore)
{
    const QString run = QStringLiteral("sample/Sample.trvx\t--type\t2");
    EXPECT_EQ(countDiffers(run, 23, 23), QString());
    for (const auto& [pages, word] : {std::pair{24, "more"}, std::pair{22, "fewer"}}) {
        const QString said = countDiffers(run, pages, 23);
        EXPECT_TRUE(said.startsWith(QStringLiteral("sample/Sample.trvx --type 2\n  takes %1 pages (%2 than ").arg(pages).arg(QLatin1String(word))))
            << text(said);
        EXPECT_TRUE(said.contains(QStringLiteral(" says, 23). "))) << text(said);
        EXPECT_TRUE(said.contains(QLatin1String(kUpdate))) << text(said);
    }
}

// Writes what a part measured where VANTRY_PAGECOUNTS_OUT names a folder
// (scripts/page-counts.sh --update).
void writeMeasured(std::size_t part, const QStringList& lines)
{
    const QString folder = qEnvironmentVariable("VANTRY_PAGECOUNTS_OUT");
    if (folder.isEmpty())
        return;
    QFile out(QDir(folder).filePath(QStringLiteral("part-%1.tsv").arg(part + 1)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << text(out.fileName());
    for (const QString& line : lines)
        out.write((line + QLatin1Char('\n')).toUtf8());
}

class PageCountGuardPart : public testing::TestWithParam<std::size_t> {};

// Each run of the part takes the pages the file says, and no longer
// caption of a series fewer pages than a shorter one.
TEST_P(PageCountGuardPart, EveryRunTakesThePagesTheFileSaysAndNoLongerCaptionFewer)
{
    const Guard& runs = guard();
    ASSERT_TRUE(runs.problem.isEmpty()) << text(runs.problem);
    // The counts are measured also where the file is missing or wrong, so
    // that scripts/page-counts.sh --update can write it.
    const CountsFile& file = countsFile();
    EXPECT_TRUE(file.problems.isEmpty()) << text(file.problems.join(QLatin1Char('\n')));
    QStringList measured;
    std::map<QString, std::vector<std::pair<int, qint32>>> series;
    const std::vector<const GuardRun*> part = runsOfPart(runs, GetParam());
    ASSERT_FALSE(part.empty());
    for (const GuardRun* run : part) {
        QStringList arguments = run->arguments;
        arguments.first() = QDir(runs.folder).filePath(arguments.first());
        const reporttool::LaidOutRun laidOut(arguments);
        if (!laidOut.failure().isEmpty()) {
            ADD_FAILURE() << readable(run->line).toStdString() << ": " << text(laidOut.failure());
            continue;
        }
        const qint32 pages = laidOut.pages().count();
        measured << QStringLiteral("%1\t%2").arg(pages).arg(run->line);
        if (!run->series.isEmpty())
            series[run->series].emplace_back(run->captionLength, pages);
        const auto counted = file.pages.find(run->line);
        if (counted == file.pages.end())
            continue; // said by TheFileCountsEveryRunOfTheGuardAndNoOther
        if (const QString differs = countDiffers(run->line, pages, counted->second); !differs.isEmpty())
            ADD_FAILURE() << text(differs);
    }
    for (const auto& [name, lengthsAndPages] : series) {
        const QString fewerUnderLonger = fewerPagesUnderALongerCaption(lengthsAndPages);
        const bool known = file.known.count(name) > 0;
        if (!fewerUnderLonger.isEmpty() && known)
            std::printf("known to take fewer pages under a longer caption (a fault of the plan still to mend): %s: %s\n",
                        text(name).c_str(), text(fewerUnderLonger).c_str());
        else if (!fewerUnderLonger.isEmpty())
            ADD_FAILURE() << "the caption series " << text(name) << ": " << text(fewerUnderLonger);
        else if (known)
            std::printf("no longer takes fewer pages under a longer caption: %s; %s drops it from the file's list\n",
                        text(name).c_str(), kUpdate);
    }
    writeMeasured(GetParam(), measured);
}

INSTANTIATE_TEST_SUITE_P(Parts, PageCountGuardPart, testing::Range(std::size_t{0}, kParts),
                         [](const testing::TestParamInfo<std::size_t>& part) {
                             return "part" + std::to_string(part.param + 1) + "of" + std::to_string(kParts);
                         });

} // namespace
