#pragma once
// The message, in the interface language, that tells the user why a table
// or chart cannot be stored as it stands.
#include "writeproblem.h"

#include <QString>

namespace vty::analysis {

// Empty for WriteProblem::None. Row and column count from 0 and are shown
// counted from 1.
QString storedResultMessage(vty::resultstrings::WriteProblem problem, int row = -1, int column = -1);

template <typename T>
QString storedResultMessage(const vty::resultstrings::Written<T>& written)
{
    return storedResultMessage(written.problem, written.row, written.column);
}

} // namespace vty::analysis
