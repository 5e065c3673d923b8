#pragma once
// The print-and-preview control as hosts use it. A host places one on a
// window (the main program's "PrinterCTL1"), sets its properties and calls
// Preview, PrintIt or Report. Setting a property only stores it; the values
// are checked, all of them, when a method hands them to the report dialog
// (frmReport), which then builds the report and previews or prints it.
//
// Hosts that create the control by its ProgID ("PrinterVTY.PrinterCTL")
// reach it by name: properties through setPropertyByName (latebinding.h;
// names without regard to case), methods through QMetaObject::invokeMethod.
// A method that fails throws ui::RuntimeError back to the host: 340 for a
// code that has no option in the dialog (ReportType outside 0..10,
// Orientation outside 0..1, PicHandling outside 0..2, Language outside 1..2),
// and the dialog is then left as it was.

#include "printerproperties.h"

#include <QWidget>

class QLabel;

namespace vty::printctl {

#define VTY_PRINTERCTL_PROPERTY(Type, Name)                                                                       \
    Type Name() const { return m_properties.Name; }                                                             \
    void set##Name(const Type& value) { m_properties.Name = value; }

class PrinterCTL final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString StartVar READ StartVar WRITE setStartVar)
    Q_PROPERTY(QString EndVar READ EndVar WRITE setEndVar)
    Q_PROPERTY(qint32 StartPageNo READ StartPageNo WRITE setStartPageNo)
    Q_PROPERTY(bool AlternateRowColors READ AlternateRowColors WRITE setAlternateRowColors)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE storeEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE storeFont)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint32 Pages READ Pages WRITE setPages)
    Q_PROPERTY(qint32 PaperSize READ PaperSize WRITE setPaperSize)
    Q_PROPERTY(QString DatabaseFile READ DatabaseFile WRITE setDatabaseFile)
    Q_PROPERTY(qint16 ReportLanguage READ ReportLanguage WRITE setReportLanguage)
    Q_PROPERTY(qint16 ReportType READ ReportType WRITE setReportType)
    Q_PROPERTY(qint16 Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(qint16 PicHandling READ PicHandling WRITE setPicHandling)
    Q_PROPERTY(bool NoEmpty READ NoEmpty WRITE setNoEmpty)
    Q_PROPERTY(bool NoEmptyEn READ NoEmptyEn WRITE setNoEmptyEn)
    Q_PROPERTY(float PicZoom READ PicZoom WRITE setPicZoom)
    Q_PROPERTY(bool PictureSequence READ PictureSequence WRITE setPictureSequence)
    Q_PROPERTY(QString Studies READ Studies WRITE setStudies)
    Q_PROPERTY(QString Table READ Table WRITE setTable)
    Q_PROPERTY(QString Variable READ Variable WRITE setVariable)
    Q_PROPERTY(bool CompleteQuestionText READ CompleteQuestionText WRITE setCompleteQuestionText)
    Q_PROPERTY(qint16 ReportFontSize READ ReportFontSize WRITE setReportFontSize)
    Q_PROPERTY(qint16 AnalysisTableMinRows READ AnalysisTableMinRows WRITE setAnalysisTableMinRows)
    Q_PROPERTY(qint16 PageNumberLocation READ PageNumberLocation WRITE setPageNumberLocation)
    Q_PROPERTY(qint16 DateLocation READ DateLocation WRITE setDateLocation)
    Q_PROPERTY(QString TableFontName READ TableFontName WRITE setTableFontName)
    Q_PROPERTY(QString MaxLevels READ MaxLevels WRITE setMaxLevels)
    Q_PROPERTY(float GraphZoom READ GraphZoom WRITE setGraphZoom)
    Q_PROPERTY(float TableZoom READ TableZoom WRITE setTableZoom)
    Q_PROPERTY(bool ShowCards READ ShowCards WRITE setShowCards)
    Q_PROPERTY(bool AnalysisTable READ AnalysisTable WRITE setAnalysisTable)
    Q_PROPERTY(bool AnalysisTableKeepTitleOnSamePage READ AnalysisTableKeepTitleOnSamePage WRITE setAnalysisTableKeepTitleOnSamePage)
    Q_PROPERTY(bool AnalysisGraph READ AnalysisGraph WRITE setAnalysisGraph)
    Q_PROPERTY(bool AnalysisGraphKeepTitleOnSamePage READ AnalysisGraphKeepTitleOnSamePage WRITE setAnalysisGraphKeepTitleOnSamePage)
    Q_PROPERTY(qint16 Language READ Language WRITE setLanguage)
    Q_PROPERTY(QByteArray GraphRawString READ GraphRawString WRITE setGraphRawString)
    Q_PROPERTY(QString TableRawString READ TableRawString WRITE setTableRawString)
    Q_PROPERTY(qint32 MarginTop READ MarginTop WRITE setMarginTop)
    Q_PROPERTY(qint32 MarginBottom READ MarginBottom WRITE setMarginBottom)
    Q_PROPERTY(qint32 MarginLeft READ MarginLeft WRITE setMarginLeft)
    Q_PROPERTY(qint32 MarginRight READ MarginRight WRITE setMarginRight)
    Q_PROPERTY(qint32 TableBodyColor READ TableBodyColor WRITE setTableBodyColor)
    Q_PROPERTY(qint32 TableAlternateBodyColor READ TableAlternateBodyColor WRITE setTableAlternateBodyColor)
    Q_PROPERTY(qint32 TableHeaderColor READ TableHeaderColor WRITE setTableHeaderColor)
    Q_PROPERTY(bool ShowCardsAlwaysOrg READ ShowCardsAlwaysOrg WRITE setShowCardsAlwaysOrg)
    Q_PROPERTY(float LinebreakFactor READ LinebreakFactor WRITE setLinebreakFactor)
    Q_PROPERTY(QString Version READ Version)

public:
    explicit PrinterCTL(QWidget* parent = nullptr);

    VTY_PRINTERCTL_PROPERTY(QString, StartVar)
    VTY_PRINTERCTL_PROPERTY(QString, EndVar)
    VTY_PRINTERCTL_PROPERTY(qint32, StartPageNo)
    VTY_PRINTERCTL_PROPERTY(bool, AlternateRowColors)
    VTY_PRINTERCTL_PROPERTY(qint32, BackColor)
    VTY_PRINTERCTL_PROPERTY(qint32, ForeColor)
    // Stored only; they do not change the widget (whose own enabled state
    // and font keep their QWidget setters).
    bool Enabled() const { return m_properties.Enabled; }
    void storeEnabled(bool value) { m_properties.Enabled = value; }
    QFont Font() const { return m_properties.Font; }
    void storeFont(const QFont& value) { m_properties.Font = value; }
    VTY_PRINTERCTL_PROPERTY(qint16, BackStyle)
    VTY_PRINTERCTL_PROPERTY(qint16, BorderStyle)
    VTY_PRINTERCTL_PROPERTY(qint32, Pages)
    VTY_PRINTERCTL_PROPERTY(qint32, PaperSize)
    VTY_PRINTERCTL_PROPERTY(QString, DatabaseFile)
    VTY_PRINTERCTL_PROPERTY(qint16, ReportLanguage)
    VTY_PRINTERCTL_PROPERTY(qint16, ReportType)
    VTY_PRINTERCTL_PROPERTY(qint16, Orientation)
    VTY_PRINTERCTL_PROPERTY(qint16, PicHandling)
    VTY_PRINTERCTL_PROPERTY(bool, NoEmpty)
    VTY_PRINTERCTL_PROPERTY(bool, NoEmptyEn)
    VTY_PRINTERCTL_PROPERTY(float, PicZoom)
    VTY_PRINTERCTL_PROPERTY(bool, PictureSequence)
    VTY_PRINTERCTL_PROPERTY(QString, Studies)
    VTY_PRINTERCTL_PROPERTY(QString, Table)
    VTY_PRINTERCTL_PROPERTY(QString, Variable)
    VTY_PRINTERCTL_PROPERTY(bool, CompleteQuestionText)
    VTY_PRINTERCTL_PROPERTY(qint16, ReportFontSize)
    VTY_PRINTERCTL_PROPERTY(qint16, AnalysisTableMinRows)
    VTY_PRINTERCTL_PROPERTY(qint16, PageNumberLocation)
    VTY_PRINTERCTL_PROPERTY(qint16, DateLocation)
    VTY_PRINTERCTL_PROPERTY(QString, TableFontName)
    VTY_PRINTERCTL_PROPERTY(QString, MaxLevels)
    VTY_PRINTERCTL_PROPERTY(float, GraphZoom)
    VTY_PRINTERCTL_PROPERTY(float, TableZoom)
    VTY_PRINTERCTL_PROPERTY(bool, ShowCards)
    VTY_PRINTERCTL_PROPERTY(bool, AnalysisTable)
    VTY_PRINTERCTL_PROPERTY(bool, AnalysisTableKeepTitleOnSamePage)
    VTY_PRINTERCTL_PROPERTY(bool, AnalysisGraph)
    VTY_PRINTERCTL_PROPERTY(bool, AnalysisGraphKeepTitleOnSamePage)
    VTY_PRINTERCTL_PROPERTY(qint16, Language)
    VTY_PRINTERCTL_PROPERTY(QByteArray, GraphRawString)
    VTY_PRINTERCTL_PROPERTY(QString, TableRawString)
    VTY_PRINTERCTL_PROPERTY(qint32, MarginTop)
    VTY_PRINTERCTL_PROPERTY(qint32, MarginBottom)
    VTY_PRINTERCTL_PROPERTY(qint32, MarginLeft)
    VTY_PRINTERCTL_PROPERTY(qint32, MarginRight)
    VTY_PRINTERCTL_PROPERTY(qint32, TableBodyColor)
    VTY_PRINTERCTL_PROPERTY(qint32, TableAlternateBodyColor)
    VTY_PRINTERCTL_PROPERTY(qint32, TableHeaderColor)
    VTY_PRINTERCTL_PROPERTY(bool, ShowCardsAlwaysOrg)
    VTY_PRINTERCTL_PROPERTY(float, LinebreakFactor)

    // "major.minor.revision" of the control's file version.
    QString Version() const;

    // All properties at once (tests and hosts that link the control).
    const PrinterProperties& properties() const { return m_properties; }
    void setProperties(const PrinterProperties& properties) { m_properties = properties; }

    // Builds the report from the properties and shows it in the preview;
    // returns when the preview is closed.
    Q_INVOKABLE void Preview();
    // Builds the report and prints it through the print dialog.
    Q_INVOKABLE void PrintIt();
    // Shows the report dialog, modeless, with the properties handed over;
    // returns at once.
    Q_INVOKABLE void Report();

private:
    // Checks every value, then writes them into the report dialog (loaded
    // first when it is not).
    void CopyPropertiesToForm();

    PrinterProperties m_properties;
    QLabel* m_icon;
};

#undef VTY_PRINTERCTL_PROPERTY

} // namespace vty::printctl
