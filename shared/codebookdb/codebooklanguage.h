#pragma once
// The contents language: which texts of a codebook a reader shows, searches
// or prints: the original-language fields (dt_VarLabel, ...), their English
// twins (dt_EnVarLabel, ...), or both. One type for the whole system; the
// numberings it meets (the print control's ReportLanguage property, a
// dialog's two language boxes, the search window's language box) are
// converted where they are met.

#include <QtGlobal>

namespace vty::codebookdb {

enum class ContentLanguage : qint16 {
    None = 0,     // neither: a report dialog with both boxes cleared refuses to run
    Original = 1, // the original-language texts
    English = 2,  // the English texts
    Both = 3,     // both: a report prints them side by side or one below the other
};

} // namespace vty::codebookdb
