// vty-schedules: every schedule up to a bound, each run with the layer and
// with plain SQLite in its place (schedules.h), and the counts: schedules
// run, where each side lost or mixed something, where both did, where the
// layer did worse and where better. scripts/schedules.sh runs it.
//
//   vty-schedules [--bound N] [--modes wal,delete,truncate,persist]
//                 [--events first|every] [--sample N [--seed S]] [--stride N]
//                 [--jobs J] [--folder DIR] [--list worse|lost|both|all]
//                 [--schedule "wal: P.open R P.read P.close"] [--count]
//                 [--through-a-link]
//
// --events first runs the schedules of the events the explorer began with
// (the program, O1, O2, R, R+), every (the default) those with at least
// one event of the further kinds (schedules.h); --sample draws N
// schedules of every kind of at most the bound's events at random instead
// (the seed printed; --seed draws the same again); --stride N runs every
// N-th schedule only, of the schedules in an order that mixes their modes
// and kinds (the same each time); --list names the
// schedules of that kind with what each side lost ("worse" by default);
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
#include "schedules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <iostream>
#include <sstream>
#include <string>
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

void printRun(const Outcome& outcome)
{
    for (const std::string& line : outcome.log)
        std::cout << "  " << line << '\n';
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
        else {
            std::cerr << "unknown argument " << arg << '\n';
            return 2;
        }
    }
    Places places{QStringLiteral(VTY_SCHEDULE_PEER_EXE), QStringLiteral(VTY_SCHEDULE_LAYER_EXE), folder};
    places.programThroughALink = throughALink;
    QDir().mkpath(folder);
    if (!one.empty()) {
        const auto schedule = parse(one);
        if (!schedule) {
            std::cerr << "no schedule: " << one << '\n';
            return 2;
        }
        const Comparison c = compare(*schedule, places);
        std::cout << "layer: " << describeFlaws(c.layer.flaws) << '\n';
        printRun(c.layer);
        std::cout << "plain SQLite: " << describeFlaws(c.plain.flaws) << '\n';
        printRun(c.plain);
        return 0;
    }
    std::vector<Schedule> schedules;
    if (sample > 0) {
        std::cout << "seed " << seed << " (--seed " << seed << " draws the same again)\n";
        std::mt19937_64 random(seed);
        for (int i = 0; i < sample; ++i)
            schedules.push_back(drawn(random, bound));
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
    // writes "layer plain description" a line.
    std::vector<pid_t> workers;
    for (int job = 0; job < jobs; ++job) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Places mine = places;
            mine.folder = folder + QStringLiteral("/job%1").arg(job);
            QDir().mkpath(mine.folder);
            std::ofstream out((mine.folder + QStringLiteral(".results")).toStdString());
            std::ofstream failing((mine.folder + QStringLiteral(".failing")).toStdString());
            for (std::size_t i = static_cast<std::size_t>(job); i < schedules.size(); i += static_cast<std::size_t>(jobs)) {
                const Comparison c = compare(schedules[i], mine);
                out << c.layer.flaws << ' ' << c.plain.flaws << ' ' << describe(schedules[i]) << '\n' << std::flush;
                if (verdictOf(c) == Verdict::Worse) {
                    failing << "\"" << describe(schedules[i]) << "\": the layer " << describeFlaws(c.layer.flaws) << ", plain SQLite "
                            << describeFlaws(c.plain.flaws) << '\n';
                    for (const Outcome* outcome : {&c.layer, &c.plain})
                        for (const std::string& line : outcome->log)
                            failing << "  " << line << '\n';
                    failing << std::flush;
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
    for (int job = 0; job < jobs; ++job) {
        std::ifstream in((folder + QStringLiteral("/job%1.results").arg(job)).toStdString());
        unsigned layer = 0;
        unsigned plain = 0;
        std::string description;
        while (in >> layer >> plain && std::getline(in, description)) {
            Comparison c;
            c.layer.flaws = layer;
            c.plain.flaws = plain;
            tally.add(c);
            firstChecks.add(c);
            const Verdict verdict = verdictOf(c);
            ++verdicts[verdict];
            const bool worse = verdict != Verdict::NoWorse;
            const bool show = list == "all" || (list == "worse" && worse) || (list == "lost" && (layer || plain))
                || (list == "both" && layer && plain);
            if (show)
                listed.push_back(description.substr(1) + "  | layer: " + describeFlaws(layer) + " | plain: " + describeFlaws(plain)
                                 + (worse ? std::string(" | ") + describeVerdict(verdict) : std::string()));
        }
    }
    std::sort(listed.begin(), listed.end());
    for (const std::string& line : listed)
        std::cout << line << '\n';
    std::cout << "bound " << bound << ": " << tally.schedules << " schedules (of " << schedules.size() << "), each run twice\n";
    for (const auto& [t, checks] : {std::pair{&firstChecks, "by the first checks"}, std::pair{&tally, "by every check"}})
        std::cout << " " << checks << ":\n"
                  << "  the layer lost or mixed something in " << t->layerLost << '\n'
                  << "  plain SQLite in " << t->plainLost << '\n'
                  << "  both in " << t->bothLost << '\n'
                  << "  the layer did worse in " << t->layerWorse << '\n'
                  << "  the layer did better in " << t->layerBetter << '\n';
    std::cout << " where the layer did worse: a trade in " << verdicts[Verdict::Trade] << ", only by reading neither file in "
              << verdicts[Verdict::ReadsNeither] << ", failing in " << verdicts[Verdict::Worse] << '\n';
    for (int job = 0; job < jobs; ++job) {
        std::ifstream in((folder + QStringLiteral("/job%1.failing").arg(job)).toStdString());
        for (std::string line; std::getline(in, line);)
            std::cout << line << '\n';
    }
    return verdicts[Verdict::Worse] == 0 ? 0 : 1;
}
