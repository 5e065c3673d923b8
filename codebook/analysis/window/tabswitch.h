// The tab switch of the analysis window as rules without a window: whether
// a result page may be shown for the current selection (and which message
// sends the user back), and which controls each page shows and hides.
#pragma once

#include "enginetypes.h"
#include "queries/analysiskind.h"
#include "run/selectioncontrol.h"

#include <QString>

#include <map>

namespace vty::analysis {

struct TabCheckInput {
    AnalysisKind kind = AnalysisKind::Frequency;
    int comparisonEntries = 0;
    QString table, field;   // dtTable, dtField
    QString table2, field2; // dtTable2, dtField2
};

struct TabCheck {
    bool pass = true;
    QString message;        // in the UI language
    bool clearGrid = false;
    SelectionControl about = SelectionControl::None; // the picker the message asks the user to fill
};

// The checks of the table and chart pages, in their order; the first that
// fails decides. Descriptives with grouping need no second variable here.
// The message is looked up with getText (German without one).
TabCheck checkResultPage(const TabCheckInput& in, const engines::TextLookup& getText = {});

enum class Visibility { Shown, Hidden, Unchanged };

struct PageInput {
    int page = 0;                  // 0 selection, 1 table, 2 chart
    AnalysisKind kind = AnalysisKind::Frequency;
    bool grouped = false;          // "with Grouping" ticked (not greyed)
    bool codebookCreation = false;
    bool studyHasParts = false;    // the study's parts list has rows
};

// Control name -> what the switch to the page does with it.
std::map<QString, Visibility> pageVisibility(const PageInput& in);

// A second variable is needed for a crosstab, and for descriptives with grouping.
inline bool needsSecondVariable(AnalysisKind kind, bool grouped)
{
    return kind == AnalysisKind::Crosstab || (kind == AnalysisKind::Descriptives && grouped);
}

} // namespace vty::analysis
