#pragma once
// The report command of the report dialog: the one place where the dialog's
// controls become the parameter record of report generation. It reads every
// option as the control holds it, checks and converts each value, maps the
// position and paper names to codes, and corrects a few values the user
// typed out of range (the dialog shows the corrected picture zoom and line
// break factor). No window is needed: the dialog copies its controls into
// ReportDialogValues and writes the corrected texts back.

#include "reportparameters.h"

#include <QStringList>
#include <optional>

namespace vty::printctl {

class ReportProgress;

// The controls of the report dialog as the command reads them: texts as they
// stand, check boxes as ticked (a greyed box counts as ticked), option
// arrays as the index of the selected option (optContent as its kind).
struct ReportDialogValues {
    QString selectedDatabase;          // txtSelectedDatabase
    std::optional<ReportKind> kind;    // optContent: nothing when no option is selected
    bool originalLanguage = false;     // chkLanguage(0)
    bool englishLanguage = false;      // chkLanguage(1)
    QString variable;                  // txtVariable
    bool landscape = false;            // optOrientation(1)
    int picHandlingOption = 0;         // optPicHandling: 0 leave, 1 shrink, 2 cut
    bool noEmpty = false;              // chkNoEmpty
    bool noEmptyEn = false;            // chkNoEmptyEn
    QString picZoom;                   // txtPicZoom
    bool pictureSequence = false;      // chkPictureSequence
    QString studies;                   // txtStudies
    QString table;                     // cmbTable
    bool completeQuestionText = false; // chkCompleteQuestionText
    bool showCards = false;            // chkShowCards
    bool tables = false;               // chkTables
    bool graphs = false;               // chkGraphs
    QString fontSize;                  // cmbFontSize
    QString pageNumberLocation;        // cmbPageNumberLocation
    QString dateLocation;              // cmbDateLocation
    QString maxLevels;                 // txtMaxLevels
    QString graphZoom;                 // txtGraphZoom
    QString paperSize;                 // cmbPaperSize
    QString tableFontName;             // cmbTableFontName
    bool sortNodes = false;            // chkSort
    QString tableZoom;                 // txtTableZoom
    bool keepTableWithTitle = false;   // chkKeepTableWithTitle
    bool keepGraphWithTitle = false;   // chkKeepGraphWithTitle
    QString minRows;                   // cmbMinRows
    QString margins[4];                // txtMargin: 0 top, 1 left, 2 right, 3 bottom
    bool showCardsAlwaysOrg = false;   // chkShowCardsAlwaysOrg
    QString tableHeaderColor;          // txtTableHeaderColor
    QString tableBodyColor;            // txtTableBodyColor
    bool englishLogo = false;          // chkEnglishLogo
    bool showTableTitle = false;       // chkShowTableTitle
    bool firstColumnWidthDefault = false; // chkFirstColumnWidthDefault
    QString firstColumnWidth;          // txtFirstColumnWidth
    bool oneColumn = false;            // optColumns(1)
    bool tableOfContents = false;      // chkTOC
    bool repeatHeader = false;         // chkRepeatHeader
    bool alternateRowColors = false;   // chkAlternateRowColors
    QString tableAlternateBodyColor;   // txtTableAlternateBodyColor
    QString minRowsQT;                 // cmbMinRowsQT
    QString missingSymbol;             // cmbMissingSymbol
    bool addCont = false;              // chkAddCont
    QString reportLabelUser;           // txtReportLabelUser
    QString databaseUser;              // txtDatabaseUser
    QString studyTitleUser;            // txtStudyTitleUser
    QString columnBreakFix;            // cmbColumnBreakFix
    bool titleVarname = false;         // chkTitleVarname
    QString startVar;                  // txtStartVar
    QString endVar;                    // txtEndVar
    QString startPage;                 // txtStartPage
    bool tocComplete = false;          // chkTOCcomplete
    QString linebreakFactor;           // txtLinebreakFactor
    bool showCardsAppendix = false;    // chkShowCardsAppendix
    // Read by report generation itself.
    bool pageBreaksForVars = false;    // chkPageBreaksForVars
    bool noLogo = false;               // chkNoMorvaneLogo
    bool varCount = false;             // chkVarCount
    QString customLogo;                // txtCustomLogo
    QString rawString;                 // txtRawString
    QByteArray graphRawString;         // the dialog's Tag
    qint32 dialogLanguage = 1;
};

struct ReportCommand {
    // Nothing when no report type is selected: the document is only emptied.
    std::optional<ReportParameters> parameters;
    // The picture zoom and line-break factor boxes, rewritten when the
    // command corrected their values.
    std::optional<QString> picZoomText;
    std::optional<QString> linebreakFactorText;
};

ReportCommand readReportCommand(const ReportDialogValues& values);

// Runs a read command: without a report type the document becomes a new
// empty one and nothing is returned (the dialog keeps its report-created
// flag and buttons); otherwise the result of CreateReport, which the dialog
// keeps as its report-created flag and uses to enable Preview and Print.
std::optional<bool> runReportCommand(const ReportCommand& command, ReportProgress& progress);

// ---- the conversions, one rule each ----------------------------------------

// Position names of either language ("top, left" / "oben, links" ... "none" /
// "keine") to codes 1..7, compared exactly; anything else gives the default.
qint16 positionCode(const QString& name, qint16 defaultCode);
// Paper names ("Letter" ... "FanfoldLglGerman") to printer paper codes;
// anything else is 9 (A4).
qint16 paperCode(const QString& name);
// The seven position names of a language (1 English, any other German), in
// code order 1..7.
QStringList positionNames(qint32 language);
// The 41 paper names in the order of the dialog's list.
QStringList paperNames();
// The paper name of a printer paper code (1..41); any other code gives "A4".
QString paperName(int code);
// The leading number of a text (blanks skipped, "." as decimal separator
// whatever the locale), rounded half to even, clamped to [low, high]; an
// empty text gives ‹emptyValue›.
qint32 leadingWholeNumber(const QString& text, qint32 low, qint32 high, qint32 emptyValue);
// A number the way Visual Basic's Str writes it: a blank before a value that
// is not negative, "." as decimal separator and no zero before it (" .6").
QString fixedNumberText(double value);

} // namespace vty::printctl
