#pragma once
// How the rest of the program opens the analysis window.

namespace vty::analysis {

// Makes the main window's analysis command open the analysis window.
void installAnalysisWindows();

} // namespace vty::analysis
