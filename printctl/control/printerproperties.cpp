/*
 * Range-checks the codes of a hand-over, throwing at the first bad one, and builds the version
 * text.
 */
#include "printerproperties.h"

#include "reportkind.h"
#include "runtimeerror.h"

#ifndef VTY_CONTROL_FILE_VERSION
// The macro stands for four arguments of versionText, so a build that sets it must give four
// numbers separated by commas. This default reads "0.0.0".
#define VTY_CONTROL_FILE_VERSION 0, 0, 0, 0
#endif

namespace vty::printctl {

namespace {

void requireOption(const char* property, int value, int low, int high)
{
    if (value >= low && value <= high)
        return;
    throw ui::RuntimeError(kNoSuchOption, QStringLiteral("Control array element '%1' doesn't exist (%2: %3 to %4)")
                                              .arg(value)
                                              .arg(QLatin1String(property))
                                              .arg(low)
                                              .arg(high));
}

} // namespace

void checkHandOver(const PrinterProperties& p)
{
    // The upper limit follows the number of report kinds, so it grows with them.
    requireOption("ReportType", p.ReportType, 0, kReportKindCount - 1);
    requireOption("Orientation", p.Orientation, 0, 1);
    requireOption("PicHandling", p.PicHandling, 0, 2);
    requireOption("Language", p.Language, 1, 2);
}

QString versionText(int major, int minor, int build, int revision)
{
    Q_UNUSED(build);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString controlVersion()
{
    return versionText(VTY_CONTROL_FILE_VERSION);
}

} // namespace vty::printctl
