#pragma once
// The pages of one pagination run: for each page, the placed copies of the
// items that stand on it, in the order they were placed. Positions are page
// positions in mm (margins included); pen and border widths are device
// pixels of the target the run measured for. The run also records on which
// page each page mark fell, which table cells refer to.

#include "pageitems.h"
#include "printerbackend.h"
#include "textlayout.h"

#include <vector>

namespace vty::printctl {

using Page = std::vector<PageItem>;

struct PageArray {
    std::vector<Page> pages;
    // For each page mark of the document, in order: the page index it fell
    // on, 0 when the run did not reach it.
    std::vector<qint32> markPages;
    PageMarkResolver marks;
    DeviceMetrics metrics;
    // False when the run was stopped (Escape, an error) or had nothing to do.
    bool succeeded = false;

    qint32 count() const { return static_cast<qint32>(pages.size()); }
    // 1-based; an index outside 1 to count raises run-time error 9.
    const Page& page(qint32 index) const;
};

// A stable text of the pages for tests and developers: per page its items,
// each with its class, its box in mm to 0.01 and its text (line breaks as
// "/"); for tables the
// height, the number of rows, the column widths (of a column block, the
// queued columns it holds after them: "of=[1,2,5]") and the cells of the
// first and the last row.
QString DumpPages(const PageArray& pages);

} // namespace vty::printctl
