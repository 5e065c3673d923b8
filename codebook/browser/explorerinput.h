#pragma once
// The keys and mouse presses of a browser window's tree and list, followed
// as the user means them: a key that chooses another node or variable
// refills what a click on it refills, Enter in the list fills pane 2, and a
// press on the tree chooses the node a following drag carries.
#include <QObject>

class QKeyEvent;
class QTreeWidget;

namespace vty::browser {

class ExplorerPartsHost;
class ExplorerTree;

class ExplorerInput : public QObject {
    Q_OBJECT
public:
    // Watches the tree (and its viewport) and the list of the window.
    ExplorerInput(QWidget& window, QTreeWidget& tree, ExplorerTree& nodes, QTreeWidget& list, ExplorerPartsHost& host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key for the tree or the list: handed to the control, then what a
    // click on the entry it chose refills. Always true (the key is used).
    bool keyPressed(QTreeWidget* view, QKeyEvent* key);

    QWidget& m_window;
    QTreeWidget& m_tree;
    ExplorerTree& m_nodes;
    QTreeWidget& m_list;
    ExplorerPartsHost& m_host;
    bool m_forwardingKey = false;
};

} // namespace vty::browser
