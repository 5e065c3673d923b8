#pragma once
// The tree edits' view of the open browser windows: nodes placed, renamed
// and removed by key in every window of a tree type, and trees and lists
// filled again.
#include "treewindows.h"

namespace vty::browser {

class ExplorerTreeWindows : public vty::tree::TreeWindows {
public:
    void placeNode(const vty::tree::PlacedNode& node) override;
    void removeNode(int treeType, const QString& key) override;
    void setNodeText(int treeType, bool english, const QString& key, const QString& text) override;
    void refillTrees(int treeType) override;
    void refillLists(int treeType) override;
};

} // namespace vty::browser
