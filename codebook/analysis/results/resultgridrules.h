#pragma once
// What the result grid's clicks mean, apart from any window: which
// double-click toggles a missing mark or asks for a recalculation, the two
// questions of a recalculation, and which rows or columns the position
// dialog lists and how its new order is carried into the table.
#include "enginetypes.h"
#include "positionlist.h"
#include "resultgrid.h"

#include <QString>

#include <functional>
#include <optional>

namespace vty::analysis {

class ShownResult;

// The grid's current cell and the other corner of its selection. A click on
// a header cell above a column selects the whole column (row: the first row
// below the header rows, rowSel: the last row); one left of a row selects
// the whole row in the same way.
struct GridSelection {
    int row = 0;
    int col = 0;
    int rowSel = 0;
    int colSel = 0;
};

struct MarkClick {
    enum class Action { Nothing, ToggleRow, ToggleColumn, AskRecalculation };
    Action action = Action::Nothing;
    int row = -1;    // ToggleRow: the grid row whose mark toggles
    int column = -1; // ToggleColumn: the grid column whose mark toggles
};

struct MarkRuleOptions {
    bool separateValidCases = true; // SeparateValidCases: a frequency table has one more closing row
    bool includeNinXTab = false;    // IncludeNinXTab
    bool percentVariantShown = false; // a crosstab shows a percentage variant
};

// The double-click on the grid, by the kind the grid shows ("Frequency",
// "Crosstab", "Trend"; any other kind: nothing). The closing rows and
// columns of a table never toggle.
MarkClick markDoubleClick(const QString& tag, const GridSelection& selection, int rows, int columns,
                          const MarkRuleOptions& options);
// The button that sets a mark: it passes the double-click on, except in a
// frequency table or comparison with a whole column selected.
bool setMissingButtonActs(const QString& tag, const GridSelection& selection);
// The selection the button passes on: with the current cell in a value row
// (from row 1 of a frequency table or comparison, from row 3 of a
// crosstab), that row's mark cell alone, whichever cell of the row is
// current; any other selection as it is.
GridSelection setMissingButtonSelection(const QString& tag, const GridSelection& selection);

// The answers to the two questions of a recalculation.
struct Recalculation {
    bool userMarks = false;            // the marks of the grid define the missing values of the next run
    bool restoreWindowMissing = false; // the window's own missing values go back to the variable's
};
// "Möchten Sie die Tabelle neuberechnen?" (No: nothing happens), then
// "Möchten Sie die ursprünglichen Missing Value Definitionen
// wiederherstellen?" in the interface language. `yes` asks one question
// (Yes/No) and tells whether the answer was Yes. The calculate button also restores the window's
// missing values on Yes.
std::optional<Recalculation> askRecalculation(const std::function<bool(const QString& question)>& yes,
                                              bool fromCalculateButton, const vty::engines::TextLookup& getText = {});

// The list tags of the position dialog for a table's rows and columns.
inline constexpr char kOrderRowsTag[] = "MSFlxGrdZeile";
inline constexpr char kOrderColumnsTag[] = "MSFlxGrdSpalte";

// The entries the position dialog lists for the shown table: the crosstab
// columns 3 .. Cols - 3 when a single column (or cell) of a crosstab is
// selected, else the rows of the table when a single row is selected;
// nothing for a selection over several rows. Each entry carries its grid
// row or column as its data.
std::optional<vty::tree::PositionList> tablePositionList(const vty::engines::ResultGrid& grid,
                                                         const GridSelection& selection);
// Carries the dialog's new order into the table: each entry by the row or
// column it was made from. The first row comes from the table itself.
bool applyTablePositions(ShownResult& shown, const vty::tree::PositionList& ordered);

} // namespace vty::analysis
