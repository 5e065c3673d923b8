#include "reportparameters.h"

namespace vty::printctl {

bool applyDialogReportType(ReportParameters& parameters, int dialogIndex)
{
    if (dialogIndex < 0 || dialogIndex > 10)
        return false;
    // Indexes 9 "Category Structure" and 10 "Study Structure" both become
    // type 10; the study-structure option tells them apart.
    parameters.reportType = static_cast<qint16>(dialogIndex == 10 ? reporttype::Structure : dialogIndex + 1);
    parameters.studyStructure = dialogIndex == 10;
    return true;
}

} // namespace vty::printctl
