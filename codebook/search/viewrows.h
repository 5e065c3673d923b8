#pragma once
// The rows of the view table as the search and description windows read
// them (one per tree type, row t at index t - 1).
#include "browserenvironment.h"

#include <vector>

namespace vty::search {

using ViewRow = vty::tree::TreeTypeDef;
using ViewRows = std::vector<ViewRow>;

inline bool isStudyTree(const ViewRow& row) { return row.isStudy(); }

// The rows 1..9 that the environment defines, in tree-type order.
ViewRows viewRowsOf(const vty::tree::BrowserEnvironment& env);

} // namespace vty::search
