// Schedules of programs around a database whose file another program
// renames a copy over (schedules/schedules.h), run with the program as the
// layer and as plain SQLite in its place: the layer never loses or mixes
// what plain SQLite keeps, and keeps what plain SQLite loses of the
// program's own commits, of a copy renamed over after them, and of a
// writer that dies. The suite runs a share of every schedule up to six
// events; scripts/schedules.sh runs all of them.
#include "schedules.h"
#include "testenv.h"

#include <gtest/gtest.h>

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

// The share: every kStride-th schedule of at most kBound events, in kParts
// parts (each a test of its own, so that they run side by side).
constexpr int kBound = 6;
constexpr int kStride = 193;
constexpr int kParts = 4;

} // namespace

// Each schedule of the share: nothing the layer loses or mixes that plain
// SQLite in its place keeps, and no step of the layer that does not end.
class ScheduleShare : public testing::TestWithParam<int> {};

TEST_P(ScheduleShare, TheLayerNeverLosesOrMixesWhatPlainSqliteKeeps)
{
    static const std::vector<Schedule> all = every(kBound, std::vector<Mode>(std::begin(kModes), std::end(kModes)));
    const Places places = placesIn(QStringLiteral("share%1").arg(GetParam()));
    Tally tally;
    for (std::size_t i = static_cast<std::size_t>(GetParam()) * kStride; i < all.size(); i += static_cast<std::size_t>(kParts * kStride)) {
        const Comparison c = compare(all[i], places);
        tally.add(c);
        EXPECT_EQ(c.worse(), 0u) << describe(all[i]) << ": the layer " << describeFlaws(c.layer.flaws) << ", plain SQLite "
                                 << describeFlaws(c.plain.flaws) << "\n"
                                 << both(c);
        EXPECT_EQ(c.layer.flaws & Stuck, 0u) << both(c);
    }
    std::cout << tally.schedules << " schedules: the layer lost or mixed something in " << tally.layerLost << ", plain SQLite in "
              << tally.plainLost << ", the layer did better in " << tally.layerBetter << '\n';
}

INSTANTIATE_TEST_SUITE_P(Part, ScheduleShare, testing::Range(0, kParts));

// What plain SQLite in the program's place loses, and the layer keeps (or
// loses less of): the program's own commits, a copy renamed over after
// them, another program's commits left in the log, a writer that waited and
// a writer that dies.
namespace {

// What the layer keeps where plain SQLite loses, around a rename, with the
// program opening the database as `places` say.
void expectTheNamedCases(const Places& places)
{
    struct Case {
        const char* schedule;
        unsigned layerLoses;
        unsigned plainLoses;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        const auto schedule = parse(c.schedule);
        ASSERT_TRUE(schedule) << c.schedule;
        const Comparison comparison = compare(*schedule, places);
        EXPECT_EQ(comparison.plain.flaws, c.plainLoses) << c.schedule << ": plain SQLite " << describeFlaws(comparison.plain.flaws) << "\n"
                                                        << both(comparison);
        EXPECT_EQ(comparison.layer.flaws, c.layerLoses) << c.schedule << ": the layer " << describeFlaws(comparison.layer.flaws) << "\n"
                                                        << both(comparison);
    }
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
