// vty-sql-peer: another program on a database file, for the tests. Locks on
// files are a process's own, so what another program does to a file the
// program holds is tried from a process of its own.
//
//   vty-sql-peer FILE          runs each line of standard input on FILE as
//                              SQL: prints each row ("row", then the cells,
//                              tab-separated), then "ok" or "error MESSAGE"
//   vty-sql-peer --lock FILE   prints the process id of a lock another
//                              process holds on FILE (0: none)
// The input line "stop where the log begins anew" has the next statement
// that writes a write-ahead log's header, or empties the log in a
// truncating checkpoint, stop there (SQLite has begun the log anew in its
// shared memory and holds the log's write lock): it prints "stopped" and
// goes on once it reads "go" (or is killed there).
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

int printRow(void*, int columns, char** values, char**)
{
    std::string line = "row";
    for (int c = 0; c < columns; ++c) {
        line += '\t';
        line += values[c] ? values[c] : "NULL";
    }
    std::cout << line << '\n';
    return 0;
}

bool g_stopWhereTheLogBeginsAnew = false;
sqlite3_vfs g_stopping;
sqlite3_io_methods g_logMethods;
int (*g_open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;
int (*g_writeLog)(sqlite3_file*, const void*, int, sqlite3_int64) = nullptr;

int (*g_truncateLog)(sqlite3_file*, sqlite3_int64) = nullptr;

void stopWhereTheLogBeginsAnew(sqlite3_int64 offset)
{
    if (offset != 0 || !g_stopWhereTheLogBeginsAnew)
        return;
    g_stopWhereTheLogBeginsAnew = false;
    std::cout << "stopped" << std::endl;
    for (std::string line; std::getline(std::cin, line) && line != "go";) {
    }
}

int writeLog(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    stopWhereTheLogBeginsAnew(offset);
    return g_writeLog(file, data, amount, offset);
}

int truncateLog(sqlite3_file* file, sqlite3_int64 size)
{
    stopWhereTheLogBeginsAnew(size);
    return g_truncateLog(file, size);
}

int openSeeingTheLog(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = g_open(vfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL) && file->pMethods) {
        g_writeLog = file->pMethods->xWrite;
        g_truncateLog = file->pMethods->xTruncate;
        g_logMethods = *file->pMethods;
        g_logMethods.xWrite = writeLog;
        g_logMethods.xTruncate = truncateLog;
        file->pMethods = &g_logMethods;
    }
    return rc;
}

int lockHolder(const char* file)
{
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(file);
        return 1;
    }
    struct flock asked {};
    asked.l_type = F_WRLCK;
    asked.l_whence = SEEK_SET;
    asked.l_start = 0;
    asked.l_len = 0; // the whole file, whatever its size
    if (::fcntl(fd, F_GETLK, &asked) != 0) {
        std::perror("F_GETLK");
        return 1;
    }
    std::cout << (asked.l_type == F_UNLCK ? 0 : asked.l_pid) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--lock") == 0)
        return lockHolder(argv[2]);
    if (argc != 2) {
        std::cerr << "usage: vty-sql-peer FILE | --lock FILE\n";
        return 2;
    }
    sqlite3_initialize();
    g_stopping = *sqlite3_vfs_find(nullptr);
    g_open = g_stopping.xOpen;
    g_stopping.xOpen = openSeeingTheLog;
    g_stopping.zName = "vty-sql-peer";
    sqlite3_vfs_register(&g_stopping, 1);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::cerr << sqlite3_errmsg(db) << '\n';
        sqlite3_close(db);
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "stop where the log begins anew") {
            g_stopWhereTheLogBeginsAnew = true;
            std::cout << "ok" << std::endl;
            continue;
        }
        char* error = nullptr;
        if (sqlite3_exec(db, line.c_str(), printRow, nullptr, &error) == SQLITE_OK)
            std::cout << "ok" << std::endl;
        else
            std::cout << "error " << (error ? error : "") << std::endl;
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return 0;
}
