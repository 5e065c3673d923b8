#pragma once
// The sort state of a browser window's list and what a click on a column
// header does to it. Every column toggles between ascending and descending;
// the first column (the variable name) has a third state that puts the rows
// back into the order the database delivers them.

namespace vty::browser {

enum class SortOrder { Ascending = 0, Descending = 1 };

struct ListSortState {
    int column = 0;   // 0-based
    SortOrder order = SortOrder::Ascending;
    bool sorted = false;
    bool operator==(const ListSortState&) const = default;
};

struct HeaderClickResult {
    ListSortState state;
    bool refillFromDatabase = false; // the list is filled again in database order
};

// clickedColumn counts from 1.
HeaderClickResult onHeaderClick(const ListSortState& state, int clickedColumn);

} // namespace vty::browser
