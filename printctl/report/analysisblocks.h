#pragma once
// The blocks of stored analysis results on the print document: a stored
// table becomes a title block (title and subtitle) and the table with its
// cell colours, widths and alignments; a stored graph becomes a title
// table, the picture and, when it has one, its explanation. Each block
// handles its own errors: a string it cannot read shows a message and adds
// nothing (a table's says whose table it is and why, as an error of the
// report); Escape ends it silently.

#include <QByteArray>
#include <QString>

namespace vty::printctl {

struct ReportParameters;

struct AnalysisTableOptions {
    float zoom = 0.6f;             // pZoom of both tables (the report passes the show-card zoom)
    qint16 fontSize = 10;          // points, before the table zoom
    QString fontName = QStringLiteral("Arial");
    qint32 left = 0;               // mm: the indentation of the variable's blocks
    float tableZoom = 1.0f;        // on font sizes and row heights
    bool keepTitleWithTable = true;
    qint16 minRows = 3;            // MinRowsOnPage
    qint32 headerColor = 0;
    qint32 bodyColor = 0;
    bool showTitle = true;
    bool alternateRows = false;
    qint32 alternateColor = 0;
    QString missingSymbol = QStringLiteral("X");
    bool addCont = false;
    qint32 columnBreakFix = 0;     // crosstabs only
    bool titleVarname = true;      // subtitle begins with the variable name(s)
    qint32 dialogLanguage = 1;
    // Whose stored table it is, which a table that cannot be read names;
    // empty where the caller does not know (the title's variable is named).
    QString variable;
    QString study;
};

struct AnalysisGraphOptions {
    float zoom = 1.0f;
    qint16 fontSize = 10;
    QString fontName = QStringLiteral("Arial");
    qint32 left = 0;               // mm
    bool keepTitleWithGraph = true;
    qint32 dialogLanguage = 1;
};

// The options a report passes for a variable's blocks at ‹left›.
AnalysisTableOptions analysisTableOptions(const ReportParameters& parameters, qint32 left);
AnalysisGraphOptions analysisGraphOptions(const ReportParameters& parameters, qint32 left);

// A stored table: content "<TableEnd>" layout.
void AddTable(const QString& tableText, const AnalysisTableOptions& options);
// A stored graph: picture bytes "<GraphEnd>" layout.
void AddGraph(const QByteArray& graphText, const AnalysisGraphOptions& options);

} // namespace vty::printctl
