/*
 * Fills a tree widget used as a flat list with the variables of one node and keeps them in the
 * order chosen by header clicks. The column keys are read at construction, and show() builds the
 * cells of a row by walking those keys, so key order and column order must agree. The sort state
 * outlives the rows: show() applies it to new rows too. A header click either sorts in place or
 * has the host refill the list.
 */
#include "explorerlist.h"

#include "browserenvironment.h"
#include "browsericons.h"
#include "explorerpartshost.h"
#include "nodekey.h"
#include "windowbook.h"
#include "browsertwips.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace vty::browser {

namespace {

// List rows sort by the text of the sort column without regard to case.
class ListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortItems() orders the rows through this comparison. Digits compare as text, so "V10" comes
    // before "V9"; "age" and "AGE" count as equal.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

ExplorerList::ExplorerList(QTreeWidget& view, ExplorerPartsHost& host) : QObject(&view), m_view(view), m_host(host)
{
    m_view.header()->setSectionsClickable(true);
    m_view.header()->setStretchLastSection(false);
    // Header sections count from 0, but the click rule is handed a number from 1: the first column
    // arrives as 1.
    connect(m_view.header(), &QHeaderView::sectionClicked, this, [this](int logical) { onHeaderClicked(logical + 1); });
    setUpColumns();
}

void ExplorerList::setUpColumns()
{
    const auto& env = m_host.environment();
    const auto columns = vty::tree::listColumns(env.options(), m_host.englishContents(), env.uiLanguage());
    m_columnKeys.clear();
    for (const auto& column : columns)
        m_columnKeys << column.key;
    m_view.setColumnCount(static_cast<int>(columns.size()));
    setColumnHeaders();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        m_view.setColumnWidth(i, twipsToPixels(columns[static_cast<size_t>(i)].widthTwips));
}

void ExplorerList::setColumnHeaders()
{
    const auto& env = m_host.environment();
    const auto columns = vty::tree::listColumns(env.options(), m_host.englishContents(), env.uiLanguage());
    QTreeWidgetItem* header = m_view.headerItem();
    // The second bound keeps a longer column list from adding columns to the view that have no key
    // in m_columnKeys.
    for (int i = 0; i < static_cast<int>(columns.size()) && i < m_view.columnCount(); ++i)
        header->setText(i, columns[static_cast<size_t>(i)].header);
}

void ExplorerList::show(const std::vector<vty::tree::ListRow>& rows)
{
    // Painting stays off until the rows are sorted and the name column is sized; an early return
    // in between would have to switch it on again.
    m_view.setUpdatesEnabled(false);
    m_view.clear();
    const QIcon document = treeImage(vty::tree::kListItemImage);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    qsizetype longest = 0;
    const int columns = static_cast<int>(m_columnKeys.size());
    const bool english = m_host.englishContents();
    for (const auto& row : rows) {
        auto* item = new ListItem();
        item->setText(0, row.variable);
        item->setIcon(0, document);
        longest = std::max(longest, row.variable.size());
        for (int j = 1; j < columns; ++j)
            item->setText(j, vty::tree::listCellText(row, m_columnKeys[j], english));
        items.push_back(item);
    }
    m_view.addTopLevelItems(items);
    // Sorting comes before the first row is chosen; otherwise the chosen row could end up anywhere
    // in the list.
    applySort();
    if (QTreeWidgetItem* first = m_view.topLevelItem(0)) {
        m_view.setCurrentItem(first);
        first->setSelected(true);
    }
    // The automatic width follows the character count of the longest name and may also narrow the
    // column. An empty list has longest 0 and takes the other branch.
    if (m_host.environment().options().automaticVariableColumnWidth && longest > 0)
        m_view.setColumnWidth(0, twipsToPixels(vty::tree::automaticNameColumnWidth(static_cast<int>(longest))));
    else
        widenNameColumn();
    m_view.setUpdatesEnabled(true);
}

void ExplorerList::clear()
{
    m_view.clear();
}

// The cast is needed because QTreeView makes sizeHintForColumn() protected while its base class
// offers it publicly.
void ExplorerList::widenNameColumn()
{
    // The names show whole beside their icons: the column widens to the
    // widest name of the list; a wider column (the user's own) stays.
    const int needed = static_cast<const QAbstractItemView&>(m_view).sizeHintForColumn(0);
    if (needed > m_view.columnWidth(0))
        m_view.setColumnWidth(0, needed);
}

// With no sort chosen only the arrow is hidden and the rows stay as they stand; the order as read
// comes back through a refill.
void ExplorerList::applySort()
{
    QHeaderView* header = m_view.header();
    if (m_sort.sorted) {
        const auto order = m_sort.order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        m_view.sortItems(m_sort.column, order);
        header->setSortIndicator(m_sort.column, order);
        header->setSortIndicatorShown(true);
    } else {
        header->setSortIndicatorShown(false);
    }
}

void ExplorerList::onHeaderClicked(int column)
{
    const HeaderClickResult result = onHeaderClick(m_sort, column);
    // Stored before the refill, because show() sorts the new rows by m_sort.
    m_sort = result.state;
    if (result.refillFromDatabase)
        m_host.refillList();
    else
        applySort();
}

QList<vty::windows::VariableListItem> ExplorerList::items() const
{
    QList<vty::windows::VariableListItem> items;
    items.reserve(m_view.topLevelItemCount());
    for (int i = 0; i < m_view.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_view.topLevelItem(i);
        QStringList texts;
        // A row carries six texts whatever the column count: with four columns, texts 4 and 5 are
        // empty.
        for (int column = 0; column <= 5; ++column)
            texts << (column < m_view.columnCount() ? item->text(column) : QString());
        items.append({item->text(0), item->text(1), item->isSelected(), texts});
    }
    return items;
}

// The current row need not be selected: clearSelection() leaves it current, so this index remains.
std::optional<int> ExplorerList::currentIndex() const
{
    QTreeWidgetItem* item = m_view.currentItem();
    if (!item)
        return std::nullopt;
    return m_view.indexOfTopLevelItem(item);
}

void ExplorerList::ensureCurrentVisible()
{
    if (QTreeWidgetItem* item = m_view.currentItem())
        m_view.scrollToItem(item);
}

void ExplorerList::clearSelection()
{
    m_view.clearSelection();
}

// Select adds to the selection, so rows selected earlier stay selected unless clearSelection()
// runs first. An index out of range changes nothing.
void ExplorerList::select(int index)
{
    QTreeWidgetItem* item = m_view.topLevelItem(index);
    if (!item)
        return;
    m_view.setCurrentItem(item, 0, QItemSelectionModel::Select);
    item->setSelected(true);
    m_view.scrollToItem(item);
}

} // namespace vty::browser
