// The sort state machine of the list's column headers.
#include "listsort.h"

#include <gtest/gtest.h>

using namespace vty::browser;

namespace {
constexpr auto Asc = SortOrder::Ascending;
constexpr auto Desc = SortOrder::Descending;
} // namespace

TEST(ListSort, TransitionTable)
{
    struct Case {
        ListSortState before;
        int click;
        ListSortState after;
        bool refill;
    };
    const Case cases[] = {
        {{0, Asc, false}, 3, {2, Asc, true}, false},  // another column: ascending by it
        {{2, Desc, true}, 1, {0, Asc, true}, false},  // back to the first column: ascending at once
        {{2, Asc, true}, 3, {2, Desc, true}, false},  // the sorted column again: flips
        {{2, Desc, true}, 3, {2, Asc, true}, false},
        {{2, Asc, false}, 3, {2, Desc, true}, false},
        {{0, Asc, false}, 1, {0, Asc, true}, false},  // first column, unsorted: sorted in its order
        {{0, Desc, false}, 1, {0, Desc, true}, false},
        {{0, Asc, true}, 1, {0, Desc, true}, false},
        {{0, Desc, true}, 1, {0, Asc, false}, true},  // third state: database order, refilled
    };
    for (const Case& c : cases) {
        const auto result = onHeaderClick(c.before, c.click);
        EXPECT_EQ(result.state, c.after) << "click " << c.click << " from column " << c.before.column;
        EXPECT_EQ(result.refillFromDatabase, c.refill);
    }
}

TEST(ListSort, FirstColumnCyclesThroughThreeStatesOtherColumnsThroughTwo)
{
    ListSortState s;
    std::vector<std::pair<ListSortState, bool>> seen;
    for (int i = 0; i < 4; ++i) {
        const auto r = onHeaderClick(s, 1);
        seen.push_back({r.state, r.refillFromDatabase});
        s = r.state;
    }
    EXPECT_EQ(seen[0].first, (ListSortState{0, Asc, true}));
    EXPECT_EQ(seen[1].first, (ListSortState{0, Desc, true}));
    EXPECT_EQ(seen[2].first, (ListSortState{0, Asc, false}));
    EXPECT_TRUE(seen[2].second);
    EXPECT_EQ(seen[3].first, (ListSortState{0, Asc, true}));

    s = {};
    for (int i = 0; i < 5; ++i) {
        const auto r = onHeaderClick(s, 4);
        EXPECT_FALSE(r.refillFromDatabase);
        EXPECT_TRUE(r.state.sorted);
        s = r.state;
    }
    EXPECT_EQ(s.order, Asc);
}
