// Node keys, tree building for study and category trees, and reading the
// tree tables.
// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "codebookfixture.h"
#include "nodekey.h"
#include "treebuilder.h"
#include "treereader.h"

#include <gtest/gtest.h>

using namespace vty::tree;

namespace {

// Keeps the order of result.nodes, so comparing the returned list with an expected one checks the
// sequence of the nodes as well as which ones exist.
QStringList keysOf(const TreeBuildResult& result)
{
    QStringList keys;
    for (const TreeNode& node : result.nodes)
        keys << node.key;
    return keys;
}

// The reference points into result, so result must outlive it. A missing key records a non-fatal
// failure and hands back a shared default node, which lets the caller's remaining expectations run
// instead of dereferencing nothing.
const TreeNode& nodeWithKey(const TreeBuildResult& result, const QString& key)
{
    for (const TreeNode& node : result.nodes)
        if (node.key == key)
            return node;
    static TreeNode none;
    ADD_FAILURE() << "no node " << key.toStdString();
    return none;
}

// Sets only these four fields. A test that needs a null parent must set parentNull itself, because
// an empty parent string is a different case.
TreeRow row(const QString& id, const QString& parent, const QString& name = {}, const QString& description = {})
{
    TreeRow r;
    r.id = id;
    r.parentId = parent;
    r.name = name;
    r.description = description;
    return r;
}

} // namespace

TEST(NodeKey, LettersIdsAndTreeTypes)
{
    struct Case { int t; QString id; QString key; };
    // The letter counts up from A for type 1, so type 9 gives I, and the id follows unchanged. Ids
    // may start with a letter themselves: in "AS2014" only the first character is the tree type,
    // and the id is "S2014".
    for (const Case& c : {Case{1, "0", "A0"}, Case{9, "0", "I0"}, Case{2, "17", "B17"}, Case{1, "S2014", "AS2014"}}) {
        EXPECT_EQ(nodeKey(c.t, c.id), c.key);
        EXPECT_EQ(nodeIdOfKey(c.key), c.id);
        EXPECT_EQ(treeTypeOfKey(c.key), c.t);
    }
    EXPECT_EQ(rootKey(3), QStringLiteral("C0"));
    EXPECT_TRUE(isRootKey(QStringLiteral("C0")));
    // The id has to be exactly "0"; a leading zero is not enough.
    EXPECT_FALSE(isRootKey(QStringLiteral("C01")));
    EXPECT_EQ(treeTypeOfKey(QString()), 0);
}

TEST(NodeKey, ImagesPerTreeType)
{
    // Each tree type has its own pair of images, two apart from the next type's: type 1 starts at
    // 6 and type 9 at 6 + 8 * 2 = 22. The described images follow the same step, from 25 to 25 +
    // 16 = 41.
    EXPECT_EQ(plainImage(1), 6);
    EXPECT_EQ(plainSelectedImage(1), 7);
    EXPECT_EQ(describedImage(1), 25);
    EXPECT_EQ(describedSelectedImage(1), 26);
    EXPECT_EQ(plainImage(9), 22);
    EXPECT_EQ(plainSelectedImage(9), 23);
    EXPECT_EQ(describedImage(9), 41);
    EXPECT_EQ(describedSelectedImage(9), 42);
    EXPECT_FALSE(hasDescription(QString()));
    EXPECT_FALSE(hasDescription(QStringLiteral(" ")));
    EXPECT_TRUE(hasDescription(QStringLiteral("  ")));
}

TEST(TreeBuild, CategoryTreeIsDepthFirstWithSiblingsInOrder)
{
    // Rows as the single query delivers them: by parent, then order.
    const std::vector<TreeRow> rows = {row("1", "0", "Arbeit", "Über Arbeit"), row("4", "0", "Freizeit"),
                                       row("2", "1", "Einkommen"), row("3", "1", "Beruf"), row("6", "4", "")};
    const auto result = buildTree(rows, 2, false, QStringLiteral("Themen"));
    // Row 4 is delivered before rows 2 and 3, yet B4 comes after them, because the whole branch of
    // B1 is finished before its next sibling.
    EXPECT_EQ(keysOf(result), QStringList({"B0", "B1", "B2", "B3", "B4", "B6"}));
    EXPECT_TRUE(result.problems.isEmpty());

    const TreeNode& root = result.nodes.front();
    EXPECT_EQ(root.text, QStringLiteral("Themen"));
    EXPECT_TRUE(root.expanded);
    EXPECT_EQ(root.image, 8);
    EXPECT_EQ(root.selectedImage, 9);
    EXPECT_EQ(root.expandedImage, 9);
    EXPECT_TRUE(root.parentKey.isEmpty());

    const TreeNode& work = nodeWithKey(result, "B1");
    EXPECT_TRUE(work.described);
    EXPECT_EQ(work.image, 27);
    EXPECT_EQ(work.selectedImage, 28);
    EXPECT_EQ(work.expandedImage, 28);
    EXPECT_FALSE(work.expanded);
    EXPECT_EQ(nodeWithKey(result, "B3").parentKey, QStringLiteral("B1"));
    EXPECT_EQ(nodeWithKey(result, "B6").text, QStringLiteral("6")); // empty name, no description: the id
}

TEST(TreeBuild, TextsAndImagesFollowTheDescription)
{
    const std::vector<TreeRow> rows = {row("1", "0", "", "Text"), row("2", "0", "Blank", " "), row("3", "", "Leer")};
    const auto result = buildTree(rows, 1, false, "R");
    EXPECT_EQ(nodeWithKey(result, "A1").text, QString()); // described: the name as it is, even empty
    EXPECT_EQ(nodeWithKey(result, "A1").image, 25);
    EXPECT_EQ(nodeWithKey(result, "A2").image, 6);        // a single blank is no description
    EXPECT_EQ(nodeWithKey(result, "A3").parentKey, QStringLiteral("A0")); // empty parent: below the root
}

TEST(TreeBuild, CategoryOrphansDuplicatesAndNullsAreReportedNotShown)
{
    std::vector<TreeRow> rows = {row("1", "0", "Eins"), row("5", "77", "Verwaist"), row("8", "5", "Kind der Waise"),
                                 row("1", "0", "Doppelt")};
    TreeRow nullParent = row("9", "", "Ohne");
    // The flag makes the difference: an empty parent alone would put the row below the root, while
    // a null parent is reported and left out.
    nullParent.parentNull = true;
    rows.push_back(nullParent);
    const auto result = buildTree(rows, 2, false, "R");
    // Row 8 is missing although its parent 5 is among the rows, since 5 itself never connects to
    // the root.
    EXPECT_EQ(keysOf(result), QStringList({"B0", "B1"}));
    EXPECT_EQ(nodeWithKey(result, "B1").text, QStringLiteral("Eins"));
    // One problem for each row left out: 5, 8, the second 1 and 9. The assertion is fatal, so the
    // text checks below run only on a complete list.
    ASSERT_EQ(result.problems.size(), 4);
    // Joining the messages keeps the check independent of their order.
    EXPECT_TRUE(result.problems.join('\n').contains("'77'"));
    EXPECT_TRUE(result.problems.join('\n').contains("doppelt"));
}

TEST(TreeBuild, CategoryCycleNeverHangsAndIsReported)
{
    const auto result = buildTree({row("1", "2", "a"), row("2", "1", "b")}, 2, false, "R");
    // Rows 1 and 2 name each other as parent, so neither can be reached from "0" and only the root
    // node remains.
    EXPECT_EQ(result.nodes.size(), 1u);
    EXPECT_EQ(result.problems.size(), 2);
}

TEST(TreeBuild, StudyTreeShowsBranchesWhoseParentSortsLater)
{
    // (fid, order) order: G001's child S9 (fid "G001") comes before G001 (fid "G002").
    const std::vector<TreeRow> rows = {row("1", "0", "Umfragen"), row("G002", "0", "Gruppe 2"), row("S1", "1", "W1"),
                                       row("S2", "1", "W2"), row("S9", "G001", "W9"), row("G001", "G002", "Gruppe 1")};
    const auto result = buildTree(rows, 1, true, QStringLiteral("Studien"));
    // Unlike the category tree this is not depth-first: AG002 stands before AS1, a child of A1.
    // What holds is that a parent precedes its children, so AS9 moves behind AG001.
    EXPECT_EQ(keysOf(result), QStringList({"A0", "A1", "AG002", "AS1", "AS2", "AG001", "AS9"}));
    EXPECT_EQ(nodeWithKey(result, "AS9").parentKey, QStringLiteral("AG001"));
    EXPECT_TRUE(result.problems.isEmpty());
}

TEST(TreeBuild, StudyOrphansAndDuplicatesAreReported)
{
    const std::vector<TreeRow> rows = {row("S1", "0", "a"), row("s1", "0", "dup"), row("X", "NOPE", "o"),
                                       row("Y", "X", "o2")};
    const auto result = buildTree(rows, 1, true, "R");
    // "s1" counts as a duplicate of "S1", so study ids are compared without regard to case. Y is
    // lost together with its unattached parent X, which makes three problems with the duplicate.
    EXPECT_EQ(keysOf(result), QStringList({"A0", "AS1"}));
    EXPECT_EQ(result.problems.size(), 3);
}

TEST(TreeRead, ReadsTheTableInOneQueryInEitherLanguage)
{
    auto db = fixture::makeCodebook("treeread");
    const auto original = readTreeRows(*db, "Topic", false, false);
    ASSERT_FALSE(original.error);
    const auto built = buildTree(original.rows, 2, false, "Themen");
    EXPECT_EQ(keysOf(built), QStringList({"B0", "B1", "B2", "B3", "B4", "B6"}));
    EXPECT_EQ(nodeWithKey(built, "B2").text, QStringLiteral("Einkommen"));
    EXPECT_EQ(built.problems.size(), 1); // topic 5 has no parent

    // The last argument selects the English texts; the rows and their parents still build the same
    // kind of tree.
    const auto english = readTreeRows(*db, "Topic", false, true);
    const auto builtEn = buildTree(english.rows, 2, false, "Topics");
    EXPECT_EQ(nodeWithKey(builtEn, "B2").text, QStringLiteral("2")); // no English name: the id, never the German one
    EXPECT_EQ(nodeWithKey(builtEn, "B1").image, 8);                   // no English description

    const auto studies = readTreeRows(*db, "Study", true, false);
    ASSERT_FALSE(studies.error);
    const auto studyTree = buildTree(studies.rows, 1, true, "Studien");
    EXPECT_EQ(keysOf(studyTree), QStringList({"A0", "A1", "AG002", "AS1", "AS2", "AG001", "AS9"}));
    EXPECT_EQ(nodeWithKey(studyTree, "AS1").image, 25);
    EXPECT_EQ(nodeWithKey(studyTree, "AS2").image, 6);
    EXPECT_EQ(studyTree.problems.size(), 1);
}

TEST(TreeRead, MissingTableAndUnusableSuffixGiveAnErrorAndNoRows)
{
    auto db = fixture::makeCodebook("treeread_bad");
    const auto missing = readTreeRows(*db, "Nothing", false, false);
    // Must be fatal, because the next line dereferences the error.
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->number, vty::dao::err::InputTableNotFound);
    EXPECT_TRUE(missing.rows.empty());

    // The suffix becomes part of a table name, as in tkey_Study. Text with a further statement, a
    // closing bracket or nothing at all must therefore end in an error.
    for (const QString& suffix : {QStringLiteral("Topic; DROP TABLE tkey_Study"), QStringLiteral("Topic]"), QString()}) {
        const auto bad = readTreeRows(*db, suffix, false, false);
        EXPECT_TRUE(bad.error) << suffix.toStdString();
    }
    // The error alone would not show that the DROP text had no effect, so the table is looked up
    // as well.
    EXPECT_TRUE(db->tableDefs().contains("tkey_Study"));
}
