// The rules of a drop on a tree or a list as one table of cases, and the
// drag start and pointer rules.

#include "dragrules.h"
#include "droptable.h"

#include <gtest/gtest.h>

using namespace vty::browser;

namespace {

// The literals hold umlauts as UTF-8 bytes, so they are decoded explicitly before being compared
// with the texts of the rules.
QString s(const char* text) { return QString::fromUtf8(text); }

// Topic windows show tree type 2 ("Themen"), instrument windows type 3, the
// study window type 1. In the topic tree B1 holds B2, and B2 holds B4.
DropWindow topic(const char* shown = "B2", const char* selected = "B1", const char* selectedText = "Politik")
{
    // By default the list shows B2 while B1 is selected in the tree. Keeping the two apart lets a
    // case tell which of them a rule reads: variables come from the shown 'Wahlen', whereas the
    // selected node matters for node drags.
    return {2, false, s(shown), s("Wahlen"), s(selected), s(selectedText), s("Themen"), s("Topics")};
}
// Its one parameter changes the shown key alone; title and selected node stay those of C1. An
// empty key stands for a list that shows nothing.
DropWindow instrument(const char* shown = "C1")
{
    return {3, false, s(shown), s("Fragebogen"), s("C1"), s("Fragebogen"), s("Instrumente"), s("Instruments")};
}
// The second value, true, marks the window as a study window, which is what sets it apart from the
// category windows above.
DropWindow study(const char* shown = "AS1")
{
    return {1, true, s(shown), s("Welle 1"), s("AS1"), s("Welle 1"), s("Studien"), s("Studies")};
}

// One row of the table: an input and the decision expected for it. The defaults from transfer
// onwards fit refusals and drops without effect, so those rows can end after the text.
struct Case {
    const char* name;
    DropInput input;
    DropAction action;
    const char* text; // the refusal or the question
    Transfer transfer = Transfer::None;
    DragMode mode = DragMode::Copy;
    // This and dragNode are compared just for rows that expect a question, dragNode for node
    // transfers alone. In other rows a value here would go unchecked.
    const char* targetKey = "";
    const char* dragNode = "";
};

// Builds the input of a drop on a tree. The chain is passed by hand, starting with the highlighted
// node and going up, so it must agree with the highlighted key: B4 goes with B4, B2, B1.
DropInput onTree(DraggedControl dragged, DropWindow source, DropWindow target, const char* highlighted, const char* highlightedText,
                 std::vector<QString> chain, const char* dragNode = "", DragMode mode = DragMode::Copy, bool editStudies = false)
{
    DropInput in;
    in.on = DropOn::Tree;
    in.dragged = dragged;
    in.source = std::move(source);
    in.target = std::move(target);
    in.highlightedKey = s(highlighted);
    in.highlightedText = s(highlightedText);
    in.targetChain = std::move(chain);
    in.dragNodeKey = s(dragNode);
    // The dragged node gets a text that no window uses, so 'Knoten' in a question proves that the
    // text came from the drag and not from the selected node. With no key the text is empty too,
    // which leaves the rules to fall back on the selected node.
    in.dragNodeText = in.dragNodeKey.isEmpty() ? QString() : s("Knoten");
    in.mode = mode;
    in.editStudiesMode = editStudies;
    return in;
}

// Builds the input of a drop on a list. No highlighted node is set, since the target is the node
// the list shows, and the chain therefore starts at that node. The interface language is a
// parameter here because questions and some refusals in the list cases are expected in English.
DropInput onList(DraggedControl dragged, DropWindow source, DropWindow target, std::vector<QString> chain = {}, const char* dragNode = "",
                 DragMode mode = DragMode::Copy, vty::ui::Language uiLanguage = vty::ui::Language::German, bool ownList = false)
{
    DropInput in;
    in.on = DropOn::List;
    in.dragged = dragged;
    in.source = std::move(source);
    in.target = std::move(target);
    in.targetChain = std::move(chain);
    in.dragNodeKey = s(dragNode);
    in.dragNodeText = in.dragNodeKey.isEmpty() ? QString() : s("Knoten");
    in.mode = mode;
    in.uiLanguage = uiLanguage;
    // Says that the dragged list and the target list are the same control. A study list dropped on
    // itself must do nothing, whereas other variables dropped on a study list are refused, so this
    // has to be told apart first.
    in.draggedIsTargetsOwnList = ownList;
    return in;
}

const DraggedControl L = DraggedControl::List;
const DraggedControl T = DraggedControl::Tree;

} // namespace

// Several rows pin the order of the rules. A study node over categories does nothing while edit
// mode is off and is refused once it is on, so the mode is tested first. Variables from a study
// list are copied even when the drag mode is Move. A drop of B1 'Politik' on B9 'Politik' does
// nothing, because equal texts count as the same node within one tree type. Equal keys in
// different tree types do not block a drop: C1 onto C1 still asks.
TEST(DropTable, EveryRuleInItsOrder)
{
    const std::vector<Case> cases{
        // variables onto a tree
        {"vars on study tree", onTree(L, topic(), study(), "AS1", "Welle 1", {s("AS1")}), DropAction::Refuse,
         "Variablen können nicht in Studien verschoben werden"},
        {"vars, nothing highlighted", onTree(L, topic(), topic(), "", "", {}), DropAction::Nothing, ""},
        {"vars onto the node their list shows", onTree(L, topic(), topic(), "B2", "Wahlen", {s("B2"), s("B1")}), DropAction::Nothing, ""},
        {"vars onto the same index in another tree type", onTree(L, topic("C1"), instrument(), "C1", "Fragebogen", {s("C1")}),
         DropAction::Ask, "Möchten Sie die ausgewählten Variablen aus 'Wahlen' in 'Fragebogen' kopieren?", Transfer::Variables,
         DragMode::Copy, "C1"},
        {"vars moved to another category",
         onTree(L, topic(), topic(), "B5", "Gesundheit", {s("B5")}, "", DragMode::Move), DropAction::Ask,
         "Möchten Sie die ausgewählten Variablen aus 'Wahlen' in 'Gesundheit' verschieben?", Transfer::Variables, DragMode::Move, "B5"},
        {"vars from a study list are copied on the right button",
         onTree(L, study(), topic(), "B5", "Gesundheit", {s("B5")}, "", DragMode::Move), DropAction::Ask,
         "Möchten Sie die ausgewählten Variablen aus 'Welle 1' in 'Gesundheit' kopieren?", Transfer::Variables, DragMode::Copy, "B5"},
        // a study node onto a tree
        {"study node, edit mode off, even over categories", onTree(T, study(), topic(), "B5", "Gesundheit", {s("B5")}, "AS1"),
         DropAction::Nothing, ""},
        {"study node onto categories", onTree(T, study(), topic(), "B5", "Gesundheit", {s("B5")}, "AS1", DragMode::Copy, true),
         DropAction::Refuse, "Studien können nicht in Kategorien/Trends verschoben werden"},
        {"study node, nothing highlighted", onTree(T, study(), study(), "", "", {}, "AS1", DragMode::Copy, true), DropAction::Nothing, ""},
        {"study node onto itself", onTree(T, study(), study(), "AS1", "Welle 1", {s("AS1"), s("AG1")}, "AS1", DragMode::Copy, true),
         DropAction::Refuse, "Studie kann nicht in sich selbst kopiert werden!"},
        {"study node without DragNode takes the selected node",
         onTree(T, study(), study(), "AS_2", "Andere", {s("AS_2")}, "", DragMode::Move, true), DropAction::Ask,
         "Möchten Sie die ausgewählten Variablen aus 'Welle 1' in 'Andere' verschieben?", Transfer::Node, DragMode::Move, "AS_2", "AS1"},
        // a category node onto a tree
        {"category node onto a study tree", onTree(T, topic(), study(), "AS1", "Welle 1", {s("AS1")}, "B1"), DropAction::Refuse,
         "Kategorien/Trends können nicht in Studien verschoben werden"},
        {"category node, nothing selected in S", onTree(T, topic("B2", "", ""), topic(), "B5", "Gesundheit", {s("B5")}, "B1"),
         DropAction::Nothing, ""},
        {"category node onto itself: same text", onTree(T, topic(), topic(), "B1", "Politik", {s("B1")}, "B1"), DropAction::Nothing, ""},
        {"category node onto a namesake", onTree(T, topic(), topic(), "B9", "Politik", {s("B9")}, "B1"), DropAction::Nothing, ""},
        {"category node below itself", onTree(T, topic(), topic(), "B4", "Parteien", {s("B4"), s("B2"), s("B1")}, "B1"),
         DropAction::Refuse, "Kategorie kann nicht in sich selbst kopiert werden!"},
        {"same key in another tree type is no refusal",
         onTree(T, topic(), instrument(), "C1", "Fragebogen", {s("C1")}, "B1"), DropAction::Ask,
         "Möchten Sie die ausgewählten Variablen aus 'Knoten' in 'Fragebogen' kopieren?", Transfer::Node, DragMode::Copy, "C1", "B1"},
        // a node onto a list
        {"node onto a study list", onList(T, topic(), study(), {s("AS1")}, "B1"), DropAction::Refuse,
         "Themen können nicht in Studien verschoben werden"},
        {"node onto a study list, English", onList(T, topic(), study(), {s("AS1")}, "B1", DragMode::Copy, vty::ui::Language::English), DropAction::Refuse,
         "Topics cannot be moved to studies"},
        {"study node onto a list", onList(T, study(), topic(), {s("B2")}, "AS1"), DropAction::Refuse,
         "Studien können nicht verschoben werden"},
        {"node, nothing selected in S", onList(T, topic("B2", "", ""), topic(), {s("B2")}, "B1"), DropAction::Nothing, ""},
        {"node onto a list that shows nothing", onList(T, topic(), topic(""), {}, "B1"), DropAction::Nothing, ""},
        {"node onto the list of a node below it", onList(T, topic(), topic("B4"), {s("B4"), s("B2"), s("B1")}, "B1"),
         DropAction::Refuse, "Themen kann nicht in sich selbst kopiert werden!"},
        {"node onto a list, moved", onList(T, topic(), instrument(), {s("C1")}, "B1", DragMode::Move, vty::ui::Language::English), DropAction::Ask,
         "Do you want to move the selected variables from 'Knoten' to 'Fragebogen'?", Transfer::Node, DragMode::Move, "C1", "B1"},
        // variables onto a list
        {"a study list onto itself", onList(L, study(), study(), {}, "", DragMode::Copy, vty::ui::Language::German, true), DropAction::Nothing, ""},
        {"vars onto a study list", onList(L, topic(), study(), {}), DropAction::Refuse,
         "Variablen können nicht in Studien verschoben werden"},
        {"vars onto a list that shows nothing", onList(L, topic(), topic("")), DropAction::Nothing, ""},
        {"vars onto a list that shows the same node", onList(L, topic(), topic()), DropAction::Nothing, ""},
        {"vars from a study list onto a category list", onList(L, study(), topic(), {}, "", DragMode::Move, vty::ui::Language::English), DropAction::Ask,
         "Do you want to copy the selected variables from 'Welle 1' to 'Wahlen'?", Transfer::Variables, DragMode::Copy, "B2"},
        {"vars onto the list of another tree type", onList(L, topic("C1"), instrument("C1")), DropAction::Ask,
         "Möchten Sie die ausgewählten Variablen aus 'Wahlen' in 'Fragebogen' kopieren?", Transfer::Variables, DragMode::Copy, "C1"},
        // any other control
        {"another control onto a tree", onTree(DraggedControl::Other, topic(), topic(), "B5", "Gesundheit", {}), DropAction::Nothing, ""},
        {"another control onto a list", onList(DraggedControl::Other, topic(), topic("B5")), DropAction::Nothing, ""},
    };
    for (const Case& c : cases) {
        // The empty second argument is the missing text table, so refusals come back in their
        // built-in wording.
        const DropDecision d = decideDrop(c.input, {});
        // Names the row in the failure output. It must stand before the checks, as it covers those
        // that follow it in this scope.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.action, c.action);
        // A refusal carries its text in message, a question in question. For a drop without effect
        // the question is compared with the empty text, so a stray question would show up.
        EXPECT_EQ(d.action == DropAction::Refuse ? d.message : d.question, s(c.text));
        EXPECT_EQ(d.transfer, c.transfer);
        // Mode and target have a meaning once there is a transfer to confirm, so rows that refuse
        // or do nothing leave them unchecked.
        if (c.action == DropAction::Ask) {
            EXPECT_EQ(d.mode, c.mode);
            EXPECT_EQ(d.targetKey, s(c.targetKey));
            if (c.transfer == Transfer::Node) {
                EXPECT_EQ(d.dragNodeKey, s(c.dragNode));
            }
        }
    }
}

TEST(DropTable, RefusalsPassThroughTheTextTable)
{
    const auto english = [](const QString& german) { return QStringLiteral("EN:") + german; };
    DropInput in = onTree(L, topic(), study(), "AS1", "Welle 1", {});
    // This refusal is a fixed sentence, so the mark stands in front of the whole of it.
    EXPECT_EQ(decideDrop(in, english).message, QStringLiteral("EN:Variablen können nicht in Studien verschoben werden"));
    in = onList(T, topic(), topic("B4"), {s("B4"), s("B1")}, "B1", DragMode::Copy, vty::ui::Language::English);
    // This refusal is put together from the tree's name and a fixed remainder. The name is chosen
    // by the interface language, giving Topics, and just the remainder goes through the table, so
    // the mark stands in the middle.
    EXPECT_EQ(decideDrop(in, english).message, QStringLiteral("Topics EN:kann nicht in sich selbst kopiert werden!"));
}

// A single state runs through the whole test, first a list drag and then a tree drag. The order of
// the calls matters, because each step starts from what the one before left in the state.
TEST(DragStart, OnlyExactlyTheLeftOrTheRightButtonStartsADrag)
{
    DragState state;
    // Handed to treeMouseMove by reference: the call reads the mark and also clears it.
    bool collapse = false;
    // v1 and v3 are selected and v2 is not, so a drag that begins now carries two entries, with v3
    // at index 1.
    QList<vty::windows::VariableListItem> list{{s("v1"), s("S1"), true}, {s("v2"), s("S1"), false}, {s("v3"), s("S2"), true}};
    EXPECT_FALSE(listMouseMove(state, HeldButtons::Other, list).begin);
    EXPECT_FALSE(state.isDragging);
    DragStart start = listMouseMove(state, HeldButtons::Right, list);
    EXPECT_TRUE(start.begin);
    ASSERT_EQ(state.variables.size(), 2); // the entries selected when the drag began
    EXPECT_EQ(state.variables[1].variable, s("v3"));
    list[1].selected = true; // the selection grows while the drag lasts: the drag carries what it began with
    EXPECT_EQ(start.icon, IconMoveVariables);
    EXPECT_EQ(state.dragMode, DragMode::Move);
    EXPECT_TRUE(state.isDragging);
    // The list now has three selected entries, yet the repeated move neither begins a new drag nor
    // collects the variables again, so the count stays at 2.
    EXPECT_FALSE(listMouseMove(state, HeldButtons::Right, list).begin); // already dragging
    EXPECT_EQ(state.variables.size(), 2);
    EXPECT_EQ(iconOverNoDropArea(state), IconNoDrop);
    // A move with no button held ends a drag whose release was not seen here. The pointer over an
    // area without drops then goes back from the no-drop icon to 0.
    listMouseMove(state, HeldButtons::None, list);
    EXPECT_FALSE(state.isDragging);
    EXPECT_EQ(iconOverNoDropArea(state), 0);

    // The left button alone does not begin a node drag; dragNode must name the pressed node, and
    // it is still empty here.
    EXPECT_FALSE(treeMouseMove(state, HeldButtons::Left, collapse).begin); // no pressed node
    state.dragNode = QStringLiteral("B1");
    collapse = true;
    EXPECT_FALSE(treeMouseMove(state, HeldButtons::Left, collapse).begin); // the first move after a collapse
    EXPECT_FALSE(collapse);
    // The same call as before now succeeds, because the previous move used up the collapse mark.
    start = treeMouseMove(state, HeldButtons::Left, collapse);
    EXPECT_TRUE(start.begin);
    EXPECT_EQ(start.icon, IconCopyNode);
    // The list drag had left Move in the state, so Copy shows that the left button sets the mode
    // anew.
    EXPECT_EQ(state.dragMode, DragMode::Copy);
    EXPECT_FALSE(state.isDragging); // a node drag leaves it false
    // Without a held button the tree is told to drop its highlight, even though isDragging was
    // false throughout the node drag.
    EXPECT_TRUE(treeMouseMove(state, HeldButtons::None, collapse).clearHighlight);
}

// Covers both kinds of drag in both modes, so the four icons cannot be swapped unnoticed.
TEST(DragStart, PointerTable)
{
    EXPECT_EQ(dragIconFor(DragKind::Node, DragMode::Copy), IconCopyNode);
    EXPECT_EQ(dragIconFor(DragKind::Node, DragMode::Move), IconMoveNode);
    EXPECT_EQ(dragIconFor(DragKind::Variables, DragMode::Copy), IconCopyVariables);
    EXPECT_EQ(dragIconFor(DragKind::Variables, DragMode::Move), IconMoveVariables);
}
