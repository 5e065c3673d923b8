/*
 * Turns a drop request into database changes. performDrop() collects a DropInput from both sites
 * and the program's drag state, lets decideDrop() judge it, and then does nothing, shows the
 * refusal or asks the question. Only an OK leads to transferVariables() or transferNode(), which
 * take the target and mode from the decision rather than from the raw request. The drag state is
 * read at the start and partly reset afterwards.
 */
#include "dropcontroller.h"

#include "dragstate.h"
#include "editcontext.h"
#include "entrykey.h"
#include "messagebox.h"
#include "treeprogress.h"
#include "subtreecopier.h"
#include "variableassigner.h"

namespace vty::browser {

namespace {
DropInput inputFor(const tree::EditContext& context, const DropRequest& request)
{
    const windows::DragState& drag = windows::dragState();
    DropInput in;
    in.on = request.on;
    in.dragged = request.dragged;
    in.source = request.source->window();
    in.target = request.target->window();
    in.draggedIsTargetsOwnList = request.draggedIsTargetsOwnList;
    in.highlightedKey = request.highlightedKey;
    // The chain begins at the highlighted node for a tree drop and at the node whose list is shown
    // for a list drop. Without such a node it stays empty, and the test against copying a node
    // into itself finds nothing.
    if (request.on == DropOn::Tree) {
        if (!in.highlightedKey.isEmpty()) {
            in.highlightedText = request.target->nodeText(in.highlightedKey);
            in.targetChain = request.target->chainOf(in.highlightedKey);
        }
    } else if (!in.target.shownKey.isEmpty()) {
        in.targetChain = request.target->chainOf(in.target.shownKey);
    }
    in.dragNodeKey = drag.dragNode;
    if (!in.dragNodeKey.isEmpty())
        in.dragNodeText = request.source->nodeText(in.dragNodeKey);
    // A mode of None counts as Copy, so a move happens only when it was explicitly set.
    in.mode = drag.dragMode == DragMode::Move ? DragMode::Move : DragMode::Copy;
    in.editStudiesMode = request.editStudiesMode;
    in.uiLanguage = context.language;
    return in;
}

// The variables the drag carries: the entries that were selected when it
// began, whatever the list selects by now.
std::vector<tree::VariableItem> draggedVariables()
{
    // Each entry is marked as selected, since the snapshot holds only entries that were selected
    // when the drag began.
    std::vector<tree::VariableItem> items;
    for (const windows::VariableListItem& item : windows::dragState().variables)
        items.push_back({item.variable, item.study, true});
    return items;
}

bool transferVariables(const tree::EditContext& context, const DropRequest& request, const DropDecision& decision,
                       tree::TreeWindows* windows)
{
    const DropWindow source = request.source->window();
    tree::VariableTransfer transfer{source.shownKey, source.isStudy, decision.targetKey, decision.mode,
                                    draggedVariables(), request.on == DropOn::List};
    tree::transferVariables(context, transfer, windows);
    return true;
}

bool transferNode(const tree::EditContext& context, const DropRequest& request, const DropDecision& decision,
                  tree::TreeWindows* windows)
{
    const tree::Progress progress(context.progress);
    progress.show();
    const DropWindow source = request.source->window();
    const DropWindow target = request.target->window();
    // The subtree is read from the source window's tree and handed over whole, with both tree
    // types, so the copier can work across different trees.
    const auto result = tree::SubtreeCopier(context, windows)
                            .run(request.source->subtree(decision.dragNodeKey), source.treeType, target.treeType, decision.targetKey,
                                 decision.mode);
    progress.status(context.getText(QStringLiteral("Ansicht aktualisieren...")));
    progress.repaint();
    // The windows are refilled only after a commit and only if a window interface was passed. The
    // trees are refilled here just for decisions with refillStudyTrees, which the rules set for
    // study nodes dropped on a tree; the lists are refilled in either case.
    if (result.outcome == tree::EditOutcome::Committed && windows) {
        if (decision.refillStudyTrees)
            windows->refillTrees(target.treeType);
        windows->refillLists(target.treeType);
    }
    // The node is forgotten whatever the outcome, so a later drop falls back to the selected node
    // until a new one is pressed.
    windows::dragState().dragNode.clear();
    progress.status({});
    progress.hide();
    return result.outcome == tree::EditOutcome::Committed;
}
} // namespace

DropOutcome performDrop(const tree::EditContext& context, const DropRequest& request, tree::TreeWindows* windows)
{
    DropOutcome outcome;
    // Both sites are dereferenced from here on, so a missing one ends the drop with a default
    // outcome.
    if (!request.source || !request.target)
        return outcome;
    outcome.decision = decideDrop(inputFor(context, request), context.getText);
    const DropDecision& decision = outcome.decision;
    switch (decision.action) {
    case DropAction::Nothing:
        break;
    case DropAction::Refuse:
        ui::msgBox(decision.message);
        break;
    case DropAction::Ask:
        // This is written before the question is asked, so the forced copy mode remains in the
        // drag state even after Cancel.
        if (decision.transfer == Transfer::Variables)
            windows::dragState().dragMode = decision.mode; // variables of a study are copied
        if (ui::msgBox(decision.question, ui::vbOKCancel) != ui::vbOK)
            break;
        outcome.confirmed = true;
        outcome.committed = decision.transfer == Transfer::Variables ? transferVariables(context, request, decision, windows)
                                                                     : transferNode(context, request, decision, windows);
        break;
    }
    // Refusals, cancelled questions and ignored drops reach this point too, so a list drop ends
    // the list drag in each of these cases.
    if (request.on == DropOn::List)
        windows::dragState().isDragging = false;
    return outcome;
}

} // namespace vty::browser
