// Schedules of programs around a database whose file another program
// renames a copy over (schedules/schedules.h), run with the program as the
// layer and as plain SQLite in its place.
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

} // namespace

// Where plain SQLite in the program's place loses a commit or leaves a file
// damaged, the layer keeps every file whole and every commit: the program's
// own commits, checkpointed into its file right after each, and never a
// write into a file no longer at its name.
TEST(Schedules, TheLayerKeepsWhatPlainSqliteLosesOfTheProgramsOwnCommits)
{
    struct Case {
        const char* schedule;
        unsigned plainLoses;
    };
    const Case cases[] = {
        // Its commit, then a copy renamed over: SQLite's close leaves the
        // commit in the log beside the name, where the copy is read through it.
        {"wal: P.open P.commit R P.close", DamagedB | LostA},
        {"wal: P.open P.commit R P.kill", DamagedB | LostA},
        // A commit after the rename: SQLite writes the gone file's pages into
        // the log of the file at the name.
        {"wal: P.open R P.commit P.close", DamagedB},
    };
    const Places places = placesIn(QStringLiteral("ownschedules"));
    for (const Case& c : cases) {
        const auto schedule = parse(c.schedule);
        ASSERT_TRUE(schedule) << c.schedule;
        const Comparison comparison = compare(*schedule, places);
        EXPECT_EQ(comparison.plain.flaws, c.plainLoses) << both(comparison);
        EXPECT_EQ(comparison.layer.flaws, 0u) << both(comparison);
    }
}
