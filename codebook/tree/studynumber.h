#pragma once
// A study number typed by the user becomes part of data file names and is
// compared in the study table: it is trimmed and may hold only letters,
// digits, "-", "_" and "." (and not only dots).

#include <QString>

namespace vty::tree {

struct EditContext;

inline constexpr int kMaxStudyNumberLength = 50;

// The trimmed number, or an empty text when it holds other characters.
QString cleanStudyNumber(const QString& typed);
// The message shown for a number that is not allowed.
QString studyNumberRuleMessage(const EditContext& context);

} // namespace vty::tree
