#pragma once
// The list of a browser window: its columns by key (widths and headers from
// the options, headers in the UI language), the rows of one node's
// variables, their sorting by a click on a column header, and the width of
// the name column.
#include "listsort.h"
#include "windowkinds.h"
#include "treereader.h"

#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

class QTreeWidget;

namespace vty::browser {

class ExplorerPartsHost;

class ExplorerList : public QObject {
    Q_OBJECT
public:
    // Lives as long as the view (its child); sets up the columns.
    ExplorerList(QTreeWidget& view, ExplorerPartsHost& host);

    // The column headers in the UI language; keys, widths and order stay.
    void setColumnHeaders();
    QStringList columnKeys() const { return m_columnKeys; }
    ListSortState sortState() const { return m_sort; }

    // Shows the rows in the sort the user chose, the first one current and
    // selected, the name column wide enough for the names.
    void show(const std::vector<vty::tree::ListRow>& rows);
    void clear();

    QList<vty::windows::VariableListItem> items() const;
    std::optional<int> currentIndex() const;
    void ensureCurrentVisible();
    void clearSelection();
    void select(int index);

private:
    void setUpColumns();
    void onHeaderClicked(int column);
    void applySort();
    void widenNameColumn();

    QTreeWidget& m_view;
    ExplorerPartsHost& m_host;
    QStringList m_columnKeys;
    ListSortState m_sort;
};

} // namespace vty::browser
