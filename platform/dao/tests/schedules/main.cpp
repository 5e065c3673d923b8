// vty-schedules: every schedule up to a bound, each run with the layer and
// with plain SQLite in its place (schedules.h), and the counts: schedules
// run, where each side lost or mixed something, where both did, where the
// layer did worse and where better. scripts/schedules.sh runs it.
//
//   vty-schedules [--bound N] [--modes wal,delete,truncate,persist]
//                 [--events first|every] [--sample N [--seed S]] [--stride N]
//                 [--jobs J] [--folder DIR] [--list worse|lost|both|all]
//                 [--schedule "wal: P.open R P.read P.close"] [--count]
//                 [--through-a-link] [--other BUILD]
//
// --events first runs the schedules of the events the explorer began with
// (the program, O1, O2, R, R+), every (the default) those with at least
// one event of the further kinds (schedules.h); --sample draws N
// schedules of every kind of at most the bound's events at random instead
// (the seed printed; --seed draws the same again), every eighth of them
// the program and Q through two to four replacements, of as many events as
// that takes; --stride N runs every
// N-th schedule only, of the schedules in an order that mixes their modes
// and kinds (the same each time); --list names the
// schedules of that kind with what each side lost ("worse" by default);
// --folder is the scratch folder of the runs (one explorer at a time: a
// second is refused; scripts/schedules.sh makes a fresh one for each);
// --schedule runs one schedule and prints both runs' events and answers;
// --count only counts the schedules up to the bound; --through-a-link has
// the program open the database through a symbolic link in another folder
// (the other programs use the name itself). The counts are given twice:
// by the first checks alone, and by every check; then the trades, the
// schedules where the layer is worse only by reading neither file, and
// each schedule the suite's gate fails (schedules.h, Verdict), printed
// whole with both runs' events and answers. It ends with 1 where one
// fails: run with --schedule it again, and make it a named case
// (schedules_test.cpp) with what each side loses.
//
// --other BUILD runs each schedule a third time, with the layer of another
// build folder (BUILD/platform/dao/vty-schedule-layer, with that build's
// libraries, as built from another commit) in the program's place, and
// compares this layer's run with it: the counts say besides where this
// layer did worse than the other and where better, and where the other
// layer's program could not run the schedule (a named point or a command
// it does not know: no flaw of either); each schedule where this layer lost
// or mixed what the other kept is printed whole with both layers' runs,
// and the gate fails it too, unless it is a named trade (namedTrades). The
// other layer's program runs with its own build's libraries alone: the
// explorer's LD_LIBRARY_PATH and LD_PRELOAD are not passed on to it.
//
// A schedule where a program of the system holds more than one database
// file once only programs of the system are left and each has used the
// database a few times (a connection kept to a replaced file) is a flaw of
// its own ("keeps a replaced file"), never a trade: the gate fails it.
#include "schedules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <iostream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vty::test::schedules;

namespace {

std::vector<Mode> modesNamed(const std::string& list)
{
    std::vector<Mode> modes;
    std::istringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        const auto parsed = parse(name + ":");
        if (parsed)
            modes.push_back(parsed->mode);
    }
    return modes;
}

void printRun(std::ostream& out, const Outcome& outcome)
{
    for (const std::string& line : outcome.log)
        out << "  " << line << '\n';
}

// A result as each job writes it, a line: the flaws of this layer, of
// plain SQLite, and of the other layer ("-" where none was asked, "x"
// where it could not run the schedule), and the schedule.
void writeResult(std::ostream& out, const Comparison& c, const Schedule& schedule)
{
    out << c.layer.flaws << ' ' << c.plain.flaws << ' ';
    if (!c.other)
        out << '-';
    else if (!c.otherRan())
        out << 'x';
    else
        out << c.other->flaws;
    out << ' ' << describe(schedule) << '\n' << std::flush;
}

bool readResult(std::istream& in, Comparison& c, std::string& description)
{
    std::string other;
    if (!(in >> c.layer.flaws >> c.plain.flaws >> other) || !std::getline(in, description))
        return false;
    description.erase(0, 1);
    c.other.reset();
    if (other == "x")
        c.other = Outcome{0, {}, false, "not run"};
    else if (other != "-")
        c.other = Outcome{static_cast<unsigned>(std::stoul(other)), {}, false, {}};
    return true;
}

// What the other layer lost or mixed, for a listed schedule.
std::string otherLayerSaid(const Comparison& c)
{
    if (!c.other)
        return {};
    return " | the other layer: " + (c.otherRan() ? describeFlaws(c.other->flaws) : std::string("not run"));
}

// Appends what each job wrote to `suffix`'s file.
void printJobs(const QString& folder, int jobs, const QString& suffix)
{
    for (int job = 0; job < jobs; ++job) {
        std::ifstream in((folder + QStringLiteral("/job%1").arg(job) + suffix).toStdString());
        for (std::string line; std::getline(in, line);)
            std::cout << line << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int bound = 6;
    int jobs = 1;
    std::vector<Mode> modes(std::begin(kModes), std::end(kModes));
    std::string list = "worse";
    std::string one;
    bool count = false;
    bool throughALink = false;
    Events events = Events::Every;
    int sample = 0;
    std::size_t stride = 1;
    std::uint64_t seed = std::random_device{}();
    QString folder = QDir::tempPath() + QStringLiteral("/vty-schedules");
    QString otherBuild;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--bound")
            bound = std::stoi(value());
        else if (arg == "--jobs")
            jobs = std::max(1, std::stoi(value()));
        else if (arg == "--modes")
            modes = modesNamed(value());
        else if (arg == "--list")
            list = value();
        else if (arg == "--schedule")
            one = value();
        else if (arg == "--count")
            count = true;
        else if (arg == "--events")
            events = value() == "first" ? Events::First : Events::Every;
        else if (arg == "--sample")
            sample = std::stoi(value());
        else if (arg == "--stride")
            stride = static_cast<std::size_t>(std::max(1, std::stoi(value())));
        else if (arg == "--seed")
            seed = std::stoull(value());
        else if (arg == "--through-a-link")
            throughALink = true;
        else if (arg == "--folder")
            folder = QString::fromStdString(value());
        else if (arg == "--other")
            otherBuild = QString::fromStdString(value());
        else {
            std::cerr << "unknown argument " << arg << '\n';
            return 2;
        }
    }
    Places places{QStringLiteral(VTY_SCHEDULE_PEER_EXE), QStringLiteral(VTY_SCHEDULE_LAYER_EXE), folder};
    places.programThroughALink = throughALink;
    if (!otherBuild.isEmpty()) {
        places.otherLayerProgram = QDir(otherBuild).absoluteFilePath(QStringLiteral("platform/dao/vty-schedule-layer"));
        if (!QFileInfo(places.otherLayerProgram).isExecutable()) {
            std::cerr << "no layer's program in " << otherBuild.toStdString() << " (build its target vty-schedule-layer)\n";
            return 2;
        }
        places.otherLayerKnows = namedPointsOf(places.otherLayerProgram, otherBuild);
        std::cout << "the other layer: " << places.otherLayerProgram.toStdString() << ", " << places.otherLayerKnows.size()
                  << " named points known\n";
    }
    QDir().mkpath(folder);
    // One explorer at a time in a folder: another's runs would write over
    // this one's files and results, and both would count what neither ran.
    const int lock = ::open(QFile::encodeName(folder + QStringLiteral("/explorer.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        std::cerr << "another explorer runs in " << folder.toStdString() << " (--folder names another)\n";
        return 2;
    }
    if (!one.empty()) {
        const auto schedule = parse(one);
        if (!schedule) {
            std::cerr << "no schedule: " << one << '\n';
            return 2;
        }
        const Comparison c = compare(*schedule, places);
        std::cout << "layer: " << describeFlaws(c.layer.flaws) << '\n';
        printRun(std::cout, c.layer);
        std::cout << "plain SQLite: " << describeFlaws(c.plain.flaws) << '\n';
        printRun(std::cout, c.plain);
        if (c.other) {
            std::cout << "the other layer: " << (c.otherRan() ? describeFlaws(c.other->flaws) : "not run, " + c.other->notRun) << '\n';
            printRun(std::cout, *c.other);
        }
        return 0;
    }
    std::vector<Schedule> schedules;
    if (sample > 0) {
        std::cout << "seed " << seed << " (--seed " << seed << " draws the same again)\n";
        std::mt19937_64 random(seed);
        // Every eighth the program and Q through several replacements.
        for (int i = 0; i < sample; ++i)
            schedules.push_back(i % 8 == 7 ? drawnThroughReplacements(random) : drawn(random, bound));
    } else {
        schedules = every(bound, modes, events);
        // In an order that mixes the modes and kinds, so that the results
        // each job writes as it goes count alike when looked at early.
        std::shuffle(schedules.begin(), schedules.end(), std::mt19937_64(1));
        std::vector<Schedule> strided;
        for (std::size_t i = 0; i < schedules.size(); i += stride)
            strided.push_back(schedules[i]);
        schedules = std::move(strided);
    }
    if (count) {
        std::cout << schedules.size() << " schedules up to " << bound << " events\n";
        return 0;
    }
    // Each job runs every jobs-th schedule in a process of its own and
    // writes its results a line (writeResult), and whole each schedule
    // the gate fails, and each where this layer did worse than the other.
    std::vector<pid_t> workers;
    for (int job = 0; job < jobs; ++job) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Places mine = places;
            mine.folder = folder + QStringLiteral("/job%1").arg(job);
            QDir().mkpath(mine.folder);
            std::ofstream out((mine.folder + QStringLiteral(".results")).toStdString());
            std::ofstream failing((mine.folder + QStringLiteral(".failing")).toStdString());
            std::ofstream worseThanOther((mine.folder + QStringLiteral(".worsethanother")).toStdString());
            std::ofstream notRun((mine.folder + QStringLiteral(".notrun")).toStdString());
            for (std::size_t i = static_cast<std::size_t>(job); i < schedules.size(); i += static_cast<std::size_t>(jobs)) {
                const Comparison c = compare(schedules[i], mine);
                writeResult(out, c, schedules[i]);
                const std::string described = "\"" + describe(schedules[i]) + "\": the layer " + describeFlaws(c.layer.flaws);
                if (verdictOf(c) == Verdict::Worse) {
                    failing << described << ", plain SQLite " << describeFlaws(c.plain.flaws) << '\n';
                    printRun(failing, c.layer);
                    printRun(failing, c.plain);
                    failing << std::flush;
                }
                const AgainstOther against = againstOther(schedules[i], c);
                if (against == AgainstOther::Trade || against == AgainstOther::Worse) {
                    worseThanOther << described << ", the other layer " << describeFlaws(c.other->flaws) << ", plain SQLite "
                                   << describeFlaws(c.plain.flaws) << (against == AgainstOther::Trade ? " (a named trade)" : "") << '\n';
                    printRun(worseThanOther, c.layer);
                    printRun(worseThanOther, *c.other);
                    worseThanOther << std::flush;
                } else if (against == AgainstOther::NotRun) {
                    notRun << "\"" << describe(schedules[i]) << "\": not run by the other layer: " << c.other->notRun << '\n' << std::flush;
                }
            }
            ::_exit(0);
        }
        workers.push_back(pid);
    }
    for (const pid_t pid : workers)
        ::waitpid(pid, nullptr, 0);
    Tally tally;
    Tally firstChecks;
    firstChecks.flaws = kFirstFlaws;
    std::vector<std::string> listed;
    std::map<Verdict, int> verdicts;
    std::map<AgainstOther, int> againstTheOther;
    for (int job = 0; job < jobs; ++job) {
        std::ifstream in((folder + QStringLiteral("/job%1.results").arg(job)).toStdString());
        Comparison c;
        std::string description;
        while (readResult(in, c, description)) {
            const unsigned layer = c.layer.flaws;
            const unsigned plain = c.plain.flaws;
            tally.add(c);
            firstChecks.add(c);
            const Verdict verdict = verdictOf(c);
            ++verdicts[verdict];
            if (const auto schedule = parse(description))
                ++againstTheOther[againstOther(*schedule, c)];
            const bool worse = verdict != Verdict::NoWorse;
            const bool show = list == "all" || (list == "worse" && worse) || (list == "lost" && (layer || plain))
                || (list == "both" && layer && plain);
            if (show)
                listed.push_back(description + "  | layer: " + describeFlaws(layer) + " | plain: " + describeFlaws(plain)
                                 + otherLayerSaid(c)
                                 + (worse ? std::string(" | ") + describeVerdict(verdict) : std::string()));
        }
    }
    std::sort(listed.begin(), listed.end());
    for (const std::string& line : listed)
        std::cout << line << '\n';
    const bool withOther = !places.otherLayerProgram.isEmpty();
    std::cout << "bound " << bound << ": " << tally.schedules << " schedules (of " << schedules.size() << "), each run "
              << (withOther ? "three times (this layer, plain SQLite, the other layer)" : "twice") << '\n';
    for (const auto& [t, checks] : {std::pair{&firstChecks, "by the first checks"}, std::pair{&tally, "by every check"}}) {
        std::cout << " " << checks << ":\n"
                  << "  the layer lost or mixed something in " << t->layerLost << '\n'
                  << "  plain SQLite in " << t->plainLost << '\n'
                  << "  both in " << t->bothLost << '\n'
                  << "  the layer did worse in " << t->layerWorse << '\n'
                  << "  the layer did better in " << t->layerBetter << '\n';
        if (withOther)
            std::cout << "  the layer did worse than the other layer in " << t->worseThanOther << '\n'
                      << "  the layer did better than the other layer in " << t->betterThanOther << '\n';
    }
    std::cout << " where the layer did worse: a trade in " << verdicts[Verdict::Trade] << ", only by reading neither file in "
              << verdicts[Verdict::ReadsNeither] << ", failing in " << verdicts[Verdict::Worse] << '\n';
    if (withOther)
        std::cout << " the other layer could not run " << againstTheOther[AgainstOther::NotRun]
                  << "; where the layer did worse than the other: a named trade in " << againstTheOther[AgainstOther::Trade]
                  << ", failing in " << againstTheOther[AgainstOther::Worse] << '\n';
    printJobs(folder, jobs, QStringLiteral(".failing"));
    printJobs(folder, jobs, QStringLiteral(".worsethanother"));
    printJobs(folder, jobs, QStringLiteral(".notrun"));
    return verdicts[Verdict::Worse] == 0 && againstTheOther[AgainstOther::Worse] == 0 ? 0 : 1;
}
