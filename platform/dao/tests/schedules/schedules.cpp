#include "schedules.h"

#include "driven.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vty::test::schedules {

namespace {

const char* modeName(Mode mode)
{
    switch (mode) {
    case Mode::WriteAheadLog:
        return "wal";
    case Mode::Delete:
        return "delete";
    case Mode::Truncate:
        return "truncate";
    case Mode::Persist:
        return "persist";
    }
    return "";
}

// The journal mode the other programs write in ("keep": the file's own).
const char* journalPragma(Mode mode)
{
    switch (mode) {
    case Mode::WriteAheadLog:
        return "keep";
    case Mode::Delete:
        return "DELETE";
    case Mode::Truncate:
        return "TRUNCATE";
    case Mode::Persist:
        return "PERSIST";
    }
    return "keep";
}

std::string actorName(char who)
{
    if (who == 'P' || who == 'R' || who == 'S' || who == 'Q')
        return std::string(1, who);
    return std::string("O") + who;
}

// The renames by their words in a description.
const std::pair<const char*, const char*> kRenames[] = {
    {"", "R"}, {"more", "R+"}, {"fewer", "R-"}, {"companion", "Rc"}, {"othermode", "Rm"}, {"sametick", "R="},
};

// An event as the description names it: "P.open", "O1.end", "R", "R+",
// "S.chmod", "P.commit(R@commit.logged)".
std::string eventName(const Event& event)
{
    if (event.who == 'R') {
        for (const auto& [what, word] : kRenames)
            if (event.what == what)
                return word;
        return "R?";
    }
    return actorName(event.who) + "." + event.what + (event.inside.empty() ? "" : "(" + event.inside + ")");
}

} // namespace

std::string describe(const Schedule& schedule)
{
    std::string text = std::string(modeName(schedule.mode)) + (schedule.programInMode ? "+p" : "") + ":";
    for (const Event& event : schedule.events)
        text += " " + eventName(event);
    return text;
}

namespace {

// The event a word of a description names ("P.read", "O1.kill", "R+",
// "P.commit(R@commit.logged)", "P.read(O1.kill@wait.look)"); nothing for
// one that names none. Only a command of the program has something done
// inside it: the program's kill, a rename, or an event of another program
// (its kill, its end) at a point the program passes.
std::optional<Event> eventNamed(const std::string& word)
{
    const auto rename = std::find_if(std::begin(kRenames), std::end(kRenames), [&](const auto& r) { return word == r.second; });
    if (rename != std::end(kRenames))
        return Event{'R', rename->first};
    const auto dot = word.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const std::string who = word.substr(0, dot);
    std::string what = word.substr(dot + 1);
    std::string inside;
    if (const auto open = what.find('('); open != std::string::npos) {
        if (what.back() != ')' || who != "P")
            return std::nullopt;
        inside = what.substr(open + 1, what.size() - open - 2);
        what = what.substr(0, open);
        const auto at = inside.find('@');
        if (at == std::string::npos || at + 1 == inside.size())
            return std::nullopt;
        const std::string done = inside.substr(0, at);
        if (done != "kill" && done != "R") {
            const std::optional<Event> other = eventNamed(done);
            if (!other || (other->who != '1' && other->who != '2'))
                return std::nullopt;
        }
    }
    if (who == "P" || who == "Q" || who == "S")
        return Event{who[0], what, inside};
    if (who == "O1" || who == "O2")
        return Event{who[1], what};
    return std::nullopt;
}

} // namespace

std::optional<Schedule> parse(const std::string& description)
{
    std::istringstream words(description);
    std::string mode;
    words >> mode;
    Schedule schedule{Mode::WriteAheadLog, {}};
    bool known = false;
    for (const Mode m : kModes) {
        if (mode == std::string(modeName(m)) + ":") {
            schedule.mode = m;
            known = true;
        } else if (m != Mode::WriteAheadLog && m != Mode::Delete && mode == std::string(modeName(m)) + "+p:") {
            schedule.mode = m;
            schedule.programInMode = true;
            known = true;
        }
    }
    if (!known)
        return std::nullopt;
    for (std::string word; words >> word;) {
        const std::optional<Event> event = eventNamed(word);
        if (!event)
            return std::nullopt;
        schedule.events.push_back(*event);
    }
    return schedule;
}

std::string describeFlaws(unsigned flaws)
{
    static const std::pair<Flaw, const char*> names[] = {
        {MixedRead, "mixed read"},
        {DamagedA, "first file damaged"},
        {DamagedB, "copy damaged"},
        {LostA, "commit to the first file lost"},
        {LostB, "commit to the copy lost"},
        {Stuck, "stuck"},
        {Torn, "torn transaction"},
        {DeadWritersRows, "dead writer's rows"},
        {FailedLanded, "failed commit landed"},
        {LostGone, "commit to the gone file lost"},
        {NeverReadsTheName, "never reads the file at the name"},
        {KeepsAGoneFile, "keeps a replaced file"},
    };
    std::string text;
    for (const auto& [flaw, name] : names)
        if (flaws & flaw)
            text += (text.empty() ? "" : ", ") + std::string(name);
    return text.empty() ? "none" : text;
}

// ---------------------------------------------------------------- every

namespace {

// The kinds of other program, by their events: who and what.
struct OtherKind {
    char who; // '1' a program of SQLite alone (O1, or O2 as the second), 'Q' a second program of the system
    std::vector<std::string> events;
};
const std::vector<OtherKind> kOtherKinds = {
    {'1', {"beginread", "end"}}, {'1', {"beginwrite", "end"}}, {'1', {"beginwrite", "kill"}}, {'1', {"commitexit"}}, {'1', {"commitdie"}},
};
const std::vector<OtherKind> kSecondPrograms = {
    {'Q', {"open", "close"}}, {'Q', {"open", "kill"}}, {'Q', {"open", "commit", "close"}},
};

// The renames of a schedule: none, one of a kind, or two.
std::vector<std::vector<std::string>> renamesOf(Mode mode, Events events)
{
    std::vector<std::vector<std::string>> renames{{}, {""}};
    if (mode == Mode::WriteAheadLog)
        renames.push_back({"more"});
    if (events == Events::Every)
        for (const char* kind : {"fewer", "companion", "othermode", "sametick"})
            renames.push_back({kind});
    if (events == Events::Every)
        renames.push_back({"", ""});
    return renames;
}

// The named points a command of the program passes, where a rename or a
// kill may come inside it.
std::vector<std::string> pointsOf(const std::string& command, Mode mode)
{
    const bool log = mode == Mode::WriteAheadLog;
    if (command == "commit")
        return log ? std::vector<std::string>{"commit.hook", "commit.approved", "commit.logged", "checkpoint.done"}
                   : std::vector<std::string>{"commit.hook", "commit.approved"};
    if (command == "read")
        return log ? std::vector<std::string>{"checkpoint", "handover.movedaside", "handover.opening"}
                   : std::vector<std::string>{"handover.journal", "handover.opening"};
    if (command == "close")
        return log ? std::vector<std::string>{"checkpoint", "handover.movedaside", "close"} : std::vector<std::string>{"handover.journal", "close"};
    return {};
}

// The named points plain SQLite passes too (peer.cpp), at the same moment
// of its command as the layer does: a rename or a kill there comes there on
// both sides. At the others (the layer's own checkpoints, its hand-over)
// plain SQLite has it right after its command.
bool plainSqlitePasses(const std::string& point)
{
    static const std::set<std::string> points = {"commit.hook", "commit.approved", "commit.logged", "handover.journal", "wait.look", "close"};
    return points.contains(point);
}

bool isCommand(const Event& event) { return event.who == 'P' && (event.what == "read" || event.what == "commit" || event.what == "close"); }

// The same order with a plain rename just before a command of the program
// brought inside it, at each point it passes; and the same with its kill
// right after its command.
void addInside(const Schedule& schedule, std::vector<Schedule>& out)
{
    const std::vector<Event>& events = schedule.events;
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        const bool renameBefore = events[i].who == 'R' && events[i].what.empty() && isCommand(events[i + 1]);
        const bool killAfter = isCommand(events[i]) && events[i + 1].who == 'P' && events[i + 1].what == "kill";
        if (!renameBefore && !killAfter)
            continue;
        const std::size_t command = renameBefore ? i + 1 : i;
        for (const std::string& point : pointsOf(events[command].what, schedule.mode)) {
            Schedule inside = schedule;
            inside.events[command].inside = (renameBefore ? "R@" : "kill@") + point;
            inside.events.erase(inside.events.begin() + static_cast<std::ptrdiff_t>(renameBefore ? i : i + 1));
            out.push_back(std::move(inside));
        }
    }
}

// Every order of the actors' events (each actor's own in its order) that
// starts with the program's open; `firstBefore`: O1 begins before O2.
void interleave(std::vector<std::deque<Event>>& queues, std::vector<Event>& done, bool firstBefore,
                std::vector<std::vector<Event>>& out)
{
    bool empty = true;
    for (std::size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].empty())
            continue;
        empty = false;
        const Event next = queues[i].front();
        if (firstBefore && next.who == '2') {
            const bool oneBegun = std::any_of(done.begin(), done.end(), [](const Event& e) { return e.who == '1'; });
            if (!oneBegun)
                continue;
        }
        queues[i].pop_front();
        done.push_back(next);
        interleave(queues, done, firstBefore, out);
        done.pop_back();
        queues[i].push_front(next);
    }
    if (empty)
        out.push_back(done);
}

std::deque<Event> queueOf(char who, const std::vector<std::string>& whats)
{
    std::deque<Event> queue;
    for (const std::string& what : whats)
        queue.push_back({who, what});
    return queue;
}

// What one schedule is made of before its events are ordered.
struct Parts {
    Mode mode;
    bool programInMode;
    std::vector<OtherKind> others; // at most two
    std::vector<std::string> renames;
    std::string status; // empty: none
    std::vector<std::string> program; // the program's actions after its open, its end last

    std::size_t size() const
    {
        std::size_t n = 1 + program.size() + renames.size() + (status.empty() ? 0 : 1);
        for (const OtherKind& k : others)
            n += k.events.size();
        return n;
    }
    std::vector<std::deque<Event>> queues() const
    {
        std::vector<std::deque<Event>> queues{queueOf('P', program)};
        for (std::size_t i = 0; i < others.size(); ++i)
            queues.push_back(queueOf(others[i].who == 'Q' ? 'Q' : static_cast<char>('1' + i), others[i].events));
        if (!renames.empty())
            queues.push_back(queueOf('R', renames));
        if (!status.empty())
            queues.push_back({{'S', status}});
        return queues;
    }
    bool firstBefore() const
    {
        return others.size() == 2 && others[0].who == '1' && others[1].who == '1' && others[0].events == others[1].events;
    }
};

} // namespace

bool hasFurtherEvents(const Schedule& schedule)
{
    int renames = 0;
    for (const Event& e : schedule.events) {
        renames += e.who == 'R';
        if (e.who == 'S' || e.who == 'Q' || !e.inside.empty() || (e.who == 'R' && !e.what.empty() && e.what != "more"))
            return true;
    }
    return schedule.programInMode || renames > 1;
}

std::vector<Schedule> every(int bound, const std::vector<Mode>& modes, Events events)
{
    std::vector<Schedule> schedules;
    const auto addAll = [&](const Parts& parts) {
        if (parts.size() > static_cast<std::size_t>(bound))
            return;
        std::vector<std::deque<Event>> queues = parts.queues();
        std::vector<Event> done{{'P', "open"}};
        std::vector<std::vector<Event>> orders;
        interleave(queues, done, parts.firstBefore(), orders);
        for (std::vector<Event>& order : orders) {
            Schedule schedule{parts.mode, std::move(order), parts.programInMode};
            std::vector<Schedule> made{schedule};
            if (events == Events::Every)
                addInside(schedule, made);
            for (Schedule& s : made)
                if (events == Events::First || hasFurtherEvents(s))
                    schedules.push_back(std::move(s));
        }
    };
    std::vector<OtherKind> kinds = kOtherKinds;
    if (events == Events::Every)
        kinds.insert(kinds.end(), kSecondPrograms.begin(), kSecondPrograms.end());
    const std::vector<std::string> statuses =
        events == Events::Every ? std::vector<std::string>{"", "chmod", "link"} : std::vector<std::string>{""};
    for (const Mode mode : modes) {
        for (const bool inMode : {false, true}) {
            if (inMode && (events == Events::First || mode == Mode::WriteAheadLog || mode == Mode::Delete))
                continue;
            // The other programs: none, one, or two (O1 <= O2 by kind; at
            // most one second program of the system).
            std::vector<std::vector<OtherKind>> others{{}};
            for (std::size_t a = 0; a < kinds.size(); ++a) {
                others.push_back({kinds[a]});
                for (std::size_t b = a; b < kinds.size(); ++b)
                    if (kinds[b].who == '1' || kinds[a].who == '1')
                        others.push_back({kinds[a], kinds[b]});
            }
            for (const std::vector<OtherKind>& other : others)
                for (const std::vector<std::string>& renames : renamesOf(mode, events))
                    for (const std::string& status : statuses)
                        for (int actions = 0; actions + 2 <= bound; ++actions)
                            for (int choice = 0; choice < (1 << actions); ++choice)
                                for (const char* end : {"close", "kill"}) {
                                    Parts parts{mode, inMode, other, renames, status, {}};
                                    for (int a = 0; a < actions; ++a)
                                        parts.program.push_back((choice >> a) & 1 ? "commit" : "read");
                                    parts.program.push_back(end);
                                    if (parts.size() <= static_cast<std::size_t>(bound))
                                        addAll(parts);
                                }
        }
    }
    return schedules;
}

Schedule drawn(std::mt19937_64& random, int bound)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random)); };
    for (;;) {
        Parts parts{kModes[pick(std::size(kModes))], false, {}, {}, {}, {}};
        parts.programInMode = (parts.mode == Mode::Truncate || parts.mode == Mode::Persist) && pick(2) == 0;
        std::vector<OtherKind> kinds = kOtherKinds;
        kinds.insert(kinds.end(), kSecondPrograms.begin(), kSecondPrograms.end());
        const std::size_t count = pick(3);
        for (std::size_t i = 0; i < count; ++i)
            parts.others.push_back(kinds[pick(kinds.size())]);
        if (count == 2 && parts.others[0].who == 'Q' && parts.others[1].who == 'Q')
            continue;
        if (count == 2 && parts.others[0].who == 'Q')
            std::swap(parts.others[0], parts.others[1]);
        const std::vector<std::vector<std::string>> renames = renamesOf(parts.mode, Events::Every);
        parts.renames = renames[1 + pick(renames.size() - 1)]; // a rename at least
        const char* statuses[] = {"", "", "chmod", "link"};
        parts.status = statuses[pick(std::size(statuses))];
        parts.program.push_back(pick(2) ? "close" : "kill");
        if (parts.size() > static_cast<std::size_t>(bound))
            continue;
        for (std::size_t actions = pick(static_cast<std::size_t>(bound) - parts.size() + 1); actions > 0; --actions)
            parts.program.insert(parts.program.begin(), pick(2) ? "commit" : "read");
        // The events in an order drawn among the actors' own.
        std::vector<std::deque<Event>> queues = parts.queues();
        Schedule schedule{parts.mode, {{'P', "open"}}, parts.programInMode};
        for (;;) {
            std::vector<std::size_t> ready;
            for (std::size_t i = 0; i < queues.size(); ++i)
                if (!queues[i].empty())
                    ready.push_back(i);
            if (ready.empty())
                break;
            std::deque<Event>& queue = queues[ready[pick(ready.size())]];
            schedule.events.push_back(queue.front());
            queue.pop_front();
        }
        std::vector<Schedule> inside;
        addInside(schedule, inside);
        if (!inside.empty() && pick(2) == 0)
            return inside[pick(inside.size())];
        return schedule;
    }
}

Schedule drawnThroughReplacements(std::mt19937_64& random)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random)); };
    const auto use = [&](char who) { return Event{who, pick(2) ? "commit" : "read"}; };
    const auto end = [&](char who) { return Event{who, pick(2) ? "close" : "kill"}; };
    Schedule schedule{kModes[pick(std::size(kModes))], {{'P', "open"}, {'Q', "open"}}};
    for (std::size_t renames = 2 + pick(3); renames > 0; --renames) {
        schedule.events.push_back({'R', ""});
        const bool programFirst = pick(2) == 0;
        schedule.events.push_back(use(programFirst ? 'P' : 'Q'));
        schedule.events.push_back(use(programFirst ? 'Q' : 'P'));
    }
    const bool programEndsFirst = pick(2) == 0;
    schedule.events.push_back(end(programEndsFirst ? 'P' : 'Q'));
    schedule.events.push_back(end(programEndsFirst ? 'Q' : 'P'));
    return schedule;
}

bool loadsOtherLibraries(const std::string& entry)
{
    return entry.starts_with("LD_LIBRARY_PATH=") || entry.starts_with("LD_PRELOAD=");
}

// ---------------------------------------------------------------- files

namespace {

constexpr int kMarksOfA = 24;
constexpr int kMarksOfALargerCopy = 32;
constexpr int kMarksOfASmallerCopy = 16;
constexpr int kMarkBytes = 3000; // one mark to a page
constexpr int kEveryMark = 1000000;

void execOrThrow(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "";
        sqlite3_free(error);
        throw std::runtime_error(sql + ": " + message);
    }
}

// What a file's companion holds, where a copy comes with one.
enum class Companion {
    None,
    Log,     // a log holding a commit of the copy's own (W:1), not yet checkpointed
    Journal, // the hot journal of a writer of the copy (W:1) that died after spilling pages into it
};

// A file marked with `letter` on every page of its marks, kept with a log
// or a rollback journal; with a companion made beside it as `companion`.
void makeTemplate(const QString& path, char letter, int marks, bool log, Companion companion = Companion::None)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot make " + path.toStdString());
    execOrThrow(db, "PRAGMA page_size=4096");
    if (log)
        execOrThrow(db, "PRAGMA journal_mode=WAL");
    execOrThrow(db, "BEGIN; CREATE TABLE marks(id INTEGER PRIMARY KEY, who TEXT, n INTEGER); "
                    "CREATE TABLE commits(prog TEXT, seq INTEGER, file TEXT, lo INTEGER, hi INTEGER, PRIMARY KEY(prog, seq));");
    for (int id = 1; id <= marks; ++id)
        execOrThrow(db, "INSERT INTO marks VALUES(" + std::to_string(id) + ", '" + std::string(kMarkBytes, letter) + "', 0)");
    execOrThrow(db, "COMMIT");
    if (companion != Companion::None) {
        // The file and its companion as they are now, copied aside while the
        // connection holds them, are the template.
        const QString source = path + QStringLiteral(".source");
        sqlite3_close(db);
        QFile::remove(source);
        QFile::rename(path, source);
        if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + source.toStdString());
        const std::string change = "INSERT INTO commits VALUES('W', 1, '" + std::string(1, letter) + "', 0, " + std::to_string(kEveryMark)
            + "); UPDATE marks SET n = n + 1";
        QString suffix;
        if (companion == Companion::Log) {
            execOrThrow(db, "PRAGMA wal_autocheckpoint=0");
            execOrThrow(db, "BEGIN IMMEDIATE; " + change + "; COMMIT");
            suffix = QStringLiteral("-wal");
        } else {
            execOrThrow(db, "PRAGMA cache_size=2");
            execOrThrow(db, "BEGIN IMMEDIATE; " + change);
            suffix = QStringLiteral("-journal");
        }
        QFile::copy(source, path);
        QFile::remove(path + suffix);
        QFile::copy(source + suffix, path + suffix);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db); // the last connection: the log is checkpointed and removed
}

// The templates of a mode: the first file, and each copy renamed over it.
struct Templates {
    QString a;
    std::map<std::string, QString> copies; // by the rename's kind
    std::vector<QString> later;            // the second copy renamed over and each after it, marked "C", "D", …
    QString companion;                     // beside the copy that comes with one: its suffix
};

const Templates& templatesFor(Mode mode, const QString& folder)
{
    static std::map<std::pair<Mode, QString>, Templates> made;
    Templates& t = made[{mode, folder}];
    if (t.a.isEmpty()) {
        const QString dir = folder + QStringLiteral("/templates-") + QString::fromLatin1(modeName(mode));
        QDir().mkpath(dir);
        const bool log = mode == Mode::WriteAheadLog;
        const auto make = [&](const char* name, char letter, int marks, bool withLog, Companion companion = Companion::None) {
            const QString path = dir + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".db");
            makeTemplate(path, letter, marks, withLog, companion);
            return path;
        };
        t.a = make("a", 'A', kMarksOfA, log);
        t.copies[""] = make("b", 'B', kMarksOfA, log);
        t.copies["sametick"] = t.copies[""];
        t.copies["more"] = make("larger", 'B', kMarksOfALargerCopy, log);
        t.copies["fewer"] = make("smaller", 'B', kMarksOfASmallerCopy, log);
        t.copies["othermode"] = make("othermode", 'B', kMarksOfA, !log);
        t.copies["companion"] = make("companion", 'B', kMarksOfA, log, log ? Companion::Log : Companion::Journal);
        t.companion = log ? QStringLiteral("-wal") : QStringLiteral("-journal");
        for (int k = 1; k < kMostRenames; ++k) {
            const char letter = static_cast<char>('B' + k);
            const std::string name(1, static_cast<char>(letter - 'A' + 'a'));
            t.later.push_back(make(name.c_str(), letter, kMarksOfA, log));
        }
    }
    return t;
}

// ---------------------------------------------------------------- processes

using Clock = std::chrono::steady_clock;
// A guard against a hang, not a time limit: a run at any load answers long
// before it.
constexpr auto kStepLimit = std::chrono::minutes(10);

struct Command {
    std::string text;
    std::string program; // a commit's program and number; empty for other commands
    int seq = 0;
    std::string inside = {}; // what is done inside it ("R@POINT", "kill@POINT")
    int renamesBefore = -1;  // where a rename came inside it: the renames before
};

struct Process {
    char who = 0;
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string buffer;
    std::deque<Command> outstanding;
    bool blocked = false;       // it waits for another program's lock with a command outstanding
    bool waiting = false;       // it said "wait": it tries again once told "retry"
    std::uint64_t waitedSince = 0; // the order in which the waiting programs began to wait
    bool killAfterAnswers = false;
    std::string lastAnswer;
    int toldAfterRenames = -1; // the renames before the program of the layer last said it reads the file at the name
    int renamesAtOpen = -1;    // another program: the renames before it opened the file at the name, which it writes
    std::deque<Command> held;  // commands not yet sent, until what is done inside the one before is done
    bool alive() const { return pid > 0; }
};

// A commit a program was told was made.
struct Acknowledged {
    std::string program;
    int seq;
    char file;
    int renames; // how many renames had come before
};

std::string keyOf(const std::string& program, int seq) { return program + ":" + std::to_string(seq); }

class Run {
public:
    // `probing`: the run goes up to the program's end, and there only asks
    // whether the program reads the file at the name within a few uses
    // (`probeTheName`), and whether the programs of the system hold one
    // database file each once only they are left.
    Run(const Schedule& schedule, Program program, const Places& places, const QString& folder, bool probing = false,
        bool probeTheName = true)
        : m_schedule(schedule), m_program(program), m_setup(places), m_folder(folder), m_probing(probing), m_probeTheName(probeTheName)
    {
        if (program == Program::OtherLayer)
            if (const std::optional<std::string> unknown = unknownPointOf(schedule, places.otherLayerKnows))
                m_outcome.notRun = *unknown;
        m_name = (folder + QStringLiteral("/data.db")).toStdString();
    }
    ~Run()
    {
        for (auto& [who, process] : m_processes)
            end(process, true);
    }

    Outcome go()
    {
        if (!m_outcome.notRun.empty()) {
            note("not run: " + m_outcome.notRun);
            return m_outcome;
        }
        const Templates& t = templatesFor(m_schedule.mode, m_setup.folder);
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        QFile::copy(t.a, QString::fromStdString(m_name));
        m_programName = m_name;
        if (m_setup.programThroughALink) {
            QDir().mkpath(m_folder + QStringLiteral("/elsewhere"));
            m_programName = (m_folder + QStringLiteral("/elsewhere/codebook.db")).toStdString();
            if (::symlink(m_name.c_str(), m_programName.c_str()) != 0) {
                note("no link made: " + std::string(std::strerror(errno)));
                return stuck();
            }
        }
        // The copies renamed over, each with what comes beside it.
        int renames = 0;
        for (const Event& event : m_schedule.events) {
            if (event.who != 'R' && event.inside.rfind("R@", 0) != 0)
                continue;
            const std::string kind = event.who == 'R' ? event.what : "";
            const std::string copy = (m_folder + QStringLiteral("/copy%1.db").arg(++renames)).toStdString();
            if (renames > kMostRenames) {
                note("more renames than the explorer has copies for");
                return stuck();
            }
            QFile::copy(renames == 1 ? t.copies.at(kind) : t.later[static_cast<std::size_t>(renames - 2)], QString::fromStdString(copy));
            if (kind == "companion") {
                QFile::copy(t.copies.at(kind) + t.companion, QString::fromStdString(copy) + t.companion);
                m_companions.push_back(t.companion.toStdString());
                // The copy's own commit in its log, or its writer that died.
                if (m_schedule.mode == Mode::WriteAheadLog)
                    m_acknowledged.push_back({"W", 1, 'B', 1});
                else
                    m_dead.push_back(keyOf("W", 1));
            } else {
                m_companions.emplace_back();
            }
            m_copies.push_back(copy);
        }
        m_deadline = Clock::now() + kStepLimit;
        for (std::size_t i = 0; i < m_schedule.events.size(); ++i) {
            const Event& event = m_schedule.events[i];
            if (event.who == 'P' && (event.what == "close" || event.what == "kill")) {
                const Process& program = processOf('P');
                const std::string read = program.lastAnswer.substr(program.lastAnswer.find(' ') + 1);
                m_outcome.readsTheNameAtItsEnd = program.alive() && read == std::string(1, letterAtTheName());
                if (m_probing) {
                    if (m_probeTheName && !readsTheNameOnceAlone(i))
                        m_outcome.flaws |= NeverReadsTheName;
                    if (!holdOneDatabaseFileEachOnceAlone())
                        m_outcome.flaws |= KeepsAGoneFile;
                    return m_outcome;
                }
            }
            note(">> " + eventName(event));
            if (!step(event) || !settle())
                return stuck();
            if (!m_outcome.notRun.empty()) {
                note("not run: " + m_outcome.notRun);
                return m_outcome;
            }
        }
        // Every program answers what it was asked (what it waited for has
        // ended with the other programs).
        for (auto& [who, process] : m_processes) {
            std::string line;
            while (process.alive() && !process.outstanding.empty()) {
                if (process.waiting)
                    retry(process);
                if (!readLine(process, line))
                    return stuck();
                if (line == "wait")
                    noteWaiting(process);
                else
                    take(process, line);
            }
        }
        for (auto& [who, process] : m_processes)
            end(process, false);
        check();
        return m_outcome;
    }

private:
    void note(const std::string& line) { m_outcome.log.push_back(line); }

    Outcome stuck()
    {
        m_outcome.flaws |= Stuck;
        note("stuck");
        return m_outcome;
    }

    // `itsOwnLibrariesAlone`: another layer's program, which loads its own
    // build's libraries alone.
    bool spawn(Process& process, const QString& executable, bool itsOwnLibrariesAlone = false)
    {
        std::vector<char*> environment;
        for (char** entry = environ; *entry; ++entry)
            if (!itsOwnLibrariesAlone || !loadsOtherLibraries(*entry))
                environment.push_back(*entry);
        environment.push_back(nullptr);
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        const std::string errors = (m_folder + QStringLiteral("/") + QString::fromStdString(actorName(process.who)) + QStringLiteral(".err"))
                                       .toStdString();
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(m_folder).constData());
        const QByteArray path = QFile::encodeName(executable);
        char* argv[] = {const_cast<char*>(path.constData()), nullptr};
        const int rc = posix_spawn(&process.pid, path.constData(), &actions, nullptr, argv, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        process.in = toChild[1];
        process.out = fromChild[0];
        if (rc != 0) {
            process.pid = -1;
            return false;
        }
        return true;
    }

    Process& processOf(char who)
    {
        Process& process = m_processes[who];
        process.who = who;
        return process;
    }

    // A command is sent once what is done inside the command before it is
    // done: plain SQLite, which has it right after its command, would run a
    // command sent meanwhile before it.
    void send(Process& process, Command command)
    {
        if (std::any_of(process.outstanding.begin(), process.outstanding.end(), [](const Command& c) { return !c.inside.empty(); })) {
            process.held.push_back(std::move(command));
            return;
        }
        const std::string line = command.text + "\n";
        if (::write(process.in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            note(actorName(process.who) + " does not listen");
        process.outstanding.push_back(std::move(command));
    }

    void sendHeld(Process& process)
    {
        std::deque<Command> held;
        held.swap(process.held);
        for (Command& command : held)
            send(process, std::move(command));
    }

    std::string otherMode() const { return journalPragma(m_schedule.mode); }

    // The copy renamed over the name, the gone file kept by a second name,
    // for the check afterwards.
    bool rename(const std::string& kind)
    {
        // Not within the tick of the file system's clock of what came
        // before it (but where the schedule says so): a rename and a commit
        // within one tick cannot be told apart by their times.
        if (kind != "sametick")
            waitForTheClockToPass();
        const std::size_t k = static_cast<std::size_t>(m_renames);
        if (k >= m_copies.size())
            return false;
        const std::string gone = (m_folder + QStringLiteral("/gone%1.db").arg(k + 1)).toStdString();
        const std::string& companion = m_companions[k];
        if (::link(m_name.c_str(), gone.c_str()) != 0
            || (!companion.empty() && ::rename((m_copies[k] + companion).c_str(), (m_name + companion).c_str()) != 0)
            || ::rename(m_copies[k].c_str(), m_name.c_str()) != 0) {
            note("the rename failed");
            return false;
        }
        m_gones.push_back(gone);
        ++m_renames;
        return true;
    }

    // A change of the status of the file at the name, its contents as they are.
    bool changeStatus(const std::string& what)
    {
        waitForTheClockToPass(); // a change of its own, not one with what came before
        if (what == "chmod") {
            struct stat status {};
            return ::stat(m_name.c_str(), &status) == 0 && ::chmod(m_name.c_str(), (status.st_mode & 07777) ^ S_IWGRP) == 0;
        }
        const QString folder = m_folder + QStringLiteral("/links");
        QDir().mkpath(folder);
        const std::string link = (folder + QStringLiteral("/link%1.db").arg(++m_links)).toStdString();
        return ::link(m_name.c_str(), link.c_str()) == 0;
    }

    // The letter of the file at the name now.
    char letterAtTheName() const { return static_cast<char>('A' + m_renames); }

    // What the program does inside a command, once it is at the point (or,
    // where it passes none, once the command has answered): its kill, a
    // rename, or another program's event.
    void doInside(Process& process, const std::string& inside)
    {
        note("inside " + actorName(process.who) + ": " + inside);
        const std::string done = inside.substr(0, inside.find('@'));
        if (done == "kill") {
            end(process, true);
            return;
        }
        if (done == "R") {
            if (!rename(""))
                m_outcome.flaws |= Stuck;
            return;
        }
        const std::optional<Event> other = eventNamed(done);
        if (!other || !step(*other))
            m_outcome.flaws |= Stuck;
    }

    // What the program and Q are: a layer's program, or plain SQLite's.
    const QString& programOfTheSystem() const
    {
        switch (m_program) {
        case Program::Layer:
            return m_setup.layerProgram;
        case Program::OtherLayer:
            return m_setup.otherLayerProgram;
        case Program::Plain:
            break;
        }
        return m_setup.peerProgram;
    }

    // The journal mode the program writes in.
    std::string programMode() const { return m_schedule.programInMode ? otherMode() : "keep"; }

    bool step(const Event& event)
    {
        if (event.who == 'R')
            return rename(event.what);
        if (event.who == 'S') {
            if (!changeStatus(event.what)) {
                note("the status change failed");
                return false;
            }
            return true;
        }
        Process& process = processOf(event.who);
        if (event.what == "kill") {
            killWriter(process);
            return true;
        }
        std::vector<Command> commands;
        if (event.who == 'P' || event.who == 'Q') {
            const std::string program = actorName(event.who);
            if (event.what == "open") {
                if (!spawn(process, programOfTheSystem(), m_program == Program::OtherLayer))
                    return false;
                commands.push_back({"open " + (event.who == 'P' ? m_programName : m_name) + " " + programMode()});
                commands.push_back({"read"});
            } else if (event.what == "commit") {
                const int seq = ++m_commits[event.who];
                commands.push_back({"commit " + program + " " + std::to_string(seq), program, seq});
            } else {
                commands.push_back({event.what});
            }
            if (!event.inside.empty()) {
                commands.back().inside = event.inside;
                const std::string point = event.inside.substr(event.inside.find('@') + 1);
                if (m_program != Program::Plain || plainSqlitePasses(point))
                    commands.back().text = "at " + point + " " + commands.back().text;
            }
        } else {
            const std::string program = actorName(event.who);
            if (event.what == "beginread" || event.what == "beginwrite" || event.what == "commitexit" || event.what == "commitdie") {
                if (!spawn(process, m_setup.peerProgram))
                    return false;
                process.renamesAtOpen = m_renames;
                commands.push_back({"open " + m_name + " " + otherMode()});
            }
            if (event.what == "beginread")
                commands.push_back({"beginread"});
            else if (event.what == "beginwrite")
                m_heldWrites[event.who] = true, commands.push_back({"beginwrite " + program + " 1"});
            else if (event.what == "end")
                commands.push_back(m_heldWrites[event.who] ? Command{"end", program, 1} : Command{"end"});
            else if (event.what == "commitexit")
                commands.push_back({"commit " + program + " 1", program, 1}), commands.push_back({"close"});
            else if (event.what == "commitdie")
                commands.push_back({"commit " + program + " 1", program, 1}), process.killAfterAnswers = true;
        }
        if (!process.alive()) {
            note(actorName(event.who) + " is not running");
            return true;
        }
        for (Command& command : commands)
            send(process, std::move(command));
        if (process.blocked)
            return true; // it goes on once its wait has ended
        return progress(process);
    }

    // A program killed: a write it held open is a dead writer's.
    void killWriter(Process& process)
    {
        if (process.alive() && m_heldWrites[process.who])
            m_dead.push_back(keyOf(actorName(process.who), 1));
        end(process, true);
    }

    // Before the program's end, where every other program has ended and
    // nothing else comes: the program reads the file at the name within a
    // few uses (the first reads may hand the gone file over).
    bool readsTheNameOnceAlone(std::size_t index)
    {
        Process& program = processOf('P');
        if (!program.alive() || program.blocked || !program.outstanding.empty())
            return true;
        for (const auto& [who, process] : m_processes)
            if (who != 'P' && process.alive())
                return true;
        for (std::size_t i = index + 1; i < m_schedule.events.size(); ++i)
            if (m_schedule.events[i].who != 'P')
                return true;
        for (int use = 0; use < 3; ++use) {
            note(">> probe P.read");
            send(program, {"read"});
            if (!progress(program) || program.blocked || !program.alive())
                return false;
            if (program.lastAnswer == std::string("read ") + letterAtTheName())
                return true;
        }
        return false;
    }

    // At the program's end, where every program of SQLite alone has ended:
    // the programs of the system (the program and Q), each having used the
    // database a few times, hold one database file each, as they began
    // (more: a connection kept to a replaced file, for as long as they run).
    // No verdict where one waits for a lock or has a command outstanding.
    bool holdOneDatabaseFileEachOnceAlone()
    {
        std::vector<Process*> system;
        for (auto& [who, process] : m_processes) {
            if (!process.alive())
                continue;
            if (who != 'P' && who != 'Q')
                return true;
            if (process.blocked || !process.outstanding.empty())
                return true;
            system.push_back(&process);
        }
        for (int use = 0; use < 3; ++use)
            for (Process* program : system) {
                note(">> probe " + actorName(program->who) + ".read");
                send(*program, {"read"});
                if (!progress(*program)) {
                    m_outcome.flaws |= Stuck;
                    return true;
                }
                if (program->blocked || !program->alive())
                    return true;
            }
        bool one = true;
        for (const Process* program : system) {
            const std::size_t held = databaseFilesHeldBy(*program);
            note(actorName(program->who) + " holds " + std::to_string(held) + " database files");
            one = one && held <= 1;
        }
        return one;
    }

    // The database files of the run (its ".db" files, a gone one too) that
    // the process has open, each once however often it has it open.
    std::size_t databaseFilesHeldBy(const Process& process) const
    {
        const std::string folder = QFileInfo(m_folder).canonicalFilePath().toStdString() + "/";
        const std::string descriptors = "/proc/" + std::to_string(process.pid) + "/fd";
        std::set<std::pair<dev_t, ino_t>> files;
        DIR* dir = ::opendir(descriptors.c_str());
        if (!dir)
            return 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string descriptor = descriptors + "/" + entry->d_name;
            char target[4096];
            const ssize_t n = ::readlink(descriptor.c_str(), target, sizeof target - 1);
            if (n <= 0)
                continue;
            std::string path(target, static_cast<std::size_t>(n));
            if (path.ends_with(" (deleted)"))
                path.erase(path.size() - std::strlen(" (deleted)"));
            struct stat status {};
            if (path.starts_with(folder) && path.ends_with(".db") && ::stat(descriptor.c_str(), &status) == 0)
                files.insert({status.st_dev, status.st_ino});
        }
        ::closedir(dir);
        return files.size();
    }

    // Returns once the file system's clock has moved on past every change of
    // the file at the name and its companions.
    void waitForTheClockToPass()
    {
        const std::string probe = (m_folder + QStringLiteral("/clock")).toStdString();
        const auto latest = [&] {
            std::int64_t t = 0;
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                struct stat status {};
                if (::stat((m_name + suffix).c_str(), &status) == 0)
                    t = std::max({t, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)});
            }
            return t;
        };
        const std::int64_t last = latest();
        for (;;) {
            const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                return;
            struct stat status {};
            const bool past = ::write(fd, "x", 1) == 1 && ::fstat(fd, &status) == 0 && nanoseconds(status.st_mtim) > last;
            ::close(fd);
            if (past)
                return;
            ::usleep(500);
        }
    }

    static std::int64_t nanoseconds(const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

    // Reads the process's answers until it has answered everything asked,
    // or it says that it waits for another program's lock: it then tries
    // again only when told (settle), so that what it meets at its next try
    // is what the schedule has done by then, never what the clock lets
    // happen meanwhile.
    bool progress(Process& process)
    {
        while (process.alive() && !process.outstanding.empty() && !process.waiting) {
            std::string line;
            if (!readLine(process, line))
                return !process.alive() ? true : false;
            if (line == "wait")
                noteWaiting(process);
            else
                take(process, line);
        }
        process.blocked = process.alive() && !process.outstanding.empty();
        return true;
    }

    void noteWaiting(Process& process)
    {
        if (!process.waiting)
            process.waitedSince = ++m_waits;
        process.waiting = true;
    }

    void retry(Process& process)
    {
        process.waiting = false;
        if (::write(process.in, "retry\n", 6) != 6)
            note(actorName(process.who) + " does not listen");
    }

    // After each event: every program that waits tries again, one at a time
    // in the order they began to wait, until a round of tries changes
    // nothing (each has answered, or waits on). Where a lock has come free,
    // the program that waited longest takes it.
    bool settle()
    {
        for (bool changed = true; changed;) {
            changed = false;
            std::vector<Process*> waiting;
            for (auto& [who, process] : m_processes)
                if (process.alive() && process.waiting)
                    waiting.push_back(&process);
            std::sort(waiting.begin(), waiting.end(), [](const Process* a, const Process* b) { return a->waitedSince < b->waitedSince; });
            for (Process* process : waiting) {
                if (!process->alive() || !process->waiting)
                    continue;
                const std::size_t before = process->outstanding.size();
                retry(*process);
                if (!progress(*process))
                    return false;
                if (process->outstanding.size() != before || !process->alive() || !process->waiting)
                    changed = true;
            }
        }
        return true;
    }

    bool readLine(Process& process, std::string& line)
    {
        for (;;) {
            const auto nl = process.buffer.find('\n');
            if (nl != std::string::npos) {
                line = process.buffer.substr(0, nl);
                process.buffer.erase(0, nl + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            if (left <= 0) {
                note(actorName(process.who) + " gave no answer in 10 minutes: a hang");
                return false;
            }
            pollfd fd{process.out, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left)) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(process.out, chunk, sizeof chunk);
            if (n <= 0) {
                note(actorName(process.who) + " ended unasked");
                end(process, true);
                m_outcome.flaws |= Stuck;
                return false;
            }
            process.buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void take(Process& process, const std::string& line)
    {
        note(actorName(process.who) + ": " + line);
        if (line.rfind("told ", 0) == 0) {
            if (line == "told 0") // a database there, open now (Replacement::Database)
                process.toldAfterRenames = m_renames;
            return;
        }
        if (line.rfind("at ", 0) == 0) {
            // The program is at the point of its command where the schedule
            // does something: done, and it goes on.
            if (!process.outstanding.empty() && !process.outstanding.front().inside.empty()) {
                const std::string inside = process.outstanding.front().inside;
                process.outstanding.front().inside.clear();
                process.outstanding.front().renamesBefore = m_renames;
                doInside(process, inside);
            }
            if (process.alive() && ::write(process.in, "go\n", 3) != 3)
                note(actorName(process.who) + " does not listen");
            if (process.alive())
                sendHeld(process);
            return;
        }
        if (process.outstanding.empty())
            return;
        const Command command = process.outstanding.front();
        process.outstanding.pop_front();
        process.lastAnswer = line;
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (kind == "read" || kind == "held" || kind == "commit") {
            if (rest.size() != 1 || rest[0] < 'A' || rest[0] > 'A' + kMostRenames)
                m_outcome.flaws |= MixedRead;
            // A commit went into the file the program writes, whatever pages
            // it was read with: another program's into the file it opened,
            // the layer's program's, after it said that it reads the file at
            // the name, into that file; else the file its reads name.
            const int renames = command.renamesBefore >= 0 ? command.renamesBefore : m_renames;
            if (kind == "commit" && !command.program.empty() && process.renamesAtOpen >= 0)
                m_acknowledged.push_back({command.program, command.seq, static_cast<char>('A' + process.renamesAtOpen), renames});
            else if (kind == "commit" && !command.program.empty() && process.toldAfterRenames == m_renames && m_renames > 0)
                m_acknowledged.push_back({command.program, command.seq, static_cast<char>('A' + m_renames), renames});
            else if (kind == "commit" && !command.program.empty() && rest.size() == 1)
                m_acknowledged.push_back({command.program, command.seq, rest[0], renames});
        } else if (kind == "error") {
            // An older layer's program that does not know a command has not
            // run the schedule.
            if (rest.rfind(kUnknownCommand, 0) == 0 && (process.who == 'P' || process.who == 'Q') && m_outcome.notRun.empty())
                m_outcome.notRun = "its program does not know the command " + rest.substr(std::strlen(kUnknownCommand));
            if (damaged(std::atoi(rest.c_str())))
                m_outcome.flaws |= MixedRead;
            if (!command.program.empty())
                m_failed.push_back(keyOf(command.program, command.seq));
        }
        if (!command.inside.empty()) {
            doInside(process, command.inside);
            if (!process.alive())
                return;
            sendHeld(process);
        }
        if (command.text == "close" || command.text == "end" || command.text.ends_with(" close"))
            end(process, false);
        else if (process.outstanding.empty() && process.killAfterAnswers)
            end(process, true);
    }

    // Whether an error says that what was read is damaged.
    bool damaged(int code) const
    {
        if (m_program != Program::Plain && code >= 3000)
            return code == 3049 || code == 3343;
        return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
    }

    void end(Process& process, bool kill)
    {
        if (!process.alive())
            return;
        if (kill)
            ::kill(process.pid, SIGKILL);
        ::close(process.in);
        int status = 0;
        ::waitpid(process.pid, &status, 0);
        ::close(process.out);
        process.pid = -1;
        process.outstanding.clear();
        process.buffer.clear();
        process.held.clear();
        process.blocked = false;
        process.waiting = false;
    }

    // The files as the next program finds them.
    void check()
    {
        struct Found {
            std::string integrity;
            std::string letters;
            std::vector<std::string> commits;
            std::string torn;
        };
        const auto look = [&](const std::string& path) {
            Process checker;
            checker.who = 'C';
            Found found;
            if (!spawn(checker, m_setup.peerProgram))
                return found;
            const std::string line = "check " + path + "\n";
            if (::write(checker.in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                return found;
            std::string answer;
            while (readLine(checker, answer) && answer == "wait")
                retry(checker);
            end(checker, true);
            note("check " + path + ": " + answer);
            std::vector<std::string> fields;
            std::istringstream parts(answer.rfind("check ", 0) == 0 ? answer.substr(6) : std::string());
            for (std::string field; std::getline(parts, field, '|');)
                fields.push_back(field);
            if (fields.size() != 4)
                return found;
            found.integrity = fields[0];
            found.letters = fields[1];
            std::istringstream commits(fields[2]);
            for (std::string c; commits >> c;)
                found.commits.push_back(c);
            found.torn = fields[3];
            return found;
        };
        const auto holds = [](const Found& found, const std::string& key) {
            return std::find(found.commits.begin(), found.commits.end(), key) != found.commits.end();
        };
        // The first file (k 0) and each copy renamed over it, the last at
        // the name.
        const auto judge = [&](const Found& found, int k) {
            const char letter = static_cast<char>('A' + k);
            const bool atTheName = k == m_renames;
            const unsigned damagedFlaw = k == 0 ? DamagedA : DamagedB;
            const unsigned lostFlaw = k == 0 ? LostA : LostB;
            const bool damaged = found.integrity != "ok" || found.letters != std::string(1, letter);
            if (damaged)
                m_outcome.flaws |= damagedFlaw;
            // A torn transaction is one of the file's own: the counters of a
            // file holding another file's pages say nothing more than that.
            if (!damaged && found.torn != "0") {
                m_outcome.flaws |= Torn;
                note("torn in " + std::string(1, letter));
            }
            for (const Acknowledged& a : m_acknowledged) {
                if (a.file != letter)
                    continue;
                const std::string key = keyOf(a.program, a.seq);
                if (holds(found, key))
                    continue;
                // Made while the name led to the file, or into the file at
                // the name; or into a gone file after the rename.
                const bool whileAtTheName = atTheName || a.renames <= k;
                m_outcome.flaws |= whileAtTheName ? lostFlaw : LostGone;
                note("lost " + key + " from " + std::string(1, letter));
            }
            for (const std::string& key : m_dead)
                if (holds(found, key)) {
                    m_outcome.flaws |= DeadWritersRows;
                    note("dead writer's " + key + " in " + std::string(1, letter));
                }
            for (const std::string& key : m_failed)
                if (holds(found, key)) {
                    m_outcome.flaws |= FailedLanded;
                    note("failed " + key + " in " + std::string(1, letter));
                }
        };
        m_deadline = Clock::now() + kStepLimit;
        // A gone file alone, as it is: a copy of it with nothing beside.
        std::vector<Found> gones;
        for (int k = 0; k < m_renames; ++k) {
            const std::string alone = m_gones[static_cast<std::size_t>(k)] + ".alone";
            QFile::copy(QString::fromStdString(m_gones[static_cast<std::size_t>(k)]), QString::fromStdString(alone));
            gones.push_back(look(alone));
        }
        for (int k = 0; k < m_renames; ++k)
            judge(gones[static_cast<std::size_t>(k)], k);
        judge(look(m_name), m_renames);
        note("flaws: " + describeFlaws(m_outcome.flaws));
    }

    const Schedule& m_schedule;
    Program m_program;
    const Places& m_setup;
    QString m_folder;
    std::string m_name;
    std::string m_programName; // the name the program opens: m_name, or a link to it
    std::vector<std::string> m_copies;     // the copies renamed over the name, in turn
    std::vector<std::string> m_companions; // the suffix of what comes beside each ("": nothing)
    std::vector<std::string> m_gones;      // each gone file, by a second name
    std::map<char, Process> m_processes;
    std::map<char, bool> m_heldWrites;
    std::map<char, int> m_commits; // the program's and Q's commits so far
    std::vector<Acknowledged> m_acknowledged;
    std::vector<std::string> m_dead;   // rows of writers that died before their commit
    std::vector<std::string> m_failed; // commits a program was told failed
    int m_renames = 0;
    int m_links = 0;
    std::uint64_t m_waits = 0;
    Clock::time_point m_deadline;
    bool m_probing;
    bool m_probeTheName;
    Outcome m_outcome;
};

// Whether the program's end is the schedule's last event, after a rename:
// where every other program has ended by then, the program should read the
// file at the name.
bool endsAloneAfterARename(const Schedule& schedule)
{
    const auto renamed = std::any_of(schedule.events.begin(), schedule.events.end(),
                                     [](const Event& e) { return e.who == 'R' || e.inside.rfind("R@", 0) == 0; });
    const Event& last = schedule.events.back();
    return renamed && last.who == 'P' && (last.what == "close" || last.what == "kill");
}

// Whether a second program of the system runs beside the program through a
// rename: what the two hold once only they are left is asked.
bool twoProgramsOfTheSystemThroughARename(const Schedule& schedule)
{
    const auto has = [&](auto is) { return std::any_of(schedule.events.begin(), schedule.events.end(), is); };
    return has([](const Event& e) { return e.who == 'R' || e.inside.rfind("R@", 0) == 0; }) && has([](const Event& e) { return e.who == 'Q'; });
}

} // namespace

// The folder of a program's runs below the places' folder, and what its
// log calls it.
QString folderOf(Program program)
{
    switch (program) {
    case Program::Layer:
        return QStringLiteral("/layer");
    case Program::OtherLayer:
        return QStringLiteral("/other");
    case Program::Plain:
        break;
    }
    return QStringLiteral("/plain");
}

const char* nameOf(Program program)
{
    switch (program) {
    case Program::Layer:
        return "layer";
    case Program::OtherLayer:
        return "the other layer";
    case Program::Plain:
        break;
    }
    return "plain SQLite";
}

Outcome run(const Schedule& schedule, Program program, const Places& places)
{
    Run running(schedule, program, places, places.folder + folderOf(program));
    Outcome outcome = running.go();
    outcome.log.insert(outcome.log.begin(), describe(schedule) + " (" + nameOf(program) + ")");
    return outcome;
}

namespace {

// A layer's run. The program of the system, once every other program has
// ended, reads the file at the name: asked in a run of its own up to the
// program's end (the reads would change what the files are checked for).
// Plain SQLite reads on in the gone file: it is not asked.
Outcome runOfALayer(const Schedule& schedule, Program program, const Places& places)
{
    Outcome outcome = run(schedule, program, places);
    const bool probeTheName = endsAloneAfterARename(schedule) && !outcome.readsTheNameAtItsEnd;
    if ((probeTheName || twoProgramsOfTheSystemThroughARename(schedule)) && !(outcome.flaws & Stuck) && outcome.notRun.empty()) {
        Run probing(schedule, program, places, places.folder + folderOf(program) + QStringLiteral("-probe"), true, probeTheName);
        const Outcome probed = probing.go();
        outcome.flaws |= probed.flaws & (NeverReadsTheName | KeepsAGoneFile | Stuck);
        outcome.log.push_back("probe:");
        outcome.log.insert(outcome.log.end(), probed.log.begin(), probed.log.end());
        outcome.notRun = probed.notRun;
    }
    return outcome;
}

} // namespace

Comparison compare(const Schedule& schedule, const Places& places)
{
    Comparison c{runOfALayer(schedule, Program::Layer, places), run(schedule, Program::Plain, places), std::nullopt};
    if (!places.otherLayerProgram.isEmpty())
        c.other = runOfALayer(schedule, Program::OtherLayer, places);
    return c;
}

namespace {

int seriousness(unsigned flaws)
{
    if (flaws & (LostA | LostB | MixedRead))
        return 4;
    if (flaws & DamagedB)
        return 3;
    if (flaws & DamagedA)
        return 2;
    return flaws != 0 ? 1 : 0;
}

} // namespace

Verdict verdictOf(const Comparison& comparison)
{
    if (comparison.layer.flaws & (Stuck | KeepsAGoneFile))
        return Verdict::Worse;
    const unsigned worse = comparison.worse() & ~static_cast<unsigned>(Stuck);
    if (worse == 0)
        return Verdict::NoWorse;
    if ((worse & ~static_cast<unsigned>(NeverReadsTheName)) == 0)
        return Verdict::ReadsNeither;
    const unsigned layerMore = worse & ~static_cast<unsigned>(NeverReadsTheName);
    const unsigned plainMore = comparison.better() & ~static_cast<unsigned>(Stuck);
    return seriousness(layerMore) < 4 && seriousness(layerMore) <= seriousness(plainMore) ? Verdict::Trade : Verdict::Worse;
}

const char* describeVerdict(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NoWorse:
        return "no worse";
    case Verdict::ReadsNeither:
        return "reads neither file";
    case Verdict::Trade:
        return "a trade";
    case Verdict::Worse:
        return "worse";
    }
    return "";
}

// ---------------------------------------------------------------- another layer

std::set<std::string> namedPointsListedIn(const std::string& header)
{
    std::set<std::string> points;
    const auto list = header.find("kNamedPoints[]");
    const auto begin = header.find('{', list == std::string::npos ? header.size() : list);
    const auto end = header.find("};", begin == std::string::npos ? header.size() : begin);
    if (end == std::string::npos)
        return points;
    // The first string of each line: a comment after it may quote others.
    std::istringstream lines(header.substr(begin + 1, end - begin - 1));
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find('"');
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        const auto comment = line.find("//");
        if (close != std::string::npos && (comment == std::string::npos || comment > open))
            points.insert(line.substr(open + 1, close - open - 1));
    }
    return points;
}

std::set<std::string> namedPointsOf(const QString& layerProgram, const QString& buildFolder)
{
    QProcess asked;
    QProcessEnvironment environment;
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList())
        if (!loadsOtherLibraries(entry.toStdString()))
            environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    asked.setProcessEnvironment(environment);
    asked.start(layerProgram, {});
    asked.write("points\n");
    asked.closeWriteChannel();
    if (asked.waitForFinished(static_cast<int>(std::chrono::milliseconds(kStepLimit).count()))) {
        const std::string answer = asked.readLine().trimmed().toStdString();
        if (answer.rfind("points ", 0) == 0) {
            std::istringstream words(answer.substr(7));
            return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        }
    }
    // Older than that command: the source the build was made from.
    QFile cache(buildFolder + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    const QByteArray source = QByteArrayLiteral("CMAKE_HOME_DIRECTORY:INTERNAL=");
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (!line.startsWith(source))
            continue;
        QFile header(QString::fromLocal8Bit(line.mid(source.size())) + QStringLiteral("/platform/dao/handoverseam.h"));
        return header.open(QIODevice::ReadOnly) ? namedPointsListedIn(header.readAll().toStdString()) : std::set<std::string>{};
    }
    return {};
}

std::optional<std::string> unknownPointOf(const Schedule& schedule, const std::set<std::string>& points)
{
    for (const Event& event : schedule.events) {
        if (event.inside.empty())
            continue;
        const std::string point = event.inside.substr(event.inside.find('@') + 1);
        if (!points.contains(point))
            return "its program does not know the named point " + point;
    }
    return std::nullopt;
}

const std::vector<NamedTrade>& namedTrades()
{
    // None is named yet: a schedule where this layer is worse than an
    // earlier one fails the gate. One named here says, above it, what
    // either layer loses and why this layer's outcome is accepted.
    static const std::vector<NamedTrade> trades;
    return trades;
}

AgainstOther againstOther(const Schedule& schedule, const Comparison& comparison, const std::vector<NamedTrade>& trades)
{
    if (!comparison.other)
        return AgainstOther::NotAsked;
    if (!comparison.otherRan())
        return AgainstOther::NotRun;
    const unsigned worse = comparison.worseThanOther();
    if (worse == 0)
        return AgainstOther::NoWorse;
    const std::string description = describe(schedule);
    const bool named = std::any_of(trades.begin(), trades.end(),
                                   [&](const NamedTrade& t) { return description == t.schedule && (worse & ~t.loses) == 0; });
    return named ? AgainstOther::Trade : AgainstOther::Worse;
}

void Tally::add(const Comparison& comparison)
{
    ++schedules;
    const unsigned data = flaws & ~static_cast<unsigned>(Stuck);
    const bool layer = (comparison.layer.flaws & flaws) != 0;
    const bool plain = (comparison.plain.flaws & flaws) != 0;
    layerLost += layer;
    plainLost += plain;
    bothLost += layer && plain;
    layerWorse += (comparison.worse() & data) != 0 || (comparison.layer.flaws & Stuck);
    layerBetter += (comparison.better() & data) != 0;
    otherNotRun += comparison.other && !comparison.otherRan();
    worseThanOther += (comparison.worseThanOther() & flaws) != 0;
    betterThanOther += (comparison.betterThanOther() & flaws) != 0;
}

} // namespace vty::test::schedules
