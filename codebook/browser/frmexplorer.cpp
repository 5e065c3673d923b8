#include "frmexplorer.h"

#include "browserenvironment.h"
#include "browsericons.h"
#include "dragstate.h"
#include "formnames.h"
#include "mainframe.h"
#include "nodekey.h"
#include "openwindows.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "runtimeerror.h"
#include "splittergrip.h"
#include "treereader.h"
#include "twips.h"
#include "variablepanebox.h"
#include "attachmentarea.h"
#include "variablepanes.h"
#include "waitcursor.h"
#include "wholetexttips.h"
#include "windowbook.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>

namespace vty::browser {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kExpandedImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kMaxReportedProblems = 20;

// List rows sort by the text of the sort column without regard to case.
class ListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

QString joinProblems(const QStringList& problems, const vty::tree::BrowserEnvironment& env)
{
    QStringList shown{env.getText(QStringLiteral("Nicht angezeigte Einträge:"))};
    shown << problems.mid(0, kMaxReportedProblems);
    if (problems.size() > kMaxReportedProblems)
        shown << env.getText(QStringLiteral("… (%1 weitere)")).arg(problems.size() - kMaxReportedProblems);
    return shown.join(QLatin1Char('\n'));
}

LayoutOptions layoutOptions(const vty::tree::BrowserEnvironment& env)
{
    const auto o = env.options();
    LayoutOptions options;
    options.showCards = o.showCards;
    options.alignSBVTop = o.alignSBVTop;
    options.assignListHeight = o.assignListHeight;
    return options;
}

bool offScreen(const Rect& r)
{
    return r.left < kOffScreen / 2;
}

} // namespace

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
    const QRect own = tree->visualItemRect(item);
    if (own.isEmpty())
        return {};
    QStyleOption option;
    option.initFrom(tree);
    option.rect = tree->isRightToLeft() ? QRect(own.right() + 1, own.top(), tree->indentation(), own.height())
                                        : QRect(own.left() - tree->indentation(), own.top(), tree->indentation(), own.height());
    return tree->style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, tree);
}

frmExplorer::frmExplorer(QWidget* parent)
    : QWidget(parent), m_env(vty::tree::browserEnvironment()), m_layout(BrowserLayout::designed())
{
    setObjectName(vty::windows::kFrmExplorer);
    setAttribute(Qt::WA_DeleteOnClose);
    m_english = m_englishPane2 = m_englishTree = m_env.options().englishLanguage;
    buildControls();
    setUpColumns();
    m_env.localise(this);
    setMinimumWidth(twipsToPixels(kMinOuterWidth));
    resize(twipsToPixels(11745), twipsToPixels(8580));
    vty::windows::OpenWindows::instance().add(this);
}

frmExplorer::~frmExplorer()
{
    vty::windows::OpenWindows::instance().remove(this);
    unload();
}

void frmExplorer::buildControls()
{
    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName(QStringLiteral("picTitles"));
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(m_titleStrip);
        label->setObjectName(QStringLiteral("lblTitle"));
        label->setProperty("ctrlIndex", i);
        label->setProperty("vtyNoLocalise", true); // the window sets both titles itself
        label->setTextFormat(Qt::PlainText);
        m_titles[static_cast<size_t>(i)] = label;
    }

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    vty::ui::showWholeTextsInTips(m_tree);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Update_Listview(itemKey(item), false); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        m_collapseOrExpand = true;
        vty::ui::MousePointer::setDefault();
        const int expanded = item->data(0, kExpandedImageRole).toInt();
        item->setIcon(0, nodeIcon(expanded, item->data(0, kSelectedImageRole).toInt()));
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        m_collapseOrExpand = true;
        item->setIcon(0, nodeIcon(item->data(0, kImageRole).toInt(), item->data(0, kSelectedImageRole).toInt()));
    });

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvListView"));
    m_list->setProperty("vtyNoLocalise", true); // its headers come from the code
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    vty::ui::showWholeTextsInTips(m_list);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int logical) { onHeaderClicked(logical + 1); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvListView_ItemClick(item); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) { lvListView_DblClick(); });
    m_list->installEventFilter(this);

    m_variablePanes = new VariablePanes(*this, m_env);

    const char* gripNames[] = {"imgSplitter", "imgSplitter2", "imgSplitter3", "imgSplitter4", "imgSplitter5"};
    const char* barNames[] = {"picSplitter", "picSplitter2", "picSplitter3", "picSplitterShowCard",
                              "picSplitterShowCard2"};
    for (int i = 0; i < 5; ++i) {
        auto* grip = new SplitterGrip(i + 1, this);
        grip->setObjectName(QLatin1String(gripNames[i]));
        connect(grip, &SplitterGrip::pressed, this, &frmExplorer::onSplitterPressed);
        connect(grip, &SplitterGrip::moved, this, &frmExplorer::onSplitterMoved);
        connect(grip, &SplitterGrip::released, this, &frmExplorer::onSplitterReleased);
        m_grips[static_cast<size_t>(i)] = grip;
        auto* bar = new QWidget(this);
        bar->setObjectName(QLatin1String(barNames[i]));
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        bar->setPalette(palette);
        bar->hide();
        m_bars[static_cast<size_t>(i)] = bar;
    }
    m_layout.splitters[0].height = 0;
}

void frmExplorer::setUpColumns()
{
    const auto columns = vty::tree::listColumns(m_env.options(), m_englishTree, m_env.uiLanguage());
    m_columnKeys.clear();
    for (const auto& column : columns)
        m_columnKeys << column.key;
    m_list->setColumnCount(static_cast<int>(columns.size()));
    setColumnHeaders();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        m_list->setColumnWidth(i, twipsToPixels(columns[static_cast<size_t>(i)].widthTwips));
}

void frmExplorer::setColumnHeaders()
{
    // The columns keep their keys, widths and order; only the texts follow
    // the UI language.
    const auto columns = vty::tree::listColumns(m_env.options(), m_englishTree, m_env.uiLanguage());
    QTreeWidgetItem* header = m_list->headerItem();
    for (int i = 0; i < static_cast<int>(columns.size()) && i < m_list->columnCount(); ++i)
        header->setText(i, columns[static_cast<size_t>(i)].header);
}

void frmExplorer::refreshTexts()
{
    const auto def = m_env.treeType(m_treeType);
    if (!def)
        throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
    const auto titles = vty::tree::browserTitles(m_env, *def, m_tag.toInt(), m_englishTree);
    setWindowTitle(titles.caption);
    showTitle(0, titles.treeTitle);
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0)) {
        const QString rootKey = itemKey(root);
        root->setText(0, def->caption(m_env.uiLanguage()));
        for (auto& node : m_fillOrder)
            if (node.key == rootKey)
                node.text = root->text(0);
    }
    setColumnHeaders();
}

void frmExplorer::showTitle(int index, const QString& text)
{
    // A title strip narrower than its text (a tiled window) cuts it: the
    // tip shows it whole.
    QLabel* title = m_titles[static_cast<size_t>(index)];
    title->setText(text);
    title->setToolTip(text);
}

QString frmExplorer::treeTitle() const
{
    return m_titles[0]->text();
}

QString frmExplorer::listTitle() const
{
    return m_titles[1]->text();
}

// ---- tree ----------------------------------------------------------------

void frmExplorer::Update_TreeView()
{
    const QString tag = QStringLiteral("[Module1.Update_TreeView]");
    vty::ui::WaitCursor wait;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    m_nodes.clear();
    m_fillOrder.clear();
    const auto def = m_env.treeType(m_treeType);
    if (!def) {
        m_tree->setUpdatesEnabled(true);
        m_env.reportError(tag, 9, m_env.getText(QStringLiteral("Ansicht %1 ist nicht definiert.")).arg(m_treeType));
        return;
    }
    std::vector<vty::tree::TreeRow> rows;
    if (const auto db = m_env.database()) {
        auto read = vty::tree::readTreeRows(*db, def->table, def->isStudyTree(), m_englishTree);
        if (read.error)
            m_env.reportError(tag, read.error->number, read.error->description);
        rows = std::move(read.rows);
    }
    auto built = vty::tree::buildTree(rows, m_treeType, def->isStudyTree(), def->caption(m_env.uiLanguage()),
                                      std::bind_front(&vty::tree::BrowserEnvironment::getText, &m_env));
    m_nodes.reserve(static_cast<qsizetype>(built.nodes.size()));
    for (const auto& node : built.nodes)
        addItem(node, m_nodes.value(node.parentKey));
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
        root->setExpanded(true);
    m_fillOrder = std::move(built.nodes);
    m_tree->setUpdatesEnabled(true);
    if (!built.problems.isEmpty())
        m_env.reportError(tag, 0, joinProblems(built.problems, m_env));
}

QTreeWidgetItem* frmExplorer::selectedNode() const
{
    // Only the node the tree shows highlighted: a click on the empty space
    // of the tree takes the highlight away and leaves the current item.
    QTreeWidgetItem* item = m_tree->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

std::optional<QString> frmExplorer::selectedNodeKey() const
{
    if (QTreeWidgetItem* item = selectedNode())
        return itemKey(item);
    return std::nullopt;
}

QTreeWidgetItem* frmExplorer::addItem(const vty::tree::TreeNode& node, QTreeWidgetItem* parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
    item->setText(0, node.text);
    item->setData(0, kKeyRole, node.key);
    item->setData(0, kImageRole, node.image);
    item->setData(0, kExpandedImageRole, node.expandedImage);
    item->setData(0, kSelectedImageRole, node.selectedImage);
    item->setIcon(0, nodeIcon(node.image, node.selectedImage));
    if (!parent)
        m_tree->addTopLevelItem(item);
    m_nodes.insert(node.key, item);
    return item;
}

bool frmExplorer::Update_TreeViewAddnode(const QString& id, const QString& parentId, const QString& name,
                                         const QString& description)
{
    vty::tree::TreeRow row;
    row.id = id;
    row.parentId = parentId;
    row.name = name;
    row.description = description;
    const vty::tree::TreeNode node = vty::tree::treeNodeFor(m_treeType, row);
    QTreeWidgetItem* parent = nodeByKey(node.parentKey);
    if (!parent || m_nodes.contains(node.key))
        return false;
    addItem(node, parent);
    m_fillOrder.push_back(node);
    return true;
}

bool frmExplorer::placeNode(const QString& key, const QString& parentKey, const QString& text, bool described)
{
    QTreeWidgetItem* parent = nodeByKey(parentKey);
    if (!parent || m_nodes.contains(key))
        return false;
    vty::tree::TreeNode node;
    node.key = key;
    node.parentKey = parentKey;
    node.text = text;
    node.described = described;
    node.image = described ? vty::tree::describedImage(m_treeType) : vty::tree::plainImage(m_treeType);
    node.selectedImage = described ? vty::tree::describedSelectedImage(m_treeType) : vty::tree::plainSelectedImage(m_treeType);
    node.expandedImage = node.image + 1;
    addItem(node, parent);
    m_fillOrder.push_back(node);
    return true;
}

bool frmExplorer::setNodeText(const QString& key, const QString& text)
{
    QTreeWidgetItem* item = nodeByKey(key);
    if (!item)
        return false;
    item->setText(0, text);
    for (auto& node : m_fillOrder)
        if (node.key == key)
            node.text = text;
    if (key == m_shownKey)
        showTitle(1, text);
    return true;
}

bool frmExplorer::setNodeDescribed(const QString& key, bool described)
{
    QTreeWidgetItem* item = nodeByKey(key);
    if (!item)
        return false;
    const int image = described ? vty::tree::describedImage(m_treeType) : vty::tree::plainImage(m_treeType);
    const int selected = described ? vty::tree::describedSelectedImage(m_treeType) : vty::tree::plainSelectedImage(m_treeType);
    item->setData(0, kImageRole, image);
    item->setData(0, kExpandedImageRole, image + 1);
    item->setData(0, kSelectedImageRole, selected);
    item->setIcon(0, nodeIcon(item->isExpanded() ? image + 1 : image, selected));
    for (auto& node : m_fillOrder) {
        if (node.key == key) {
            node.described = described;
            node.image = image;
            node.expandedImage = image + 1;
            node.selectedImage = selected;
        }
    }
    return true;
}

QString frmExplorer::nodeText(const QString& key) const
{
    const QTreeWidgetItem* item = nodeByKey(key);
    return item ? item->text(0) : QString();
}

QString frmExplorer::parentKey(const QString& key) const
{
    const QTreeWidgetItem* item = nodeByKey(key);
    return item ? itemKey(item->parent()) : QString();
}

QStringList frmExplorer::childKeys(const QString& key) const
{
    QStringList keys;
    if (const QTreeWidgetItem* item = nodeByKey(key))
        for (int i = 0; i < item->childCount(); ++i)
            keys << itemKey(item->child(i));
    return keys;
}

void frmExplorer::focusTree()
{
    m_tree->setFocus();
}

bool frmExplorer::removeNode(const QString& key)
{
    QTreeWidgetItem* item = nodeByKey(key);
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

QString frmExplorer::selectedNodeText() const
{
    QTreeWidgetItem* item = selectedNode();
    return item ? item->text(0) : QString();
}

std::optional<QString> frmExplorer::listNodeKey() const
{
    if (m_shownKey.isEmpty())
        return std::nullopt;
    return m_shownKey;
}

QString frmExplorer::activeControlName() const
{
    const QWidget* focus = focusWidget();
    while (focus && focus != this && focus->objectName().isEmpty())
        focus = focus->parentWidget();
    return focus && focus != this ? focus->objectName() : QString();
}

QList<vty::windows::VariableListItem> frmExplorer::listItems() const
{
    QList<vty::windows::VariableListItem> items;
    items.reserve(m_list->topLevelItemCount());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        QStringList texts;
        for (int column = 0; column <= 5; ++column)
            texts << (column < m_list->columnCount() ? item->text(column) : QString());
        items.append({item->text(0), item->text(1), item->isSelected(), texts});
    }
    return items;
}

std::optional<int> frmExplorer::currentListItem() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return m_list->indexOfTopLevelItem(item);
}

void frmExplorer::ensureCurrentListItemVisible()
{
    if (QTreeWidgetItem* item = m_list->currentItem())
        m_list->scrollToItem(item);
}

void frmExplorer::clearListSelection()
{
    m_list->clearSelection();
}

void frmExplorer::selectListItem(int index)
{
    QTreeWidgetItem* item = m_list->topLevelItem(index);
    if (!item)
        return;
    m_list->setCurrentItem(item, 0, QItemSelectionModel::Select);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

void frmExplorer::showSelectedListItem()
{
    lvListView_ItemClick(m_list->currentItem());
}

void frmExplorer::focusList()
{
    m_list->setFocus();
}

QStringList frmExplorer::nodeKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(m_fillOrder.size()));
    for (const auto& node : m_fillOrder)
        keys << node.key;
    return keys;
}

void frmExplorer::setBEL(bool english)
{
    m_english = english;
    m_variablePanes->box(1)->statusBar()->setBevel(panel::English, bevelFor(english));
}

QTextEdit* frmExplorer::questionText(int pane) const
{
    return m_variablePanes->box(pane)->question();
}

bool frmExplorer::fixedFontPanelOn() const
{
    return m_variablePanes->fixedPanelOn(1);
}

void frmExplorer::setPaneLeft(int pane, double leftTwips)
{
    if (pane == 1 || pane == 2)
        m_layout.panes[static_cast<size_t>(pane - 1)].pane.left = leftTwips;
}

double frmExplorer::paneWidth(int pane) const
{
    return pane == 1 || pane == 2 ? m_layout.panes[static_cast<size_t>(pane - 1)].pane.width : 0;
}

bool frmExplorer::selectNode(const QString& key)
{
    QTreeWidgetItem* item = nodeByKey(key);
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    return true;
}

bool frmExplorer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        // Enter in the list fills pane 2, as a double click does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lvListView_DblClick();
            return true;
        }
    }
    if ((watched == m_list || watched == m_tree) && event->type() == QEvent::KeyPress && !m_forwardingKey)
        return keyPressed(static_cast<QTreeWidget*>(watched), static_cast<QKeyEvent*>(event));
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Any button selects the node under the pointer and marks it as the
        // node a following drag carries; empty space clears the mark. The
        // expand arrow beside a node is not the node: it expands or
        // collapses it and leaves the selection, and the list, as they are.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        QTreeWidgetItem* item = m_tree->itemAt(at);
        if (item && branchArrowRect(m_tree, item).contains(at))
            item = nullptr;
        m_pressedKey = itemKey(item);
        auto& drag = vty::windows::dragState();
        drag.window = this;
        drag.dragNode = m_pressedKey;
        if (item)
            m_tree->setCurrentItem(item);
    }
    return QWidget::eventFilter(watched, event);
}

bool frmExplorer::keyPressed(QTreeWidget* view, QKeyEvent* key)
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
        if (view == m_tree)
            Update_Listview(itemKey(now), false);
        else
            lvListView_ItemClick(now);
    }
    return true;
}

// ---- list ----------------------------------------------------------------

void frmExplorer::clearList()
{
    m_list->clear();
}

void frmExplorer::clearPaneOne()
{
    m_variablePanes->clearPane(1);
}

void frmExplorer::Update_Listview(const QString& nodeKey, bool force)
{
    const QString tag = QStringLiteral("[Module1.Update_Listview]");
    const QString previous = m_selId;
    m_selId = vty::tree::nodeIdOfKey(nodeKey);
    if (!force && m_selId == previous)
        return;
    vty::ui::WaitCursor wait;
    QTreeWidgetItem* node = nodeByKey(nodeKey);
    if (!node) {
        // The node is gone: the list shows nothing rather than another node's rows.
        m_selId.clear();
        m_shownKey.clear();
        showTitle(1, {});
        clearList();
        clearPaneOne();
        return;
    }
    showTitle(1, node->text(0));
    m_shownKey = nodeKey;
    m_tree->setCurrentItem(node);

    const auto def = m_env.treeType(m_treeType);
    const auto studyDef = m_isStudy ? def : m_env.treeType(1);
    const auto db = m_env.database();
    vty::tree::ListReadResult read;
    if (!def || !studyDef)
        read.error = vty::tree::ReadError{9, m_env.getText(QStringLiteral("Ansicht %1 ist nicht definiert.")).arg(def ? 1 : m_treeType)};
    else if (db)
        read = vty::tree::readListRows(*db, m_isStudy, def->table, studyDef->table, m_selId);
    if (read.error || !db) {
        // A failed fill empties the list and the pane and says so; it never
        // keeps the previous node's rows.
        clearList();
        clearPaneOne();
        if (read.error)
            m_env.reportError(tag, read.error->number, read.error->description);
        lvListView_ItemClick(nullptr);
        return;
    }

    m_list->setUpdatesEnabled(false);
    clearList();
    const QIcon document = treeImage(vty::tree::kListItemImage);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(read.rows.size()));
    qsizetype longest = 0;
    const int columns = static_cast<int>(m_columnKeys.size());
    for (const auto& row : read.rows) {
        auto* item = new ListItem();
        item->setText(0, row.variable);
        item->setIcon(0, document);
        longest = std::max(longest, row.variable.size());
        for (int j = 1; j < columns; ++j)
            item->setText(j, vty::tree::listCellText(row, m_columnKeys[j], m_englishTree));
        items.push_back(item);
    }
    m_list->addTopLevelItems(items);
    applySort();
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
        m_list->setCurrentItem(first);
        first->setSelected(true);
    }
    if (m_env.options().automaticVariableColumnWidth && longest > 0)
        m_list->setColumnWidth(0, twipsToPixels(vty::tree::automaticNameColumnWidth(static_cast<int>(longest))));
    else
        widenNameColumn();
    m_list->setUpdatesEnabled(true);
    clearPaneOne();
    // Pane 1's record set is the same query of the same node: it takes the
    // rows just read instead of running the query again.
    m_variablePanes->takeNodeRows(1, m_selId, std::move(read.rows));
    lvListView_ItemClick(m_list->currentItem());
}

void frmExplorer::widenNameColumn()
{
    // The names show whole beside their icons: the column widens to the
    // widest name of the list; a wider column (the user's own) stays.
    const int needed = static_cast<const QAbstractItemView*>(m_list)->sizeHintForColumn(0);
    if (needed > m_list->columnWidth(0))
        m_list->setColumnWidth(0, needed);
}

void frmExplorer::applySort()
{
    QHeaderView* header = m_list->header();
    if (m_sort.sorted) {
        const auto order = m_sort.order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        m_list->sortItems(m_sort.column, order);
        header->setSortIndicator(m_sort.column, order);
        header->setSortIndicatorShown(true);
    } else {
        header->setSortIndicatorShown(false);
    }
}

void frmExplorer::onHeaderClicked(int column)
{
    const HeaderClickResult result = onHeaderClick(m_sort, column);
    m_sort = result.state;
    if (result.refillFromDatabase)
        Update_Listview(selectedNodeKey().value_or(QString()), true);
    else
        applySort();
}

void frmExplorer::lvListView_ItemClick(QTreeWidgetItem*)
{
    m_variablePanes->fillFirstPane();
}

void frmExplorer::lvListView_DblClick()
{
    m_variablePanes->fillSecondPane();
}

QString frmExplorer::questionFontName() const
{
    return m_variablePanes->questionFont();
}

void frmExplorer::setPaneFontName(const QString& family)
{
    m_variablePanes->setQuestionFont(family);
}

std::pair<int, int> frmExplorer::paneButtons(int varWindows)
{
    switch (varWindows) {
    case 0: return {0, 0};
    case 1: return {1, 0};
    case 2: return {0, 1};
    default: return {-1, -1};
    }
}

// ---- layout and splitters ------------------------------------------------

QSize frmExplorer::sizeHint() const
{
    return {twipsToPixels(11745), twipsToPixels(8580)};
}

void frmExplorer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    double borderW = 0;
    double borderH = 0;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        borderW = pixelsToTwips(sub->width() - width());
        borderH = pixelsToTwips(sub->height() - height());
    }
    m_layout.resize(pixelsToTwips(width()), pixelsToTwips(height()), borderW, borderH);
    m_layout.minimized = window()->isMinimized() || (parentWidget() && parentWidget()->isMinimized());
    if (m_laidOut)
        Form_Resize();
}

void frmExplorer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_laidOut) {
        m_laidOut = true;
        Form_Resize();
    }
}

void frmExplorer::Form_Resize()
{
    m_layout.varWindows = m_varWindows;
    m_layout.panes[0].showAssignList = m_showAssignList[0];
    m_layout.panes[1].showAssignList = m_showAssignList[1];
    formResize(m_layout, layoutOptions(m_env));
    applyLayout();
}

void frmExplorer::storedResultsChanged(const QString& studyNo, const QString& variable)
{
    m_variablePanes->refillAttachmentsOf(studyNo, variable);
}

void frmExplorer::SizeControls(double& x, int index)
{
    m_layout.varWindows = m_varWindows;
    m_layout.panes[0].showAssignList = m_showAssignList[0];
    m_layout.panes[1].showAssignList = m_showAssignList[1];
    sizeControls(m_layout, x, index, layoutOptions(m_env));
    applyLayout();
}

void frmExplorer::applyLayout()
{
    const BrowserLayout& l = m_layout;
    m_titleStrip->setGeometry(toPixels(l.titles));
    m_titles[0]->setGeometry(toPixels({0, 40, l.treeTitle.width, kTitleHeight - 40}));
    m_titles[1]->setGeometry(toPixels({l.listTitle.left, 40, l.listTitle.width, kTitleHeight - 40}));
    m_tree->setGeometry(toPixels(l.tree));
    m_list->setGeometry(toPixels(l.list));
    for (int pane : {1, 2}) {
        const PaneLayout& p = l.panes[static_cast<size_t>(pane - 1)];
        QWidget* box = m_variablePanes->box(pane);
        QWidget* card = m_variablePanes->area(pane);
        box->setGeometry(toPixels(p.pane));
        box->setVisible(!offScreen(p.pane) && p.pane.width > 0);
        card->setGeometry(toPixels(p.card));
        card->setVisible(!offScreen(p.pane) && p.card.width > 0);
    }
    m_variablePanes->applyLayout(l);
    for (size_t i = 0; i < 5; ++i) {
        Rect grab = l.splitters[i];
        if (i == 0)
            grab.width = kSplitterThickness;
        m_grips[i]->setGeometry(toPixels(grab));
        const bool paneSplitter = i > 0;
        const bool hidden = paneSplitter && (l.varWindows == 0 || offScreen(grab) || (i == 4 && l.varWindows < 2) ||
                                             (i == 1 && l.varWindows < 2));
        m_grips[i]->setVisible(!hidden);
        m_grips[i]->setEnabled(i < 3 || l.cardSplittersEnabled);
        m_grips[i]->raise();
    }
}

void frmExplorer::onSplitterPressed(int index)
{
    if ((index == 4 || index == 5) && !m_layout.cardSplittersEnabled)
        return;
    const Rect bar = dragBarOver(m_layout.splitters[static_cast<size_t>(index - 1)], index);
    QWidget* w = dragBar(index);
    w->setGeometry(toPixels(bar));
    w->setProperty("twipsLeft", bar.left);
    w->setProperty("twipsTop", bar.top);
    w->show();
    w->raise();
    m_dragging[index == 2 ? 1 : index == 3 ? 2 : 0] = true;
}

void frmExplorer::onSplitterMoved(int index, double x, double y)
{
    if (!m_dragging[index == 2 ? 1 : index == 3 ? 2 : 0])
        return;
    const Rect& grab = m_layout.splitters[static_cast<size_t>(index - 1)];
    const double wanted = index == 3 ? grab.top + y : grab.left + x;
    const double position = clampDrag(wanted, dragLimits(m_layout, index));
    QWidget* w = dragBar(index);
    if (index == 3) {
        w->setProperty("twipsTop", position);
        w->move(w->x(), twipsToPixels(position));
    } else {
        w->setProperty("twipsLeft", position);
        w->move(twipsToPixels(position), w->y());
    }
}

void frmExplorer::onSplitterReleased(int index)
{
    QWidget* w = dragBar(index);
    double x = w->property(index == 3 ? "twipsTop" : "twipsLeft").toDouble();
    SizeControls(x, index);
    w->hide();
    m_dragging[index == 2 ? 1 : index == 3 ? 2 : 0] = false;
}

QWidget* frmExplorer::dragBar(int index) const
{
    return m_bars[static_cast<size_t>(index - 1)];
}

// ---- activation and unload -----------------------------------------------

bool frmExplorer::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void frmExplorer::Form_Activate()
{
    if (auto* frame = vty::windows::mainFrame())
        frame->setPaneButtons(m_varWindows);
    emit activated(m_varWindows);
}

void frmExplorer::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

void frmExplorer::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (!vty::tree::browserWindowCount().subtract(m_treeType))
        m_env.reportError(QStringLiteral("[frmExplorer.Form_Unload]"), 9,
                          m_env.getText(QStringLiteral("Index außerhalb des gültigen Bereichs (Ansicht %1)")).arg(m_treeType));
    vty::ui::MousePointer::setDefault();
    emit closing(this);
}

} // namespace vty::browser
