#pragma once
// The tree edits' message for a study number the user may not type; what a
// number may contain is the codebook's rule (codebookdb::cleanStudyNumber).

#include "studynumberrule.h"

#include <QString>

namespace vty::tree {

struct EditContext;

// The message shown for a number that is not allowed.
QString studyNumberRuleMessage(const EditContext& context);

} // namespace vty::tree
