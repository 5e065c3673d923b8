/*
 * Turns what the user does in a browser window into tree commands. The menu handlers that
 * installTreeEdits sets among the window openers take the active child window, read its state into
 * plain values and hand these to a command, with ExplorerTreeWindows to pass changes on to the
 * open windows. Dragging runs through an ExplorerDragHook per window: it filters mouse moves, lets
 * the drag rules decide whether a drag begins, and gives the drag to ControlDrag, whose callbacks
 * end in dropOn and performDrop. The hook is attached on a window's Show event, so
 * installTreeEdits has to run before a window is first shown.
 */
#include "explorertreeedits.h"

#include "browserwindows.h"
#include "dboptions.h"
#include "dragrules.h"
#include "entrycreator.h"
#include "entrydeleter.h"
#include "entrykey.h"
#include "entryrenamer.h"
#include "focusreturn.h"
#include "frmedit.h"
#include "frmexplorer.h"
#include "frmposition.h"
#include "mainframe.h"
#include "options.h"
#include "programcontext.h"
#include "siblingorder.h"
#include "windowopeners.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

#include "controldrag.h"

namespace vty::browser {

namespace {

// Name of a dynamic property on the window itself, so the mark lasts exactly as long as the window
// does.
const char* const kHooked = "vtyTreeEditsHooked";

// The walk starts at the widget itself, so a browser window finds itself and its tree or list
// finds the window around it. Null gives null.
frmExplorer* explorerOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* explorer = qobject_cast<frmExplorer*>(w))
            return explorer;
    }
    return nullptr;
}

// A copy taken at one moment: later changes in the window don't reach it. Without a selected node
// the key is empty.
tree::BrowserWindowState stateOf(const frmExplorer& window)
{
    // The two focus flags compare the object names given in frmExplorer::buildControls, so
    // renaming a control there has to be followed here. With the focus in a variable pane both are
    // false.
    const QString focus = window.activeControlName();
    return {window.ltreetype(), window.bIsStudy(), window.bEL(), window.selectedNodeKey().value_or(QString()),
            window.selectedNodeText(), focus == QLatin1String("tvTreeView"), focus == QLatin1String("lvListView")};
}

QWidget* owner()
{
    // A null main frame stays null through the cast, and the dialogs then open without a parent.
    return dynamic_cast<QWidget*>(windows::mainFrame());
}

bool editStudiesMode()
{
    return services::options().EditStudiesMode;
}

void selectAndShow(frmExplorer& window, const QString& key)
{
    // An empty key stands for "nothing to select". If the node isn't in the tree, focus and list
    // stay as they are.
    if (key.isEmpty() || !window.selectNode(key))
        return;
    window.focusTree();
    // Forced, because Update_Listview otherwise returns early when the node is the one already
    // shown, and the list would keep its old rows after an edit.
    window.Update_Listview(key, true);
}

// The issuing browser window as the rename and description commands update it.
class IssuingWindow final : public tree::CommandWindow {
public:
    explicit IssuingWindow(frmExplorer& window) : m_window(window) {}
    void showNode(const QString& key) override { selectAndShow(m_window, key); }
    void setNodeDescribed(const QString& key, bool described) override { m_window.setNodeDescribed(key, described); }

private:
    frmExplorer& m_window;
};

using DescriptionCommand = void (*)(const tree::EditContext&, const tree::BrowserWindowState&, tree::DescriptionEditor&,
                                    tree::TreeWindows*, tree::CommandWindow*);

// Rename and description: the command on the active browser window with the
// text edit dialog over the main window.
void runWithDescriptionDialog(QWidget* activeChild, DescriptionCommand command)
{
    // The cast gives null for a null child and for other kinds of window, so the command then does
    // nothing.
    if (frmExplorer* window = qobject_cast<frmExplorer*>(activeChild)) {
        // Declared first and so destroyed last, after the editor and the issuer are gone. Keep it
        // above them.
        const ui::FocusReturn keysBack;
        const tree::ProgramEditContext program;
        tree::DialogDescriptionEditor editor(owner());
        ExplorerTreeWindows windows;
        IssuingWindow issuer(*window);
        command(program.context(), stateOf(*window), editor, &windows, &issuer);
    }
}

void newEntry(QWidget* activeChild)
{
    frmExplorer* window = qobject_cast<frmExplorer*>(activeChild);
    if (!window)
        return;
    const ui::FocusReturn keysBack;
    const tree::ProgramEditContext program;
    tree::DialogDescriptionEditor editor(owner());
    ExplorerTreeWindows windows;
    // The command runs to its end before selectAndShow is entered, so a node it has placed can
    // already be found by the key it returns. An empty key leaves the selection alone.
    selectAndShow(*window, tree::runNewEntryCommand(program.context(), stateOf(*window), editor, &windows));
}

void deleteEntry(QWidget* activeChild)
{
    frmExplorer* window = qobject_cast<frmExplorer*>(activeChild);
    if (!window)
        return;
    const ui::FocusReturn keysBack;
    // Everything the delete needs from the window is read before the command runs, because
    // afterwards the node and its place among its siblings can no longer be looked up.
    const tree::BrowserWindowState state = stateOf(*window);
    const ExplorerDropSite site(*window);
    tree::DeleteCommandOptions options;
    options.editStudiesMode = editStudiesMode();
    options.listTitle = window->listTitle();
    options.listNodeKey = window->shownNodeKey();
    const QList<windows::VariableListItem> items = window->listItems();
    options.items.assign(items.begin(), items.end());
    QString afterDelete;
    // A node without a parent leaves afterDelete empty, and selectAndShow then does nothing.
    if (const QString parent = window->parentKey(state.selectedKey); !parent.isEmpty()) {
        const QStringList siblings = window->childKeys(parent);
        afterDelete = tree::nodeToSelectAfterDelete({siblings.begin(), siblings.end()}, state.selectedKey, parent);
    }
    const tree::ProgramEditContext program;
    ExplorerTreeWindows windows;
    // The subtree is built as an argument, hence before the deletion starts. Without a selection a
    // default node goes in its place.
    tree::runDeleteCommand(program.context(), state, state.selectedKey.isEmpty() ? tree::SubtreeNode{} : site.subtree(state.selectedKey),
                           options, &windows);
    // The selection moves only if the tree had the focus when the command was given and the node
    // has really gone. After a delete that left the node in place, the selection stays.
    if (state.treeHasFocus && !window->hasNode(state.selectedKey))
        selectAndShow(*window, afterDelete);
}

void showPosition(QWidget* activeChild)
{
    frmExplorer* window = qobject_cast<frmExplorer*>(activeChild);
    if (!window)
        return;
    const QString selected = window->selectedNodeKey().value_or(QString());
    const QString parent = window->parentKey(selected);
    // Without a parent there are no siblings to put in order, so no dialog opens.
    if (parent.isEmpty())
        return;
    std::vector<tree::SiblingNode> siblings;
    for (const QString& key : window->childKeys(parent))
        siblings.push_back({key, window->nodeText(key)});
    const tree::PositionList list = tree::siblingPositionList(window->ltreetype(), siblings, selected);
    if (list.size() == 0)
        return;
    const ui::FocusReturn keysBack;
    tree::frmPosition dialog(owner());
    dialog.setEntries(list);
    // Runs while the dialog is open and builds its own context and windows for each call, so no
    // program context is held while the user is still sorting. The result is false only for the
    // outcome Waited.
    dialog.setApply([](const tree::PositionList& ordered) {
        const tree::ProgramEditContext program;
        ExplorerTreeWindows windows;
        return tree::applyPositionList(program.context(), ordered, &windows) != tree::EditOutcome::Waited;
    });
    dialog.exec();
}

// Hooks every browser window once, when it is first shown.
class ExplorerWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and sees the events of all its objects, so the cheap
        // tests come before the cast. A window hidden and shown again is already marked and gets
        // no second hook.
        if (event->type() == QEvent::Show && watched->isWidgetType() && !watched->property(kHooked).toBool()) {
            if (auto* window = qobject_cast<frmExplorer*>(watched)) {
                window->setProperty(kHooked, true);
                // The hook makes the window its QObject parent, so Qt deletes it together with the
                // window.
                new ExplorerDragHook(*window);
            }
        }
        // False lets the Show event go on to its window.
        return false;
    }
};

// Compares the whole set of buttons, not single bits: left and right held together equal neither
// LeftButton nor RightButton and give Other.
HeldButtons heldButtons(Qt::MouseButtons buttons)
{
    if (buttons == Qt::NoButton)
        return HeldButtons::None;
    if (buttons == Qt::LeftButton)
        return HeldButtons::Left;
    if (buttons == Qt::RightButton)
        return HeldButtons::Right;
    return HeldButtons::Other;
}

QCursor dragCursor(int icon)
{
    switch (icon) {
    case IconCopyNode:
    case IconCopyVariables:
        return QCursor(Qt::DragCopyCursor);
    case IconNoDrop:
        return QCursor(Qt::ForbiddenCursor);
    default:
        return QCursor(Qt::DragMoveCursor);
    }
}

} // namespace

DropWindow ExplorerDropSite::window() const
{
    DropWindow w;
    w.treeType = m_window.ltreetype();
    w.isStudy = m_window.bIsStudy();
    w.shownKey = m_window.shownNodeKey();
    w.listTitle = m_window.listTitle();
    w.selectedKey = m_window.selectedNodeKey().value_or(QString());
    w.selectedText = m_window.selectedNodeText();
    // A tree type without a row in the view table leaves both names empty.
    if (const services::ViewRow* row = services::viewTable().find(w.treeType)) {
        w.treeName = row->name;
        w.treeNameEnglish = row->nameEnglish;
    }
    return w;
}

// Lists the node first and then its ancestors upwards: for C below B below A the result is C, B,
// A. A key that isn't in the tree gives an empty chain.
std::vector<QString> ExplorerDropSite::chainOf(const QString& key) const
{
    std::vector<QString> chain;
    for (QString node = m_window.hasNode(key) ? key : QString(); !node.isEmpty(); node = m_window.parentKey(node))
        chain.push_back(node);
    return chain;
}

QString ExplorerDropSite::nodeText(const QString& key) const
{
    return m_window.nodeText(key);
}

tree::SubtreeNode ExplorerDropSite::subtree(const QString& key) const
{
    // A std::function rather than auto, since the lambda calls itself by name. It copies the node
    // with its text and all its descendants, in the order childKeys gives them.
    const std::function<tree::SubtreeNode(const QString&)> build = [&](const QString& node) {
        tree::SubtreeNode built{node, m_window.nodeText(node), {}};
        for (const QString& child : m_window.childKeys(node))
            built.children.push_back(build(child));
        return built;
    };
    // An unknown key gives a node with that key but no text and no children.
    return m_window.hasNode(key) ? build(key) : tree::SubtreeNode{key, {}, {}};
}

ExplorerDragHook::ExplorerDragHook(frmExplorer& window) : QObject(&window), m_window(window)
{
    for (QTreeWidget* control : {window.m_tree, window.m_list}) {
        // With tracking on, moves arrive without a pressed button too, so the drag rules also hear
        // that no button is held.
        control->viewport()->setMouseTracking(true);
        // A QTreeWidget gets its mouse events on the viewport, so a filter on the control itself
        // would miss them.
        control->viewport()->installEventFilter(this);
    }
    ControlDrag::instance().registerTarget(
        window.m_tree, {[this](QWidget*, QPoint at) {
                            QTreeWidget* tree = m_window.m_tree;
                            // The position comes in the tree's coordinates, while itemAt expects
                            // those of the viewport.
                            const QTreeWidgetItem* item = tree->itemAt(tree->viewport()->mapFrom(tree, at));
                            highlight(item ? itemKey(item) : QString());
                        },
                        [this](QWidget* source, QPoint) { dropOn(DropOn::Tree, source, {}); }});
    // The list has an empty hover callback, as rows are highlighted in the tree only.
    ControlDrag::instance().registerTarget(window.m_list, {{}, [this](QWidget* source, QPoint) { dropOn(DropOn::List, source, {}); }});
}

void ExplorerDragHook::highlight(const QString& key)
{
    // Moves within one row end here, without touching the items again.
    if (key == m_highlighted)
        return;
    // The old row is looked up by key, not kept as a pointer, since the tree may have been filled
    // again meanwhile. The empty brush gives it back its default background.
    if (QTreeWidgetItem* old = m_window.m_treeNodes->node(m_highlighted))
        old->setBackground(0, QBrush());
    m_highlighted = key;
    if (QTreeWidgetItem* item = m_window.m_treeNodes->node(key))
        item->setBackground(0, m_window.palette().highlight());
}

bool ExplorerDragHook::eventFilter(QObject* watched, QEvent* event)
{
    // Once a drag is running, its moves are left to ControlDrag.
    if (event->type() != QEvent::MouseMove || ControlDrag::instance().active())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const HeldButtons buttons = heldButtons(mouse->buttons());
    DragState& state = windows::dragState();
    DragStart start;
    QTreeWidget* control = nullptr;
    if (watched == m_window.m_tree->viewport()) {
        control = m_window.m_tree;
        // The mark goes in by reference: treeMouseMove may clear it, and the window's own flag is
        // then cleared to match.
        bool mark = m_window.collapseOrExpand();
        start = treeMouseMove(state, buttons, mark);
        if (!mark)
            m_window.clearCollapseOrExpand();
        if (start.clearHighlight)
            highlight({});
    } else {
        control = m_window.m_list;
        // The list's items are gathered only while a single left or right button is held, which
        // spares reading them on every plain move.
        const bool held = buttons == HeldButtons::Left || buttons == HeldButtons::Right;
        start = listMouseMove(state, buttons, held ? m_window.listItems() : QList<windows::VariableListItem>{});
    }
    state.window = &m_window;
    if (!start.begin)
        return false;
    // While the drag lasts the control neither scrolls nor selects under the
    // pointer: what is dragged was fixed when the drag began. The move that
    // begins it is the drag's own, so the control does not select the row
    // it reaches either: what shows as dragged is what is carried.
    control->setAutoScroll(false);
    // The callback can outlive the control, for instance if its window closes during the drag, so
    // it holds a QPointer and tests it.
    ControlDrag::instance().begin(control, dragCursor(start.icon), [control = QPointer<QTreeWidget>(control)] {
        if (control)
            control->setAutoScroll(true);
    });
    return true;
}

void ExplorerDragHook::dropOn(DropOn on, QWidget* source, QPoint)
{
    frmExplorer* sourceWindow = explorerOf(source);
    if (!sourceWindow)
        return;
    // Copied before the next line, because highlight({}) empties m_highlighted and the drop still
    // needs the key.
    const QString highlighted = m_highlighted;
    highlight({});
    const ExplorerDropSite sourceSite(*sourceWindow);
    const ExplorerDropSite targetSite(m_window);
    const DraggedControl dragged = source == sourceWindow->m_tree ? DraggedControl::Tree
        : source == sourceWindow->m_list                          ? DraggedControl::List
                                                                   : DraggedControl::Other;
    // The request points to the two local sites, so they have to live until performDrop returns.
    // Source and target may be the same window; the last but one value is true only for a drag
    // from this window's own list.
    DropRequest request{on, dragged, &sourceSite, &targetSite, highlighted, source == m_window.m_list, editStudiesMode()};
    const tree::ProgramEditContext program;
    ExplorerTreeWindows windows;
    performDrop(program.context(), request, &windows);
}

void installTreeEdits()
{
    auto& openers = windows::windowOpeners();
    openers.newEntry = newEntry;
    openers.renameEntry = [](QWidget* activeChild) { runWithDescriptionDialog(activeChild, tree::runRenameCommand); };
    openers.editDescription = [](QWidget* activeChild) { runWithDescriptionDialog(activeChild, tree::runDescriptionCommand); };
    openers.deleteEntry = deleteEntry;
    openers.showPosition = showPosition;
    // A second call sets the openers again but installs no second filter, which would see each
    // event twice.
    static ExplorerWatcher* watcher = nullptr;
    if (!watcher) {
        watcher = new ExplorerWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
}

} // namespace vty::browser
