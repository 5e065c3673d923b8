#pragma once
// The rows of the view table as the search and description windows read
// them through the browser environment (row t at index t - 1).
#include "browserenvironment.h"
#include "dboptions.h"

#include <vector>

namespace vty::search {

using ViewRow = vty::services::ViewRow;
using ViewRows = std::vector<ViewRow>;

// The rows 1..9 that the environment defines, in tree-type order.
ViewRows viewRowsOf(const vty::tree::BrowserEnvironment& env);

} // namespace vty::search
