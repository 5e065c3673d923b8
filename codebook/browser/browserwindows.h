#pragma once
// Opening browser windows, finding the open ones, and bringing the browser
// windows of a tree type up to date after an edit. (Description windows
// open through the search module's ShowDescription.)
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace vty::browser {

class frmExplorer;

// Where new windows go: the main window puts them into its window area.
// Without a host they open as top-level windows.
using WindowHost = std::function<void(QWidget* window)>;
void setWindowHost(WindowHost host);

// The open browser windows in the order they were opened.
std::vector<frmExplorer*> openBrowserWindows();
// The open browser windows of one tree type, in that order.
std::vector<frmExplorer*> browserWindowsOfType(int treeType);

// A new browser window for tree type t (1..9) with its tree filled; null,
// after a report, when the tree type is not defined.
frmExplorer* OpenBrowserWindow(int treeType);

// After an edit: refills the trees (keeping each window's selected node)
// and/or the lists (for the node each list shows, by key) of every open
// browser window of the tree types, letting pending events run between
// windows.
struct RefreshRequest {
    std::vector<int> treeTypes;
    bool trees = true;
    bool lists = true;
};
void refreshBrowserWindows(const RefreshRequest& request);

// Makes the main window's view commands open these windows, reading the
// application services' database, view table and options.
void installBrowserWindows();

} // namespace vty::browser
