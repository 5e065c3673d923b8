#pragma once
// What opening a search hit and find-next need of a browser window. One
// adapter over the browser window stands behind it; the rules of the hit
// opener and of find-next only talk to this interface.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTextEdit;
class QWidget;

namespace vty::search {

class BrowserTarget {
public:
    virtual ~BrowserTarget() = default;

    virtual QWidget* form() const = 0;
    virtual int treeType() const = 0;
    virtual QString tag() const = 0;
    // The name of the control with the focus ("tvTreeView", "lvListView",
    // ...), or "" when none has it.
    virtual QString focusedControl() const = 0;

    // The tree, by node key; the nodes in the order they were added.
    virtual QStringList nodeKeys() const = 0;
    virtual QString nodeText(const QString& key) const = 0;
    virtual bool hasNode(const QString& key) const = 0;
    virtual std::optional<QString> selectedNodeKey() const = 0;
    // Selects the node, expands its ancestors, scrolls it into view and
    // gives the tree the focus.
    virtual void revealNode(const QString& key) = 0;
    // The list shows the node's variables (unless forced, nothing happens
    // when it shows that node already).
    virtual void showNodeList(const QString& key, bool force) = 0;

    // The variable list: per item its text and sub-items 1 to 5.
    virtual int listCount() const = 0;
    virtual QStringList listRow(int row) const = 0;
    virtual QList<int> selectedListRows() const = 0;
    virtual void clearListSelection() = 0;
    // Selects the item, makes it the current one and scrolls it into view.
    virtual void selectListRow(int row) = 0;
    // Pane 1 shows the selected variable (the list's item click).
    virtual void showSelectedVariable() = 0;
    virtual void focusList() = 0;

    // Panes: how many show, turning on one pane (split at half the
    // window's width), the contents language of pane 1 (with its "english"
    // panel), and the question texts of pane 1 and 2.
    virtual int paneCount() const = 0;
    virtual void showOnePane() = 0;
    virtual bool englishContents() const = 0;
    virtual void setEnglishContents(bool english) = 0;
    virtual QTextEdit* questionText(int pane) const = 0;
};

// The browser window behind a form; null when it is none.
std::unique_ptr<BrowserTarget> browserTarget(QWidget* form);
// The first browser window (in load order) of the tree type, or null.
QWidget* firstBrowserWindow(int treeType);
// Opens a browser window of the tree type and finds it again by its
// number (the count of open windows of the type); null when it is not there.
QWidget* openBrowserWindowOfType(int treeType);

} // namespace vty::search
