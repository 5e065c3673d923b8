#pragma once
// What the tree commands read of the active browser window, and the
// description dialog they show.

#include <QString>
#include <optional>

namespace vty::tree {

struct BrowserWindowState {
    int treeType = 0;      // ltreetype
    bool isStudy = false;  // bIsStudy
    bool english = false;  // bEL: pane 1 shows English contents
    QString selectedKey;   // the tree's selected node, empty when none
    QString selectedText;
    bool treeHasFocus = false;
    bool listHasFocus = false;
};

// The browser window a tree command was issued in, as the command brings it
// up to date after its edit; the other windows follow through TreeWindows.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;
    // Selects the node, gives the tree the focus and fills the list for it
    // again (the strip above the list shows the node's name).
    virtual void showNode(const QString& key) = 0;
    // Shows the node with the icons of an entry with or without a description.
    virtual void setNodeDescribed(const QString& key, bool described) = 0;
};

// The text edit dialog (frmEdit): the text after OK, nothing after Cancel
// or when closed with the close box.
class DescriptionEditor {
public:
    virtual ~DescriptionEditor() = default;
    virtual std::optional<QString> edit(const QString& caption, const QString& text) = 0;
};

} // namespace vty::tree
