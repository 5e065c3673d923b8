// Schedules of programs around a database whose file another program
// renames a copy over (schedules/schedules.h), run with the program as the
// layer and as plain SQLite in its place: the layer never loses or mixes
// what plain SQLite keeps, and keeps what plain SQLite loses of the
// program's own commits, of a copy renamed over after them, and of a
// writer that dies. The suite runs named cases, each with what either side
// loses, and fixed samples of longer schedules of every kind, the same at
// every run; nothing is drawn afresh. scripts/schedules.sh runs every
// schedule up to a bound, or a sample drawn afresh (--sample N --seed S):
// what it finds becomes a named case here.
#include "handoverseam.h"
#include "hangguard.h"
#include "schedules.h"
#include "testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <unistd.h>

using namespace vty::test::schedules;

namespace {

Places placesIn(const QString& name)
{
    return {QStringLiteral(VTY_SCHEDULE_PEER_EXE), QStringLiteral(VTY_SCHEDULE_LAYER_EXE), vty::test::scratchDir(name)};
}

// Every run's events, answers and checks.
std::string everyRun(const Comparison& c)
{
    std::string text;
    for (const Outcome* outcome : {&c.layer, &c.plain, c.other ? &*c.other : nullptr})
        for (const std::string& line : outcome ? outcome->log : std::vector<std::string>{})
            text += "  " + line + "\n";
    return text;
}

// The fixed samples: kDrawn schedules of at most kBound events of every
// kind, drawn from each part's seed (each part a test of its own, so that
// they run side by side).
constexpr int kBound = 8;
constexpr int kDrawn = 16;
constexpr std::uint64_t kSampleSeeds[] = {11, 12, 13, 14};

} // namespace

// Each schedule of a sample: nothing the layer loses or mixes that plain
// SQLite in its place keeps, and no step of the layer that does not end.
// A trade, and a schedule where the layer is worse only by reading neither
// file, are printed (Verdict).
class ScheduleSample : public testing::TestWithParam<std::uint64_t> {};

TEST_P(ScheduleSample, TheLayerNeverLosesOrMixesWhatPlainSqliteKeeps)
{
    const std::uint64_t seed = GetParam();
    std::mt19937_64 random(seed);
    const Places places = placesIn(QStringLiteral("sample%1").arg(seed));
    Tally tally;
    for (int i = 0; i < kDrawn; ++i) {
        const Schedule schedule = drawn(random, kBound);
        const Comparison c = compare(schedule, places);
        tally.add(c);
        const Verdict verdict = verdictOf(c);
        if (verdict == Verdict::Trade || verdict == Verdict::ReadsNeither)
            std::cout << describeVerdict(verdict) << ": \"" << describe(schedule) << "\": the layer " << describeFlaws(c.layer.flaws)
                      << ", plain SQLite " << describeFlaws(c.plain.flaws) << '\n';
        EXPECT_NE(verdict, Verdict::Worse) << "seed " << seed << ": \"" << describe(schedule) << "\": the layer "
                                           << describeFlaws(c.layer.flaws) << ", plain SQLite " << describeFlaws(c.plain.flaws) << "\n"
                                           << everyRun(c);
    }
    std::cout << tally.schedules << " schedules: the layer lost or mixed something in " << tally.layerLost << ", plain SQLite in "
              << tally.plainLost << ", the layer did better in " << tally.layerBetter << '\n';
}

INSTANTIATE_TEST_SUITE_P(Seed, ScheduleSample, testing::ValuesIn(kSampleSeeds));

// What plain SQLite in the program's place loses, and the layer keeps (or
// loses less of): the program's own commits, a copy renamed over after
// them, another program's commits left in the log, a writer that waited and
// a writer that dies.
namespace {

// A named schedule, and what each side loses in it.
struct Case {
    const char* schedule;
    unsigned layerLoses;
    unsigned plainLoses;
};

// Each case runs with both sides losing what it says, by the checks asked.
void expectLosses(const std::vector<Case>& cases, const Places& places, unsigned checks)
{
    for (const Case& c : cases) {
        const auto schedule = parse(c.schedule);
        ASSERT_TRUE(schedule) << c.schedule;
        EXPECT_EQ(describe(*schedule), c.schedule);
        const Comparison comparison = compare(*schedule, places);
        EXPECT_EQ(comparison.plain.flaws & checks, c.plainLoses)
            << c.schedule << ": plain SQLite " << describeFlaws(comparison.plain.flaws) << "\n"
            << everyRun(comparison);
        EXPECT_EQ(comparison.layer.flaws & checks, c.layerLoses)
            << c.schedule << ": the layer " << describeFlaws(comparison.layer.flaws) << "\n"
            << everyRun(comparison);
    }
}

// What the layer keeps where plain SQLite loses, around a rename, with the
// program opening the database as `places` say (by the first checks).
void expectTheNamedCases(const Places& places)
{
    const std::vector<Case> cases = {
        // The program's commit, then a copy renamed over: SQLite's close
        // leaves the commit in the log beside the name, and the copy is
        // read through it.
        {"wal: P.open P.commit R P.close", 0, DamagedB | LostA},
        {"wal: P.open P.commit R+ P.kill", 0, DamagedB | LostA},
        // A commit after the rename: SQLite writes the gone file's pages
        // into the log of the file at the name.
        {"wal: P.open R P.commit P.close", 0, DamagedB},
        // Another program's commit stays in the log while the program holds
        // the file; a copy renamed over is read through it. Nothing tells
        // the layer that the commit came before the rename (the copy's
        // status-change time is no time it came to the name): it takes
        // nothing away, reads neither file, and loses what SQLite loses.
        {"wal: P.open O1.commitexit R P.read P.close", DamagedB | LostA, DamagedB | LostA},
        {"wal: P.open O1.commitdie R P.commit P.kill", DamagedB | LostA, DamagedB | LostA},
        // A reader keeps the program's checkpoint from finishing; the
        // program closes after the rename: its commit cannot reach the gone
        // file, and the copy is not read through it.
        {"wal: P.open O1.beginread P.commit R P.close O1.end", LostA, DamagedB | LostA},
        // ... and where the program goes on until the read has ended, the
        // commit reaches the gone file.
        {"wal: P.open O1.beginread P.commit R P.read O1.end P.close", 0, DamagedB | LostA},
        // Another program holds the write lock while the program waits to
        // save; after the rename that program commits into the gone file.
        {"wal: P.open O1.beginwrite P.commit R O1.end P.kill", 0, DamagedB},
        // A writer of the file dies, leaving its journal hot; the program
        // closes before the copy is renamed over.
        {"delete: P.open O1.beginwrite O1.kill P.close R", 0, DamagedB},
        {"persist: P.open O1.beginwrite O1.kill P.close R", 0, DamagedB},
        // The program waits for a writer of the file, whose journal lies
        // beside the name, as the copy is renamed over; the writer dies
        // while the program still waits, or ends it: the program waits on
        // as plain SQLite does and rolls the journal back into the gone
        // file, never leaving it hot beside the copy.
        {"delete: P.open O1.beginwrite R P.read O1.kill P.kill", 0, 0},
        {"truncate: P.open O1.beginwrite P.commit R P.close O1.kill", 0, 0},
        {"persist: P.open O1.beginwrite R P.commit O1.kill P.kill", 0, 0},
    };
    expectLosses(cases, places, kFirstFlaws);
}

} // namespace

TEST(Schedules, TheLayerKeepsWhatPlainSqliteLosesAroundARename)
{
    expectTheNamedCases(placesIn(QStringLiteral("named")));
}

// The program reaches the database through a symbolic link in a folder of
// its own (as a codebook in a folder whose name is no UTF-8 is reached),
// the other programs by the name itself: SQLite keeps the companions beside
// the file the link leads to, and the hand-over looks for them there.
TEST(Schedules, TheLayerKeepsWhatPlainSqliteLosesWhereTheProgramOpensTheNameThroughALink)
{
    Places places = placesIn(QStringLiteral("namedthroughalink"));
    places.programThroughALink = true;
    expectTheNamedCases(places);
}

// The further events and checks: what the layer keeps where plain SQLite
// loses, by every check.
TEST(Schedules, TheLayerKeepsWhatPlainSqliteLosesAroundTheFurtherEvents)
{
    const std::vector<Case> cases = {
        // A second program of the system commits and closes after the
        // rename; plain SQLite leaves its commit in the log beside the name.
        {"wal: P.open Q.open Q.commit R Q.close P.close", 0, DamagedB | LostA},
        // The rename comes while the program's commit is in the log, before
        // its checkpoint: the layer's checkpoint takes it into the gone file.
        {"wal: P.open P.commit(R@commit.logged) P.close", 0, DamagedB | LostA},
        // ... and after the commit hook let it go on.
        {"wal: P.open P.commit(R@commit.approved) P.close", 0, DamagedB | LostA},
        // The program killed between moving the gone file's log aside and
        // its checkpoint: its own commit, held in the log by a reader, is
        // lost to the gone file, as with plain SQLite, but the copy is not
        // read through it.
        {"wal: P.open O1.beginread P.commit R O1.end P.read(kill@handover.movedaside)", LostA, DamagedB | LostA},
        // A copy of fewer pages, and one kept with a rollback journal.
        {"wal: P.open P.commit R- P.close", 0, DamagedB | LostA},
        {"wal: P.open P.commit Rm P.close", 0, DamagedB | LostA},
        // The program keeps its journal in PERSIST mode; a writer dies.
        {"persist+p: P.open O1.beginwrite O1.kill P.close R", 0, DamagedB | Torn | DeadWritersRows},
        // A copy restored with its own log while the program maps the gone
        // file's shared memory, which does not index that log; a second
        // program of the system opens the name: it reads nothing through
        // that memory (the copy would be read without its commit) and is
        // refused, so that its close cannot remove the copy's log either.
        // Plain SQLite's second program fails to read it as damaged.
        {"wal: P.open O1.commitexit P.commit P.commit Rc Q.open Q.close P.kill", 0, LostA},
        // A journal noted as the file's own while its writer wrote it;
        // after the rename a writer of the copy writes the same journal file
        // anew (PERSIST and TRUNCATE mode keep it) and dies: at the close
        // its header and nonce tell it from the one noted, and it is left
        // to the copy.
        {"persist: P.open O1.beginwrite P.read O1.end R O2.beginwrite O2.kill P.close", 0, 0},
        {"truncate: P.open O1.beginwrite P.read O1.end R O2.beginwrite O2.kill P.close", 0, 0},
    };
    expectLosses(cases, placesIn(QStringLiteral("further")), ~0u);
}

// Every schedule a drawn sample found where the layer lost or mixed what
// plain SQLite kept, or the explorer judged unlike with unlike, each with
// what either side loses now, by every check. A trade says why the layer's
// outcome is accepted; where the layer's outcome is a fault being mended,
// the line says what it is to be.
TEST(Schedules, EveryScheduleASampleFoundEndsAsRecorded)
{
    const std::vector<Case> cases = {
        // After the hand-over to a first copy, another program commits into
        // it and exits: its commit stays in the log while the program
        // holds that copy; a second copy is renamed over before the
        // program's next use. Plain SQLite never opens the first copy, and
        // the other program's close puts the commit into it. No act of the
        // program keeps it: the program may have no use between that commit
        // and its end, and after the second rename nothing tells the first
        // copy's frames from those of a program of the second copy that
        // wrote through them (README, "Another program commits into the
        // gone file after the program's last use").
        {"wal: P.open R P.read O1.commitexit R P.read P.close", DamagedB | LostB | NeverReadsTheName, 0},
        {"wal: P.open R P.read O1.commitexit P.kill R", DamagedB | LostB, 0},
        {"wal: P.open R P.commit S.link O1.commitexit R P.kill", DamagedB | LostB | NeverReadsTheName, MixedRead | DamagedB | LostGone},
        // The same with the program's commits after the second copy came
        // (drawn in a sample, seed 7012; 3ec7d93 alike).
        {"wal: P.open R P.commit O1.commitexit R P.commit P.commit P.close", DamagedB | LostB | NeverReadsTheName, MixedRead | DamagedB | LostGone},
        // A writer of the first copy is inside its transaction as the
        // program's use judges that copy; a second copy comes before its
        // open: nothing of the second copy is read by that open (its first
        // read would take the live writer's journal as hot), the use looks
        // again and rolls the journal into the gone file as SQLite's read
        // does, and reads the second copy whole.
        {"delete: P.open R O1.beginwrite P.read(R@handover.opening) P.commit O1.end P.kill", DamagedA | FailedLanded,
         MixedRead | DamagedA | FailedLanded},
        {"truncate+p: P.open R O1.beginwrite P.read(R@handover.opening) P.commit O1.end P.kill", DamagedA, MixedRead | DamagedA},
        // A copy restored with its own log (a commit never checkpointed),
        // then another program opens the name and commits: the gone file's
        // shared memory, which indexes another log, went from beside the
        // name at the program's use, and the copy is read with its log
        // (plain SQLite loses the program's commit and the copy's, and
        // damages the copy).
        {"wal: P.open P.commit Rc P.read O1.commitexit P.close", 0, DamagedB | LostA | LostB},
        // The program's commit, begun before a copy with its own journal
        // comes (PERSIST mode, the program's too), waits for a reader: it
        // commits into the gone file as SQLite's does, and the copy's
        // journal is left to the copy.
        {"persist+p: P.open O1.beginread P.commit Rc O1.end P.close", 0, 0},
        // A copy kept with a rollback journal renamed over a file kept with
        // a log, its writer spills and dies: nothing tells whose its
        // journal is, and the program leaves it to SQLite's next opener of
        // the copy, reading the gone file until then (no other program
        // opens the copy here: the program never reads it, and loses
        // nothing).
        {"wal: P.open Rm O1.beginwrite O1.kill P.read P.read P.close", NeverReadsTheName, 0},
        // The same journal, its writer alive, and a second copy renamed
        // over the first: the journal is played into no file (played into
        // the file at the name, it mixed the first copy's pages into the
        // second, and the live writer's rollback then failed).
        {"wal: P.open Rm O1.beginwrite R P.read O1.end P.close", 0, 0},
        {"wal: P.open Rm O1.beginwrite R P.read P.close", 0, 0},
        // A writer of the copy at the name holds its journal at the
        // program's commit: the program judges and opens the copy (SQLite
        // waits for the writer, and plays its journal back into the copy
        // once it has died), and its commit, past a second copy renamed
        // over in the commit hook, goes into the first copy as SQLite's
        // does; the second copy is left whole. Plain SQLite plays the live
        // writer's journal into the gone file. So also, in PERSIST mode,
        // the program's commit begun before a copy with its own journal
        // comes (above).
        {"truncate: P.open R O1.beginwrite S.link P.commit(R@commit.hook) O1.kill P.close", 0, DamagedA | Torn | DeadWritersRows},
        {"delete: P.open R O1.beginwrite S.link P.commit(R@commit.hook) O1.kill P.close", 0, DamagedA | Torn | DeadWritersRows},
        // The same writer of the copy holds its journal at a read: the
        // program opens the copy and waits for the writer, as SQLite does;
        // once the writer has died, its journal is rolled back into that
        // copy and the copy read. A second copy, renamed over after the
        // read, is left whole (before, the use was refused and the journal
        // left beside the second copy for its next opener: a trade drawn in
        // a sample).
        {"delete: P.open R S.link O1.beginwrite P.read(R@handover.journal) O1.kill P.close", 0,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        // The copy's writer dies only after a second copy came: the
        // program, holding the first copy, rolls its journal back into it
        // at its next use, as SQLite does at that connection's next read
        // (README, "A live writer's journal").
        {"persist: P.open R O1.beginwrite P.read R O1.kill P.read P.close", 0, MixedRead | DamagedA | Torn | DeadWritersRows},
        // Another program's commit after the program's last use stays in
        // the log (the program holds the file); the program is killed
        // before two copies come: the first is read through the log, on
        // either side (README, "The program has ended before the rename").
        {"wal: P.open P.commit P.commit O1.commitexit P.kill R R", DamagedB | LostA, DamagedB | LostA},
        // A writer dies holding a journal as a second program of the system
        // opens and closes; a copy within the clock's tick: nothing lost.
        {"truncate+p: P.open O1.beginwrite Q.open Q.close R= O1.kill P.kill S.chmod", 0, 0},
        // Another program commits into the first copy after the hand-over
        // and dies; a second copy comes: the first copy's commit is lost on
        // either side, the layer reading neither file where plain SQLite
        // reads both.
        {"wal: P.open R P.commit O1.commitdie S.chmod R P.close", DamagedB | LostB | NeverReadsTheName,
         MixedRead | DamagedB | LostB | LostGone},
        // A copy renamed over in the commit hook, while another program
        // holds the write lock the program waits for: the commit waits, and
        // plain SQLite, stopped in its commit hook alike, too; the program
        // closes before that program commits into the gone file, whose log
        // a second copy is then read through, on either side.
        {"wal: P.open O1.beginwrite P.commit(R@commit.hook) P.close O1.end R", DamagedB | LostA, DamagedB | LostA},
        // Killed as it plays the gone file's own dead writer's journal back
        // into the gone file, as SQLite does at that read: the journal's
        // remainder goes into the copy, on either side, now that plain
        // SQLite is killed at the same point (before: after its read, its
        // rollback whole).
        {"persist: P.open O1.beginwrite R- S.chmod O1.kill P.read(kill@handover.journal)", DamagedB | Torn | DeadWritersRows,
         DamagedB | Torn | DeadWritersRows},
        // A writer of the gone file dies; a writer of the copy opens it and
        // plays the dead writer's journal into the copy (both sides), so
        // the gone file keeps the dead writer's rows. The layer leaves the
        // copy's live writer's journal to it; plain SQLite plays that
        // journal into the gone file at its commit, destroying the live
        // writer's means to roll back: the gone file comes out whole only
        // because that journal holds the gone file's pages as the copy's
        // writer found them. Accepted: the layer acts on no live writer's
        // journal (README, "A live writer's journal").
        {"persist+p: P.open O2.beginwrite O2.kill R O1.beginwrite P.commit P.kill O1.end", MixedRead | DamagedB | Torn | DeadWritersRows,
         MixedRead | DamagedB},
        // The same where the gone file's writer dies only after the rename
        // (drawn in a sample, seed 7005; 3ec7d93 alike). The copy's first
        // opener takes that writer's journal as hot, plays it into the copy
        // and removes it (both sides), then begins a journal of its own. The
        // program has had no use since the writer began: at its commit the
        // one journal beside the name is that live writer's of the copy.
        // Plain SQLite plays it into the gone file, removes it, and is then
        // refused its write (the file moved): the gone file comes out whole
        // only because the copy's writer journaled the very pages the dead
        // writer had changed, as the dead writer's journal had put them into
        // the copy. Should the copy's writer die instead, it has nothing to
        // roll back with, and the copy keeps its rows; the layer leaves it
        // its journal (README, "A live writer's journal").
        {"persist: P.open O2.beginwrite R O2.kill O1.beginwrite P.commit O1.end P.close",
         MixedRead | DamagedB | Torn | DeadWritersRows | NeverReadsTheName, MixedRead | DamagedB},
        {"persist: P.open O2.beginwrite R O2.kill O1.beginwrite P.commit O1.kill P.close",
         MixedRead | DamagedB | Torn | DeadWritersRows | NeverReadsTheName, MixedRead | DamagedB | DeadWritersRows},
        // Worse, and left: the program has handed over to a first copy and
        // commits into it as a second copy is renamed over (the commit goes
        // into the first copy, as SQLite's does); a writer of the second
        // copy spills and dies. Its journal was begun after the rename, and
        // nothing tells it from one of the first copy's (README, "A write
        // of the copy begun after the rename, its writer dead"): the
        // program's connection, holding the first copy, rolls it back into
        // that copy at its next use, as SQLite does at that connection's
        // next read, and the first copy loses the program's commit. Plain
        // SQLite, which never left the first file, rolls it into the first
        // file. Drawn in a sample (seed 4032), at 306bae8 alike.
        {"delete: P.open R P.commit(R@commit.approved) O1.beginwrite O1.kill P.read P.kill", DamagedB | LostB | Torn | DeadWritersRows,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        // A copy with its own log, read by another program through the gone
        // file's shared memory the program still maps (README, "A copy with
        // its own log, read through the gone file's shared memory"): the
        // copy's commit is lost; plain SQLite's side read it mixed.
        {"wal: P.open S.link P.commit O1.commitexit Rc O2.commitdie P.read P.kill", LostA | LostB, MixedRead | LostA},
        // A trade: a live writer of the copy at the name holds its journal at
        // the program's use; the layer leaves it to that writer, plain
        // SQLite rolls it into the gone file. A second copy comes and the
        // writer dies: that copy's next opener rolls the journal into it
        // (README, "A live writer's journal").
        {"persist: P.open S.chmod R O1.beginwrite P.read P.kill R O1.kill", DamagedB | Torn | DeadWritersRows,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        // The same where the second copy's opener comes while the writer of
        // the first still lives: the copy damaged against plain SQLite's
        // first file. Accepted as above: no act of the program can prevent
        // it without destroying a live writer's journal of the file at the
        // name.
        {"persist+p: P.open R O1.beginwrite P.read P.close R O2.commitexit O1.kill", MixedRead | DamagedB | Torn | DeadWritersRows,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        // Trades drawn in samples (seeds 4078, 4080): the program killed
        // with a writer of the copy inside its transaction, the writer then
        // killed (the layer: that copy damaged by its dead writer; plain
        // SQLite: a mixed read and the first file damaged); and the program
        // killed with its commit in the log as a copy of fewer pages comes
        // (the layer: its commit lost to the first file; plain SQLite: the
        // copy damaged as well).
        {"delete: P.open R O1.beginwrite P.read R S.chmod P.kill O1.kill", DamagedB | Torn | DeadWritersRows,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        {"wal: P.open P.commit P.read O1.beginread P.commit R- P.kill O1.end", LostA | Torn, DamagedB | LostA},
        // A trade drawn in a sample (seed 6002): a second program of the
        // system, closing, took the gone file's shared memory from beside
        // the name (the copy came with its own log); another program of the
        // copy committed into that log, through a memory it made there, and
        // died. Nothing tells that log from a first copy's with a second
        // copy renamed over since (README, "A log beside the name that the
        // program cannot place, where the gone file's memory went"): the
        // program reads the gone file on, where it read the copy before.
        {"wal: P.open Q.open Q.commit Rc Q.close O1.commitdie P.kill", NeverReadsTheName, LostA | LostB},
        // A trade drawn in a sample against 6ef8bc5's layer (seed 8003): a
        // second program of the system opening the copy is refused while
        // the program's memory of the gone file lies beside the name (it
        // would read the copy through it; 6ef8bc5's read it, and its close
        // took the memory and another program's later commit into the log
        // away). Another program commits into that log through the memory
        // and dies: nothing tells its commit from one of a program of the
        // gone file (README, "Another program opens the name after the
        // rename and before the program's next use"), and the program
        // reads neither file to its end.
        {"wal: P.open S.chmod R- Q.open O1.commitdie Q.commit Q.close P.kill", NeverReadsTheName, 0},
        // The same where the other program's commit through the memory
        // comes before the second program's open (seed 8005): 6ef8bc5's
        // second program, reading through a memory that indexed the log,
        // put that commit into the copy, which nothing told from the gone
        // file's commit that another user's read keeps in the log (the copy
        // then read with the gone file's page, or damaged).
        {"wal: P.open R+ O1.commitdie Q.open Q.kill P.read P.close", NeverReadsTheName, MixedRead},
        {"wal: P.open R O1.commitdie P.read S.link Q.open Q.close P.kill", NeverReadsTheName, MixedRead}, // seed 8006
    };
    expectLosses(cases, placesIn(QStringLiteral("found")), ~0u);
}

// Where a status change, a copy's own companions or a rename inside a
// command come in: the layer takes nothing aside on a guess, and where it
// cannot place a log beside the name it reads neither file rather than
// read one through the other's pages.
TEST(Schedules, TheLayerActsOnlyOnWhatItKnowsAroundTheFurtherEvents)
{
    const std::vector<Case> cases = {
        // A status change of the copy is no arrival: the log a program of
        // the copy committed into stays the copy's.
        {"wal: P.open R O1.commitdie S.chmod P.read P.close", NeverReadsTheName, MixedRead},
        {"wal: P.open R- O1.commitdie S.link P.close", NeverReadsTheName, 0},
        // The copy's own dead writer's journal, renamed beside the name with
        // it, is left to the copy.
        {"delete: P.open Rc P.close", 0, 0},
        // The copy's own log is not taken for the gone file's; the gone
        // file's shared memory, which does not index it, goes from beside
        // the name, and the copy is read with it.
        {"wal: P.open Rc P.close", 0, 0},
        // A journal begun after the rename by a writer of a copy that a
        // second copy has been renamed over since: nothing tells it from the
        // second copy's own, and it is not left for the file at the name
        // to roll back into itself (the gone file's connection takes it, as
        // SQLite does at a read).
        {"persist+p: P.open R O1.beginwrite R P.commit O1.kill P.read P.close", DamagedA | Torn | DeadWritersRows,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        {"delete: P.open R O1.beginwrite O1.kill R P.read P.close", DamagedA | Torn | DeadWritersRows,
         MixedRead | DamagedA | Torn | DeadWritersRows},
        // The rename as the close checkpoints another program's commit: the
        // log, noted as the name led to the file, goes aside as its own.
        {"wal: P.open O1.commitexit P.close(R@checkpoint)", 0, 0},
        // The log may hold the copy's pages: the program reads neither file.
        {"wal: P.open R O1.commitdie P.kill", NeverReadsTheName, 0},
        // Another program's close removed the gone file's log and shared
        // memory from beside the name (the first copy at the name then);
        // another program of the first copy left its commit in a log there,
        // with a memory of its own, and a second copy comes: nothing tells
        // that log from one a program of the second copy wrote. The program
        // reads the gone file on, as plain SQLite does, rather than the
        // second copy through it (it read both files' pages), while the log
        // lies there; so also while a program of the first copy maps its
        // memory there.
        {"wal: P.open R O1.beginread O1.end O2.commitdie R P.read P.close", DamagedB | LostB | NeverReadsTheName, DamagedB | LostB},
        {"wal: P.open R O1.beginread O1.end O2.beginread Q.open Q.commit Q.close R P.read O2.end P.close",
         DamagedB | LostB | NeverReadsTheName, DamagedB | LostB},
        // A second program of the system, closing, took the gone file's
        // memory from beside a copy's own log (drawn at seed 6013): a log
        // without a memory, which no program has opened since, is the
        // copy's, and the program reads the copy with it.
        {"wal: P.open Q.open Rc Q.close P.read P.kill", 0, 0},
        // The copy's own log, which the shared memory the program still
        // maps knows nothing of: a second program of the system opening the
        // copy does not checkpoint through that memory (it would truncate
        // the log, and the copy's commit in it with it).
        {"wal: P.open Rc S.link P.read Q.open Q.kill P.read P.close", 0, 0},
        // The program killed with its own commit in the log, before its
        // checkpoint, and a copy renamed over within the clock's tick: the
        // copy is read through the log with either (the layer's first
        // commit reached the gone file, so the copy takes only the second).
        {"wal: P.open P.commit P.commit(kill@commit.logged) R=", DamagedB, DamagedB | LostA},
    };
    expectLosses(cases, placesIn(QStringLiteral("placed")), ~0u);
}

// What the layer adds, held where plain SQLite loses alike or keeps all:
// each case fails with that addition taken out.
TEST(Schedules, TheLayerKeepsWhatItAddsWherePlainSqliteLosesAlike)
{
    const std::vector<Case> cases = {
        // The gone file's writer, whose journal lies beside the name, dies
        // between the try that met its lock and the wait's look: the wait
        // goes on, and its next try rolls the journal back into the gone
        // file, as plain SQLite's does (ended there, the journal would stay
        // for the copy's next opener).
        {"delete: P.open O1.beginwrite R P.read(O1.kill@wait.look) P.kill", 0, 0},
        // Another program's commit, left in the log while the program holds
        // the file, is checkpointed at the program's next use: a copy
        // renamed over after it is not read through it.
        {"wal: P.open O1.commitexit P.read R P.kill", 0, DamagedB | LostA},
        // The gone file's log, as the program's own commit left it (a
        // reader kept it from its checkpoint), and its shared memory go
        // from beside the name while the file at the name is held: another
        // program opening the name between the look and the removals, or
        // between the two, waits for them and then reads and writes the
        // copy through a log and memory of its own (with the look alone it
        // mapped the old memory and read the copy through the gone file's
        // log).
        {"wal: P.open O1.beginread P.commit R P.read(O2.commitexit@handover.held) O1.end P.close", 0, MixedRead | DamagedB | LostA},
        {"wal: P.open O1.beginread P.commit R P.read(O2.commitexit@handover.logaside) O1.end P.close", 0, MixedRead | DamagedB | LostA},
        // So does the gone file's shared memory where the log beside the
        // name is a restored copy's own: another program opening the name
        // as it goes waits, and indexes the copy's log anew (mapping the
        // old memory, its commit began the log anew over the copy's).
        {"wal: P.open P.commit Rc P.read(O2.commitexit@handover.held) P.close", 0, DamagedB | LostA | LostB},
        // Another program holds its write on the gone file as a copy is
        // renamed over (with its own log, or without): it commits into the
        // gone file's log after the hand-over, and its close, which finds
        // the file moved, checkpoints nothing. The gone file's connection
        // is kept while another program holds that file, and the next use
        // or the close puts the commit into it; so also a second program
        // of the system that hands over in the program's place. Plain
        // SQLite loses it (and so did the layer that closed that
        // connection once its checkpoint at the hand-over was done).
        {"wal: P.open O1.beginwrite Rc P.commit O1.end P.read P.kill", 0, LostGone},
        {"wal: P.open O1.beginwrite Rc P.read O1.end P.read P.close", 0, LostGone},
        {"wal: P.open O1.beginwrite Rc P.commit O1.end P.close", 0, LostGone},
        {"wal: P.open Q.open O1.beginwrite Rc P.kill Q.commit O1.end Q.close", 0, LostGone},
        {"wal: P.open O1.beginwrite R P.read O1.end P.read P.close", 0, DamagedB | LostGone},
        {"wal: P.open O1.beginwrite R P.commit O1.end P.close", 0, DamagedB | LostGone},
    };
    expectLosses(cases, placesIn(QStringLiteral("added")), ~0u);
}

// ---------------------------------------------------------------- against another layer

namespace {

// A comparison with the flaws given: the other layer's as "-" where none
// was asked, "x" where it could not run the schedule.
Comparison withFlaws(unsigned layer, unsigned plain, const std::string& other)
{
    Comparison c;
    c.layer.flaws = layer;
    c.plain.flaws = plain;
    if (other == "x")
        c.other = Outcome{0, {}, false, "its program does not know the named point wait.look"};
    else if (other != "-")
        c.other = Outcome{static_cast<unsigned>(std::stoul(other)), {}, false, {}};
    return c;
}

} // namespace

namespace {

// A script in a scratch folder of its own that runs `lines` and is
// executable.
QString scriptIn(const QString& folderName, const QByteArray& lines)
{
    const QString script = vty::test::scratchDir(folderName) + QStringLiteral("/program.sh");
    vty::test::writeFile(script, "#!/bin/sh\n" + lines);
    EXPECT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
    return script;
}

} // namespace

// Once only programs of the system are left, each having used the database
// a few times, one that holds more than one database file keeps a replaced
// file: a flaw, never a trade, whatever plain SQLite loses. Here the layer's
// program behind a script that keeps the first file it found at the name
// open to its end; the layer's own program lets go of it.
TEST(Schedules, AProgramOfTheSystemThatKeepsAReplacedFileOnceTheOthersEndedIsAFlaw)
{
    const Schedule schedule = *parse("wal: P.open Q.open Q.close R P.read P.close");
    Places places = placesIn(QStringLiteral("keepsagone"));
    const Comparison letsGo = compare(schedule, places);
    EXPECT_EQ(letsGo.layer.flaws & KeepsAGoneFile, 0u) << everyRun(letsGo);
    EXPECT_TRUE(everyRun(letsGo).find("P holds 1 database files") != std::string::npos) << everyRun(letsGo);

    places.layerProgram = scriptIn(QStringLiteral("keepsagone-program"),
                                   "exec 7<data.db\nexec '" + QFile::encodeName(QStringLiteral(VTY_SCHEDULE_LAYER_EXE)) + "'\n");
    const Comparison keeps = compare(schedule, places);
    EXPECT_EQ(keeps.layer.flaws & KeepsAGoneFile, KeepsAGoneFile) << everyRun(keeps);
    EXPECT_EQ(verdictOf(keeps), Verdict::Worse) << everyRun(keeps);
    EXPECT_EQ(verdictOf(withFlaws(KeepsAGoneFile, LostA | DamagedB, "-")), Verdict::Worse);
    EXPECT_EQ(describeFlaws(KeepsAGoneFile), "keeps a replaced file");
}

// The program and Q through several replacements: both open first; after
// each of two to four renames each reads or commits; then each ends. Each
// is a schedule the explorer reads back as drawn.
TEST(ScheduleExplorer, TheProgramAndASecondProgramOfTheSystemGoThroughSeveralReplacements)
{
    std::mt19937_64 random(kSampleSeeds[0]);
    std::set<int> renameCounts;
    for (int i = 0; i < 40; ++i) {
        const Schedule schedule = drawnThroughReplacements(random);
        const std::string description = describe(schedule);
        EXPECT_EQ(parse(description), schedule) << description;
        int renames = 0;
        int usesSinceTheRename = 0;
        for (std::size_t e = 2; e < schedule.events.size() - 2; ++e) {
            const Event& event = schedule.events[e];
            if (event.who == 'R') {
                EXPECT_TRUE(renames == 0 || usesSinceTheRename == 2) << description;
                ++renames;
                usesSinceTheRename = 0;
            } else {
                ++usesSinceTheRename;
            }
        }
        EXPECT_GE(renames, 2) << description;
        EXPECT_LE(renames, 4) << description;
        EXPECT_LE(renames + 1, kMostRenames) << description;
        renameCounts.insert(renames);
        EXPECT_EQ(describe(Schedule{schedule.mode, {schedule.events.begin(), schedule.events.begin() + 2}}),
                  std::string(describe(Schedule{schedule.mode, {}})) + " P.open Q.open");
    }
    EXPECT_EQ(renameCounts, (std::set<int>{2, 3, 4}));
}

// This layer against another on one schedule: worse only by what the
// other kept, a named trade only for its schedule and no more than the
// flaws it names, and nothing of a run the other could not make.
TEST(AgainstAnotherLayer, ThisLayerIsWorseOnlyByWhatTheOtherKeptUnlessATradeNamesIt)
{
    const char* traded = "wal: P.open O1.beginwrite Rc P.commit O1.end P.read P.kill";
    const std::vector<NamedTrade> trades = {{traded, LostGone | NeverReadsTheName}};
    struct Row {
        const char* schedule;
        unsigned layer;
        std::string other;
        AgainstOther expected;
    };
    const Row rows[] = {
        {traded, LostGone, "-", AgainstOther::NotAsked},
        {traded, LostGone, "x", AgainstOther::NotRun},
        {traded, LostA | DamagedB, std::to_string(LostA | DamagedB).c_str(), AgainstOther::NoWorse},
        {traded, 0, std::to_string(LostA).c_str(), AgainstOther::NoWorse},
        {traded, LostGone, "0", AgainstOther::Trade},
        {traded, LostGone | NeverReadsTheName, std::to_string(LostA).c_str(), AgainstOther::Trade},
        {traded, LostGone | LostB, "0", AgainstOther::Worse},
        {traded, Stuck, "0", AgainstOther::Worse},
        {"wal: P.open P.commit R P.close", LostGone, "0", AgainstOther::Worse},
    };
    for (const Row& row : rows) {
        const auto schedule = parse(row.schedule);
        ASSERT_TRUE(schedule) << row.schedule;
        const Comparison c = withFlaws(row.layer, 0, row.other);
        EXPECT_EQ(againstOther(*schedule, c, trades), row.expected)
            << row.schedule << ": the layer " << describeFlaws(row.layer) << ", the other " << row.other;
    }
}

// The counts against the other layer, by the checks asked: a schedule the
// other could not run is counted apart and never as worse or better.
TEST(AgainstAnotherLayer, TheCountsSayWhereThisLayerDidWorseAndBetterThanTheOther)
{
    Tally every;
    Tally first;
    first.flaws = kFirstFlaws;
    for (const Comparison& c : {withFlaws(LostGone, 0, "0"), withFlaws(LostA, LostA, "0"), withFlaws(0, 0, std::to_string(DamagedB)),
                                withFlaws(LostA, 0, "x"), withFlaws(0, 0, "-"), withFlaws(Torn, 0, std::to_string(Torn))}) {
        every.add(c);
        first.add(c);
    }
    EXPECT_EQ(every.schedules, 6);
    EXPECT_EQ(every.worseThanOther, 2);
    EXPECT_EQ(every.betterThanOther, 1);
    EXPECT_EQ(every.otherNotRun, 1);
    EXPECT_EQ(first.worseThanOther, 1); // a commit lost to the gone file is found by the further checks only
    EXPECT_EQ(first.betterThanOther, 1);
    EXPECT_EQ(first.otherNotRun, 1);
}

// A named point inside a command that an older layer's program does not
// know: that program cannot run the schedule.
TEST(AgainstAnotherLayer, AScheduleWithANamedPointTheOtherDoesNotKnowIsNotRunWithIt)
{
    const std::set<std::string> older = {"commit.hook", "commit.approved", "commit.logged", "checkpoint", "checkpoint.done",
                                         "handover.journal", "handover.movedaside", "handover.opening", "close"};
    EXPECT_EQ(unknownPointOf(*parse("delete: P.open O1.beginwrite R P.read(O1.kill@wait.look) P.kill"), older),
              "its program does not know the named point wait.look");
    EXPECT_EQ(unknownPointOf(*parse("wal: P.open P.commit(R@commit.logged) P.close"), older), std::nullopt);
    EXPECT_EQ(unknownPointOf(*parse("wal: P.open P.commit R P.close"), {}), std::nullopt);
}

// The named points a layer's program knows: this layer's program says them;
// of a program older than that question, the header of the source its
// build folder was made from lists them (the first string of each line of
// the list, a quote in a comment after it none).
TEST(AgainstAnotherLayer, TheNamedPointsALayersProgramKnowsAreAskedOrReadFromItsSource)
{
    const std::set<std::string> ours(std::begin(vty::dao::detail::kNamedPoints), std::end(vty::dao::detail::kNamedPoints));
    EXPECT_EQ(namedPointsOf(QStringLiteral(VTY_SCHEDULE_LAYER_EXE), QString()), ours);
    EXPECT_EQ(namedPointsListedIn(vty::test::readFile(vty::test::testSourceDir() + QStringLiteral("/../handoverseam.h")).toStdString()),
              ours);

    const QString folder = vty::test::scratchDir(QStringLiteral("olderbuild"));
    vty::test::writeFile(folder + QStringLiteral("/source/platform/dao/handoverseam.h"),
                         "inline constexpr const char* kNamedPoints[] = {\n"
                         "    \"commit.hook\",   // the commit hook, \"before\" it looks\n"
                         "    // \"commented.out\",\n"
                         "    \"close\",\n"
                         "};\n"
                         "const char* other[] = {\"not.a.point\"};\n");
    vty::test::writeFile(folder + QStringLiteral("/build/CMakeCache.txt"),
                         "Vantry_SOURCE_DIR:STATIC=/elsewhere\nCMAKE_HOME_DIRECTORY:INTERNAL=" + QFile::encodeName(folder) + "/source\n");
    const QString older = vty::test::testSourceDir() + QStringLiteral("/schedules/knowsnocommand.sh");
    ASSERT_TRUE(QFileInfo(older).isExecutable()) << older.toStdString();
    EXPECT_EQ(namedPointsOf(older, folder + QStringLiteral("/build")), (std::set<std::string>{"commit.hook", "close"}));
    EXPECT_EQ(namedPointsOf(older, folder + QStringLiteral("/nobuild")), std::set<std::string>{});
}

// The other layer's program is the one run in the program's place: with
// plain SQLite's program there, this layer does better where plain SQLite
// loses and worse where it keeps, and that program is probed as a layer's; an older program that knows none of the
// commands has not run the schedule, which is no flaw of either.
TEST(AgainstAnotherLayer, TheOtherLayersProgramRunsInTheProgramsPlace)
{
    Places places = placesIn(QStringLiteral("againstplain"));
    places.otherLayerProgram = places.peerProgram;
    places.otherLayerKnows = {"commit.hook"};
    const Schedule better = *parse("wal: P.open P.commit R P.close");
    const Comparison keeps = compare(better, places);
    ASSERT_TRUE(keeps.other) << everyRun(keeps);
    // Probed as a layer is, plain SQLite reads on in the gone file.
    EXPECT_EQ(keeps.other->flaws, keeps.plain.flaws | NeverReadsTheName) << everyRun(keeps);
    EXPECT_EQ(keeps.betterThanOther(), DamagedB | LostA | NeverReadsTheName) << everyRun(keeps);
    EXPECT_EQ(againstOther(better, keeps), AgainstOther::NoWorse);

    const Schedule worse = *parse("wal: P.open R P.read O1.commitexit P.kill R");
    const Comparison loses = compare(worse, places);
    EXPECT_EQ(loses.worseThanOther(), DamagedB | LostB) << everyRun(loses);
    EXPECT_EQ(againstOther(worse, loses), AgainstOther::Worse);

    places.otherLayerProgram = vty::test::testSourceDir() + QStringLiteral("/schedules/knowsnocommand.sh");
    const Comparison unknown = compare(better, places);
    ASSERT_TRUE(unknown.other);
    EXPECT_EQ(unknown.other->notRun, "its program does not know the command open");
    EXPECT_EQ(againstOther(better, unknown), AgainstOther::NotRun);
    const Comparison unknownPoint = compare(*parse("wal: P.open P.commit(R@commit.logged) P.close"), places);
    EXPECT_EQ(unknownPoint.other->notRun, "its program does not know the named point commit.logged");
}

// The other layer's program, and the question what named points it knows,
// run with that build's libraries alone: the explorer's library search path
// and preloads, which may reach this build's layer, are not passed on to it
// (with them a layer would be compared with itself). This layer's program
// and the other programs run in the explorer's environment.
TEST(AgainstAnotherLayer, TheOtherLayersProgramRunsWithItsOwnLibrariesAlone)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("ownlibraries"));
    const QString said = folder + QStringLiteral("/environment");
    QFile::remove(said);
    Places places = placesIn(QStringLiteral("ownlibraries-runs"));
    places.otherLayerProgram = scriptIn(QStringLiteral("ownlibraries-program"),
                                        "echo \"${LD_LIBRARY_PATH-none} ${LD_PRELOAD-none}\" >> '" + QFile::encodeName(said)
                                            + "'\nexec '" + QFile::encodeName(QStringLiteral(VTY_SCHEDULE_LAYER_EXE)) + "'\n");
    const QByteArray searchPath = qgetenv("LD_LIBRARY_PATH");
    const QByteArray preload = qgetenv("LD_PRELOAD");
    const auto restore = qScopeGuard([&] {
        searchPath.isNull() ? qunsetenv("LD_LIBRARY_PATH") : qputenv("LD_LIBRARY_PATH", searchPath);
        preload.isNull() ? qunsetenv("LD_PRELOAD") : qputenv("LD_PRELOAD", preload);
    });
    qputenv("LD_LIBRARY_PATH", QFileInfo(QStringLiteral(VTY_SCHEDULE_LAYER_EXE)).absolutePath().toUtf8());
    qunsetenv("LD_PRELOAD");
    EXPECT_EQ(namedPointsOf(places.otherLayerProgram, QString()), namedPointsOf(QStringLiteral(VTY_SCHEDULE_LAYER_EXE), QString()));
    const Comparison c = compare(*parse("wal: P.open Q.open R P.read Q.close P.close"), places);
    ASSERT_TRUE(c.otherRan()) << everyRun(c);
    const QStringList runs = QString::fromUtf8(vty::test::readFile(said)).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GE(runs.size(), 3) << "asked its points, and run as the program and as Q";
    for (const QString& run : runs)
        EXPECT_EQ(run.toStdString(), "none none");
}

// The command: with the same build's layer as the other, a sample the
// suite's gate passes lists nothing where this layer did worse than the
// other, and ends with 0.
TEST(AgainstAnotherLayer, TheSameBuildAsTheOtherIsNeverWorse)
{
    QProcess explorer;
    explorer.start(QStringLiteral(VTY_SCHEDULES_EXE),
                   {QStringLiteral("--folder"), vty::test::scratchDir(QStringLiteral("samebuild")), QStringLiteral("--other"),
                    QStringLiteral(VTY_BUILD_FOLDER), QStringLiteral("--sample"), QStringLiteral("3"), QStringLiteral("--bound"),
                    QString::number(kBound), QStringLiteral("--seed"), QString::number(kSampleSeeds[0])});
    ASSERT_TRUE(vty::test::finishes(explorer));
    const QString out = QString::fromUtf8(explorer.readAllStandardOutput());
    EXPECT_EQ(explorer.exitCode(), 0) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("the layer did worse than the other layer in 0\n")), 2) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("the other layer could not run 0; where the layer did worse than the other: a named trade in 0, failing in 0")))
        << out.toStdString();
}

// Two explorers in one scratch folder would write over each other's runs
// and results: one that finds the folder taken by another says so and
// ends with 2, having run nothing.
TEST(ScheduleExplorer, RefusesAFolderAnotherExplorerRunsIn)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("taken"));
    const auto explore = [&] {
        QProcess explorer;
        explorer.start(QStringLiteral(VTY_SCHEDULES_EXE), {QStringLiteral("--folder"), folder, QStringLiteral("--count"), QStringLiteral("--bound"),
                                                           QStringLiteral("3")});
        EXPECT_TRUE(vty::test::finishes(explorer));
        return explorer.exitCode();
    };
    {
        const int taken = ::open(QFile::encodeName(folder + QStringLiteral("/explorer.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(taken, 0);
        ASSERT_EQ(::flock(taken, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(explore(), 2);
        ::close(taken);
    }
    EXPECT_EQ(explore(), 0);
}
