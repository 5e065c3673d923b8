// vty-sql-peer: another program on a database file, for the tests. Locks on
// files are a process's own, so what another program does to a file the
// program holds is tried from a process of its own.
//
//   vty-sql-peer FILE          runs each line of standard input on FILE as
//                              SQL: prints each row ("row", then the cells,
//                              tab-separated), then "ok" or "error MESSAGE"
//   vty-sql-peer --lock FILE   prints the process id of a lock another
//                              process holds on FILE (0: none)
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
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::cerr << sqlite3_errmsg(db) << '\n';
        sqlite3_close(db);
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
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
