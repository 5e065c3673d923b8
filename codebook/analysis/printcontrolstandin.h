#pragma once
// The print control the analysis windows hand their results to. The
// program has one control (the main window's), which keeps every property
// between hand-overs; the main window sets it with setResultPrintControl at
// start-up. Without it (in tests) a stand-in takes its place and records
// what it is told.
#include "printhandoff.h"

#include <QStringList>

namespace vty::analysis {

// Records every property set and method call as "name=value" (the raw
// strings and the methods by name) and keeps the last raw strings.
class RecordingPrintControl : public PrintControl {
public:
    QStringList calls;
    QString tableRaw;
    QByteArray graphRaw;

    void setDatabaseFile(const QString& file) override;
    void setReportType(int type) override;
    void setReportFontSize(int size) override;
    void setPageNumberLocation(int code) override;
    void setDateLocation(int code) override;
    void setTableFontName(const QString& name) override;
    void setOrientation(int orientation) override;
    void setPaperSize(int windowsPaperNumber) override;
    void setTableZoom(double zoom) override;
    void setGraphZoom(double zoom) override;
    void setTableRawString(const QString& raw) override;
    void setGraphRawString(const QByteArray& raw) override;
    void setLanguage(int language) override;
    void Preview() override;
    void PrintIt() override;

    // The value last set for a property, or "<not set>".
    QString value(const char* property) const;
    void clear();
};

// The control in force: the one set, else the program's stand-in.
PrintControl& resultPrintControl();
// Sets the control in force (not owned); null brings the stand-in back.
void setResultPrintControl(PrintControl* control);
// The program's stand-in, for whoever wants to see what it was told.
RecordingPrintControl& printControlStandIn();

} // namespace vty::analysis
