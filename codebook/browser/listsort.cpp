/*
 * Works out the next sort state from the old one and the clicked column, and changes nothing
 * itself.
 */
#include "listsort.h"

namespace vty::browser {

namespace {
SortOrder flipped(SortOrder order)
{
    return order == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
}
} // namespace

HeaderClickResult onHeaderClick(const ListSortState& state, int c)
{
    HeaderClickResult result{state, false};
    ListSortState& s = result.state;
    if (state.column != c - 1) {
        s = {c - 1, SortOrder::Ascending, true};
    } else if (c != 1) {
        s.order = flipped(state.order);
        s.sorted = true;
    } else if (!state.sorted) {
        s.sorted = true;
    } else if (state.order == SortOrder::Ascending) {
        s.order = SortOrder::Descending;
    } else {
        // The third click on column 1 ends the cycle ascending, descending, database order;
        // resetting to ascending makes the next click start it again.
        s.order = SortOrder::Ascending;
        s.sorted = false;
        result.refillFromDatabase = true;
    }
    return result;
}

} // namespace vty::browser
