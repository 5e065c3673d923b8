/*
 * Turns each call a print job makes into an entry of one list, calls, so that a test can check
 * values, order and the absence of calls alike. Setters append name and value; the two raw strings
 * are kept apart in full and leave just their name in the list. value() looks a property up in
 * that list, and clear() separates one print job from the next.
 */
#include "recordingprintcontrol.h"

namespace vty::analysis {

namespace {

// Whole numbers pass through here as double and come out without decimals: 7 gives "7", 0.8 gives
// "0.8". The default format has six significant digits, so a million would read "1e+06".
QString number(double value)
{
    return QString::number(value);
}

} // namespace

void RecordingPrintControl::setDatabaseFile(const QString& file) { calls << QStringLiteral("DatabaseFile=") + file; }
void RecordingPrintControl::setReportType(int type) { calls << QStringLiteral("ReportType=") + number(type); }
void RecordingPrintControl::setReportFontSize(int size) { calls << QStringLiteral("ReportFontSize=") + number(size); }
void RecordingPrintControl::setPageNumberLocation(int code)
{
    calls << QStringLiteral("PageNumberLocation=") + number(code);
}
void RecordingPrintControl::setDateLocation(int code) { calls << QStringLiteral("DateLocation=") + number(code); }
void RecordingPrintControl::setTableFontName(const QString& name) { calls << QStringLiteral("TableFontName=") + name; }
void RecordingPrintControl::setOrientation(int orientation)
{
    calls << QStringLiteral("Orientation=") + number(orientation);
}
void RecordingPrintControl::setPaperSize(int windowsPaperNumber)
{
    calls << QStringLiteral("PaperSize=") + number(windowsPaperNumber);
}
void RecordingPrintControl::setTableZoom(double zoom) { calls << QStringLiteral("TableZoom=") + number(zoom); }
void RecordingPrintControl::setGraphZoom(double zoom) { calls << QStringLiteral("GraphZoom=") + number(zoom); }

void RecordingPrintControl::setTableRawString(const QString& raw)
{
    calls << QStringLiteral("TableRawString");
    tableRaw = raw;
}

void RecordingPrintControl::setGraphRawString(const QByteArray& raw)
{
    calls << QStringLiteral("GraphRawString");
    graphRaw = raw;
}

void RecordingPrintControl::setLanguage(ui::Language language) { calls << QStringLiteral("LANGUAGE=") + number(ui::dialogCode(language)); }
void RecordingPrintControl::Preview() { calls << QStringLiteral("Preview"); }
void RecordingPrintControl::PrintIt() { calls << QStringLiteral("PrintIt"); }

// Searches from the end, so the latest of several settings wins. The "=" in the prefix keeps one
// name from matching a longer one; entries without a value, such as Preview, are not found.
QString RecordingPrintControl::value(const char* property) const
{
    const QString prefix = QString::fromLatin1(property) + u'=';
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
        if (it->startsWith(prefix))
            return it->mid(prefix.size());
    return QStringLiteral("<not set>");
}

void RecordingPrintControl::clear()
{
    calls.clear();
    tableRaw.clear();
    graphRaw.clear();
}

} // namespace vty::analysis
