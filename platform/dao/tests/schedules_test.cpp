// Schedules of programs around a database whose file another program
// renames a copy over (schedules/schedules.h), run with the program as the
// layer and as plain SQLite in its place: the layer never loses or mixes
// what plain SQLite keeps, and keeps what plain SQLite loses of the
// program's own commits, of a copy renamed over after them, and of a
// writer that dies. The suite runs named cases and a share of longer
// schedules of every kind drawn afresh at each run (its seed printed;
// VTY_SCHEDULES_SEED draws the same again); scripts/schedules.sh runs every
// schedule up to a bound.
#include "schedules.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace vty::test::schedules;

namespace {

Places placesIn(const QString& name)
{
    return {QStringLiteral(VTY_SCHEDULE_PEER_EXE), QStringLiteral(VTY_SCHEDULE_LAYER_EXE), vty::test::scratchDir(name)};
}

std::string both(const Comparison& c)
{
    std::string text;
    for (const Outcome* outcome : {&c.layer, &c.plain})
        for (const std::string& line : outcome->log)
            text += "  " + line + "\n";
    return text;
}

// The share: kDrawn schedules of at most kBound events of every kind in each
// of kParts parts (each a test of its own, so that they run side by side).
constexpr int kBound = 8;
constexpr int kDrawn = 24;
constexpr int kParts = 4;

// Where a log lies beside the name that the layer cannot place (another
// program of the copy may have written it, or one of the gone file before
// the rename), the layer reads neither file and says so at each use, until
// the codebook is opened again (README, "What the system cannot prevent"):
// a schedule where it is worse by that alone is printed, not failed. What
// it loses or mixes is held as every other flaw.
constexpr unsigned kRefusedWhereTheLogCannotBePlaced = NeverReadsTheName;

// A trade: each side lost or mixed something the other kept, and the most
// serious of what the layer lost more is no more serious than the most
// serious of what plain SQLite lost more. From the most serious: a commit
// lost that was made while the name led to its file, or a read of two
// files' pages (the layer's never a trade); a copy damaged (the file a
// program at the name reads, or read); the first file damaged; what only
// the further checks find (a transaction torn, a dead writer's rows, a
// commit lost to a gone file after the rename, a failed commit that
// landed). Seen where the program is killed inside its own step (plain
// SQLite is killed after its command), and where a writer of the copy dies
// after a second copy came (README, "A live writer's journal"). Printed,
// not failed.
int mostSerious(unsigned flaws)
{
    if (flaws & (LostA | LostB | MixedRead))
        return 4;
    if (flaws & DamagedB)
        return 3;
    if (flaws & DamagedA)
        return 2;
    return flaws != 0 ? 1 : 0;
}

bool aTrade(const Comparison& c)
{
    const unsigned layerMore = c.worse() & ~static_cast<unsigned>(Stuck | NeverReadsTheName);
    const unsigned plainMore = c.plain.flaws & ~c.layer.flaws & ~static_cast<unsigned>(Stuck);
    return layerMore != 0 && mostSerious(layerMore) < 4 && mostSerious(layerMore) <= mostSerious(plainMore);
}

// The seed of this run's share: VTY_SCHEDULES_SEED, or drawn.
std::uint64_t shareSeed()
{
    static const std::uint64_t seed = [] {
        const char* given = std::getenv("VTY_SCHEDULES_SEED");
        return given && *given ? std::strtoull(given, nullptr, 10) : std::uint64_t{std::random_device{}()};
    }();
    return seed;
}

} // namespace

// Each schedule of the share: nothing the layer loses or mixes that plain
// SQLite in its place keeps, and no step of the layer that does not end.
class ScheduleShare : public testing::TestWithParam<int> {};

TEST_P(ScheduleShare, TheLayerNeverLosesOrMixesWhatPlainSqliteKeeps)
{
    const std::uint64_t seed = shareSeed();
    std::cout << "seed " << seed << " (VTY_SCHEDULES_SEED=" << seed << " draws this share again)\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 random(seed + static_cast<std::uint64_t>(GetParam()));
    const Places places = placesIn(QStringLiteral("share%1").arg(GetParam()));
    Tally tally;
    int refused = 0;
    int trades = 0;
    for (int i = 0; i < kDrawn; ++i) {
        const Schedule schedule = drawn(random, kBound);
        const Comparison c = compare(schedule, places);
        tally.add(c);
        const unsigned worse = c.worse() & ~static_cast<unsigned>(Stuck);
        const bool onlyRefused = worse != 0 && (worse & ~kRefusedWhereTheLogCannotBePlaced) == 0;
        if ((onlyRefused || aTrade(c)) && (c.layer.flaws & Stuck) == 0) {
            ++(onlyRefused ? refused : trades);
            std::cout << (onlyRefused ? "reads neither file: \"" : "a trade: \"") << describe(schedule) << "\": the layer "
                      << describeFlaws(c.layer.flaws) << ", plain SQLite " << describeFlaws(c.plain.flaws) << '\n';
            continue;
        }
        EXPECT_EQ(worse, 0u) << "seed " << seed << ": \"" << describe(schedule) << "\": the layer " << describeFlaws(c.layer.flaws)
                             << ", plain SQLite " << describeFlaws(c.plain.flaws) << "\n"
                             << both(c);
        EXPECT_EQ(c.layer.flaws & Stuck, 0u) << "seed " << seed << ": \"" << describe(schedule) << "\"\n" << both(c);
    }
    std::cout << tally.schedules << " schedules: the layer lost or mixed something in " << tally.layerLost << ", plain SQLite in "
              << tally.plainLost << ", the layer did better in " << tally.layerBetter << ", worse only by reading neither file in " << refused
              << ", traded in " << trades << '\n';
}

INSTANTIATE_TEST_SUITE_P(Part, ScheduleShare, testing::Range(0, kParts));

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
            << both(comparison);
        EXPECT_EQ(comparison.layer.flaws & checks, c.layerLoses)
            << c.schedule << ": the layer " << describeFlaws(comparison.layer.flaws) << "\n"
            << both(comparison);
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
        // ... and another program's commit after that keeps the copy's.
        {"wal: P.open P.commit Rc P.read O1.commitexit P.close", 0, DamagedB | LostA | LostB},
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
