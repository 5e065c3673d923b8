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

// The text edit dialog (frmEdit): the text after OK, nothing after Cancel
// or when closed with the close box.
class DescriptionEditor {
public:
    virtual ~DescriptionEditor() = default;
    virtual std::optional<QString> edit(const QString& caption, const QString& text) = 0;
};

} // namespace vty::tree
