#pragma once
// A list, tree or grid whose columns may be narrower than their texts: the
// tool tip over a cell or a column title that shows its text cut shows the
// whole text (unless the cell or title has a tip of its own).
class QAbstractItemView;

namespace vty::ui {

// Gives the view a delegate that draws as the standard one and shows the
// whole text of a cut cell as its tool tip, and does the same for the
// titles of its header.
void showWholeTextsInTips(QAbstractItemView* view);

} // namespace vty::ui
