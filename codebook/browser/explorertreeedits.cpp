#include "explorertreeedits.h"

#include "browserwindows.h"
#include "dboptions.h"
#include "dragstate.h"
#include "entrycreator.h"
#include "entrydeleter.h"
#include "entrykey.h"
#include "entryrenamer.h"
#include "frmedit.h"
#include "frmexplorer.h"
#include "frmposition.h"
#include "mainframe.h"
#include "options.h"
#include "programcontext.h"
#include "sharedstate.h"
#include "siblingorder.h"
#include "windowopeners.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

#include "controldrag.h"

namespace vty::browser {

namespace {

const char* const kHooked = "vtyTreeEditsHooked";

frmExplorer* explorerOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* explorer = qobject_cast<frmExplorer*>(w))
            return explorer;
    }
    return nullptr;
}

tree::BrowserWindowState stateOf(const frmExplorer& window)
{
    const QString focus = window.activeControlName();
    return {window.ltreetype(), window.bIsStudy(), window.bEL, window.selectedNodeKey().value_or(QString()),
            window.selectedNodeText(), focus == QLatin1String("tvTreeView"), focus == QLatin1String("lvListView")};
}

QWidget* owner()
{
    return dynamic_cast<QWidget*>(windows::mainFrame());
}

bool editStudiesMode()
{
    return services::options().EditStudiesMode;
}

void selectAndShow(frmExplorer& window, const QString& key)
{
    if (key.isEmpty() || !window.selectNode(key))
        return;
    window.tvTreeView()->setFocus();
    window.Update_Listview(key, true);
}

std::vector<QString> childKeys(const QTreeWidgetItem* parent)
{
    std::vector<QString> keys;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        keys.push_back(itemKey(parent->child(i)));
    return keys;
}

using DescriptionCommand = void (*)(const tree::EditContext&, const tree::BrowserWindowState&, tree::DescriptionEditor&,
                                    tree::TreeWindows*);

// Rename and description: the command on the active browser window with the
// text edit dialog over the main window.
void runWithDescriptionDialog(QWidget* activeChild, DescriptionCommand command)
{
    if (frmExplorer* window = qobject_cast<frmExplorer*>(activeChild)) {
        const tree::ProgramEditContext program;
        tree::DialogDescriptionEditor editor(owner());
        ExplorerTreeWindows windows;
        command(program.context(), stateOf(*window), editor, &windows);
    }
}

void newEntry(QWidget* activeChild)
{
    frmExplorer* window = qobject_cast<frmExplorer*>(activeChild);
    if (!window)
        return;
    const tree::ProgramEditContext program;
    tree::DialogDescriptionEditor editor(owner());
    ExplorerTreeWindows windows;
    selectAndShow(*window, tree::runNewEntryCommand(program.context(), stateOf(*window), editor, &windows));
}

void deleteEntry(QWidget* activeChild)
{
    frmExplorer* window = qobject_cast<frmExplorer*>(activeChild);
    if (!window)
        return;
    const tree::BrowserWindowState state = stateOf(*window);
    const ExplorerDropSite site(*window);
    tree::DeleteCommandOptions options;
    options.editStudiesMode = editStudiesMode();
    options.listTitle = window->lblTitle(1)->text();
    options.listNodeKey = window->shownNodeKey();
    options.items = site.listItems();
    QString afterDelete;
    if (const QTreeWidgetItem* item = window->nodeByKey(state.selectedKey); item && item->parent())
        afterDelete = tree::nodeToSelectAfterDelete(childKeys(item->parent()), state.selectedKey, itemKey(item->parent()));
    const tree::ProgramEditContext program;
    ExplorerTreeWindows windows;
    tree::runDeleteCommand(program.context(), state, state.selectedKey.isEmpty() ? tree::SubtreeNode{} : site.subtree(state.selectedKey),
                           options, &windows);
    if (state.treeHasFocus && !window->nodeByKey(state.selectedKey))
        selectAndShow(*window, afterDelete);
}

void showPosition(QWidget* activeChild)
{
    frmExplorer* window = qobject_cast<frmExplorer*>(activeChild);
    if (!window)
        return;
    const QString selected = window->selectedNodeKey().value_or(QString());
    const QTreeWidgetItem* item = window->nodeByKey(selected);
    if (!item || !item->parent())
        return;
    std::vector<tree::SiblingNode> siblings;
    for (const QString& key : childKeys(item->parent()))
        siblings.push_back({key, window->nodeByKey(key)->text(0)});
    const tree::PositionList list = tree::siblingPositionList(window->ltreetype(), siblings, selected);
    if (list.size() == 0)
        return;
    tree::frmPosition dialog(owner());
    dialog.setEntries(list);
    dialog.setApply([](const tree::PositionList& ordered) {
        const tree::ProgramEditContext program;
        ExplorerTreeWindows windows;
        tree::applyPositionList(program.context(), ordered, &windows);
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
        if (event->type() == QEvent::Show && watched->isWidgetType() && !watched->property(kHooked).toBool()) {
            if (auto* window = qobject_cast<frmExplorer*>(watched)) {
                window->setProperty(kHooked, true);
                new ExplorerDragHook(*window);
            }
        }
        return false;
    }
};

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
    w.listTitle = m_window.lblTitle(1)->text();
    w.selectedKey = m_window.selectedNodeKey().value_or(QString());
    w.selectedText = m_window.selectedNodeText();
    if (const services::ViewRow* row = services::viewTable().find(w.treeType)) {
        w.treeName = row->name;
        w.treeNameEnglish = row->nameEnglish;
    }
    return w;
}

std::vector<QString> ExplorerDropSite::chainOf(const QString& key) const
{
    std::vector<QString> chain;
    for (const QTreeWidgetItem* item = m_window.nodeByKey(key); item; item = item->parent())
        chain.push_back(itemKey(item));
    return chain;
}

QString ExplorerDropSite::nodeText(const QString& key) const
{
    const QTreeWidgetItem* item = m_window.nodeByKey(key);
    return item ? item->text(0) : QString();
}

tree::SubtreeNode ExplorerDropSite::subtree(const QString& key) const
{
    const std::function<tree::SubtreeNode(const QTreeWidgetItem*)> build = [&build](const QTreeWidgetItem* item) {
        tree::SubtreeNode node{itemKey(item), item->text(0), {}};
        for (int i = 0; i < item->childCount(); ++i)
            node.children.push_back(build(item->child(i)));
        return node;
    };
    const QTreeWidgetItem* item = m_window.nodeByKey(key);
    return item ? build(item) : tree::SubtreeNode{key, {}, {}};
}

std::vector<tree::VariableItem> ExplorerDropSite::listItems() const
{
    std::vector<tree::VariableItem> items;
    for (const windows::VariableListItem& item : m_window.listItems())
        items.push_back({item.variable, item.study, item.selected});
    return items;
}

ExplorerDragHook::ExplorerDragHook(frmExplorer& window) : QObject(&window), m_window(window)
{
    for (QTreeWidget* control : {window.tvTreeView(), window.lvListView()}) {
        control->viewport()->setMouseTracking(true);
        control->viewport()->installEventFilter(this);
    }
    ControlDrag::instance().registerTarget(
        window.tvTreeView(), {[this](QWidget*, QPoint at) {
                                  QTreeWidget* tree = m_window.tvTreeView();
                                  const QTreeWidgetItem* item = tree->itemAt(tree->viewport()->mapFrom(tree, at));
                                  highlight(item ? itemKey(item) : QString());
                              },
                              [this](QWidget* source, QPoint) { dropOn(DropOn::Tree, source, {}); }});
    ControlDrag::instance().registerTarget(window.lvListView(), {{}, [this](QWidget* source, QPoint) { dropOn(DropOn::List, source, {}); }});
}

void ExplorerDragHook::highlight(const QString& key)
{
    if (key == m_highlighted)
        return;
    if (QTreeWidgetItem* old = m_window.nodeByKey(m_highlighted))
        old->setBackground(0, QBrush());
    m_highlighted = key;
    if (QTreeWidgetItem* item = m_window.nodeByKey(key))
        item->setBackground(0, m_window.palette().highlight());
}

bool ExplorerDragHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove || ControlDrag::instance().active())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const HeldButtons buttons = heldButtons(mouse->buttons());
    pullSharedDragState();
    DragState& state = dragState();
    DragStart start;
    QWidget* control = nullptr;
    if (watched == m_window.tvTreeView()->viewport()) {
        control = m_window.tvTreeView();
        start = treeMouseMove(state, buttons, m_window.CollapseOrExpand);
        if (start.clearHighlight)
            highlight({});
    } else {
        control = m_window.lvListView();
        start = listMouseMove(state, buttons);
    }
    pushSharedDragState();
    windows::dragState().window = &m_window;
    if (start.begin)
        ControlDrag::instance().begin(control, dragCursor(start.icon));
    return false;
}

void ExplorerDragHook::dropOn(DropOn on, QWidget* source, QPoint)
{
    frmExplorer* sourceWindow = explorerOf(source);
    if (!sourceWindow)
        return;
    const QString highlighted = m_highlighted;
    highlight({});
    pullSharedDragState();
    const ExplorerDropSite sourceSite(*sourceWindow);
    const ExplorerDropSite targetSite(m_window);
    const DraggedControl dragged = source == sourceWindow->tvTreeView() ? DraggedControl::Tree
        : source == sourceWindow->lvListView()                          ? DraggedControl::List
                                                                         : DraggedControl::Other;
    DropRequest request{on, dragged, &sourceSite, &targetSite, highlighted, source == m_window.lvListView(), editStudiesMode()};
    const tree::ProgramEditContext program;
    ExplorerTreeWindows windows;
    performDrop(program.context(), request, &windows);
    pushSharedDragState();
}

void installTreeEdits()
{
    auto& openers = windows::windowOpeners();
    openers.newEntry = newEntry;
    openers.renameEntry = [](QWidget* activeChild) { runWithDescriptionDialog(activeChild, tree::runRenameCommand); };
    openers.editDescription = [](QWidget* activeChild) { runWithDescriptionDialog(activeChild, tree::runDescriptionCommand); };
    openers.deleteEntry = deleteEntry;
    openers.showPosition = showPosition;
    static ExplorerWatcher* watcher = nullptr;
    if (!watcher) {
        watcher = new ExplorerWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
}

} // namespace vty::browser
