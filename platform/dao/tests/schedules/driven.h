#pragma once
// What the programs a schedule drives one command at a time share
// (vty-schedule-peer, vty-schedule-layer): their answers, one a line; the
// stops where they wait for the schedule's word ("go" at a named point,
// "retry" where they wait for another program's lock); and the commands
// read meanwhile, run after the one stopped, in turn; and a file layer of
// their own in front of SQLite's, which sees what SQLite does.
#include <sqlite3.h>

#include <deque>
#include <iostream>
#include <string>

namespace vty::test::schedules {

inline void say(const std::string& line)
{
    std::cout << line << '\n' << std::flush;
}

// The answer to a command a program does not know, after "error ": an
// older program's answer to a newer explorer.
inline constexpr char kUnknownCommand[] = "0 unknown command ";

inline void sayUnknownCommand(const std::string& command)
{
    say(std::string("error ") + kUnknownCommand + command);
}

// The commands read while a command was stopped.
inline std::deque<std::string>& readAhead()
{
    static std::deque<std::string> lines;
    return lines;
}

// The next command: one read ahead first, then the input's next line.
inline bool nextCommand(std::string& line)
{
    if (readAhead().empty())
        return static_cast<bool>(std::getline(std::cin, line));
    line = readAhead().front();
    readAhead().pop_front();
    return true;
}

// Reads the input until the line `word`, keeping every other line as read
// ahead; false where the input ended first (the schedule has ended the
// program's input: nothing more comes).
inline bool readUntil(const std::string& word)
{
    for (std::string line; std::getline(std::cin, line);) {
        if (line == word)
            return true;
        readAhead().push_back(line);
    }
    return false;
}

// A copy of SQLite's default file layer, changed by `change` (which keeps
// what it replaces), named `name` and made the default in front of it.
template <typename Change>
void putInFrontOfTheFileLayer(sqlite3_vfs& copy, const char* name, Change change)
{
    sqlite3_initialize();
    copy = *sqlite3_vfs_find(nullptr);
    change(copy);
    copy.zName = name;
    sqlite3_vfs_register(&copy, 1);
}

} // namespace vty::test::schedules
