#pragma once
// The analysis windows' print hand-over driving the main window's print
// control "PrinterCTL1": every property is set on the control by name, as
// any host does, and Preview or PrintIt is called by name. A failure the
// control reports (a value without a choice in its report dialog) is shown
// in the standard error box; Retry calls the method again.
#include "results/printhandoff.h"

#include <QPointer>

class QObject;

namespace vty::registry {
class ClassRegistry;
}

namespace vty::mainwindow {

// Makes the print control "PrinterCTL1" (a child of `owner`) from the
// registry and hands the analysis windows' print jobs to it. When it cannot
// be made, printing is unavailable: the analysis windows say so, with the
// registry's reason. The control, or null.
QObject* installResultPrintControl(QObject* owner, registry::ClassRegistry& registry);

class PrinterControlHandOver : public analysis::PrintControl {
public:
    // The control is not owned; once it is gone every call does nothing.
    explicit PrinterControlHandOver(QObject* control);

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

private:
    void set(const char* property, const QVariant& value);
    void call(const char* method);

    QPointer<QObject> m_control;
};

} // namespace vty::mainwindow
