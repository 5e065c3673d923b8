#pragma once
// How often SQLite runs statements of a kind: a read that a call should make
// once (the catalogue's list of tables) counted while the call runs; and how
// often it opens a database file.

#include <QByteArray>
#include <QString>

namespace vty::test {

// Counts, while it lives, the runs of statements whose SQL holds ‹fragment›
// on every connection opened after it was made (a statement run again from
// a cache counts each time). One count at a time.
class StatementCount {
public:
    explicit StatementCount(QByteArray fragment);
    ~StatementCount();
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;

    int count() const;
    // Starts the count again from 0.
    void reset();
};

// Counts, while it lives, the connections SQLite opens on the database file
// ‹file› (by the name SQLite gives it: absolute, links followed), whatever
// name they were opened by. One count at a time.
class OpenCount {
public:
    explicit OpenCount(const QString& file);
    ~OpenCount();
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;

    int count() const;
};

// The statement the database layer reads its list of tables with: each run
// is one read of the catalogue.
inline constexpr char kTableListing[] = "FROM main.sqlite_master WHERE type = 'table'";

} // namespace vty::test
