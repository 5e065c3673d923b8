/*
 * Connects the analysis windows' print jobs to a print control made by the class registry.
 * installResultPrintControl creates the control, wraps it in a PrinterControlHandOver and
 * registers that with the analysis windows. The setters then pass each value on as a named
 * property, and Preview or PrintIt starts the work on what has been set.
 */
#include "resultprintcontrol.h"

#include "classregistry.h"
#include "errhandler.h"
#include "latebinding.h"

#include <QMetaObject>

#include <memory>

namespace vty::mainwindow {

QObject* installResultPrintControl(QObject* owner, registry::ClassRegistry& registry)
{
    // The analysis windows get a bare pointer to this object, so it must live on after the
    // function returns. The control itself belongs to owner.
    static std::unique_ptr<PrinterControlHandOver> handOver;
    QString problem;
    QObject* control = registry.create(QStringLiteral("PrinterVTY.PrinterCTL"), owner, &problem);
    if (!control) {
        handOver.reset();
        analysis::setResultPrintUnavailable(problem);
        return nullptr;
    }
    control->setObjectName(QStringLiteral("PrinterCTL1"));
    // This destroys the hand-over of an earlier call, whose address may still be registered, so
    // the new one has to be registered straight afterwards.
    handOver = std::make_unique<PrinterControlHandOver>(control);
    analysis::setResultPrintControl(handOver.get());
    return control;
}

PrinterControlHandOver::PrinterControlHandOver(QObject* control) : m_control(control) {}

void PrinterControlHandOver::set(const char* property, const QVariant& value)
{
    // m_control is a QPointer and turns null when the control is destroyed, for instance along
    // with the main window.
    if (m_control)
        registry::setPropertyByName(*m_control, QString::fromLatin1(property), value);
}

void PrinterControlHandOver::call(const char* method)
{
    if (!m_control)
        return;
    // The step can run again after the error box, and the control may have gone while that box was
    // open; hence the second test inside.
    services::runStep([&] {
        if (m_control)
            QMetaObject::invokeMethod(m_control.data(), method);
    });
}

void PrinterControlHandOver::setDatabaseFile(const QString& file) { set("DatabaseFile", file); }
// The casts in these setters fix the type the QVariant carries: qint16 here, qint32 for the paper
// size, float for the zooms. A new setter must choose its type as deliberately.
void PrinterControlHandOver::setReportType(int type) { set("ReportType", static_cast<qint16>(type)); }
void PrinterControlHandOver::setReportFontSize(int size) { set("ReportFontSize", static_cast<qint16>(size)); }
void PrinterControlHandOver::setPageNumberLocation(int code) { set("PageNumberLocation", static_cast<qint16>(code)); }
void PrinterControlHandOver::setDateLocation(int code) { set("DateLocation", static_cast<qint16>(code)); }
void PrinterControlHandOver::setTableFontName(const QString& name) { set("TableFontName", name); }
void PrinterControlHandOver::setOrientation(int orientation) { set("Orientation", static_cast<qint16>(orientation)); }
void PrinterControlHandOver::setPaperSize(int windowsPaperNumber) { set("PaperSize", static_cast<qint32>(windowsPaperNumber)); }
void PrinterControlHandOver::setTableZoom(double zoom) { set("TableZoom", static_cast<float>(zoom)); }
void PrinterControlHandOver::setGraphZoom(double zoom) { set("GraphZoom", static_cast<float>(zoom)); }
void PrinterControlHandOver::setTableRawString(const QString& raw) { set("TableRawString", raw); }
void PrinterControlHandOver::setGraphRawString(const QByteArray& raw) { set("GraphRawString", raw); }
// The control's dialog language code: 1 English, 2 German.
void PrinterControlHandOver::setLanguage(ui::Language language) { set("LANGUAGE", ui::dialogCode(language)); }
void PrinterControlHandOver::Preview() { call("Preview"); }
void PrinterControlHandOver::PrintIt() { call("PrintIt"); }

} // namespace vty::mainwindow
