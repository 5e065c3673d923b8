#pragma once
// Why a stored table cannot be read, and whose table it is, in the words
// every reader says it in (the report programs, the browser's variable
// panes): "The stored table of variable fam_1 of study S2014 cannot be
// read: it holds 2 of the 4 cells its 2 columns and 2 rows announce."
#include "language.h"
#include "tablestring.h"

#include <QString>
#include <optional>

namespace vty::resultstrings {

// What a field of the table (‹inLayout› false) or of its layout that a
// reader could not take is: "the field of the table at character 13 is no
// whole number".
QString fieldProblem(const ReadFailure& failure, bool inLayout, ui::Language language);

// Why a stored table (the join of content and layout, split or not)
// cannot be read whole; nothing when it can.
std::optional<QString> contentProblem(const std::optional<TableRaw>& raw, const TableContentRead& content,
                                      ui::Language language);

// Why a table whose counts are fewer than its header rows and columns
// cannot be shown in a grid that keeps those.
QString tooFewHeadersProblem(int columns, int rows, int headerColumns, int headerRows, ui::Language language);

// The whole message: the variable and study named where known (either may
// be empty), then why.
QString unreadableTableText(const QString& variable, const QString& study, const QString& why, ui::Language language);

} // namespace vty::resultstrings
