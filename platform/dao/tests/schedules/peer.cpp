// vty-schedule-peer: a program on a database file that uses the system's
// SQLite through its C API and nothing else, driven one command a line on
// standard input (schedules.h). It plays every other program of a
// schedule, the program itself where the layer is left out, and the next
// opener that looks at the files afterwards.
//
// Commands, each answered by one line (after it, the program ends where
// the command says so):
//   open PATH MODE        opens PATH for reading and writing; MODE is the
//                         rollback journal mode it writes in (DELETE,
//                         TRUNCATE, PERSIST) or "keep" (the file's own: a
//                         write-ahead log)                        -> ok
//   read                  every mark of the file, one transaction
//                                                       -> read LETTERS
//   commit PROG SEQ       a transaction that reads the marks, records the
//                         commit and changes a third of the marks' pages
//                         (each commit's row says which marks it changed)
//                                                     -> commit LETTERS
//   beginread             a read transaction, left open -> read LETTERS
//   beginwrite PROG SEQ   a write transaction that records itself and
//                         changes every mark's page, left open; with a rollback journal it
//                         spills them out of its small cache into the file
//                         (with a write-ahead log, its pages stay in its
//                         cache: the log is as empty as it was)
//                                                        -> held LETTERS
//   end                   commits what is open, closes, ends
//                                         -> commit LETTERS, or ok
//   close                 closes and ends                          -> ok
//   check PATH            opens PATH as the next program would and says
//                         what it holds, and how many marks' counters are
//                         not the number of commits recorded that changed
//                         them      -> check INTEGRITY|LETTERS|COMMITS|TORN
//   at POINT COMMAND      COMMAND, stopped at the first of SQLite's own
//                         points below it passes: says "at POINT" and goes
//                         on once it reads "go" (what the schedule does
//                         there is done meanwhile; the commands read before
//                         "go" run after COMMAND in turn)
// The points plain SQLite passes, named as the layer's (handoverseam.h)
// where it does the same there:
//   commit.hook, commit.approved  in the commit hook (plain SQLite lets every
//                         commit go on: the two are one moment)
//   commit.logged         a commit is in the log (the log's commit hook,
//                         which does SQLite's own checkpoint after so many
//                         frames as SQLite's own hook does)
//   handover.journal      a hot journal is opened to be played back into
//                         the file, before any page of it is
//   wait.look             the busy handler is called, before it sleeps
//   close                 before the connection closes
// A failure answers "error CODE MESSAGE" (a transaction it left open is
// rolled back). While a lock another program holds is waited for, the
// program says "wait" at each try that met it, and tries again once it
// reads "retry": it is waiting, not working, and the schedule says when it
// tries again.
// LETTERS are the files' letters the marks read name, in order ("A", "B",
// "AB" where pages of two files were read).
#include "driven.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

sqlite3* g_db = nullptr;
bool g_writing = false;
constexpr int kEveryMark = 1000000;
bool g_wal = false; // the file is kept with a write-ahead log
std::string g_heldLetters;

using vty::test::schedules::say;

// The point the command now running stops at (empty: none).
std::string g_stopAt;

// The command stops here where it is the point asked, once: it says so and
// goes on once the schedule has done what it does there.
void passPoint(const char* point)
{
    if (g_stopAt.empty() || g_stopAt != point)
        return;
    g_stopAt.clear();
    say(std::string("at ") + point);
    vty::test::schedules::readUntil("go");
}

// SQLite's own file layer, in front of which a layer of this program
// stands that only sees when SQLite opens a hot journal to play it back:
// a journal opened for a transaction is made where it is not there, one
// played back is opened as it is.
sqlite3_vfs g_points;
int (*g_open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;

int openSeeingPlayback(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && !(flags & SQLITE_OPEN_CREATE))
        passPoint("handover.journal");
    return g_open(vfs, name, file, flags, outFlags);
}

void seePlayback()
{
    vty::test::schedules::putInFrontOfTheFileLayer(g_points, "vty-schedule-points", [](sqlite3_vfs& vfs) {
        g_open = vfs.xOpen;
        vfs.xOpen = openSeeingPlayback;
    });
}

// The commit hook lets every commit go on.
int commitGoesOn(void*)
{
    passPoint("commit.hook");
    passPoint("commit.approved");
    return 0;
}

// The log's commit hook, as SQLite's own one (which it replaces): a
// checkpoint once the log holds as many frames as the connection's
// automatic checkpoint says.
int g_autoCheckpointFrames = 0;

int committedIntoTheLog(void*, sqlite3* db, const char* schema, int frames)
{
    passPoint("commit.logged");
    if (g_autoCheckpointFrames > 0 && frames >= g_autoCheckpointFrames)
        sqlite3_wal_checkpoint(db, schema);
    return SQLITE_OK;
}

// Where it waits for another program's lock, the program says "wait" and
// tries again once it reads "retry" (the commands read meanwhile run after
// the one waiting, in turn): the schedule says when, after what it does
// next. Once nothing more comes, it sleeps as SQLite's own wait does.
void sleepUntilTold(int milliseconds)
{
    say("wait");
    if (!vty::test::schedules::readUntil("retry"))
        sqlite3_sleep(milliseconds);
}

// Waits for another program's lock as long as a read of the program waits
// (6,000 tries, a minute where nothing tells when to try), saying so
// before each sleep.
int waitSaying(void*, int attempt)
{
    passPoint("wait.look");
    sleepUntilTold(attempt < 5 ? 1 : 10);
    return attempt < 6000 ? 1 : 0;
}

struct Failure {
    int code;
    std::string message;
};

void exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(g_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        Failure failure{sqlite3_extended_errcode(g_db), error ? error : ""};
        sqlite3_free(error);
        throw failure;
    }
}

// The letters of the files the marks name, as read now.
std::string letters()
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(g_db, "SELECT who FROM marks", -1, &statement, nullptr) != SQLITE_OK)
        throw Failure{sqlite3_extended_errcode(g_db), sqlite3_errmsg(g_db)};
    std::set<char> seen;
    int rc = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* who = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        seen.insert(who && *who ? *who : '?');
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw Failure{sqlite3_extended_errcode(g_db), sqlite3_errmsg(g_db)};
    return std::string(seen.begin(), seen.end());
}

// The commit of a program: the row that records it, with the marks it
// changes (those of ids above `lo` up to `hi`), and their change.
std::string recordedChange(const std::string& program, int seq, const std::string& read, int lo, int hi)
{
    std::ostringstream sql;
    sql << "INSERT INTO commits(prog, seq, file, lo, hi) VALUES('" << program << "', " << seq << ", '" << read << "', " << lo << ", "
        << hi << "); "
        << "UPDATE marks SET n = n + 1 WHERE id > " << lo << " AND id <= " << hi;
    return sql.str();
}

// A commit changes a third of the marks' pages.
std::string commitRow(const std::string& program, int seq, const std::string& read)
{
    const int third = seq % 3;
    return recordedChange(program, seq, read, third * 8, third * 8 + 8);
}

void rollbackWhatIsOpen()
{
    if (g_db && !sqlite3_get_autocommit(g_db))
        sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string check(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        return "check open failed: " + message + "||";
    }
    sqlite3_busy_handler(db, waitSaying, nullptr);
    const auto column = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string all;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return std::string("failed: ") + sqlite3_errmsg(db);
        int rc = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            all += (all.empty() ? "" : " ") + std::string(text ? text : "NULL");
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            return std::string("failed: ") + sqlite3_errmsg(db);
        return all;
    };
    const std::string integrity = column("PRAGMA integrity_check");
    std::string seen = column("SELECT DISTINCT substr(who, 1, 1) FROM marks ORDER BY 1");
    seen.erase(std::remove(seen.begin(), seen.end(), ' '), seen.end());
    const std::string commits = column("SELECT prog || ':' || seq FROM commits ORDER BY 1");
    // The marks whose counter is not the number of commits that changed
    // them: a transaction that reached the file in part.
    const std::string torn = column("SELECT count(*) FROM marks m WHERE n != (SELECT count(*) FROM commits c WHERE m.id > c.lo AND m.id <= c.hi)");
    sqlite3_close(db);
    return "check " + integrity + "|" + seen + "|" + commits + "|" + torn;
}

void run(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "at") {
        words >> g_stopAt;
        std::string rest;
        std::getline(words, rest);
        run(rest);
        g_stopAt.clear();
    } else if (command == "open") {
        std::string path;
        std::string mode;
        words >> path >> mode;
        if (sqlite3_open_v2(path.c_str(), &g_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw Failure{sqlite3_extended_errcode(g_db), sqlite3_errmsg(g_db)};
        sqlite3_busy_handler(g_db, waitSaying, nullptr);
        sqlite3_commit_hook(g_db, commitGoesOn, nullptr);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(g_db, "PRAGMA wal_autocheckpoint", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            g_autoCheckpointFrames = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_wal_hook(g_db, committedIntoTheLog, nullptr);
        if (mode != "keep")
            exec("PRAGMA journal_mode=" + mode);
        // The file's own mode, as it is kept: a copy kept in the other mode
        // has a rollback journal where the schedule's file has a log.
        g_wal = false;
        sqlite3_stmt* journalMode = nullptr;
        if (sqlite3_prepare_v2(g_db, "PRAGMA journal_mode", -1, &journalMode, nullptr) == SQLITE_OK && sqlite3_step(journalMode) == SQLITE_ROW)
            g_wal = std::string(reinterpret_cast<const char*>(sqlite3_column_text(journalMode, 0))) == "wal";
        sqlite3_finalize(journalMode);
        say("ok");
    } else if (command == "read" || command == "beginread") {
        exec("BEGIN");
        const std::string read = letters();
        if (command == "read")
            exec("COMMIT");
        say("read " + read);
    } else if (command == "commit") {
        std::string program;
        int seq = 0;
        words >> program >> seq;
        exec("BEGIN IMMEDIATE");
        const std::string read = letters();
        exec(commitRow(program, seq, read));
        exec("COMMIT");
        say("commit " + read);
    } else if (command == "beginwrite") {
        std::string program;
        int seq = 0;
        words >> program >> seq;
        if (!g_wal)
            exec("PRAGMA cache_size=2");
        exec("BEGIN IMMEDIATE");
        g_heldLetters = letters();
        exec(recordedChange(program, seq, g_heldLetters, 0, kEveryMark));
        g_writing = true;
        say("held " + g_heldLetters);
    } else if (command == "end" || command == "close") {
        if (!sqlite3_get_autocommit(g_db))
            exec("COMMIT");
        passPoint("close");
        if (sqlite3_close(g_db) != SQLITE_OK)
            throw Failure{sqlite3_extended_errcode(g_db), sqlite3_errmsg(g_db)};
        g_db = nullptr;
        say(g_writing ? "commit " + g_heldLetters : std::string("ok"));
        std::exit(0);
    } else if (command == "check") {
        std::string path;
        words >> path;
        say(check(path));
    } else {
        vty::test::schedules::sayUnknownCommand(command);
    }
}

} // namespace

int main()
{
    seePlayback();
    std::string line;
    while (vty::test::schedules::nextCommand(line)) {
        try {
            run(line);
        } catch (const Failure& failure) {
            rollbackWhatIsOpen();
            say("error " + std::to_string(failure.code) + " " + failure.message);
        }
    }
    if (g_db)
        sqlite3_close(g_db);
    return 0;
}
