/*
 * Judges a drop without touching windows or the database: everything it needs is in DropInput, and
 * the answer is a DropDecision. decideDrop() picks one rule function by the drop area and the
 * dragged control, and for trees also by whether the source holds studies. Within a rule the order
 * of the tests matters, because the first match decides between a message, silence and a question.
 * A default DropDecision means that nothing happens and no message appears.
 */
#include "droptable.h"

#include "language.h"

#include <algorithm>

namespace vty::browser {

namespace {
// An empty key never matches. A chain lists the node first and then its ancestors: with C below B
// below A, the chain of C is C, B, A. Dragging B onto C finds B and is refused, while dragging C
// onto A searches only A and passes.
bool chainHolds(const std::vector<QString>& chain, const QString& key)
{
    return !key.isEmpty() && std::find(chain.begin(), chain.end(), key) != chain.end();
}

DropDecision refuse(const QString& message)
{
    DropDecision d;
    d.action = DropAction::Refuse;
    d.message = message;
    return d;
}

// The question is worded here from the final mode, so a move that was turned into a copy is also
// announced as a copy.
DropDecision ask(const DropInput& in, Transfer transfer, DragMode mode, const QString& sourceName, const QString& targetName,
                 const QString& targetKey, const QString& dragNode)
{
    DropDecision d;
    d.action = DropAction::Ask;
    d.transfer = transfer;
    d.mode = mode;
    d.question = dropQuestion(in.uiLanguage, mode, sourceName, targetName);
    d.targetKey = targetKey;
    d.dragNodeKey = dragNode;
    return d;
}

DropDecision variablesOnTree(const DropInput& in, const std::function<QString(const QString&)>& getText)
{
    // The study test comes before the empty-highlight test, so a drop on a blank part of a study
    // tree still shows the refusal.
    if (in.target.isStudy)
        return refuse(getText(QStringLiteral("Variablen können nicht in Studien verschoben werden")));
    if (in.highlightedKey.isEmpty())
        return {};
    // Variables taken from a study are copied even when the right button asked for a move.
    const DragMode mode = in.source.isStudy ? DragMode::Copy : in.mode;
    // Dropping variables on the node they are listed under changes nothing and ends silently. The
    // tree types are compared as well, because equal keys in different trees do not count as the
    // same node.
    if (in.source.treeType == in.target.treeType && in.source.shownKey == in.highlightedKey)
        return {};
    return ask(in, Transfer::Variables, mode, in.source.listTitle, in.highlightedText, in.highlightedKey, in.dragNodeKey);
}

DropDecision studyNodeOnTree(const DropInput& in, const std::function<QString(const QString&)>& getText)
{
    // Outside the study editing mode a dragged study is ignored without a message, even over a
    // category tree.
    if (!in.editStudiesMode)
        return {};
    if (!in.target.isStudy)
        return refuse(getText(QStringLiteral("Studien können nicht in Kategorien/Trends verschoben werden")));
    if (in.source.selectedKey.isEmpty() || in.highlightedKey.isEmpty())
        return {};
    // The node pressed at the start of the drag takes precedence and the selected node is the
    // fallback. Key and text follow the same condition, so the question names the node that is
    // transferred. A selection is still required by the test above, even when a pressed node is
    // known.
    const QString dragNode = in.dragNodeKey.isEmpty() ? in.source.selectedKey : in.dragNodeKey;
    const QString dragText = in.dragNodeKey.isEmpty() ? in.source.selectedText : in.dragNodeText;
    // The chain includes the target itself, so this refuses a drop on the dragged study as well as
    // on anything below it. Between different tree types the test does not apply.
    if (in.source.treeType == in.target.treeType && chainHolds(in.targetChain, dragNode))
        return refuse(getText(QStringLiteral("Studie kann nicht in sich selbst kopiert werden!")));
    DropDecision d = ask(in, Transfer::Node, in.mode, dragText, in.highlightedText, in.highlightedKey, dragNode);
    // Only this rule asks for the trees to be refilled by the caller after the commit.
    d.refillStudyTrees = true;
    return d;
}

DropDecision categoryNodeOnTree(const DropInput& in, const std::function<QString(const QString&)>& getText)
{
    if (in.target.isStudy)
        return refuse(getText(QStringLiteral("Kategorien/Trends können nicht in Studien verschoben werden")));
    if (in.source.selectedKey.isEmpty() || in.highlightedKey.isEmpty())
        return {};
    const QString dragNode = in.dragNodeKey.isEmpty() ? in.source.selectedKey : in.dragNodeKey;
    const QString dragText = in.dragNodeKey.isEmpty() ? in.source.selectedText : in.dragNodeText;
    // Equal labels end the drop silently before the chain test, so a selected node dropped on
    // itself brings no refusal, while a drop on a differently named node below it does.
    if (in.highlightedText == in.source.selectedText)
        return {};
    if (in.source.treeType == in.target.treeType && chainHolds(in.targetChain, dragNode))
        return refuse(getText(QStringLiteral("Kategorie kann nicht in sich selbst kopiert werden!")));
    return ask(in, Transfer::Node, in.mode, dragText, in.highlightedText, in.highlightedKey, dragNode);
}

DropDecision nodeOnList(const DropInput& in, const std::function<QString(const QString&)>& getText)
{
    // The message begins with the source tree's own name, so it is assembled per language instead
    // of being looked up as one fixed text.
    if (in.target.isStudy) {
        return refuse(ui::byLanguage(in.uiLanguage, in.source.treeNameEnglish + QStringLiteral(" cannot be moved to studies"),
                                       in.source.treeName + QStringLiteral(" können nicht in Studien verschoben werden")));
    }
    if (in.source.isStudy)
        return refuse(getText(QStringLiteral("Studien können nicht verschoben werden")));
    if (in.source.selectedKey.isEmpty())
        return {};
    const QString dragNode = in.dragNodeKey.isEmpty() ? in.source.selectedKey : in.dragNodeKey;
    const QString dragText = in.dragNodeKey.isEmpty() ? in.source.selectedText : in.dragNodeText;
    // A list stands for the node it shows; while it shows none there is no target, and the drop is
    // ignored.
    if (in.target.shownKey.isEmpty())
        return {};
    if (in.source.treeType == in.target.treeType && chainHolds(in.targetChain, dragNode)) {
        return refuse(ui::byLanguage(in.uiLanguage, in.source.treeNameEnglish, in.source.treeName) + QLatin1Char(' ')
                      + getText(QStringLiteral("kann nicht in sich selbst kopiert werden!")));
    }
    // The shown node becomes the new parent, and the list's title serves as the target name in the
    // question.
    return ask(in, Transfer::Node, in.mode, dragText, in.target.listTitle, in.target.shownKey, dragNode);
}

DropDecision variablesOnList(const DropInput& in, const std::function<QString(const QString&)>& getText)
{
    // Letting go over the same study list the drag came from is treated as no drop; variables from
    // elsewhere get the refusal below.
    if (in.target.isStudy && in.draggedIsTargetsOwnList)
        return {};
    if (in.target.isStudy)
        return refuse(getText(QStringLiteral("Variablen können nicht in Studien verschoben werden")));
    if (in.target.shownKey.isEmpty())
        return {};
    const DragMode mode = in.source.isStudy ? DragMode::Copy : in.mode;
    // Source and target lists showing the same node of the same tree type, even in two windows,
    // leave nothing to transfer.
    if (in.source.treeType == in.target.treeType && in.source.shownKey == in.target.shownKey)
        return {};
    return ask(in, Transfer::Variables, mode, in.source.listTitle, in.target.listTitle, in.target.shownKey, in.dragNodeKey);
}
} // namespace

// The sentences are built separately because the verb stands early in English and last in German.
// Copy with the names A and B gives "Do you want to copy the selected variables from 'A' to 'B'?"
// in English; any mode other than Move is worded as a copy.
QString dropQuestion(ui::Language uiLanguage, DragMode mode, const QString& sourceName, const QString& targetName)
{
    const bool move = mode == DragMode::Move;
    if (uiLanguage == ui::Language::English) {
        return QStringLiteral("Do you want to ") + (move ? QStringLiteral("move ") : QStringLiteral("copy "))
            + QStringLiteral("the selected variables from '") + sourceName + QStringLiteral("' to '") + targetName + QStringLiteral("'?");
    }
    return QStringLiteral("Möchten Sie die ausgewählten Variablen aus '") + sourceName + QStringLiteral("' in '") + targetName
        + QStringLiteral("' ") + (move ? QStringLiteral("verschieben?") : QStringLiteral("kopieren?"));
}

DropDecision decideDrop(const DropInput& input, const std::function<QString(const QString&)>& lookup)
{
    // Without a text table the German texts stand as they are.
    const std::function<QString(const QString&)> getText =
        lookup ? lookup : std::function<QString(const QString&)>([](const QString& german) { return german; });
    // Each case of the inner switch returns, so the second switch is reached only for drops on a
    // list. Only tree drops separate study sources from category sources here; nodeOnList() tests
    // for that itself.
    if (input.on == DropOn::Tree) {
        switch (input.dragged) {
        case DraggedControl::List:
            return variablesOnTree(input, getText);
        case DraggedControl::Tree:
            return input.source.isStudy ? studyNodeOnTree(input, getText) : categoryNodeOnTree(input, getText);
        case DraggedControl::Other:
            return {};
        }
    }
    switch (input.dragged) {
    case DraggedControl::Tree:
        return nodeOnList(input, getText);
    case DraggedControl::List:
        return variablesOnList(input, getText);
    case DraggedControl::Other:
        break;
    }
    return {};
}

} // namespace vty::browser
