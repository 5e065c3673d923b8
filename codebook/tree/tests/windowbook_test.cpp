// Instance numbers, counts of open windows and titles.
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "windowbook.h"

#include <gtest/gtest.h>

using namespace vty::tree;

TEST(WindowBook, InstanceNumbersAreNotReusedWhileAHigherOneIsOpen)
{
    EXPECT_EQ(nextInstanceNumber({}), 1);
    // The single open window has number 1, so the next is 1 + 1 = 2.
    EXPECT_EQ(nextInstanceNumber({"1"}), 2);
    EXPECT_EQ(nextInstanceNumber({"2"}), 3);        // window 1 closed, 2 still open
    // The highest number decides, not the last one listed and not the gap at 2: 3 + 1 = 4.
    EXPECT_EQ(nextInstanceNumber({"3", "1"}), 4);
    EXPECT_EQ(nextInstanceNumber({"", "x"}), 1);    // no number counts as 0
}

TEST(WindowBook, CountsPerTreeTypeRefuseOtherTypes)
{
    WindowCounts counts;
    EXPECT_TRUE(counts.add(3));
    EXPECT_TRUE(counts.add(3));
    EXPECT_TRUE(counts.subtract(3));
    // Two adds less one subtract leave 1.
    EXPECT_EQ(counts.count(3), 1);
    EXPECT_FALSE(counts.add(0));
    EXPECT_FALSE(counts.subtract(10));
    // Asking is allowed where adding is refused: type 0 simply has a count of 0.
    EXPECT_EQ(counts.count(0), 0);
    EXPECT_EQ(counts.count(9), 0);
}

TEST(WindowBook, TitlesInBothInterfaceLanguages)
{
    SimpleBrowserEnvironment env;
    // The English caption expected below is the fourth text, "Topics", not the second, "Topic".
    const vty::services::ViewRow def{"Themen", "Topic", "2", "Topics", "Themenbeschreibungen", "Topic Descriptions"};
    // The last argument picks the language of the tree, independent of the interface language: in
    // a German interface false gives "Originalsprache" and true gives "Englisch".
    auto german = browserTitles(env, def, 1, false);
    EXPECT_EQ(german.caption, QStringLiteral("Themen 1"));
    EXPECT_EQ(german.treeTitle, QStringLiteral("Alle Themen (Originalsprache)"));
    EXPECT_EQ(browserTitles(env, def, 2, true).treeTitle, QStringLiteral("Alle Themen (Englisch)"));
    // Only the environment changes; the same row must now give English words, with the number in
    // the caption but not in the tree title.
    env.language = vty::ui::Language::English;
    auto english = browserTitles(env, def, 3, false);
    EXPECT_EQ(english.caption, QStringLiteral("Topics 3"));
    EXPECT_EQ(english.treeTitle, QStringLiteral("All Topics (Original Language)"));
    EXPECT_EQ(descriptionCaption(vty::ui::Language::German, def, 2), QStringLiteral("Themenbeschreibungen 2"));
    EXPECT_EQ(descriptionCaption(vty::ui::Language::English, def, 2), QStringLiteral("Topic Descriptions 2"));
    EXPECT_EQ(databaseDescriptionCaption(vty::ui::Language::English), QStringLiteral("Database Description"));
    EXPECT_EQ(def.caption(vty::ui::Language::English), QStringLiteral("Topics"));
    EXPECT_EQ(def.caption(vty::ui::Language::German), QStringLiteral("Themen"));
}
