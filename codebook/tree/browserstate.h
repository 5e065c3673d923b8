#pragma once
// What the tree commands read of the active browser window, and the
// description dialog they show.

#include <QString>
#include <functional>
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

// The text edit dialog (frmEdit). OK hands the text to `save` and closes
// the dialog once it returns true; false (another program's lock kept the
// write out) leaves the text in the dialog to be saved again. Without a
// `save`, OK closes it. Cancel and the close box close it with nothing
// saved. The text OK closed it with; nothing otherwise.
class DescriptionEditor {
public:
    using Save = std::function<bool(const QString& text)>;
    virtual ~DescriptionEditor() = default;
    virtual std::optional<QString> edit(const QString& caption, const QString& text, const Save& save) = 0;
};

} // namespace vty::tree
