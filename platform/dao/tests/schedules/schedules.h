#pragma once
// Every short schedule of programs around a database whose file another
// program replaces under its name, run twice: once with the program
// holding the database through the layer, once with plain SQLite doing the
// same reads and writes in its place. What either run loses or mixes is
// compared: the layer never does worse than plain SQLite. Where asked, a
// third run has another layer's program (another build's) in the
// program's place, and this layer's run is compared with it too.
//
// A schedule is a sequence of events among:
// - the program P: open (and a first read), read, commit, close, kill;
// - one or two other programs O1, O2 using the system's SQLite through its
//   C API only, each of one kind: a held read (beginread … end), a held
//   write (beginwrite … end; with a rollback journal it spills its pages
//   into the file, so that its journal is hot once it dies), the same
//   killed before it ends (beginwrite … kill), a commit and a normal exit
//   (commitexit), a commit and a kill right after it (commitdie);
// - a second program of the system Q, as the program is (the layer, or
//   plain SQLite in its place): open (and a first read), read, commit,
//   close, kill;
// - R: a copy of as many pages renamed over the name, at least a tick of
//   the file system's clock after what came before it (the gone file kept
//   aside by a hard link, so that it can be looked at afterwards); R+ one
//   of more pages (in write-ahead-log mode, where the shared memory beside
//   the name says the file's size); R- one of fewer pages; Rc one that
//   comes with a companion of its own, renamed beside the name before it (a
//   log holding a commit of its own, or the hot journal of a writer of it
//   that died after it spilled pages into it); Rm one kept in the other
//   journal mode (a log where the file has a rollback journal, and the
//   other way round); R= one renamed within the clock's tick of what came
//   before it; a second R renames another copy over the first, and so on
//   (kMostRenames in all: the program and Q through several replacements);
// - S: a change of the status of the file at the name (S.chmod its
//   permissions, S.link a hard link made to it in another folder);
// - a rename, a kill of the program or an event of another program inside
//   the program's command, at a named point the layer passes
//   (handoverseam.h): "P.commit(R@commit.logged)" renames the copy over
//   when the layer's commit is in the log, before its checkpoint;
//   "P.read(kill@handover.movedaside)" kills the program once it has moved
//   the gone file's log aside; "P.read(O1.kill@wait.look)" kills O1 once
//   the program, waiting for O1's lock of the gone file, is about to ask
//   whether O1 still writes it. Plain SQLite in the program's place is
//   stopped at the same point where it passes one of its own (peer.cpp):
//   commit.hook and commit.approved in its commit hook, commit.logged in
//   the log's commit hook, handover.journal where it opens a hot journal
//   to play it back, wait.look in its busy handler, close before its
//   close. The layer's own steps have no counterpart in plain SQLite
//   (checkpoint and checkpoint.done, the checkpoints the layer adds;
//   handover.movedaside and handover.opening, the hand-over): there, and
//   at a point the command does not pass, what the schedule does comes
//   right after the command;
// in a file kept with a write-ahead log, or with a rollback journal that
// the other programs keep in DELETE, TRUNCATE or PERSIST mode (the program
// in DELETE mode, or in the others' mode too: "truncate+p:"). Each
// program is a process of its own, driven a command at a time, so that it
// can be killed at any step; a program waiting for another's lock says so,
// and the next event goes on while it waits: it tries again only when the
// explorer tells it, after each event, the programs that wait one at a
// time in the order they began to wait, so that no run depends on which
// program the clock lets try first.
//
// Each file's marks say which file it is on many pages ("A" the first,
// "B" the copy, "C" a second copy), each commit records itself and the
// marks it changed. Afterwards every file is checked: its integrity, that
// its marks are its own, that no commit a program was told was made into a
// file while the name led to it is missing from it, and (the further
// checks) that no transaction reached a file in part, that no row of a
// writer that died before its commit and no commit a program was told
// failed is in any file, that a commit a program was told was made into a
// gone file after the rename is in it, that the program, once every
// other program has ended, reads the file at the name within a few uses,
// and that the programs of the system, once every program of SQLite alone
// has ended and each has used the database a few times, hold one database
// file each, as they began: a connection kept to a replaced file then is
// kept for as long as they run.
// Every read of every program is checked to see one file only.
#include <QString>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vty::test::schedules {

enum class Mode { WriteAheadLog, Delete, Truncate, Persist };
// The most renames a schedule has: a copy, and each later copy over it.
inline constexpr int kMostRenames = 5;
inline constexpr Mode kModes[] = {Mode::WriteAheadLog, Mode::Delete, Mode::Truncate, Mode::Persist};

// One event: who ('P' the program, '1' and '2' the other programs, 'Q' the
// second program of the system, 'R' the rename, 'S' a status change) and
// what ("open", "read", "commit", "close", "kill", "beginread",
// "beginwrite", "end", "commitexit", "commitdie"; for the rename "", or
// "more", "fewer", "companion", "othermode", "sametick"; for a status
// change "chmod", "link"); for a command of the program, what is done
// inside it ("R@POINT", "kill@POINT", "O1.kill@POINT"; empty: nothing).
struct Event {
    char who;
    std::string what;
    std::string inside = {};
    bool operator==(const Event&) const = default;
};

struct Schedule {
    Mode mode;
    std::vector<Event> events;
    bool programInMode = false; // the program keeps its journal in the others' rollback mode
    bool operator==(const Schedule&) const = default;
};

// As "wal: P.open O1.beginwrite P.commit R O1.end P.kill".
std::string describe(const Schedule& schedule);
// The schedule a description names; nothing for one that names none.
std::optional<Schedule> parse(const std::string& description);

// The events schedules are made of: those the explorer began with (the
// program, the other programs O1 and O2, R and R+), or every kind above.
enum class Events { First, Every };

// Every schedule of at most `bound` events in each of the modes, in one
// order: the program opens first; two other programs of one kind begin in
// their order. With the first events a rename at most once; with every
// kind, each schedule with one event of a kind the first did not have at
// least (renames, status changes, Q, a rename or kill inside a command,
// the program in the others' mode).
std::vector<Schedule> every(int bound, const std::vector<Mode>& modes, Events events = Events::First);

// A schedule of every kind drawn at random, of at most `bound` events,
// with a rename.
Schedule drawn(std::mt19937_64& random, int bound);
// The program and Q on one database through two to four replacements
// drawn at random: after each rename each of them reads or commits, in an
// order drawn; then each ends (closes or is killed).
Schedule drawnThroughReplacements(std::mt19937_64& random);
// Whether a schedule has an event of a kind the explorer did not begin with.
bool hasFurtherEvents(const Schedule& schedule);

// What went wrong in a run, as bits.
enum Flaw : unsigned {
    MixedRead = 1,  // a program read pages of two files, or a file damaged
    DamagedA = 2,   // the first file is damaged or holds another's marks
    DamagedB = 4,   // the copy is
    LostA = 8,      // a commit made into the first file while the name led to it is missing from it
    LostB = 16,     // a commit made into the copy is missing from it
    Stuck = 32,     // a step did not end, or a program ended unasked: the run says nothing
    // The further checks.
    Torn = 64,            // a file's marks' counters are not what the commits it records made them
    DeadWritersRows = 128, // a row of a writer that died before its commit is in a file
    FailedLanded = 256,   // a commit a program was told failed is in a file
    LostGone = 512,       // a commit made into a gone file after the rename is missing from it
    NeverReadsTheName = 1024, // the layer's program did not read the file at the name once the others had ended
    // A program of the system held more than one database file (a connection
    // kept to a replaced file) once every program of SQLite alone had ended
    // and each program of the system had used the database a few times:
    // never a trade.
    KeepsAGoneFile = 2048,
};
inline constexpr unsigned kFirstFlaws = MixedRead | DamagedA | DamagedB | LostA | LostB | Stuck;
std::string describeFlaws(unsigned flaws);

// The program of a run: this layer's, plain SQLite in its place, or
// another layer's (another build's vty-schedule-layer).
enum class Program { Layer, Plain, OtherLayer };

struct Outcome {
    unsigned flaws = 0;
    std::vector<std::string> log; // every event and every answer, and the checks
    bool readsTheNameAtItsEnd = false; // the program's last answer before its end read the file at the name
    // Why the program could not run the schedule (a named point inside a
    // command, or a command, it does not know: an older layer's program);
    // empty where it ran it. Its flaws then say nothing.
    std::string notRun;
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
    // Another layer's program, run as this layer's is, and the named points
    // it knows (namedPointsOf); empty: none is run.
    // It runs with its own build's libraries alone: the explorer's library
    // search path and preloads (which may reach this build's layer) are not
    // passed on to it (otherLayersEnvironment).
    QString otherLayerProgram;
    std::set<std::string> otherLayerKnows;
};

// Whether an entry of the environment ("NAME=value") has a program load
// libraries other than those its build links it with.
bool loadsOtherLibraries(const std::string& entry);

// The named points a layer's program knows: what it answers to "points";
// where it is older than that command, those listed in the layer's header
// (handoverseam.h) of the source its build folder was made from; none
// where neither tells.
std::set<std::string> namedPointsOf(const QString& layerProgram, const QString& buildFolder);
// The named points a header's kNamedPoints lists.
std::set<std::string> namedPointsListedIn(const std::string& header);
// Why a program knowing `points` cannot run the schedule: a named point
// inside a command it does not know; nothing where it can.
std::optional<std::string> unknownPointOf(const Schedule& schedule, const std::set<std::string>& points);

// Runs a schedule with the program as `program`, in a folder of its own
// below the places' folder.
Outcome run(const Schedule& schedule, Program program, const Places& places);

// The runs of a schedule: this layer's and plain SQLite's, and where the
// places name another layer's program, that layer's.
struct Comparison {
    Outcome layer;
    Outcome plain;
    std::optional<Outcome> other;
    // What the layer lost or mixed that plain SQLite did not.
    unsigned worse() const { return layer.flaws & ~plain.flaws; }
    unsigned better() const { return plain.flaws & ~layer.flaws; }
    // What this layer lost or mixed that the other layer did not, and the
    // other way round: nothing where the other did not run the schedule.
    unsigned worseThanOther() const { return otherRan() ? layer.flaws & ~other->flaws : 0; }
    unsigned betterThanOther() const { return otherRan() ? other->flaws & ~layer.flaws : 0; }
    bool otherRan() const { return other && other->notRun.empty(); }
};
Comparison compare(const Schedule& schedule, const Places& places);

// How a comparison stands, the layer's run against plain SQLite's.
enum class Verdict {
    NoWorse, // the layer lost or mixed nothing plain SQLite kept
    // Worse only by reading neither file: where a log lies beside the name
    // that the layer cannot place (another program of the copy may have
    // written it, or one of the gone file before the rename), it reads
    // neither file and says so at each use, until the codebook is opened
    // again (README, "What the system cannot prevent").
    ReadsNeither,
    // Each side lost or mixed something the other kept, and the most
    // serious of what the layer lost more is no more serious than the most
    // serious of what plain SQLite lost more. From the most serious: a
    // commit lost that was made while the name led to its file, or a read
    // of two files' pages (the layer's never a trade); a copy damaged (the
    // file a program at the name reads, or read); the first file damaged;
    // what only the further checks find (a transaction torn, a dead
    // writer's rows, a commit lost to a gone file after the rename, a
    // failed commit that landed).
    Trade,
    Worse, // the layer lost or mixed more than that, a step of it did not end, or it kept a replaced file
};
Verdict verdictOf(const Comparison& comparison);
const char* describeVerdict(Verdict verdict);

// A schedule where this layer loses or mixes what another layer kept,
// accepted for what it keeps in its place (said where the trade is named):
// the flaws it may have that the other has not.
struct NamedTrade {
    const char* schedule;
    unsigned loses;
};
// The trades named against an earlier layer (README, "Against another
// layer").
const std::vector<NamedTrade>& namedTrades();

// How this layer's run stands against the other layer's.
enum class AgainstOther {
    NotAsked, // no other layer was run
    NotRun,   // the other layer's program could not run the schedule: no flaw of either
    NoWorse,  // this layer lost or mixed nothing the other kept
    Trade,    // worse only by what a named trade of the schedule accepts
    Worse,
};
AgainstOther againstOther(const Schedule& schedule, const Comparison& comparison,
                          const std::vector<NamedTrade>& trades = namedTrades());

// Counts over many schedules, of the flaws asked (the first checks', or
// every check's).
struct Tally {
    unsigned flaws = ~0u;
    int schedules = 0;
    int layerLost = 0;  // schedules where the layer lost or mixed anything
    int plainLost = 0;
    int bothLost = 0;
    int layerWorse = 0; // where the layer lost or mixed what plain SQLite did not
    int layerBetter = 0;
    int otherNotRun = 0;       // where the other layer's program could not run the schedule
    int worseThanOther = 0;    // where this layer lost or mixed what the other layer did not
    int betterThanOther = 0;
    void add(const Comparison& comparison);
};

} // namespace vty::test::schedules
