// What the parts of a browser window (the tree, the list, the splitter
// drags, the key and mouse following) ask of the window that holds them:
// its tree type and languages, its environment, and the few refills and
// resizes that several parts start.
#pragma once

class QString;
class QTreeWidgetItem;

namespace vty::tree {
class BrowserEnvironment;
}

namespace vty::browser {

class ExplorerPartsHost {
public:
    virtual ~ExplorerPartsHost() = default;

    // The services the window reads: database, view table, options, texts.
    virtual vty::tree::BrowserEnvironment& environment() const = 0;
    // The tree type the window shows (set by the opener).
    virtual int shownTreeType() const = 0;
    // The tree and the list show English contents.
    virtual bool englishContents() const = 0;
    // The list shows the node with the key anew (forced: even when it shows it already).
    virtual void showNode(const QString& nodeKey, bool force) = 0;
    // The list is filled anew from the database for the tree's selected node.
    virtual void refillList() = 0;
    // A variable of the list was chosen: pane 1 shows it.
    virtual void showVariable(QTreeWidgetItem* item) = 0;
    // The list's current variable is shown in pane 2 (a double click, Enter).
    virtual void showVariableInSecondPane() = 0;
    // A splitter was dropped at x (twips; the window's layout may move it).
    virtual void splitterDropped(double& x, int index) = 0;
};

} // namespace vty::browser
