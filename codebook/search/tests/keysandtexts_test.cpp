// Search hit keys, the clean-up of row texts, where terms occur (for the
// marking of a hit), and the rule of find-next.
#undef QT_NO_CAST_FROM_ASCII
#include "findnext.h"
#include "hitkey.h"
#include "searchtext.h"

#include <gtest/gtest.h>

using namespace vty::search;

TEST(SearchHitKey, EncodesAndDecodesEveryKind)
{
    // The first letter is the kind (S name, B description, V variable) and the second the tree
    // type, 1 as A up to 9 as I. A variable key goes on with variable, "@@" and study. The node
    // key is the tree letter with the entry or study, so v12 of S100 in tree 3 gives "VCv12@@S100"
    // and "CS100".
    const struct {
        SearchHitKey key;
        const char* text;
        const char* nodeKey;
    } cases[] = {
        {{HitKind::Name, 1, "S100", {}, {}}, "SAS100", "AS100"},
        {{HitKind::Description, 2, "17", {}, {}}, "BB17", "B17"},
        {{HitKind::Variable, 3, {}, "v12", "S100"}, "VCv12@@S100", "CS100"},
        {{HitKind::Variable, 9, {}, "a@b", "S@@1"}, "VIa@b@@S@@1", "IS@@1"}, // split at the first "@@"
        {{HitKind::Name, 1, "", {}, {}}, "SA", "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeHitKey(c.key), QString::fromUtf8(c.text));
        const auto decoded = decodeHitKey(QString::fromUtf8(c.text));
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, c.key) << c.text;
        EXPECT_EQ(decoded->nodeKey(), QString::fromUtf8(c.nodeKey));
    }
    // In turn: too short, an unknown kind, letters just outside A to I ("J" and "@"), a variable
    // without "@@", and a kind in lower case.
    for (const char* bad : {"", "S", "XA1", "SJ1", "S@1", "VAv1", "vAv1@@S1"})
        EXPECT_FALSE(decodeHitKey(QString::fromUtf8(bad))) << bad;
}

TEST(CleanSearchText, LineBreaksAndBlankRuns)
{
    // The results show the order of the steps: runs of blanks shrink to one before line breaks are
    // replaced. In "a  \r\n  b" one blank remains on each side and the line feed becomes a third.
    // A lone carriage return vanishes, and tabs stay.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb", "a b"},         {"x   y", "x y"},     {"a  \r\n  b", "a   b"},
        {"a\r\n\r\nb", "a  b"},    {"a\tb\t", "a\tb\t"}, {"  a  ", " a "},
        {"a\rb", "ab"},            {"a\nb", "a b"},      {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanSearchText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TermOccurrences, CaseInsensitiveWithoutOverlapKeepingPositions)
{
    // Each range is a start and a length. The search resumes after the end of a match, so "aaaa"
    // gives 0 and 2, not 1.
    EXPECT_EQ(termOccurrences("aaaa", "aa"), QList<TextRange>({{0, 2}, {2, 2}}));
    EXPECT_EQ(termOccurrences("Ärger und ÄRGER", "ärger"), QList<TextRange>({{0, 5}, {10, 5}}));
    // "ß" stays one letter: positions after it are not shifted.
    EXPECT_EQ(termOccurrences("Straße Maß", "maß"), QList<TextRange>({{7, 3}}));
    EXPECT_TRUE(termOccurrences("text", "").isEmpty());
    EXPECT_TRUE(termOccurrences("ab", "abc").isEmpty());
    EXPECT_EQ(firstOccurrence("x Wie wie", "WIE"), std::optional<TextRange>({2, 3}));
    EXPECT_FALSE(firstOccurrence("abc", ""));
}

TEST(FindNext, TargetAndNextMatchWithoutWrapping)
{
    // A false first argument rules out a search whatever has the focus. Otherwise the list is
    // searched only when it has the focus itself, and a control such as the question box leads to
    // the tree.
    EXPECT_EQ(findTarget(false, "lvListView"), FindTarget::Nothing);
    EXPECT_EQ(findTarget(true, ""), FindTarget::Nothing);
    EXPECT_EQ(findTarget(true, "lvListView"), FindTarget::List);
    EXPECT_EQ(findTarget(true, "tvTreeView"), FindTarget::Tree);
    EXPECT_EQ(findTarget(true, "txtQuestion"), FindTarget::Tree);

    const std::vector<QStringList> rows = {{"Alter", "S1", "", "2014", "Alter", "Age"},
                                           {"v2", "S1", "", "2014", "Einkommen", "Income"},
                                           {"v3", "S2", "", "2016", "ALTERSGRUPPE", ""},
                                           {"v4", "S2"}};
    EXPECT_EQ(nextMatch(rows, -1, "alter"), 0);
    // The search begins after the given row: row 1 has no "alter", and row 2 matches through
    // "ALTERSGRUPPE" in its fifth column.
    EXPECT_EQ(nextMatch(rows, 0, "alter"), 2); // a sub-item in other letter case
    EXPECT_EQ(nextMatch(rows, 2, "alter"), std::nullopt); // no wrap-around
    EXPECT_EQ(nextMatch(rows, -1, "income"), 1);
    EXPECT_EQ(nextMatch(rows, -1, ""), std::nullopt);
    // A start beyond the last row must give no match rather than read past the end.
    EXPECT_EQ(nextMatch(rows, 10, "v"), std::nullopt);

    EXPECT_EQ(quickSearchTitle(FindTarget::Tree, vty::ui::Language::German, "Studien", "Studies", "In Variablen suchen"), "Suchen in Studien");
    EXPECT_EQ(quickSearchTitle(FindTarget::Tree, vty::ui::Language::English, "Studien", "Studies", "Find in variables"), "Find in Studies");
    // For the list the last argument is the whole title. For the tree it is ignored, and the title
    // is built from the view's name in the chosen language.
    EXPECT_EQ(quickSearchTitle(FindTarget::List, vty::ui::Language::English, "Studien", "Studies", "Find in variables"), "Find in variables");
}
