#pragma once
// A print control for tests: it records what the analysis window hands it.
#include "results/printhandoff.h"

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
    void setLanguage(ui::Language language) override;
    void Preview() override;
    void PrintIt() override;

    // The value last set for a property, or "<not set>".
    QString value(const char* property) const;
    void clear();
};

} // namespace vty::analysis
