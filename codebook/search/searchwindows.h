#pragma once
// Makes the main window's commands open the windows of this module: the
// search window, quick search and find-next, the description windows, and
// the questionnaire and data-set windows.
namespace vty::search {

void installSearchWindows();

} // namespace vty::search
