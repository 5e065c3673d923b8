#pragma once
// The open browser windows as the tree edits change them. An edit collects
// its changes while it writes and hands them to the windows only after its
// transaction has been committed; a rolled-back edit changes no window.

#include <QString>
#include <functional>
#include <vector>

namespace vty::tree {

// An entry counts as described when its description is neither empty nor a
// single blank (Null reads as empty).
bool isDescribed(const QString& description);

struct PlacedNode {
    int treeType = 0;
    QString parentKey;          // the new node becomes its last child
    QString key;
    QString text;               // as the source window showed it
    QString description;        // original language (chooses the icons when bEL is false)
    QString descriptionEnglish; // English (when bEL is true)
    // A new entry has its name in one language only: windows whose pane 1
    // shows the other language get the node with an empty text.
    bool textInOneLanguage = false;
    bool english = false;
};

class TreeWindows {
public:
    virtual ~TreeWindows() = default;
    // In every browser window of the node's tree type, collapsed.
    virtual void placeNode(const PlacedNode& node) = 0;
    // From every browser window of that tree type.
    virtual void removeNode(int treeType, const QString& key) = 0;
    // In the windows of that tree type whose pane 1 shows the given language.
    virtual void setNodeText(int treeType, bool english, const QString& key, const QString& text) = 0;
    // Fill the trees again, keeping each window's selected key.
    virtual void refillTrees(int treeType) = 0;
    // Fill again the lists that show a node.
    virtual void refillLists(int treeType) = 0;
    // The end of one edit's changes (windows may gather their work until then).
    virtual void done() {}
};

class PendingWindowChanges {
public:
    void placeNode(PlacedNode node);
    void removeNode(int treeType, const QString& key);
    void setNodeText(int treeType, bool english, const QString& key, const QString& text);
    void refillTrees(int treeType);
    void refillLists(int treeType);

    bool empty() const { return m_changes.empty(); }
    void clear() { m_changes.clear(); }
    void applyTo(TreeWindows* windows) const;

private:
    std::vector<std::function<void(TreeWindows&)>> m_changes;
};

} // namespace vty::tree
