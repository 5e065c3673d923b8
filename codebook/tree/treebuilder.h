#pragma once
// Builds the nodes of a browser tree from the rows of its tree table: keys,
// texts, images and the order in which the nodes are added. Category trees
// come depth first with siblings by their order; the study tree comes in
// (parent, order) order, where a row whose parent comes later in that order
// waits for its parent instead of being lost. Rows that can never be placed
// are reported, never shown under another node.
#include <QString>
#include <functional>
#include <QStringList>
#include <vector>

namespace vty::tree {

// One row of tkey_<T> as the fill reads it; names and descriptions are those
// of the tree's language, Null read as empty.
struct TreeRow {
    QString id;
    QString parentId;
    bool idNull = false;
    bool parentNull = false;
    QString name;
    QString description;
};

struct TreeNode {
    QString key;
    QString parentKey; // empty for the root
    QString text;
    int image = 0;
    int selectedImage = 0;
    int expandedImage = 0; // image + 1
    bool described = false;
    bool expanded = false; // only the root starts expanded
};

struct TreeBuildResult {
    std::vector<TreeNode> nodes; // the root first, then in the order of adding
    QStringList problems;        // rows left out, in words
};

// rows: for a category tree in ascending order within each parent (any
// parent order); for the study tree in ascending (parent, order). The
// problems are worded through ‹lookup› (German when there is none).
TreeBuildResult buildTree(const std::vector<TreeRow>& rows, int treeType, bool isStudy, const QString& rootText,
                          const std::function<QString(const QString&)>& lookup = {});

// The node of one row (key, parent key, text and images), as the fill makes it.
TreeNode treeNodeFor(int treeType, const TreeRow& row);

} // namespace vty::tree
