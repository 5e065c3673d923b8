#include "explorertreewindows.h"

#include "browserwindows.h"
#include "frmexplorer.h"

namespace vty::browser {

void ExplorerTreeWindows::placeNode(const vty::tree::PlacedNode& node)
{
    for (frmExplorer* window : browserWindowsOfType(node.treeType)) {
        // Each window shows the node in the language of its pane 1; a name
        // given in one language only leaves the other windows' node empty.
        const bool english = window->bEL();
        const QString text = node.textInOneLanguage && english != node.english ? QString() : node.text;
        const bool described =
            vty::tree::isDescribed(english ? node.descriptionEnglish : node.description);
        window->placeNode(node.key, node.parentKey, text, described);
    }
}

void ExplorerTreeWindows::removeNode(int treeType, const QString& key)
{
    for (frmExplorer* window : browserWindowsOfType(treeType))
        window->removeNode(key);
}

void ExplorerTreeWindows::setNodeText(int treeType, bool english, const QString& key, const QString& text)
{
    for (frmExplorer* window : browserWindowsOfType(treeType))
        if (window->bEL() == english)
            window->setNodeText(key, text);
}

void ExplorerTreeWindows::refillTrees(int treeType)
{
    refreshBrowserWindows({{treeType}, true, false});
}

void ExplorerTreeWindows::refillLists(int treeType)
{
    refreshBrowserWindows({{treeType}, false, true});
}

} // namespace vty::browser
