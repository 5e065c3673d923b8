#pragma once
// One entry of the comparison list (a variable of one study, with its weight
// and filter) and the rules of the list apart from the window: the entry's
// text, what a click on an entry restores, and the rewrite of the clicked
// entry when the user changes its weight or filter.
#include "enginetypes.h"

#include <QString>

#include <optional>

namespace vty::analysis {

// One entry, with the sub-items the run reads and a saved comparison keeps.
struct ComparisonItem {
    QString study, variable, table, field, missing, year, group;
    QString weight;     // the weight variable ("" without)
    QString filterText; // "" without a filter
    QString weightKind; // "user", "HH" or "RE"; "" without a weight
    QString filterKind; // "user" or the dataset part's shown name; "" without a filter
    QString pickerText; // "name: label"
    std::optional<qint64> part; // the chosen dataset part (never saved)

    bool operator==(const ComparisonItem&) const = default;
};

// The weight and filter the window's pickers show.
struct WeightFilterChoice {
    int weight = 0;         // 0 none, 1 representative, 2 household, 3 user
    QString weightRE, weightHH;
    QString userWeight;     // the user-weight variable's name ("" when none is chosen)
    QString userWeightText; // the user-weight picker's text "name: label"
    int filter = 0;         // 0 none, 1 dataset part, 2 filter text
    QString filterText;
    QString partName;       // the part picker's shown text ("" when none is chosen)
    std::optional<qint64> part;
};

// The entry's text as the add command writes it: study, variable, the
// picker's "name: label", then the weight as the window shows it (a user
// weight with its label) and the filter.
QString entryTextOnAdd(const ComparisonItem& item, const WeightFilterChoice& choice,
                       const vty::engines::TextLookup& getText);
// The entry's text rebuilt from stored sub-items: the weight by its name.
QString entryTextOnLoad(const ComparisonItem& item, const vty::engines::TextLookup& getText);

// The weight and filter sub-items of an entry for the choice.
void setWeightAndFilter(ComparisonItem& item, const WeightFilterChoice& choice);

// What a click on an entry chooses in the weight and filter options: the
// weight by its name (household, then representative, else a user weight),
// the filter by its kind.
struct RestoredChoice {
    int weight = 0;
    QString userWeight; // for weight 3
    int filter = 0;
    QString filterText; // for filters 1 and 2
    QString partName;   // for filter 1
};
RestoredChoice restoredChoice(const ComparisonItem& item, const QString& weightHH, const QString& weightRE);

enum class EntryUpdate {
    Nothing,           // the choice is not complete, or nothing changed
    NeedsWeightVariable, // a user weight without its variable: say so, change nothing
    Ask                // ask, then rewrite the entry's sub-items and text together
};
// What a change of weight or filter means for the clicked entry.
EntryUpdate entryUpdate(const ComparisonItem& item, const WeightFilterChoice& choice);

} // namespace vty::analysis
