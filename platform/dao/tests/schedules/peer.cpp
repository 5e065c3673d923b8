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
// A failure answers "error CODE MESSAGE" (a transaction it left open is
// rolled back). While a lock another program holds is waited for, the
// program says "wait" before each sleep: it is waiting, not working.
// LETTERS are the files' letters the marks read name, in order ("A", "B",
// "AB" where pages of two files were read).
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

void say(const std::string& line)
{
    std::cout << line << '\n' << std::flush;
}

// Waits for another program's lock as long as a read of the program waits
// (a minute), saying so before each sleep.
int waitSaying(void*, int attempt)
{
    say("wait");
    sqlite3_sleep(attempt < 5 ? 1 : 10);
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
    if (command == "open") {
        std::string path;
        std::string mode;
        words >> path >> mode;
        if (sqlite3_open_v2(path.c_str(), &g_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw Failure{sqlite3_extended_errcode(g_db), sqlite3_errmsg(g_db)};
        sqlite3_busy_handler(g_db, waitSaying, nullptr);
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
        say("error 0 unknown command " + command);
    }
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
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
