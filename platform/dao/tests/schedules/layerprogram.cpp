// vty-schedule-layer: the program of a schedule through the database layer,
// holding its database as the main program holds its codebook: opened for
// writing through DBEngine, the replaced-file handler set, a judgement of
// a database put in its place given, each edit saved as a write the user
// waits for, and a write refused because the file was replaced followed by
// opening the file the name leads to now. Driven as vty-schedule-peer is
// (peer.cpp), with the commands the program has: open, read, commit,
// close. What the handler is told is said as "told N" (Replacement) before
// the answer of the command that told it.
//
// "open PATH MODE" with MODE TRUNCATE or PERSIST has every connection that
// writes keep its rollback journal in that mode ("keep": SQLite's own).
// A command after "at POINT " stops at the first named point of the layer
// it passes (handoverseam.h), says "at POINT" and goes on once it reads a
// line: what the schedule does there is done meanwhile. "points" names the
// named points the layer passes ("points commit.hook commit.approved …"),
// so that an explorer running an older layer's program knows what it can
// be asked.
#include "dao.h"
#include "driven.h"
#include "handoverseam.h"

#include <QCoreApplication>
#include <QString>
#include <QVariantList>

#include <cstdlib>
#include <iostream>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <string>

using namespace vty::dao;

namespace {

using vty::test::schedules::say;

// SQLite's own file layer, in front of which the layer puts its own, with
// its sleep saying "wait" and sleeping until the program reads "retry"
// (peer.cpp): the layer sleeps only while it waits for another program's
// lock (lockwait.h), and so does SQLite's own retry. Once nothing more
// comes, it sleeps as asked.
sqlite3_vfs g_saying;
int (*g_sleep)(sqlite3_vfs*, int) = nullptr;

int sleepSaying(sqlite3_vfs* vfs, int microseconds)
{
    say("wait");
    return vty::test::schedules::readUntil("retry") ? microseconds : g_sleep(vfs, microseconds);
}

void sayWhileWaiting()
{
    vty::test::schedules::putInFrontOfTheFileLayer(g_saying, "vty-schedule-saying", [](sqlite3_vfs& vfs) {
        g_sleep = vfs.xSleep;
        vfs.xSleep = sleepSaying;
    });
}

// What the main program's check of a codebook put in its place asks, as
// briefly: the tables it reads are tables of the file, and their rows read.
bool takesInPlace(Database& inPlace)
{
    const Database::ObjectKinds kinds = inPlace.objectKinds();
    if (kinds.of(QStringLiteral("marks")) != ObjectKind::Table || kinds.of(QStringLiteral("commits")) != ObjectKind::Table)
        return false;
    auto rows = inPlace.openRecordset(QStringLiteral("SELECT count(*) FROM marks"), dbOpenSnapshot);
    return !rows->eof() && rows->value(0).toInt() > 0;
}

std::shared_ptr<Database> g_db;

std::string g_journalMode; // empty: SQLite's own

// Every connection of the program that writes keeps its journal in the
// mode asked. The mode is set inside SQLite's open, before the layer gives
// the connection its wait: it waits for another program's lock as long as
// the layer's open does (a writer holding the file would otherwise leave
// the connection's reads failing as locked at once).
int keepJournalMode(sqlite3* db, const char**, const void*)
{
    if (!g_journalMode.empty() && sqlite3_db_readonly(db, "main") == 0) {
        sqlite3_busy_timeout(db, ConnectionSettings{}.lockWaitMilliseconds);
        sqlite3_exec(db, ("PRAGMA journal_mode=" + g_journalMode).c_str(), nullptr, nullptr, nullptr);
    }
    return SQLITE_OK;
}

// The next named point the program passes stops it until the schedule has
// done what it does there, and says "go".
void stopAt(const std::string& point)
{
    vty::dao::detail::atNamedPoint() = [point](const char* passed) {
        if (point != passed)
            return;
        say("at " + point);
        vty::test::schedules::readUntil("go");
        vty::dao::detail::atNamedPoint() = {}; // the last use of this step: its point with it
    };
}

std::string letters()
{
    auto rows = g_db->openRecordset(QStringLiteral("SELECT who FROM marks"), dbOpenSnapshot);
    std::set<char> seen;
    for (; !rows->eof(); rows->moveNext()) {
        const QString who = rows->value(0).toString();
        seen.insert(who.isEmpty() ? '?' : who.at(0).toLatin1());
    }
    return std::string(seen.begin(), seen.end());
}

void run(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "at") {
        std::string point;
        words >> point;
        stopAt(point);
        std::string rest;
        std::getline(words, rest);
        run(rest);
        vty::dao::detail::atNamedPoint() = {};
    } else if (command == "points") {
        std::string points;
        for (const char* point : vty::dao::detail::kNamedPoints)
            points += std::string(" ") + point;
        say("points" + points);
    } else if (command == "open") {
        std::string path;
        std::string mode;
        words >> path >> mode;
        if (mode == "TRUNCATE" || mode == "PERSIST") {
            g_journalMode = mode;
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(keepJournalMode));
        }
        DBEngine::instance().setReplacedFileHandler([](const QString&, Replacement what) {
            say("told " + std::to_string(static_cast<int>(what)));
        });
        g_db = DBEngine::instance().openDatabase(QString::fromStdString(path));
        g_db->takeInPlaceOnly(takesInPlace);
        say("ok");
    } else if (!g_db && (command == "read" || command == "commit" || command == "close")) {
        say("error 0 no database open"); // its open failed
    } else if (command == "read") {
        say("read " + letters());
    } else if (command == "commit") {
        std::string program;
        int seq = 0;
        words >> program >> seq;
        Workspace& workspace = DBEngine::instance().workspace();
        try {
            const WaitingWrite userWaits;
            workspace.beginTrans();
            const std::string read = letters();
            const int third = seq % 3;
            g_db->execute(QStringLiteral("INSERT INTO commits(prog, seq, file, lo, hi) VALUES(?, ?, ?, ?, ?)"),
                          {QString::fromStdString(program), seq, QString::fromStdString(read), third * 8, third * 8 + 8});
            g_db->execute(QStringLiteral("UPDATE marks SET n = n + 1 WHERE id > ? AND id <= ?"), {third * 8, third * 8 + 8});
            workspace.commitTrans();
            say("commit " + read);
        } catch (const DaoError& e) {
            while (workspace.transactionDepth() > 0)
                workspace.rollback();
            // The main program opens the file the name leads to now at once.
            if (e.number() == err::FileReplaced) {
                try {
                    workspace.followReplacedFiles();
                } catch (const DaoError&) {
                    // Said at the next use.
                }
            }
            throw;
        }
    } else if (command == "close") {
        g_db->close();
        g_db.reset();
        say("ok");
        std::exit(0);
    } else {
        vty::test::schedules::sayUnknownCommand(command);
    }
}

} // namespace

int main(int argc, char** argv)
{
    sayWhileWaiting();
    QCoreApplication application(argc, argv);
    std::string line;
    while (vty::test::schedules::nextCommand(line)) {
        try {
            run(line);
        } catch (const DaoError& e) {
            say("error " + std::to_string(e.number()) + " " + e.description().toStdString());
        }
    }
    if (g_db)
        g_db->close();
    return 0;
}
