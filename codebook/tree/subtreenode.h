#pragma once
// A node of a browser window's tree with everything below it, as the edits
// of a whole subtree walk it (in pre-order).

#include <QString>
#include <functional>
#include <vector>

namespace vty::tree {

struct SubtreeNode {
    QString key;
    QString text;
    std::vector<SubtreeNode> children;

    // Visits this node and every node below it, parents before children.
    void visitPreOrder(const std::function<void(const SubtreeNode&, int depth)>& visit, int depth = 0) const
    {
        visit(*this, depth);
        for (const SubtreeNode& child : children)
            child.visitPreOrder(visit, depth + 1);
    }
    int count() const
    {
        int n = 1;
        for (const SubtreeNode& child : children)
            n += child.count();
        return n;
    }
};

} // namespace vty::tree
