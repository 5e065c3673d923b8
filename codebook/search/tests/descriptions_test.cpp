// What a description window shows: the queries of the three kinds in both
// languages, the chooser's items, the moves, and the position of a
// description hit.
#include "searchfixture.h"

#include "descriptions.h"

#include <gtest/gtest.h>

using namespace vty::search;
using Position = DescriptionPosition;

namespace {

// Title and description are derived from the key, so a test has to give only the keys and their
// order.
std::vector<DescriptionEntry> entries(const QStringList& keys)
{
    std::vector<DescriptionEntry> rows;
    for (const QString& key : keys)
        rows.push_back({key, "Titel " + key, "Text " + key});
    return rows;
}

// Reduces the rows to their keys in order, so one comparison checks both which entries were read
// and how they are sorted.
QStringList keysOf(const std::vector<DescriptionEntry>& rows)
{
    QStringList keys;
    for (const auto& row : rows)
        keys << row.key;
    return keys;
}

} // namespace

// The words must match in exact letter case, while numbers may have a leading blank or a minus
// sign. Negative rows are accepted here and dealt with only by shownRow.
TEST(DescriptionPositions, TextsNameAMove)
{
    EXPECT_EQ(parsePosition("first"), Position::first());
    EXPECT_EQ(parsePosition("same"), Position::same());
    EXPECT_EQ(parsePosition("next"), Position::next());
    EXPECT_EQ(parsePosition("previous"), Position::previous());
    EXPECT_EQ(parsePosition(" 2"), Position::at(2));
    EXPECT_EQ(parsePosition("-1"), Position::at(-1));
    EXPECT_FALSE(parsePosition("First"));
    EXPECT_FALSE(parsePosition("zwei"));
}

TEST(DescriptionPositions, TheRowEachMoveShows)
{
    const auto study = entries({"S1", "S2", "S3"});
    const std::optional<QString> none;
    // Each case gives the move, the key the window remembers, whether its list was just refilled,
    // and the expected row. The rows are 0 to 2, and nullopt means that no row is to be shown.
    const struct {
        Position position;
        std::optional<QString> remembered;
        bool refilled;
        std::optional<int> row;
    } cases[] = {
        {Position::first(), "S3", false, 0},
        {Position::same(), "s2", false, 1},      // keys compare without regard to case
        {Position::same(), "gone", false, 0},    // a key the query no longer holds
        {Position::same(), none, false, 0},
        {Position::next(), "S2", false, 2},
        {Position::next(), "S3", false, 2},      // "next" on the last stays there
        {Position::previous(), "S1", false, 0},  // "previous" on the first stays there
        {Position::previous(), "S3", false, 1},
        {Position::next(), none, false, 0},
        {Position::at(2), none, false, 2},
        {Position::at(0), none, false, 0},
        {Position::at(-4), none, false, 0},
        {Position::at(3), none, false, 0},       // at or beyond the count: the first
        {Position::noMove(), none, false, 0},
        {Position::noMove(), none, true, std::nullopt},
    };
    // All cases fail on the same source line, so the message adds the kind, the row and the
    // remembered key to tell them apart.
    for (const auto& c : cases)
        EXPECT_EQ(shownRow(c.position, study, DescriptionKind::Study, c.remembered, c.refilled), c.row)
            << static_cast<int>(c.position.kind) << " " << c.position.row << " " << c.remembered.value_or("-").toStdString();
    // With no entries even the move to the first has no row to give.
    EXPECT_EQ(shownRow(Position::first(), {}, DescriptionKind::Study, none, false), std::nullopt);
}

TEST(DescriptionPositions, CategoryKeysAreNumbersAndAMissingKeyIsNotFound)
{
    const auto categories = entries({"4", "12", "7"});
    // Key "12" is at row 1, so "same" gives 1. With a leading blank it is still the number 12, so
    // "next" gives 2; compared as text it would not be found and the result would be 0.
    EXPECT_EQ(shownRow(Position::same(), categories, DescriptionKind::Category, QString("12"), false), 1);
    EXPECT_EQ(shownRow(Position::next(), categories, DescriptionKind::Category, QString(" 12"), false), 2);
    // A window that opened on an empty query remembers no key: the first entry.
    EXPECT_EQ(shownRow(Position::same(), categories, DescriptionKind::Category, QString(""), true), 0);
    // "x" is not a number and matches no key, so "next" falls back to the first row.
    EXPECT_EQ(shownRow(Position::next(), categories, DescriptionKind::Category, QString("x"), false), 0);
    // Two empty keys do not match for categories, although the texts are equal, because neither is
    // a number.
    EXPECT_FALSE(sameEntryKey(DescriptionKind::Category, "", ""));
    EXPECT_TRUE(sameEntryKey(DescriptionKind::Study, "s1", "S1"));
}

class DescriptionQueryTest : public ::testing::Test {
protected:
    // Each test gets its own codebook under its own name, so the tests do not depend on each
    // other's data.
    void SetUp() override { db = fixture::makeCodebook(fixture::testName()); }
    std::shared_ptr<vty::dao::Database> db;
};

// Reads each kind from the fixture codebook. The database description needs no table name; the
// other two kinds are given the suffix of their tree table.
TEST_F(DescriptionQueryTest, EachKindInBothLanguages)
{
    const auto database = readDescriptions(*db, DescriptionKind::Database, {}, false);
    ASSERT_EQ(database.size(), 1u);
    EXPECT_EQ(database[0].title, "Morvane-Codebuch");
    EXPECT_EQ(database[0].description, "Über die Datenbank");
    EXPECT_EQ(readDescriptions(*db, DescriptionKind::Database, {}, true)[0].title, "Morvane codebook");

    // Described entries only (Null and empty left out), by fid and order.
    EXPECT_EQ(keysOf(readDescriptions(*db, DescriptionKind::Study, "Study", false)), QStringList({"S1", "S4", "G"}));
    EXPECT_EQ(keysOf(readDescriptions(*db, DescriptionKind::Study, "Study", true)), QStringList({"S1", "S2"}));
    const auto topics = readDescriptions(*db, DescriptionKind::Category, "Topic", false);
    // The order is that of the tree, not of the keys: 4 comes before 3, so index 2 below is key 3.
    EXPECT_EQ(keysOf(topics), QStringList({"1", "4", "3"}));
    EXPECT_EQ(topics[2].title, "Ärger im Büro");
    // A tree whose entries have no description gives an empty list, while a table that does not
    // exist throws, so a caller can tell the two apart.
    EXPECT_TRUE(readDescriptions(*db, DescriptionKind::Study, "Archive", false).empty());
    EXPECT_THROW(readDescriptions(*db, DescriptionKind::Study, "Missing", false), vty::dao::DaoError);
}

TEST_F(DescriptionQueryTest, ChooserItems)
{
    const auto studies = readDescriptions(*db, DescriptionKind::Study, "Study", false);
    EXPECT_EQ(chooserItems(DescriptionKind::Study, studies), QStringList({"Welle Eins", "Welle Vier", "Gruppe ohne Studien"}));
    // For the database kind a description of blanks alone gives no item, even though there is a
    // title. With real text the title appears.
    std::vector<DescriptionEntry> blank = {{"", "Titel", "   "}};
    EXPECT_TRUE(chooserItems(DescriptionKind::Database, blank).isEmpty());
    blank[0].description = "Text";
    EXPECT_EQ(chooserItems(DescriptionKind::Database, blank), QStringList({"Titel"}));
    // A Null title becomes an empty item and is not left out, so item and entry numbers stay in
    // step.
    EXPECT_EQ(chooserItems(DescriptionKind::Category, {{"1", std::nullopt, "x"}}), QStringList({""}));
}

TEST_F(DescriptionQueryTest, AHitIsPlacedByTheDescribedEntriesBeforeIt)
{
    const auto views = fixture::views();
    // Topics by fid, order: 1 (described), 4 (described), 5 (not), 2 (not), 3 (described).
    EXPECT_EQ(describedEntriesBefore(*db, views[1], "1", false), 0);
    // Only described entries count: 1 stands before 4, which gives 1, and 1 and 4 stand before 3,
    // which gives 2. Entries 5 and 2 lie in between but add nothing.
    EXPECT_EQ(describedEntriesBefore(*db, views[1], "4", false), 1);
    EXPECT_EQ(describedEntriesBefore(*db, views[1], "3", false), 2);
    EXPECT_EQ(describedEntriesBefore(*db, views[1], "3", true), 2); // English: 4 and 2 before it
    // An unknown key gives nothing, not 0, because 0 would mean the first entry.
    EXPECT_EQ(describedEntriesBefore(*db, views[1], "99", false), std::nullopt);
    // The study key is found without regard to case: "s4" is S4, with only S1 described before it.
    EXPECT_EQ(describedEntriesBefore(*db, views[0], "s4", false), 1);
    // The count is the row the window's own query shows.
    const auto topics = readDescriptions(*db, DescriptionKind::Category, "Topic", false);
    EXPECT_EQ(topics[2].key, "3");
}
