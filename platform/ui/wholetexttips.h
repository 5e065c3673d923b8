#pragma once
// A list or tree whose columns may be narrower than their texts: the tool
// tip over a cell that shows its text cut shows the whole text (unless the
// cell has a tip of its own).
class QAbstractItemView;

namespace vty::ui {

// Gives the view a delegate that draws as the standard one and shows the
// whole text of a cut cell as its tool tip.
void showWholeTextsInTips(QAbstractItemView* view);

} // namespace vty::ui
