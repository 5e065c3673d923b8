/*
 * Collects the view rows from tree type 1 upward, ending at the first undefined one.
 */
#include "viewrows.h"

namespace vty::search {

ViewRows viewRowsOf(const vty::tree::BrowserEnvironment& env)
{
    ViewRows rows;
    for (int t = 1; t <= 9; ++t) {
        const auto row = env.treeType(t);
        if (!row)
            break;
        rows.push_back(*row);
    }
    return rows;
}

} // namespace vty::search
