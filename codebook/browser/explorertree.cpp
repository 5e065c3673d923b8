/*
 * Builds the node tree of a browser window from database rows and lets single nodes be added,
 * changed or removed without reading the table again. Each node lives in three places: the view's
 * item, the hash from key to item, and a record in m_fillOrder; an edit has to change all that it
 * touches, or lookups and the record list drift away from what is shown. Items carry their key and
 * image numbers as data, from which the expand and collapse handlers choose the icon. Selecting a
 * node here does not refill the list; only folding away the current node asks the host for that.
 */
#include "explorertree.h"

#include "browserenvironment.h"
#include "browsericons.h"
#include "explorerpartshost.h"
#include "nodekey.h"
#include "treereader.h"
#include "waitcursor.h"

#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>

namespace vty::browser {

namespace {

// Roles of the data kept in column 0 of an item: its key, and the image numbers for the collapsed,
// expanded and selected states.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kExpandedImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kMaxReportedProblems = 20;

// Caps the report at 20 entries: 25 problems give the heading, 20 lines and a last line that
// counts the other 5.
QString joinProblems(const QStringList& problems, const vty::tree::BrowserEnvironment& env)
{
    QStringList shown{env.getText(QStringLiteral("Nicht angezeigte Einträge:"))};
    shown << problems.mid(0, kMaxReportedProblems);
    if (problems.size() > kMaxReportedProblems)
        shown << env.getText(QStringLiteral("… (%1 weitere)")).arg(problems.size() - kMaxReportedProblems);
    return shown.join(QLatin1Char('\n'));
}

bool isBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

} // namespace

// A null item gives an empty key, which lets callers pass the parent of a root or a missed press
// unchecked.
QString itemKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QRect branchArrowRect(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    // As the view itself finds it: the indentation step left of the item's
    // own rectangle, for an item with children, placed by the style.
    if (!item || item->childCount() == 0 || (!item->parent() && !tree->rootIsDecorated()))
        return {};
    // The rectangle is empty when the item is not laid out, for instance under a collapsed parent.
    const QRect own = tree->visualItemRect(item);
    if (own.isEmpty())
        return {};
    QStyleOption option;
    option.initFrom(tree);
    // With the item's left edge at 40 and an indentation of 20, the step covers 20 to 39. In a
    // right-to-left layout it lies beyond the right edge instead.
    option.rect = tree->isRightToLeft() ? QRect(own.right() + 1, own.top(), tree->indentation(), own.height())
                                        : QRect(own.left() - tree->indentation(), own.top(), tree->indentation(), own.height());
    return tree->style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, tree);
}

ExplorerTree::ExplorerTree(QTreeWidget& view, ExplorerPartsHost& host) : QObject(&view), m_view(view), m_host(host)
{
    // This also runs when fill() expands the root, so the flag is set after a fill until
    // clearCollapseOrExpand() is called.
    connect(&m_view, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        m_collapseOrExpand = true;
        vty::ui::MousePointer::setDefault();
        const int expanded = item->data(0, kExpandedImageRole).toInt();
        item->setIcon(0, nodeIcon(expanded, item->data(0, kSelectedImageRole).toInt()));
    });
    connect(&m_view, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        m_collapseOrExpand = true;
        item->setIcon(0, nodeIcon(item->data(0, kImageRole).toInt(), item->data(0, kSelectedImageRole).toInt()));
        // A chosen node folded away under the collapsed one would leave no
        // node highlighted, the list showing a node out of sight and the
        // arrow keys starting from nowhere: the collapsed node is chosen
        // instead, as a click on it chooses it.
        if (QTreeWidgetItem* current = m_view.currentItem(); current && isBelow(current, item)) {
            m_view.setCurrentItem(item);
            m_host.showNode(itemKey(item), false);
        }
    });
}

void ExplorerTree::fill()
{
    const QString tag = QStringLiteral("[Module1.Update_TreeView]");
    auto& env = m_host.environment();
    const int treeType = m_host.shownTreeType();
    vty::ui::WaitCursor wait;
    m_view.setUpdatesEnabled(false);
    m_view.clear();
    // clear() has deleted the items, so the pointers in the hash must go with them.
    m_nodes.clear();
    m_fillOrder.clear();
    const auto def = env.treeType(treeType);
    if (!def) {
        // Painting is switched on again before the error is reported, on this path as at the end.
        m_view.setUpdatesEnabled(true);
        env.reportError(tag, 9, env.getText(QStringLiteral("Ansicht %1 ist nicht definiert.")).arg(treeType));
        return;
    }
    std::vector<vty::tree::TreeRow> rows;
    // A missing database or a read error does not stop the fill: the tree is built from the rows
    // at hand, possibly none.
    if (const auto db = env.database()) {
        auto read = vty::tree::readTreeRows(*db, def->table, def->isStudyTree(), m_host.englishContents());
        if (read.error)
            env.reportError(tag, read.error->number, read.error->description);
        rows = std::move(read.rows);
    }
    auto built = vty::tree::buildTree(rows, treeType, def->isStudyTree(), def->caption(env.uiLanguage()),
                                      std::bind_front(&vty::tree::BrowserEnvironment::getText, &env));
    m_nodes.reserve(static_cast<qsizetype>(built.nodes.size()));
    // A parent has to come before its children in built.nodes: a parent key not yet in the hash
    // yields null, and the node would land at the top level.
    for (const auto& node : built.nodes)
        addItem(node, m_nodes.value(node.parentKey));
    if (QTreeWidgetItem* root = m_view.topLevelItem(0))
        root->setExpanded(true);
    // Moved only here, since the loop above still reads the nodes.
    m_fillOrder = std::move(built.nodes);
    m_view.setUpdatesEnabled(true);
    if (!built.problems.isEmpty())
        env.reportError(tag, 0, joinProblems(built.problems, env));
}

// Creates the item and enters it in the hash, but leaves m_fillOrder to the caller. An item built
// with a parent is appended as its last child and is in the view at once; one without must be
// added as a top-level item. The view owns both.
QTreeWidgetItem* ExplorerTree::addItem(const vty::tree::TreeNode& node, QTreeWidgetItem* parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
    item->setText(0, node.text);
    item->setData(0, kKeyRole, node.key);
    item->setData(0, kImageRole, node.image);
    item->setData(0, kExpandedImageRole, node.expandedImage);
    item->setData(0, kSelectedImageRole, node.selectedImage);
    item->setIcon(0, nodeIcon(node.image, node.selectedImage));
    if (!parent)
        m_view.addTopLevelItem(item);
    m_nodes.insert(node.key, item);
    return item;
}

vty::tree::TreeNode* ExplorerTree::fillOrderNode(const QString& key)
{
    const auto it = std::find_if(m_fillOrder.begin(), m_fillOrder.end(),
                                 [&](const vty::tree::TreeNode& n) { return n.key == key; });
    return it == m_fillOrder.end() ? nullptr : &*it;
}

bool ExplorerTree::addNode(const QString& id, const QString& parentId, const QString& name, const QString& description)
{
    vty::tree::TreeRow row;
    row.id = id;
    row.parentId = parentId;
    row.name = name;
    row.description = description;
    const vty::tree::TreeNode node = vty::tree::treeNodeFor(m_host.shownTreeType(), row);
    QTreeWidgetItem* parent = this->node(node.parentKey);
    // A root cannot be added this way, because a parent must exist. Refusing a taken key keeps the
    // hash entry of the existing item from being overwritten.
    if (!parent || m_nodes.contains(node.key))
        return false;
    addItem(node, parent);
    // The record goes to the end, so parents still precede their children, though siblings need
    // not stand together.
    m_fillOrder.push_back(node);
    return true;
}

// Unlike addNode(), takes key and text as given instead of deriving them from a table row. To move
// a node within the tree, remove it first, as its key is otherwise taken; removal drops its
// children too, so they have to be placed again after it.
bool ExplorerTree::placeNode(const QString& key, const QString& parentKey, const QString& text, bool described)
{
    QTreeWidgetItem* parent = node(parentKey);
    if (!parent || m_nodes.contains(key))
        return false;
    const int treeType = m_host.shownTreeType();
    vty::tree::TreeNode node;
    node.key = key;
    node.parentKey = parentKey;
    node.text = text;
    node.described = described;
    node.image = described ? vty::tree::describedImage(treeType) : vty::tree::plainImage(treeType);
    node.selectedImage = described ? vty::tree::describedSelectedImage(treeType) : vty::tree::plainSelectedImage(treeType);
    // The expanded image is the number after the collapsed one, 5 after 4; setNodeDescribed()
    // relies on the same rule.
    node.expandedImage = node.image + 1;
    addItem(node, parent);
    m_fillOrder.push_back(node);
    return true;
}

bool ExplorerTree::setNodeText(const QString& key, const QString& text)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    item->setText(0, text);
    for (auto& n : m_fillOrder)
        if (n.key == key)
            n.text = text;
    return true;
}

bool ExplorerTree::setNodeDescribed(const QString& key, bool described)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    const int treeType = m_host.shownTreeType();
    const int image = described ? vty::tree::describedImage(treeType) : vty::tree::plainImage(treeType);
    const int selected = described ? vty::tree::describedSelectedImage(treeType) : vty::tree::plainSelectedImage(treeType);
    item->setData(0, kImageRole, image);
    item->setData(0, kExpandedImageRole, image + 1);
    item->setData(0, kSelectedImageRole, selected);
    // No expand or collapse signal follows a change of images, so the icon must match the present
    // state here.
    item->setIcon(0, nodeIcon(item->isExpanded() ? image + 1 : image, selected));
    for (auto& n : m_fillOrder) {
        if (n.key == key) {
            n.described = described;
            n.image = image;
            n.expandedImage = image + 1;
            n.selectedImage = selected;
        }
    }
    return true;
}

// Collects the keys of the whole subtree while its items still exist, then clears hash and
// records, and deletes last. Deleting the item deletes its children, so a key left in the hash
// would point to freed memory. A node with two children, one of which has a child, drops four
// keys.
bool ExplorerTree::removeNode(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    QSet<QString> gone;
    std::vector<QTreeWidgetItem*> stack{item};
    while (!stack.empty()) {
        QTreeWidgetItem* current = stack.back();
        stack.pop_back();
        gone.insert(itemKey(current));
        for (int i = 0; i < current->childCount(); ++i)
            stack.push_back(current->child(i));
    }
    for (const QString& k : gone)
        m_nodes.remove(k);
    std::erase_if(m_fillOrder, [&](const vty::tree::TreeNode& n) { return gone.contains(n.key); });
    delete item;
    return true;
}

// The root is the first top-level item; its key is read from the item to find the matching record.
// An empty tree is left alone.
void ExplorerTree::setRootText(const QString& text)
{
    QTreeWidgetItem* root = m_view.topLevelItem(0);
    if (!root)
        return;
    const QString rootKey = itemKey(root);
    root->setText(0, text);
    for (auto& n : m_fillOrder)
        if (n.key == rootKey)
            n.text = root->text(0);
}

QString ExplorerTree::nodeText(const QString& key) const
{
    const QTreeWidgetItem* item = node(key);
    return item ? item->text(0) : QString();
}

// Empty both for a root and for an unknown key; hasNode() tells them apart.
QString ExplorerTree::parentKey(const QString& key) const
{
    const QTreeWidgetItem* item = node(key);
    return item ? itemKey(item->parent()) : QString();
}

// Direct children only, in the order shown.
QStringList ExplorerTree::childKeys(const QString& key) const
{
    QStringList keys;
    if (const QTreeWidgetItem* item = node(key))
        for (int i = 0; i < item->childCount(); ++i)
            keys << itemKey(item->child(i));
    return keys;
}

// Follows the records, not the view: nodes added after the fill come last, wherever they stand in
// the tree.
QStringList ExplorerTree::nodeKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(m_fillOrder.size()));
    for (const auto& n : m_fillOrder)
        keys << n.key;
    return keys;
}

bool ExplorerTree::selectNode(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    m_view.setCurrentItem(item);
    // Scrolling to a node also opens its collapsed ancestors, which runs the expand handler and
    // sets its flag.
    m_view.scrollToItem(item);
    return true;
}

void ExplorerTree::markNode(const QString& key)
{
    const bool scrolls = m_view.hasAutoScroll();
    // The view scrolls to a new current item by itself while auto scroll is on, so it is off for
    // the change and then put back as it was.
    m_view.setAutoScroll(false);
    m_view.setCurrentItem(node(key));
    m_view.setAutoScroll(scrolls);
}

QTreeWidgetItem* ExplorerTree::selectedNode() const
{
    QTreeWidgetItem* item = m_view.currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// No highlighted node gives nullopt rather than an empty key, even if an item is still current.
std::optional<QString> ExplorerTree::selectedKey() const
{
    if (QTreeWidgetItem* item = selectedNode())
        return itemKey(item);
    return std::nullopt;
}

QString ExplorerTree::selectedText() const
{
    QTreeWidgetItem* item = selectedNode();
    return item ? item->text(0) : QString();
}

QString ExplorerTree::press(const QPoint& at)
{
    // Any button selects the node under the pointer; the expand arrow beside
    // a node is not the node: it expands or collapses it and leaves the
    // selection, and the list, as they are.
    QTreeWidgetItem* item = m_view.itemAt(at);
    // itemAt() finds the row's item in the indentation as well, so a press on the arrow has to be
    // ruled out by its rectangle.
    if (item && branchArrowRect(&m_view, item).contains(at))
        item = nullptr;
    // Set on each press, also to empty, so that a key from an earlier press is not carried into
    // the next drag.
    m_pressedKey = itemKey(item);
    if (item)
        m_view.setCurrentItem(item);
    return m_pressedKey;
}

} // namespace vty::browser
