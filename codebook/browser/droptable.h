#pragma once
// What a drop on a browser window's tree or list does, decided by a fixed
// order of rules: refused with a message, passed over in silence, or asked
// for, after which variables or a node are transferred. Nodes are compared
// by their keys.

#include "dragstate.h"
#include "language.h"

#include <QString>
#include <functional>
#include <vector>

namespace vty::browser {

using windows::DragMode;

enum class DropOn { Tree, List };
enum class DraggedControl { List, Tree, Other }; // lvListView, tvTreeView, anything else

struct DropWindow {
    int treeType = 0;       // ltreetype
    bool isStudy = false;   // bIsStudy
    QString shownKey;       // the node the list shows, empty when none
    QString listTitle;      // caption of lblTitle(1)
    QString selectedKey;    // the tree's selected node, empty when none
    QString selectedText;
    QString treeName;        // Name of its tree type
    QString treeNameEnglish; // NameEnglish
};

struct DropInput {
    DropOn on = DropOn::Tree;
    DraggedControl dragged = DraggedControl::Other;
    DropWindow source; // S
    DropWindow target; // W
    bool draggedIsTargetsOwnList = false;
    QString highlightedKey;  // drop on a tree: the node under the pointer
    QString highlightedText;
    // Drop on a tree: keys of the highlighted node and its ancestors;
    // drop on a list: keys of W's shown node and its ancestors.
    std::vector<QString> targetChain;
    QString dragNodeKey; // DragNode, empty for nothing
    QString dragNodeText;
    DragMode mode = DragMode::Copy;
    bool editStudiesMode = false;
    ui::Language uiLanguage = ui::Language::German;
};

enum class DropAction { Nothing, Refuse, Ask };
enum class Transfer { None, Variables, Node };

struct DropDecision {
    DropAction action = DropAction::Nothing;
    QString message;          // the refusal
    QString question;         // the question asked (OK and Cancel)
    Transfer transfer = Transfer::None;
    DragMode mode = DragMode::Copy; // a drop from a study list copies
    QString dragNodeKey;      // DragNode after the rules (the selected node when it held nothing)
    QString targetKey;        // the node under which or into which the transfer goes
    bool refillStudyTrees = false; // a study node dropped on a tree
    bool operator==(const DropDecision&) const = default;
};

// ‹getText› looks up the German texts that pass through the text table.
DropDecision decideDrop(const DropInput& input, const std::function<QString(const QString&)>& getText);

// The question of a drop, fixed in both languages.
QString dropQuestion(ui::Language uiLanguage, DragMode mode, const QString& sourceName, const QString& targetName);

} // namespace vty::browser
