// Drops carried out on the small codebook: the question, the transfer, the
// windows told after the commit, and Cancel leaving everything as it was.

#include "../../tree/tests/treefixture.h"

#include "dragstate.h"
#include "dropcontroller.h"
#include "messagebox.h"

#include <map>

#include "../../tree/tests/treefixture.cpp.inc"

using namespace vty;
using namespace vty::browser;
using vty::tree::testing::TreeFixture;
using vty::windows::dragState;

namespace {

// A browser window of the topic tree (type 2): B0 { B1 { B2 { B4 }, B3 }, B5 }.
class TopicSite final : public DropSite {
public:
    // The values run tree type, study flag, key and title of the list shown, key and text of the
    // selected node, then the tree's German and English names. The shown and the selected node are
    // both B1 here, so a test that needs another list overwrites shownKey and listTitle.
    DropWindow state{2, false, QStringLiteral("B1"), QStringLiteral("Politik"), QStringLiteral("B1"), QStringLiteral("Politik"),
                     QStringLiteral("Themen"), QStringLiteral("Topics")};
    // Maps each child to its parent. B0 has no entry, and that absence is what ends the climb in
    // chainOf.
    std::map<QString, QString> parent = pairs({{"B1", "B0"}, {"B2", "B1"}, {"B3", "B1"}, {"B4", "B2"}, {"B5", "B0"}});
    std::map<QString, QString> text = pairs({{"B0", "Themen"}, {"B1", "Politik"}, {"B2", "Wahlen"}, {"B3", "Vertrauen"},
                                             {"B4", "Parteien"}, {"B5", "Gesundheit"}});

    static std::map<QString, QString> pairs(std::initializer_list<std::pair<const char*, const char*>> list)
    {
        std::map<QString, QString> map;
        for (const auto& [key, value] : list)
            map[QString::fromUtf8(key)] = QString::fromUtf8(value);
        return map;
    }

    DropWindow window() const override { return state; }
    // Climbs from the key to the root, with the key itself first: B4 gives B4, B2, B1, B0. The
    // loop relies on parent holding no cycle. A key without a parent entry gives a chain of itself
    // alone.
    std::vector<QString> chainOf(const QString& key) const override
    {
        std::vector<QString> chain{key};
        for (auto it = parent.find(key); it != parent.end(); it = parent.find(it->second))
            chain.push_back(it->second);
        return chain;
    }
    // at() throws for a key that text lacks, so a node added to parent needs an entry in text as
    // well.
    QString nodeText(const QString& key) const override { return text.at(key); }
    // Finds the children by scanning the whole parent map and recurses into them, so siblings come
    // in key order: B1 gives B2, which holds B4, and then B3.
    tree::SubtreeNode subtree(const QString& key) const override
    {
        tree::SubtreeNode node{key, text.at(key), {}};
        for (const auto& [child, p] : parent)
            if (p == key)
                node.children.push_back(subtree(child));
        return node;
    }
};

} // namespace

class DropFixture : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // The drag state is shared and outlives a single test, so it is reset here; otherwise a
        // drag node or variables left by one test would reach the next.
        windows::dragState() = windows::DragState{};
    }
    // Two separate sites with equal contents, so a test can change what one window shows and leave
    // the other as it is.
    TopicSite source, target;
};

TEST_F(DropFixture, VariablesDroppedOnAnotherCategoryAreCopiedAfterOk)
{
    dragState().dragMode = DragMode::Copy;
    dragState().isDragging = true;
    dragState().variables = {{QStringLiteral("v1"), QStringLiteral("S1"), true}};
    // The answer has to be queued beforehand, because performDrop asks its question during the
    // call.
    messages.queueAnswer(ui::vbOK);
    const DropOutcome outcome = performDrop(context, {DropOn::Tree, DraggedControl::List, &source, &target, QStringLiteral("B5")}, &windows);
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Möchten Sie die ausgewählten Variablen aus 'Politik' in 'Gesundheit' kopieren?"));
    EXPECT_EQ(messages.boxes()[0].buttons, ui::Buttons::OKCancel);
    // v1 of S1 is already in Gesundheit: the duplicate question, nothing added
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid = 5")).toInt(), 1);
    // Just the lists of tree type 2 are told: a transfer of variables changes no node, so no call
    // about a tree is expected.
    EXPECT_EQ(windows.calls, QStringList({QStringLiteral("lists 2")}));
    EXPECT_TRUE(dragState().isDragging); // a drop on a tree leaves it
}

TEST_F(DropFixture, TheVariablesFixedWhenTheDragBeganAreTheOnesTransferred)
{
    // The list of B2 holds v2 of S1 and v1 of S2; the drag began with both
    // selected, and only those two reach B3, one assignment each.
    source.state.shownKey = QStringLiteral("B2");
    source.state.listTitle = QStringLiteral("Wahlen");
    dragState().dragMode = DragMode::Copy;
    dragState().isDragging = true;
    dragState().variables = {{QStringLiteral("v2"), QStringLiteral("S1"), true}, {QStringLiteral("v1"), QStringLiteral("S2"), true}};
    messages.queueAnswer(ui::vbOK);
    const DropOutcome outcome = performDrop(context, {DropOn::Tree, DraggedControl::List, &source, &target, QStringLiteral("B3")}, &windows);
    EXPECT_TRUE(outcome.committed);
    // All rows of topic 3 are compared, so an assignment beyond the two dragged ones would fail
    // here as well.
    EXPECT_EQ(dump(QStringLiteral("SELECT fid, fi_StudyNo, fi_VariableNo FROM trel_VariableTopic WHERE fid = 3")),
              QStringList({QStringLiteral("3|S1|v2"), QStringLiteral("3|S2|v1")}));
    EXPECT_EQ(messages.boxes().size(), 1); // the question only
}

TEST_F(DropFixture, CancelInTheQuestionLeavesDatabaseAndWindowsAsTheyWere)
{
    const QStringList before = snapshot();
    dragState().dragNode = QStringLiteral("B1");
    dragState().dragMode = DragMode::Move;
    messages.queueAnswer(ui::vbCancel);
    const DropOutcome outcome = performDrop(context, {DropOn::Tree, DraggedControl::Tree, &source, &target, QStringLiteral("B5")}, &windows);
    // The decision holds what the rules said and confirmed holds the user's answer, so a cancelled
    // drop still reads Ask.
    EXPECT_EQ(outcome.decision.action, DropAction::Ask);
    EXPECT_FALSE(outcome.confirmed);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(DropFixture, ANodeMovedOntoAListGoesUnderTheShownNodeAndLeavesItsOldPlace)
{
    dragState().dragNode = QStringLiteral("B2");
    dragState().dragMode = DragMode::Move;
    dragState().isDragging = true;
    target.state.shownKey = QStringLiteral("B5");
    target.state.listTitle = QStringLiteral("Gesundheit");
    messages.queueAnswer(ui::vbOK);
    // The last field, the highlighted key, stays empty for a drop on a list; the target is the
    // node that list shows, here B5.
    const DropOutcome outcome = performDrop(context, {DropOn::List, DraggedControl::Tree, &source, &target, {}}, &windows);
    EXPECT_TRUE(outcome.committed);
    // 'Wahlen' is the text of the dragged node B2, not the title 'Politik' of the source's list.
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Möchten Sie die ausgewählten Variablen aus 'Wahlen' in 'Gesundheit' verschieben?"));
    // The moved branch is written as new rows. Wahlen goes under 5 and gets id 6, and Parteien
    // then takes that new id as its fid, so the branch keeps its shape.
    EXPECT_EQ(dump(QStringLiteral("SELECT fid, dt_IndicatorName FROM tkey_Topic WHERE id > 5")),
              QStringList({QStringLiteral("5|Wahlen"), QStringLiteral("6|Parteien")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE id IN (2, 4)")).toInt(), 0);
    // The lists are told last, after the old node has been taken out of the trees.
    EXPECT_EQ(windows.calls.last(), QStringLiteral("lists 2"));
    EXPECT_TRUE(windows.calls.contains(QStringLiteral("remove 2 B2")));
    EXPECT_TRUE(dragState().dragNode.isEmpty());
    EXPECT_FALSE(dragState().isDragging); // a drop on a list ends it
}

// The chain of B4 is B4, B2, B1, B0. The dragged B1 occurs in it, so the target lies inside the
// dragged branch.
TEST_F(DropFixture, ANodeDroppedBelowItselfIsRefused)
{
    const QStringList before = snapshot();
    dragState().dragNode = QStringLiteral("B1");
    performDrop(context, {DropOn::Tree, DraggedControl::Tree, &source, &target, QStringLiteral("B4")}, &windows);
    // An ASSERT, because the next line reads box 0 and must not run when there is none.
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Kategorie kann nicht in sich selbst kopiert werden!"));
    EXPECT_EQ(snapshot(), before);
}
