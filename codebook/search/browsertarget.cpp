/*
 * Lets search code drive a browser window through the BrowserTarget interface. browserTarget wraps
 * a form only if it is a frmExplorer, and the adapter then forwards each call to that live window.
 * It keeps no copy of the window's state and does not own the window, so it must not be used after
 * the window is gone. The two window functions find or open a window by tree type and return a
 * widget that browserTarget can wrap.
 */
#include "browsertarget.h"

#include "browserwindows.h"
#include "frmexplorer.h"
#include "mainframe.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "twips.h"
#include "variablepanebox.h"
#include "variablepanes.h"
#include "windowbook.h"

#include <QTextEdit>
#include <QTreeWidget>

namespace vty::search {

namespace {

using vty::browser::frmExplorer;

class ExplorerTarget final : public BrowserTarget {
public:
    explicit ExplorerTarget(frmExplorer& window) : m_window(window) {}

    QWidget* form() const override { return &m_window; }
    int treeType() const override { return m_window.ltreetype(); }
    QString tag() const override { return m_window.Tag(); }
    QString focusedControl() const override { return m_window.activeControlName(); }

    QStringList nodeKeys() const override
    {
        QStringList keys;
        for (const auto& node : m_window.nodesInFillOrder())
            keys << node.key;
        return keys;
    }
    QString nodeText(const QString& key) const override
    {
        const QTreeWidgetItem* item = m_window.nodeByKey(key);
        // An unknown key gives the same empty text as a node without text; hasNode tells them
        // apart.
        return item ? item->text(0) : QString();
    }
    bool hasNode(const QString& key) const override { return m_window.nodeByKey(key) != nullptr; }
    std::optional<QString> selectedNodeKey() const override { return m_window.selectedNodeKey(); }
    void revealNode(const QString& key) override
    {
        // A key that cannot be selected leaves the focus where it was.
        if (!m_window.selectNode(key))
            return;
        m_window.tvTreeView()->setFocus();
    }
    void showNodeList(const QString& key, bool force) override { m_window.Update_Listview(key, force); }

    int listCount() const override { return m_window.lvListView()->topLevelItemCount(); }
    QStringList listRow(int row) const override
    {
        QStringList texts;
        const QTreeWidgetItem* item = m_window.lvListView()->topLevelItem(row);
        // Pads to six texts, so callers can index 0 to 5 even for a short item or a row that does
        // not exist.
        for (int column = 0; column <= 5; ++column)
            texts << (item && column < item->columnCount() ? item->text(column) : QString());
        return texts;
    }
    QList<int> selectedListRows() const override
    {
        QList<int> rows;
        QTreeWidget* list = m_window.lvListView();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->isSelected())
                rows << i;
        return rows;
    }
    void clearListSelection() override { m_window.lvListView()->clearSelection(); }
    void selectListRow(int row) override
    {
        QTreeWidget* list = m_window.lvListView();
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (!item)
            return;
        // The Select flag adds to the selection instead of replacing it. For a single selected
        // row, clearListSelection has to come first.
        list->setCurrentItem(item, 0, QItemSelectionModel::Select);
        item->setSelected(true);
        list->scrollToItem(item);
    }
    // Works on the current item, not on the selected rows, so selectListRow has to run before it.
    void showSelectedVariable() override { m_window.lvListView_ItemClick(m_window.lvListView()->currentItem()); }
    void focusList() override { m_window.lvListView()->setFocus(); }

    int paneCount() const override { return m_window.lVarWindow(); }
    void showOnePane() override
    {
        auto* frame = vty::windows::mainFrame();
        // The menu command takes no window argument, so it is used only while this window is the
        // active child. Otherwise the count is set on the window itself and its activation handler
        // is run.
        if (frame && frame->activeChild() == &m_window) {
            frame->mnu1VarWindow_Click();
        } else {
            m_window.setLVarWindow(1);
            m_window.Form_Activate();
        }
        m_window.setPaneLeft(1, 0);
        m_window.setPaneLeft(2, vty::browser::kOffScreen);
        double half = outerWidthTwips() / 2;
        m_window.SizeControls(half, 2);
    }
    bool englishContents() const override { return m_window.bEL; }
    void setEnglishContents(bool english) override
    {
        m_window.bEL = english;
        // The panel has to change with the flag, or pane 1 would show the wrong language state.
        m_window.variablePanes().box(1)->statusBar()->setBevel(vty::browser::panel::English,
                                                                vty::browser::bevelFor(english));
    }
    QTextEdit* questionText(int pane) const override { return m_window.variablePanes().box(pane)->question(); }

private:
    double outerWidthTwips() const
    {
        const QWidget* outer = m_window.parentWidget() ? m_window.parentWidget() : &m_window;
        return vty::browser::pixelsToTwips(outer->width());
    }

    frmExplorer& m_window;
};

} // namespace

std::unique_ptr<BrowserTarget> browserTarget(QWidget* form)
{
    // The cast gives null for a null form as well as for another kind of window.
    if (auto* window = qobject_cast<frmExplorer*>(form))
        return std::make_unique<ExplorerTarget>(*window);
    return nullptr;
}

QWidget* firstBrowserWindow(int treeType)
{
    const auto windows = vty::browser::browserWindowsOfType(treeType);
    return windows.empty() ? nullptr : windows.front();
}

QWidget* openBrowserWindowOfType(int treeType)
{
    vty::browser::OpenBrowserWindow(treeType);
    // Read after opening, so the new window is included: if the count is now 3, the window tagged
    // 3 is returned.
    const QString number = QString::number(vty::tree::browserWindowCount().count(treeType));
    for (frmExplorer* window : vty::browser::browserWindowsOfType(treeType))
        if (window->Tag().toInt() == number.toInt())
            return window;
    return nullptr;
}

} // namespace vty::search
