#pragma once
// The parameter record of report generation: every value the report dialog
// hands to CreateReport, in the dialog's order, with the dialog's defaults
// (the control's property defaults and the form's initial values), plus the
// few things report generation reads from the dialog itself. Tests, the
// benchmark and vty-report fill it directly; the report dialog fills it from
// its controls (reportcommand.h).

#include "contentlanguage.h"
#include "language.h"
#include "reportkind.h"

#include <QByteArray>
#include <QString>

namespace vty::printctl {

struct ReportParameters {
    // ---- the values of CreateReport, in its order --------------------------
    QString databaseFile;                        //  1 path of the codebook
    ContentLanguage contentLanguage = ContentLanguage::Original; //  2 which texts of the codebook
    ReportKind kind = ReportKind::SingleStudy;   //  3 the report type
    QString variable;                            //  4 filter of a single-study report: names joined by "@"
    qint16 orientation = 0;                      //  5 0 portrait, otherwise landscape
    qint16 picHandling = 1;                      //  6 1 leave, 2 shrink, 3 cut
    bool noEmpty = false;                        //  7 skip variables without original question text
    bool noEmptyEn = false;                      //  8 the same for the English question text
    float picZoom = 0.6f;                        //  9 zoom of show cards (0.01 to 4)
    bool pictureSequence = false;                // 10
    QString studies;                             // 11 selection: "@" item "@" item "@"
    QString table;                               // 12 study view or category table (suffix T of tkey_T)
    bool completeQuestionText = true;            // 13
    bool showCards = true;                       // 14
    bool analysisTable = true;                   // 15 stored analysis tables
    bool analysisGraph = true;                   // 16 stored analysis graphs
    qint16 reportFontSize = 10;                  // 17
    qint16 pageNumberLocation = 6;               // 18 position code 1..7
    qint16 dateLocation = 4;                     // 19 position code 1..7
    qint16 maxLevels = 0;                        // 20 depth of structure reports, 0 no limit
    float graphZoom = 1.0f;                      // 21
    qint16 paperSize = 9;                        // 22 printer paper code (9 = A4)
    QString tableFontName = QStringLiteral("Arial"); // 23
    bool sortNodes = false;                      // 24 sort the nodes of a several-nodes report by name
    float tableZoom = 1.0f;                      // 25
    bool analysisTableKeepTitleOnSamePage = true;  // 26
    bool analysisGraphKeepTitleOnSamePage = true;  // 27
    qint16 analysisTableMinRows = 3;             // 28
    qint32 marginTop = 30;                       // 29 mm
    qint32 marginBottom = 15;                    // 30
    qint32 marginLeft = 10;                      // 31
    qint32 marginRight = 10;                     // 32
    bool showCardsAlwaysOrg = false;             // 33 always the original-language show card
    qint32 tableHeaderColor = 15263976;          // 34 RGB, red in the low byte
    qint32 tableBodyColor = 16448250;            // 35
    bool englishLogo = true;                     // 36
    bool showTableTitle = true;                  // 37
    bool firstColumnWidthDefault = true;         // 38
    qint32 firstColumnWidth = 25;                // 39 mm
    bool nameAndLabelInOneColumn = false;        // 40
    bool tableOfContents = true;                 // 41
    bool repeatHeader = true;                    // 42
    bool alternateRowColors = false;             // 43
    qint32 tableAlternateBodyColor = 13816530;   // 44
    qint16 minRowsQT = 3;                        // 45 least question-text lines on a page
    QString missingSymbol = QStringLiteral("X"); // 46
    bool addCont = false;                        // 47
    QString reportLabelUser;                     // 48 custom titles
    QString databaseUser;                        // 49
    QString studyTitleUser;                      // 50
    qint32 columnBreakFix = 0;                   // 51
    bool titleVarname = true;                    // 52
    QString startVar;                            // 53 first variable of a single-study report
    QString endVar;                              // 54 the variable the report stops before
    QString startPageNo = QStringLiteral("0");   // 55 number of the first page, as typed
    bool tocComplete = false;                    // 56
    float linebreakFactor = 1.0f;                // 57
    bool showCardsAppendix = false;              // 58

    // ---- read from the dialog by report generation itself ------------------
    bool pageBreaksForVars = true;    // "Page Break before Variables"
    bool noLogo = false;              // leave out the built-in logo
    bool varCount = false;            // "Show Var Count" in a category structure
    QString customLogo;               // path of a logo picture of the user's
    QString tableRawString;           // the stored table of a "Table Raw String" report
    QByteArray graphRawString;        // the stored graph of a "Graph Raw String" report
    QString rawStringStudy;           // whose stored table or graph the raw string is, where the caller
    QString rawStringVariable;        // knows it (a table that cannot be read names it)
    qint32 dialogLanguage = 1;        // language of fixed texts: 1 English, other German

    bool landscape() const { return orientation != 0; }
    // Both languages in two columns side by side.
    bool sideBySide() const { return contentLanguage == ContentLanguage::Both && landscape(); }
    bool english() const { return ui::fromDialogCode(dialogLanguage) == ui::Language::English; }
};

// The text of the dialog's language: English when the code is 1, else German.
inline QString byLanguage(qint32 dialogLanguage, const QString& english, const QString& german)
{
    return ui::byDialogLanguage(dialogLanguage, english, german);
}

} // namespace vty::printctl
