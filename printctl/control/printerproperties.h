#pragma once
// The properties of the print control PrinterCTL as plain values, with the
// defaults a new control has. Setting a property stores it unchecked; the
// values a host sets are checked, all of them, only when a method hands them
// to the report dialog (checkHandOver), so that a bad value never leaves the
// dialog half filled.

#include <QByteArray>
#include <QFont>
#include <QString>

namespace vty::printctl {

struct PrinterProperties {
    QString StartVar;                  // first variable of a partial report
    QString EndVar;                    // last variable of a partial report
    qint32 StartPageNo = 0;            // number printed on the first page
    bool AlternateRowColors = false;
    qint32 BackColor = 0;              // stored only
    qint32 ForeColor = 0;              // stored only
    bool Enabled = false;              // stored only
    QFont Font;                        // stored only; the host's font
    qint16 BackStyle = 0;              // stored only
    qint16 BorderStyle = 0;            // stored only
    qint32 Pages = 0;                  // stored only
    qint32 PaperSize = 9;              // printer paper code 1..41 (9 A4)
    QString DatabaseFile;              // the codebook
    qint16 ReportLanguage = 0;         // contentLanguageOfControlCode (contentlanguage.h); other: leave the boxes
    qint16 ReportType = 0;             // 0..10, the code of a ReportKind
    qint16 Orientation = 0;            // 0 portrait, 1 landscape
    qint16 PicHandling = 0;            // oversize pictures: 0 leave, 1 shrink, 2 cut
    bool NoEmpty = false;
    bool NoEmptyEn = false;
    float PicZoom = 0.6f;
    bool PictureSequence = false;
    QString Studies;                   // the item list
    QString Table;                     // study view or category table
    QString Variable;                  // filter variable
    bool CompleteQuestionText = true;
    qint16 ReportFontSize = 10;
    qint16 AnalysisTableMinRows = 3;
    qint16 PageNumberLocation = 6;     // location code 1..7
    qint16 DateLocation = 4;           // location code 1..7
    QString TableFontName = QStringLiteral("Arial");
    QString MaxLevels;                 // depth of structure reports, as text
    float GraphZoom = 1.0f;
    float TableZoom = 1.0f;
    bool ShowCards = true;
    bool AnalysisTable = true;
    bool AnalysisTableKeepTitleOnSamePage = true;
    bool AnalysisGraph = true;
    bool AnalysisGraphKeepTitleOnSamePage = true;
    qint16 Language = 1;               // dialog language: 1 English, 2 German
    QByteArray GraphRawString;         // picture bytes, "<GraphEnd>", layout (a graph raw string report)
    QString TableRawString;            // table, "<TableEnd>", layout (a table raw string report)
    qint32 MarginTop = 30;             // mm
    qint32 MarginBottom = 15;
    qint32 MarginLeft = 10;
    qint32 MarginRight = 10;
    qint32 TableBodyColor = 0xFAFAFA;  // RGB, red in the low byte
    qint32 TableAlternateBodyColor = 0xD2D2D2;
    qint32 TableHeaderColor = 0xE8E8E8;
    bool ShowCardsAlwaysOrg = false;
    float LinebreakFactor = 1.0f;
};

// The run-time error of a code that has no option in the report dialog
// ("control array element does not exist").
inline constexpr int kNoSuchOption = 340;

// Checks every value the hand-over turns into a choice of the dialog
// (ReportType 0..10, Orientation 0..1, PicHandling 0..2, Language 1..2),
// in the order the hand-over copies them; throws ui::RuntimeError
// kNoSuchOption for the first one out of range.
void checkHandOver(const PrinterProperties& properties);

// The control's version: major, minor and revision of its file version,
// joined by "." (file version 3.6.0.2 gives "3.6.2").
QString versionText(int major, int minor, int build, int revision);
QString controlVersion();

} // namespace vty::printctl
