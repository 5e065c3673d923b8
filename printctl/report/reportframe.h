#pragma once
// The page frame of a codebook report: the page setup of the document and
// the items repeated on every page (logo, up to three heading lines with
// their rules, the print date, the page number and the footer rule).

#include "pageitems.h"
#include "reportparameters.h"

#include <QDate>

namespace vty::printctl {

// The built-in logo of the reports, English or German variant, 35 mm wide.
Picture BuiltInLogo(bool english);

// The text of the third heading line: the kind of report and its language,
// or the user's own report title.
QString ReportHeadingText(const ReportParameters& parameters, const QString& treeTypeName,
                          const QString& treeTypeNameEnglish);

// The date as the print date shows it: the short form of the report's
// language (1 English, other German), not of the machine's locale.
QString PrintDateText(const QDate& date, qint32 dialogLanguage);

} // namespace vty::printctl
