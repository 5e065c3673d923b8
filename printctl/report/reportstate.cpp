/*
 * Works out column positions, cell colours and usable width for the report's tables from the
 * parameters and the page.
 */
#include "reportstate.h"

#include "document/printdocument.h"

namespace vty::printctl {

ColumnLayout columnLayoutFor(const ReportParameters& parameters)
{
    ColumnLayout layout;
    // One more text column shifts every later index up by one: formatColumn 3 becomes 4.
    if (parameters.sideBySide()) {
        layout.fields = 9;
        layout.formatColumn = 4;
        layout.showCardColumn = 5;
        layout.tableColumn = 7;
        layout.graphColumn = 8;
        layout.showCardEnColumn = 9;
    }
    return layout;
}

QString rowFormat(qint32 colour)
{
    const QString c = QString::number(colour);
    // One arg call fills all three %1: 255 gives "1,0,255,0,2,0,255,0,3,0,255,0".
    return QStringLiteral("1,0,%1,0,2,0,%1,0,3,0,%1,0").arg(c);
}

float ReportState::textWidth(const clsPrint& document) const
{
    // Computed afresh, so changed margins count at the next call.
    return document.PrintableWidth() - document.LeftMargin() - document.RightMargin();
}

} // namespace vty::printctl
