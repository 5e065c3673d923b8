// The control of the analysis window's selection page that a message is
// about. Once the message is answered, the window shows that page and gives
// the control the keys, so that the user goes on where the message points.
#pragma once

namespace vty::analysis {

enum class SelectionControl {
    None,
    Study,          // the study picker
    Variable,       // the variable picker
    SecondVariable, // the second variable's picker
    Weight,         // the chosen weight (the user-weight picker for a user weight)
    Filter          // the chosen filter (the filter text, or the dataset-part picker)
};

} // namespace vty::analysis
