#pragma once
// Every short schedule of programs around a database whose file another
// program replaces under its name, run twice: once with the program
// holding the database through the layer, once with plain SQLite doing the
// same reads and writes in its place. What either run loses or mixes is
// compared: the layer never does worse than plain SQLite.
//
// A schedule is a sequence of events among:
// - the program P: open (and a first read), read, commit, close, kill;
// - one or two other programs O1, O2 using the system's SQLite through its
//   C API only, each of one kind: a held read (beginread … end), a held
//   write (beginwrite … end; with a rollback journal it spills its pages
//   into the file, so that its journal is hot once it dies), the same
//   killed before it ends (beginwrite … kill), a commit and a normal exit
//   (commitexit), a commit and a kill right after it (commitdie);
// - R: a copy of as many pages renamed over the name, or R+ one of more
//   pages (in write-ahead-log mode, where the shared memory beside the
//   name says the file's size), at least a tick of the file system's clock
//   after what came before it (the gone file kept aside by a hard link, so
//   that it can be looked at afterwards),
// in a file kept with a write-ahead log, or with a rollback journal that
// the other programs keep in DELETE, TRUNCATE or PERSIST mode. Each
// program is a process of its own, driven a command at a time, so that it
// can be killed at any step; a program waiting for another's lock says so,
// and the next event goes on while it waits.
//
// Each file's marks say which file it is on many pages ("A" the first,
// "B" the copy). Afterwards every file is checked: its
// integrity, that its marks are its own, and that no commit a program was
// told was made into a file while the name led to it is missing from it.
// Every read of every program is checked to see one file only.
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vty::test::schedules {

enum class Mode { WriteAheadLog, Delete, Truncate, Persist };
inline constexpr Mode kModes[] = {Mode::WriteAheadLog, Mode::Delete, Mode::Truncate, Mode::Persist};

// One event: who ('P' the program, '1' and '2' the other programs, 'R' the
// rename) and what ("open", "read", "commit", "close", "kill", "beginread",
// "beginwrite", "end", "commitexit", "commitdie"; for the rename "", or
// "more" for a copy of more pages).
struct Event {
    char who;
    std::string what;
    bool operator==(const Event&) const = default;
};

struct Schedule {
    Mode mode;
    std::vector<Event> events;
    bool operator==(const Schedule&) const = default;
};

// As "wal: P.open O1.beginwrite P.commit R O1.end P.kill".
std::string describe(const Schedule& schedule);
// The schedule a description names; nothing for one that names none.
std::optional<Schedule> parse(const std::string& description);

// Every schedule of at most `bound` events in each of the modes, in one
// order: the program opens first; two other programs of one kind begin in
// their order. A rename at most once.
std::vector<Schedule> every(int bound, const std::vector<Mode>& modes);

// What went wrong in a run, as bits.
enum Flaw : unsigned {
    MixedRead = 1,  // a program read pages of two files, or a file damaged
    DamagedA = 2,   // the first file is damaged or holds another's marks
    DamagedB = 4,   // the copy is
    LostA = 8,      // a commit made into the first file while the name led to it is missing from it
    LostB = 16,     // a commit made into the copy is missing from it
    Stuck = 32,     // a step did not end, or a program ended unasked: the run says nothing
};
std::string describeFlaws(unsigned flaws);

enum class Program { Layer, Plain };

struct Outcome {
    unsigned flaws = 0;
    std::vector<std::string> log; // every event and every answer, and the checks
};

// Where the programs and the files are.
struct Places {
    QString peerProgram;  // vty-schedule-peer
    QString layerProgram; // vty-schedule-layer
    QString folder;       // scratch: templates and one folder per run
    // The program opens the database through a symbolic link in a folder of
    // its own, as a codebook is reached through a link (the other programs
    // use the name itself).
    bool programThroughALink = false;
};

// Runs a schedule with the program as `program`, in a folder of its own
// below the places' folder.
Outcome run(const Schedule& schedule, Program program, const Places& places);

// Both runs of a schedule.
struct Comparison {
    Outcome layer;
    Outcome plain;
    // What the layer lost or mixed that plain SQLite did not.
    unsigned worse() const { return layer.flaws & ~plain.flaws; }
    unsigned better() const { return plain.flaws & ~layer.flaws; }
};
Comparison compare(const Schedule& schedule, const Places& places);

// Counts over many schedules.
struct Tally {
    int schedules = 0;
    int layerLost = 0;  // schedules where the layer lost or mixed anything
    int plainLost = 0;
    int bothLost = 0;
    int layerWorse = 0; // where the layer lost or mixed what plain SQLite did not
    int layerBetter = 0;
    void add(const Comparison& comparison);
};

} // namespace vty::test::schedules
