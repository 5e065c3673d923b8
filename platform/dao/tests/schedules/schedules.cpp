#include "schedules.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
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
    if (who == 'P' || who == 'R')
        return std::string(1, who);
    return std::string("O") + who;
}

// An event as the description names it: "P.open", "O1.end", "R", "R+".
std::string eventName(const Event& event)
{
    if (event.who == 'R')
        return event.what == "more" ? "R+" : "R";
    return actorName(event.who) + "." + event.what;
}

} // namespace

std::string describe(const Schedule& schedule)
{
    std::string text = std::string(modeName(schedule.mode)) + ":";
    for (const Event& event : schedule.events)
        text += " " + eventName(event);
    return text;
}

std::optional<Schedule> parse(const std::string& description)
{
    std::istringstream words(description);
    std::string mode;
    words >> mode;
    Schedule schedule{Mode::WriteAheadLog, {}};
    bool known = false;
    for (const Mode m : kModes)
        if (mode == std::string(modeName(m)) + ":") {
            schedule.mode = m;
            known = true;
        }
    if (!known)
        return std::nullopt;
    std::string word;
    while (words >> word) {
        if (word == "R" || word == "R+") {
            schedule.events.push_back({'R', word == "R+" ? "more" : ""});
            continue;
        }
        const auto dot = word.find('.');
        if (dot == std::string::npos)
            return std::nullopt;
        const std::string who = word.substr(0, dot);
        const std::string what = word.substr(dot + 1);
        if (who == "P")
            schedule.events.push_back({'P', what});
        else if (who == "O1" || who == "O2")
            schedule.events.push_back({who[1], what});
        else
            return std::nullopt;
    }
    return schedule;
}

std::string describeFlaws(unsigned flaws)
{
    static const std::pair<Flaw, const char*> names[] = {
        {MixedRead, "mixed read"}, {DamagedA, "first file damaged"}, {DamagedB, "copy damaged"},
        {LostA, "commit to the first file lost"}, {LostB, "commit to the copy lost"}, {Stuck, "stuck"},
    };
    std::string text;
    for (const auto& [flaw, name] : names)
        if (flaws & flaw)
            text += (text.empty() ? "" : ", ") + std::string(name);
    return text.empty() ? "none" : text;
}

// ---------------------------------------------------------------- every

namespace {

// The kinds of other program, by their events.
const std::vector<std::vector<std::string>> kOtherKinds = {
    {"beginread", "end"}, {"beginwrite", "end"}, {"beginwrite", "kill"}, {"commitexit"}, {"commitdie"},
};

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

} // namespace

std::vector<Schedule> every(int bound, const std::vector<Mode>& modes)
{
    std::vector<Schedule> schedules;
    for (const Mode mode : modes) {
        for (int others = 0; others <= 2; ++others) {
            std::vector<std::pair<std::size_t, std::size_t>> kinds; // (O1, O2), O1 <= O2
            for (std::size_t a = 0; a < (others >= 1 ? kOtherKinds.size() : 1); ++a)
                for (std::size_t b = a; b < (others == 2 ? kOtherKinds.size() : a + 1); ++b)
                    kinds.emplace_back(a, b);
            for (const auto& [first, second] : kinds) {
                std::size_t otherEvents = 0;
                if (others >= 1)
                    otherEvents += kOtherKinds[first].size();
                if (others == 2)
                    otherEvents += kOtherKinds[second].size();
                // No rename, a copy of as many pages, and in write-ahead-log
                // mode one of more pages (read through the gone file's
                // shared memory, it would be read at the gone file's size).
                for (int rename = 0; rename <= (mode == Mode::WriteAheadLog ? 2 : 1); ++rename) {
                    for (int actions = 0;; ++actions) {
                        const std::size_t total = 2 + static_cast<std::size_t>(actions) + otherEvents + (rename ? 1u : 0u);
                        if (total > static_cast<std::size_t>(bound))
                            break;
                        for (int choice = 0; choice < (1 << actions); ++choice) {
                            for (const char* end : {"close", "kill"}) {
                                std::vector<std::deque<Event>> queues;
                                std::deque<Event> program;
                                for (int a = 0; a < actions; ++a)
                                    program.push_back({'P', (choice >> a) & 1 ? "commit" : "read"});
                                program.push_back({'P', end});
                                queues.push_back(program);
                                if (others >= 1) {
                                    std::deque<Event> one;
                                    for (const std::string& what : kOtherKinds[first])
                                        one.push_back({'1', what});
                                    queues.push_back(one);
                                }
                                if (others == 2) {
                                    std::deque<Event> two;
                                    for (const std::string& what : kOtherKinds[second])
                                        two.push_back({'2', what});
                                    queues.push_back(two);
                                }
                                if (rename)
                                    queues.push_back({{'R', rename == 2 ? "more" : ""}});
                                std::vector<Event> done{{'P', "open"}};
                                std::vector<std::vector<Event>> orders;
                                interleave(queues, done, others == 2 && first == second, orders);
                                for (std::vector<Event>& order : orders)
                                    schedules.push_back({mode, std::move(order)});
                            }
                        }
                    }
                }
            }
        }
    }
    return schedules;
}

// ---------------------------------------------------------------- files

namespace {

constexpr int kMarksOfA = 24;
constexpr int kMarksOfALargerCopy = 32;
constexpr int kMarkBytes = 3000; // one mark to a page

void execOrThrow(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "";
        sqlite3_free(error);
        throw std::runtime_error(sql + ": " + message);
    }
}

// A file marked with `letter` on every page of its marks.
void makeTemplate(const QString& path, char letter, int marks, Mode mode)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot make " + path.toStdString());
    execOrThrow(db, "PRAGMA page_size=4096");
    if (mode == Mode::WriteAheadLog)
        execOrThrow(db, "PRAGMA journal_mode=WAL");
    execOrThrow(db, "BEGIN; CREATE TABLE marks(id INTEGER PRIMARY KEY, who TEXT, n INTEGER); "
                    "CREATE TABLE commits(prog TEXT, seq INTEGER, file TEXT, PRIMARY KEY(prog, seq));");
    for (int id = 1; id <= marks; ++id)
        execOrThrow(db, "INSERT INTO marks VALUES(" + std::to_string(id) + ", '" + std::string(kMarkBytes, letter) + "', 0)");
    execOrThrow(db, "COMMIT");
    sqlite3_close(db); // the last connection: the log is checkpointed and removed
}

struct Templates {
    QString a;
    QString b;
    QString larger; // a copy of more pages
};

const Templates& templatesFor(Mode mode, const QString& folder)
{
    static std::map<std::pair<Mode, QString>, Templates> made;
    Templates& t = made[{mode, folder}];
    if (t.a.isEmpty()) {
        const QString dir = folder + QStringLiteral("/templates-") + QString::fromLatin1(modeName(mode));
        QDir().mkpath(dir);
        makeTemplate(dir + QStringLiteral("/a.db"), 'A', kMarksOfA, mode);
        makeTemplate(dir + QStringLiteral("/b.db"), 'B', kMarksOfA, mode);
        makeTemplate(dir + QStringLiteral("/larger.db"), 'B', kMarksOfALargerCopy, mode);
        t = {dir + QStringLiteral("/a.db"), dir + QStringLiteral("/b.db"), dir + QStringLiteral("/larger.db")};
    }
    return t;
}

// ---------------------------------------------------------------- processes

using Clock = std::chrono::steady_clock;
constexpr auto kStepLimit = std::chrono::seconds(60);

struct Command {
    std::string text;
    std::string program; // a commit's program and number; empty for other commands
    int seq = 0;
};

struct Process {
    char who = 0;
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string buffer;
    std::deque<Command> outstanding;
    bool blocked = false;
    bool killAfterAnswers = false;
    bool alive() const { return pid > 0; }
};

// A commit a program was told was made.
struct Acknowledged {
    std::string program;
    int seq;
    char file;
    bool afterRename;
};

class Run {
public:
    Run(const Schedule& schedule, Program program, const Places& places, const QString& folder)
        : m_schedule(schedule), m_program(program), m_setup(places), m_folder(folder)
    {
        m_name = (folder + QStringLiteral("/data.db")).toStdString();
        m_copy = (folder + QStringLiteral("/copy.db")).toStdString();
        m_gone = (folder + QStringLiteral("/gone.db")).toStdString();
    }
    ~Run()
    {
        for (auto& [who, process] : m_processes)
            end(process, true);
    }

    Outcome go()
    {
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
        const bool larger = std::any_of(m_schedule.events.begin(), m_schedule.events.end(),
                                        [](const Event& e) { return e.who == 'R' && e.what == "more"; });
        QFile::copy(larger ? t.larger : t.b, QString::fromStdString(m_copy));
        m_deadline = Clock::now() + kStepLimit;
        for (const Event& event : m_schedule.events) {
            note(">> " + eventName(event));
            if (!step(event) || !settle())
                return stuck();
        }
        // Every program answers what it was asked (what it waited for has
        // ended with the other programs).
        for (auto& [who, process] : m_processes) {
            std::string line;
            while (process.alive() && !process.outstanding.empty()) {
                if (!readLine(process, line))
                    return stuck();
                if (line != "wait")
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

    bool spawn(Process& process, const QString& executable)
    {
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
        const int rc = posix_spawn(&process.pid, path.constData(), &actions, nullptr, argv, environ);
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

    void send(Process& process, Command command)
    {
        const std::string line = command.text + "\n";
        if (::write(process.in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            note(actorName(process.who) + " does not listen");
        process.outstanding.push_back(std::move(command));
    }

    std::string otherMode() const { return journalPragma(m_schedule.mode); }

    bool step(const Event& event)
    {
        if (event.who == 'R') {
            // Not within the tick of the file system's clock of what came
            // before it: a rename and a commit within one tick cannot be told
            // apart by their times.
            waitForTheClockToPass();
            // The gone file is kept by a second name, for the check afterwards.
            if (::link(m_name.c_str(), m_gone.c_str()) != 0 || ::rename(m_copy.c_str(), m_name.c_str()) != 0) {
                note("the rename failed");
                return false;
            }
            m_renamed = true;
            return true;
        }
        Process& process = processOf(event.who);
        if (event.what == "kill") {
            end(process, true);
            return true;
        }
        std::vector<Command> commands;
        if (event.who == 'P') {
            if (event.what == "open") {
                if (!spawn(process, m_program == Program::Layer ? m_setup.layerProgram : m_setup.peerProgram))
                    return false;
                commands.push_back({"open " + m_programName + (m_program == Program::Layer ? "" : " keep")});
                commands.push_back({"read"});
            } else if (event.what == "commit") {
                ++m_programCommits;
                commands.push_back({"commit P " + std::to_string(m_programCommits), "P", m_programCommits});
            } else {
                commands.push_back({event.what});
            }
        } else {
            const std::string program = actorName(event.who);
            if (event.what == "beginread" || event.what == "beginwrite" || event.what == "commitexit" || event.what == "commitdie") {
                if (!spawn(process, m_setup.peerProgram))
                    return false;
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
    // or it is seen waiting for another program's lock (twice, so that it
    // is not a wait that began before the last event).
    bool progress(Process& process)
    {
        int waits = 0;
        while (process.alive() && !process.outstanding.empty() && waits < 2) {
            std::string line;
            if (!readLine(process, line))
                return !process.alive() ? true : false;
            if (line == "wait") {
                ++waits;
                continue;
            }
            waits = 0;
            take(process, line);
        }
        process.blocked = process.alive() && !process.outstanding.empty();
        return true;
    }

    // After each event: every program that waited is looked at again until
    // each has either answered or been seen waiting on.
    bool settle()
    {
        for (bool changed = true; changed;) {
            changed = false;
            for (auto& [who, process] : m_processes) {
                if (!process.alive() || !process.blocked)
                    continue;
                const std::size_t before = process.outstanding.size();
                drain(process);
                if (!progress(process))
                    return false;
                if (process.outstanding.size() != before || !process.alive())
                    changed = true;
            }
        }
        return true;
    }

    // Takes every line the process has written so far.
    void drain(Process& process)
    {
        pollfd fd{process.out, POLLIN, 0};
        while (::poll(&fd, 1, 0) > 0) {
            char chunk[4096];
            const ssize_t n = ::read(process.out, chunk, sizeof chunk);
            if (n <= 0)
                break;
            process.buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::string::size_type nl;
        while ((nl = process.buffer.find('\n')) != std::string::npos) {
            const std::string line = process.buffer.substr(0, nl);
            process.buffer.erase(0, nl + 1);
            if (line != "wait")
                take(process, line);
        }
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
                note(actorName(process.who) + " gave no answer in time");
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
        if (line.rfind("told ", 0) == 0)
            return;
        if (process.outstanding.empty())
            return;
        const Command command = process.outstanding.front();
        process.outstanding.pop_front();
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (kind == "read" || kind == "held" || kind == "commit") {
            if (rest.size() != 1 || (rest != "A" && rest != "B"))
                m_outcome.flaws |= MixedRead;
            if (kind == "commit" && !command.program.empty() && rest.size() == 1)
                m_acknowledged.push_back({command.program, command.seq, rest[0], m_renamed});
        } else if (kind == "error") {
            if (damaged(std::atoi(rest.c_str())))
                m_outcome.flaws |= MixedRead;
        }
        if (command.text == "close" || command.text == "end")
            end(process, false);
        else if (process.outstanding.empty() && process.killAfterAnswers)
            end(process, true);
    }

    // Whether an error says that what was read is damaged.
    bool damaged(int code) const
    {
        if (m_program == Program::Layer && code >= 3000)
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
        process.blocked = false;
    }

    // The files as the next program finds them.
    void check()
    {
        struct Found {
            std::string integrity;
            std::string letters;
            std::vector<std::string> commits;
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
            while (readLine(checker, answer) && answer == "wait") {
            }
            end(checker, true);
            note("check " + path + ": " + answer);
            const auto bar = answer.find('|');
            const auto bar2 = answer.find('|', bar + 1);
            if (answer.rfind("check ", 0) != 0 || bar == std::string::npos || bar2 == std::string::npos)
                return found;
            found.integrity = answer.substr(6, bar - 6);
            found.letters = answer.substr(bar + 1, bar2 - bar - 1);
            std::istringstream commits(answer.substr(bar2 + 1));
            for (std::string c; commits >> c;)
                found.commits.push_back(c);
            return found;
        };
        const auto judge = [&](const Found& found, char letter, unsigned damagedFlaw, unsigned lostFlaw) {
            if (found.integrity != "ok" || found.letters != std::string(1, letter))
                m_outcome.flaws |= damagedFlaw;
            for (const Acknowledged& a : m_acknowledged) {
                const bool required = a.file == letter && (letter == 'B' || !a.afterRename);
                const std::string key = a.program + ":" + std::to_string(a.seq);
                if (required && std::find(found.commits.begin(), found.commits.end(), key) == found.commits.end()) {
                    m_outcome.flaws |= lostFlaw;
                    note("lost " + key + " from " + std::string(1, letter));
                }
            }
        };
        m_deadline = Clock::now() + kStepLimit;
        if (m_renamed) {
            // The gone file alone, as it is: a copy of it with nothing beside.
            const std::string alone = m_gone + ".alone";
            QFile::copy(QString::fromStdString(m_gone), QString::fromStdString(alone));
            judge(look(alone), 'A', DamagedA, LostA);
            judge(look(m_name), 'B', DamagedB, LostB);
        } else {
            judge(look(m_name), 'A', DamagedA, LostA);
        }
        note("flaws: " + describeFlaws(m_outcome.flaws));
    }

    const Schedule& m_schedule;
    Program m_program;
    const Places& m_setup;
    QString m_folder;
    std::string m_name;
    std::string m_programName; // the name the program opens: m_name, or a link to it
    std::string m_copy;
    std::string m_gone;
    std::map<char, Process> m_processes;
    std::map<char, bool> m_heldWrites;
    std::vector<Acknowledged> m_acknowledged;
    int m_programCommits = 0;
    bool m_renamed = false;
    Clock::time_point m_deadline;
    Outcome m_outcome;
};

} // namespace

Outcome run(const Schedule& schedule, Program program, const Places& places)
{
    const QString folder = places.folder + (program == Program::Layer ? QStringLiteral("/layer") : QStringLiteral("/plain"));
    Run running(schedule, program, places, folder);
    Outcome outcome = running.go();
    outcome.log.insert(outcome.log.begin(), describe(schedule) + (program == Program::Layer ? " (layer)" : " (plain SQLite)"));
    return outcome;
}

Comparison compare(const Schedule& schedule, const Places& places)
{
    return {run(schedule, Program::Layer, places), run(schedule, Program::Plain, places)};
}

void Tally::add(const Comparison& comparison)
{
    ++schedules;
    const unsigned data = ~0u & ~static_cast<unsigned>(Stuck);
    const bool layer = comparison.layer.flaws != 0;
    const bool plain = comparison.plain.flaws != 0;
    layerLost += layer;
    plainLost += plain;
    bothLost += layer && plain;
    layerWorse += (comparison.worse() & data) != 0 || (comparison.layer.flaws & Stuck);
    layerBetter += (comparison.better() & data) != 0;
}

} // namespace vty::test::schedules
