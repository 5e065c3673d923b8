#pragma once
// The browser window: the tree of one tree type on the left, the list of
// the selected node's variables (or entries) on the right, and below them
// the areas of up to two variable panes with their show-card areas, laid out
// by five splitters. Windows address each other's nodes by key.
#include "browserlayout.h"
#include "explorerlist.h"
#include "explorerpartshost.h"
#include "explorertree.h"
#include "listsort.h"
#include "treebuilder.h"
#include "codebookwindows.h"
#include "windowkinds.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QLabel;
class QTreeWidget;
class QTextEdit;
class QTreeWidgetItem;

namespace vty::tree {
class BrowserEnvironment;
}

namespace vty::browser {

class SplitterDrags;
class VariablePanes;

// What other modules need of a browser window is windows::BrowserWindow;
// the public members here serve the browser module (the opener, the drops,
// the tree edits' view of the open windows) and its tests. The window keeps
// its controls and state private: nodes are addressed by key, never by a
// tree item. Its jobs are done by its parts, which ask the window what they
// need through ExplorerPartsHost: the tree (ExplorerTree), the list
// (ExplorerList), the splitters (SplitterDrags), the keys and presses on the
// tree and the list (ExplorerInput) and the variable panes (VariablePanes);
// the window builds them, lays them out and holds the state they share.
class frmExplorer : public QWidget,
                    public vty::windows::BrowserWindow,
                    public vty::windows::CodebookWindow,
                    private ExplorerPartsHost {
    Q_OBJECT
public:
    // Loads the window (its tree type is set afterwards by the opener).
    explicit frmExplorer(QWidget* parent = nullptr);
    ~frmExplorer() override;

    // What the other windows use (BrowserWindow).
    int ltreetype() const override { return m_treeType; }
    bool bIsStudy() const override { return m_isStudy; }
    QString Tag() const override { return m_tag; } // instance number within the tree type
    QString activeControlName() const override;
    std::optional<QString> selectedNodeKey() const override { return m_treeNodes->selectedKey(); }
    QString selectedNodeText() const override { return m_treeNodes->selectedText(); }
    std::optional<QString> listNodeKey() const override;
    QList<vty::windows::VariableListItem> listItems() const override { return m_listRows->items(); }
    std::optional<int> currentListItem() const override { return m_listRows->currentIndex(); }
    void ensureCurrentListItemVisible() override { m_listRows->ensureCurrentVisible(); }
    void clearListSelection() override { m_listRows->clearSelection(); }
    void selectListItem(int index) override { m_listRows->select(index); }
    void showSelectedListItem() override;
    void focusList() override;
    int lVarWindow() const override { return m_varWindows; }
    void setLVarWindow(int panes) override { m_varWindows = panes; }
    bool bVarWindowForEnglishLanguage() const override { return m_varWindowForEnglish; }
    void setBVarWindowForEnglishLanguage(bool on) override { m_varWindowForEnglish = on; }
    void setPaneLeft(int pane, double leftTwips) override;
    double paneWidth(int pane) const override;
    double scaleWidth() const override { return m_layout.innerWidth; }
    double scaleHeight() const override { return m_layout.innerHeight; }
    QString questionFontName() const override;
    void setPaneFontName(const QString& family) override;
    // The caption, the title line, the root node and the list's column
    // headers in the UI language, from the view table row of its tree type
    // (run-time error 9 when the tree type has none).
    void refreshTexts() override;

    // Set by the opener before the first fill.
    void setTreeType(int treeType) { m_treeType = treeType; }
    void setIsStudy(bool isStudy) { m_isStudy = isStudy; }
    void setTag(const QString& tag) { m_tag = tag; }

    // The languages of the window's contents: bEL of pane 1, bELVV of pane
    // 2, bELTree of the tree and the list (true: English contents).
    bool bEL() const override { return m_english; }
    void setBEL(bool english) override;
    QTextEdit* questionText(int pane) const override;
    bool fixedFontPanelOn() const override;
    bool bELVV() const { return m_englishPane2; }
    bool bELTree() const { return m_englishTree; }
    // sel_id: the id of the node whose variables the list shows (its key
    // without the tree letter; empty while it shows none).
    QString sel_id() const { return m_selId; }
    // bShowAssignList, bShowAssignListB: pane 1's or 2's assignment list is shown.
    bool bShowAssignList(int pane) const { return m_showAssignList[pane == 2 ? 1 : 0]; }
    // The key of the node the list shows; empty while it shows none.
    QString shownNodeKey() const { return m_shownKey; }
    // The title line above the tree (lblTitle(0)) and the strip above the
    // list with the shown node's name (lblTitle(1)).
    QString treeTitle() const;
    QString listTitle() const;
    QStringList columnKeys() const { return m_listRows->columnKeys(); }
    ListSortState sortState() const { return m_listRows->sortState(); }

    // ---- the tree, by node key
    // Empties the tree and fills it from the tree table in one query.
    void Update_TreeView() { m_treeNodes->fill(); }
    // Fills the tree again, keeping the node chosen, and the list again for
    // the node it shows (by key), as asked.
    void fillAgain(bool tree, bool list);
    // The file another program put in the codebook's place is open: the
    // titles, the tree, the list and both panes show what it holds, the
    // node, the variable chosen and pane 2's variable kept by key
    // (CodebookWindow). False when the new file does not define the
    // window's tree type alike (a study or category tree, with its table
    // and the list's columns) or lacks its table.
    bool readCodebookAgain() override;
    // Shows the variables (entries) of the node with the key; unless forced,
    // nothing happens when the list already shows that node.
    void Update_Listview(const QString& nodeKey, bool force) override;
    QStringList nodeKeys() const override { return m_treeNodes->nodeKeys(); }
    bool hasNode(const QString& key) const override { return m_treeNodes->hasNode(key); }
    // "" for a node that is not there
    QString nodeText(const QString& key) const override { return m_treeNodes->nodeText(key); }
    // "" for the root and for no node
    QString parentKey(const QString& key) const { return m_treeNodes->parentKey(key); }
    QStringList childKeys(const QString& key) const { return m_treeNodes->childKeys(key); }
    // Selects and scrolls to it; false when absent.
    bool selectNode(const QString& key) override { return m_treeNodes->selectNode(key); }
    // Gives the tree the focus (the tree commands act on the focused tree).
    void focusTree() override;
    // Adds one node in place, by the fill's key, image and text rules (an
    // entry added after the fill comes last in the fill order); false, and
    // nothing added, when the parent is missing or the key is taken.
    bool Update_TreeViewAddnode(const QString& id, const QString& parentId, const QString& name,
                                const QString& description)
    {
        return m_treeNodes->addNode(id, parentId, name, description);
    }
    // Adds a node with the text as given (no id in place of an empty text),
    // collapsed, as the last child of its parent.
    bool placeNode(const QString& key, const QString& parentKey, const QString& text, bool described)
    {
        return m_treeNodes->placeNode(key, parentKey, text, described);
    }
    // A new text of a node; the strip above the list follows when the list
    // shows that node.
    bool setNodeText(const QString& key, const QString& text);
    // The node's icons: those of an entry with or without a description.
    bool setNodeDescribed(const QString& key, bool described) { return m_treeNodes->setNodeDescribed(key, described); }
    // Removes the node with the key and everything below it.
    bool removeNode(const QString& key) { return m_treeNodes->removeNode(key); }
    // The nodes in the order they were added by the last fill.
    const std::vector<vty::tree::TreeNode>& nodesInFillOrder() const { return m_treeNodes->fillOrder(); }
    // The node last pressed on in this tree (the node a following drag carries).
    QString pressedNodeKey() const { return m_treeNodes->pressedKey(); }
    // CollapseOrExpand: a node was expanded or collapsed since the last mouse
    // move with a button held (that move starts no drag).
    bool collapseOrExpand() const { return m_treeNodes->collapseOrExpand(); }
    void clearCollapseOrExpand() { m_treeNodes->clearCollapseOrExpand(); }

    // Layout. A new window has the designed inner size. The least size it
    // recommends (what tiling gives it) keeps the tree's names in sight; its
    // minimum size, the least a user can make it, is smaller.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void Form_Resize() override;
    void storedResultsChanged(const QString& studyNo, const QString& variable) override;
    void SizeControls(double& x, int index) override;
    const BrowserLayout& layoutState() const { return m_layout; }

    // The variable panes: a click fills pane 1 with the selected variable
    // (the item itself is not used), a double click or Enter fills pane 2.
    void lvListView_ItemClick(QTreeWidgetItem* item);
    void lvListView_DblClick();
    VariablePanes& variablePanes() const { return *m_variablePanes; }
    // The window became active: the main window's pane buttons follow it.
    void Form_Activate() override;

    // What the main window's "V"/"VV" buttons show for this window, by
    // lVarWindow: {V, VV}, or {-1, -1} to leave them as they are.
    static std::pair<int, int> paneButtons(int varWindows);

signals:
    // The window became the active one (the main window mirrors its panes).
    void activated(int varWindows);
    void closing(frmExplorer* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The drag and drop of the tree edits hooks into the tree and the list;
    // the variable panes are the window's own and change its pane languages
    // and assignment-list flags.
    friend class ExplorerDragHook;
    friend class VariablePanes;

    void buildControls();
    void showTitle(int index, const QString& text);
    void applyLayout();
    void clearPaneOne();
    void unload();
    // The open codebook defines the window's tree type as the window shows
    // it and holds its table.
    bool showsTreeTypeOfCodebook() const;

    // What the parts ask of the window (ExplorerPartsHost).
    vty::tree::BrowserEnvironment& environment() const override { return m_env; }
    int shownTreeType() const override { return m_treeType; }
    bool englishContents() const override { return m_englishTree; }
    void showNode(const QString& nodeKey, bool force) override { Update_Listview(nodeKey, force); }
    void refillList() override { Update_Listview(selectedNodeKey().value_or(QString()), true); }
    void showVariable(QTreeWidgetItem* item) override { lvListView_ItemClick(item); }
    void showVariableInSecondPane() override { lvListView_DblClick(); }
    void splitterDropped(double& x, int index) override { SizeControls(x, index); }

    vty::tree::BrowserEnvironment& m_env;
    QWidget* m_titleStrip = nullptr;
    std::array<QLabel*, 2> m_titles{};
    QTreeWidget* m_tree = nullptr;
    ExplorerTree* m_treeNodes = nullptr; // the tree's nodes by key (a child of m_tree)
    QTreeWidget* m_list = nullptr;
    ExplorerList* m_listRows = nullptr; // the list's columns, rows and sort (a child of m_list)
    VariablePanes* m_variablePanes = nullptr;
    SplitterDrags* m_splitters = nullptr; // grab areas and drags of the five splitters

    QString m_selId;
    QString m_shownKey;
    BrowserLayout m_layout;
    bool m_laidOut = false;
    bool m_unloaded = false;
    int m_treeType = 0;
    bool m_isStudy = false;
    QString m_tag;
    bool m_english = false;      // bEL
    bool m_englishPane2 = false; // bELVV
    bool m_englishTree = false;  // bELTree
    std::array<bool, 2> m_showAssignList{true, true}; // bShowAssignList, bShowAssignListB
    int m_varWindows = 0;
    bool m_varWindowForEnglish = false;
};

} // namespace vty::browser
