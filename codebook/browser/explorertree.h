#pragma once
// The tree of a browser window: filled from the tree table of its tree type
// in one query, its nodes addressed by key (tree letter + id), edited in
// place by the tree edits, and its icons following expansion. Which node a
// press chose is kept for a following drag.
#include "treebuilder.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <optional>
#include <vector>

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

namespace vty::browser {

class ExplorerPartsHost;

class ExplorerTree : public QObject {
    Q_OBJECT
public:
    // Lives as long as the view (its child).
    ExplorerTree(QTreeWidget& view, ExplorerPartsHost& host);

    // Empties the tree and fills it from the tree table in one query; the
    // root is expanded, entries that cannot be shown are reported.
    void fill();
    // Adds one node in place, by the fill's key, image and text rules;
    // false, and nothing added, when the parent is missing or the key is taken.
    bool addNode(const QString& id, const QString& parentId, const QString& name, const QString& description);
    // Adds a node with the text as given, collapsed, as the last child of its parent.
    bool placeNode(const QString& key, const QString& parentKey, const QString& text, bool described);
    bool setNodeText(const QString& key, const QString& text);
    bool setNodeDescribed(const QString& key, bool described);
    // Removes the node and everything below it.
    bool removeNode(const QString& key);
    // The root's text (the tree type's caption in the UI language).
    void setRootText(const QString& text);

    bool hasNode(const QString& key) const { return m_nodes.contains(key); }
    QTreeWidgetItem* node(const QString& key) const { return m_nodes.value(key); }
    QString nodeText(const QString& key) const;
    QString parentKey(const QString& key) const;
    QStringList childKeys(const QString& key) const;
    QStringList nodeKeys() const;
    const std::vector<vty::tree::TreeNode>& fillOrder() const { return m_fillOrder; }

    // Makes the node the current one and scrolls to it; false when absent.
    bool selectNode(const QString& key);
    // Makes the node the current one where the tree stands, without
    // scrolling to it (an absent node: none is current).
    void markNode(const QString& key);
    // The node the tree shows highlighted (a click on empty space takes the
    // highlight away and leaves the current item).
    QTreeWidgetItem* selectedNode() const;
    std::optional<QString> selectedKey() const;
    QString selectedText() const;

    // A press at the point of the viewport: the node under it becomes the
    // current one and the node a following drag carries; the expand arrow
    // and empty space choose none. Returns the key chosen ("" for none).
    QString press(const QPoint& at);
    QString pressedKey() const { return m_pressedKey; }
    // A node was expanded or collapsed since the flag was last cleared.
    bool collapseOrExpand() const { return m_collapseOrExpand; }
    void clearCollapseOrExpand() { m_collapseOrExpand = false; }

private:
    QTreeWidgetItem* addItem(const vty::tree::TreeNode& node, QTreeWidgetItem* parent);
    vty::tree::TreeNode* fillOrderNode(const QString& key);

    QTreeWidget& m_view;
    ExplorerPartsHost& m_host;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    std::vector<vty::tree::TreeNode> m_fillOrder;
    QString m_pressedKey;
    bool m_collapseOrExpand = false;
};

// The key of a tree item (kept in its data).
QString itemKey(const QTreeWidgetItem* item);
// Where the tree shows the expand arrow of the item, in its viewport's
// coordinates; empty for an item without children or out of view.
QRect branchArrowRect(const QTreeWidget* tree, const QTreeWidgetItem* item);

} // namespace vty::browser
