// The generated samples the window tests analyse: each folder holds the
// sample its options describe, generated once.
#include "qstringprint.h"
#include "windowsample.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis::windowtests;

namespace {

// Only the study count varies, so equal counts give equal options and windowSample returns the
// kept sample, while 1 against 2 makes it throw.
samplegen::SampleOptions smallSample(int studies)
{
    samplegen::SampleOptions options;
    options.studies = studies;
    options.variables = 3;
    options.cases = 20;
    return options;
}

// Counts the studies that have at least one row in tkey_Variable, over a connection of its own; -1
// when the query gives no row.
int studiesIn(const QString& codebook)
{
    sqlite3* db = nullptr;
    // Read-only, a missing file fails to open; sqlite3_open would create an empty one.
    EXPECT_EQ(sqlite3_open_v2(codebook.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT count(DISTINCT fi_StudyNo) FROM tkey_Variable", -1, &count, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const int studies = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    // The statement goes first: sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(count);
    sqlite3_close(db);
    return studies;
}

} // namespace

TEST(WindowSample, EachFolderHoldsTheSampleItsOptionsDescribe)
{
    const samplegen::SampleFiles& one = windowSample(QStringLiteral("onestudy"), smallSample(1));
    // This adds an entry to the map that holds `one`; std::map leaves its elements in place, so
    // the reference stays valid.
    const samplegen::SampleFiles& two = windowSample(QStringLiteral("twostudies"), smallSample(2));
    EXPECT_EQ(QFileInfo(one.codebook).dir().dirName(), QStringLiteral("onestudy"));
    EXPECT_EQ(QFileInfo(two.codebook).dir().dirName(), QStringLiteral("twostudies"));
    EXPECT_EQ(studiesIn(one.codebook), 1);
    EXPECT_EQ(studiesIn(two.codebook), 2);
    // Asked for again: the same sample, not a new one.
    EXPECT_EQ(&windowSample(QStringLiteral("onestudy"), smallSample(1)), &one);
    EXPECT_EQ(studiesIn(one.codebook), 1);
}

TEST(WindowSample, AFolderAskedForWithOtherOptionsFails)
{
    const samplegen::SampleFiles& asked = windowSample(QStringLiteral("asked"), smallSample(1));
    // The throw comes before anything is generated, so the folder keeps its one-study codebook.
    EXPECT_THROW(windowSample(QStringLiteral("asked"), smallSample(2)), std::invalid_argument);
    EXPECT_EQ(studiesIn(asked.codebook), 1);
    // The folder the options name is not theirs to choose.
    samplegen::SampleOptions elsewhere = smallSample(1);
    // windowSample clears outDir in its own copy before comparing, so these options still match.
    elsewhere.outDir = QStringLiteral("/elsewhere");
    EXPECT_EQ(&windowSample(QStringLiteral("asked"), elsewhere), &asked);
}
