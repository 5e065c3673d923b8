/*
 * Counts statement runs and database opens from inside SQLite, whatever code opens the
 * connections. Each counter's constructor claims a flag, sets its globals and registers an
 * auto-extension, which SQLite then calls for each new connection: one kind installs a trace
 * callback there, the other compares file names. The destructor cancels the extension and clears
 * the flag.
 */
#include "statementcount.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace vty::test {

namespace {

QByteArray g_fragment;
std::atomic<int> g_count{0};
std::atomic<bool> g_counting{false};

int noteStatement(unsigned kind, void*, void*, void* text)
{
    // A connection keeps its trace callback after the auto-extension is cancelled, so g_counting
    // is what stops the counting once the StatementCount is gone.
    if (kind == SQLITE_TRACE_STMT && g_counting && text && std::strstr(static_cast<const char*>(text), g_fragment.constData()))
        ++g_count;
    return 0;
}

// Run by SQLite for every connection it opens while the count lives.
int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, noteStatement, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

AutoExtension watchEntry() { return reinterpret_cast<AutoExtension>(&watchConnection); }

QString g_openedFile; // canonical
std::atomic<int> g_opens{0};
std::atomic<bool> g_countingOpens{false};

// Run by SQLite for every connection it opens while the count lives.
int noteConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(db, "main");
    // An in-memory or temporary database has no file name. Both sides are canonical, so an open
    // through a symbolic link counts too.
    if (g_countingOpens && file && *file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath() == g_openedFile)
        ++g_opens;
    return SQLITE_OK;
}

AutoExtension openEntry() { return reinterpret_cast<AutoExtension>(&noteConnection); }

} // namespace

OpenCount::OpenCount(const QString& file)
{
    // On this throw the destructor does not run, so the flag stays set for the count that holds
    // it.
    if (g_countingOpens.exchange(true))
        throw std::logic_error("one open count at a time");
    g_openedFile = QFileInfo(file).canonicalFilePath();
    g_opens = 0;
    sqlite3_auto_extension(openEntry());
}

OpenCount::~OpenCount()
{
    sqlite3_cancel_auto_extension(openEntry());
    g_countingOpens = false;
}

int OpenCount::count() const { return g_opens; }

StatementCount::StatementCount(QByteArray fragment)
{
    if (g_counting.exchange(true))
        throw std::logic_error("one statement count at a time");
    g_fragment = std::move(fragment);
    g_count = 0;
    sqlite3_auto_extension(watchEntry());
}

StatementCount::~StatementCount()
{
    sqlite3_cancel_auto_extension(watchEntry());
    g_counting = false;
}

int StatementCount::count() const { return g_count; }

void StatementCount::reset() { g_count = 0; }

} // namespace vty::test
