#include "explorerinput.h"

#include "dragstate.h"
#include "explorerpartshost.h"
#include "explorertree.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace vty::browser {

ExplorerInput::ExplorerInput(QWidget& window, QTreeWidget& tree, ExplorerTree& nodes, QTreeWidget& list,
                             ExplorerPartsHost& host)
    : QObject(&window), m_window(window), m_tree(tree), m_nodes(nodes), m_list(list), m_host(host)
{
    m_tree.viewport()->installEventFilter(this);
    m_tree.installEventFilter(this);
    m_list.installEventFilter(this);
}

bool ExplorerInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress) {
        // Enter in the list fills pane 2, as a double click does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_host.showVariableInSecondPane();
            return true;
        }
    }
    if ((watched == &m_list || watched == &m_tree) && event->type() == QEvent::KeyPress && !m_forwardingKey)
        return keyPressed(static_cast<QTreeWidget*>(watched), static_cast<QKeyEvent*>(event));
    if (watched == m_tree.viewport() && event->type() == QEvent::MouseButtonPress) {
        // Any button selects the node under the pointer and marks it as the
        // node a following drag carries; empty space clears the mark.
        const QString pressed = m_nodes.press(static_cast<QMouseEvent*>(event)->position().toPoint());
        auto& drag = vty::windows::dragState();
        drag.window = &m_window;
        drag.dragNode = pressed;
    }
    return QObject::eventFilter(watched, event);
}

bool ExplorerInput::keyPressed(QTreeWidget* view, QKeyEvent* key)
{
    // The control takes the key first; a key that chose another entry (the
    // arrow keys, Page Up and Down, Home, End, a typed letter) refills what
    // a click on that entry refills: the list for a node, pane 1 for a
    // variable.
    QTreeWidgetItem* before = view->currentItem();
    m_forwardingKey = true;
    QCoreApplication::sendEvent(view, key);
    m_forwardingKey = false;
    key->accept(); // the control and its parents had it once
    QTreeWidgetItem* now = view->currentItem();
    if (now && now != before && now->isSelected()) {
        if (view == &m_tree)
            m_host.showNode(itemKey(now), false);
        else
            m_host.showVariable(now);
    }
    return true;
}

} // namespace vty::browser
