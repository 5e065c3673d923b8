#pragma once
// Handing the shown result to the print control: the table of the table
// tab or the chart of the chart tab, as a raw string, with the report
// settings of the options; then the control's preview or print.
#include "language.h"
#include "resultgrid.h"
#include "stores/storecommands.h"
#include "tablestring.h"
#include "writeproblem.h"

#include <QByteArray>
#include <QString>

namespace vty::analysis {

// The print control as a host drives it: its properties, set one by one
// (each keeps its value until set again), and its two methods.
class PrintControl {
public:
    virtual ~PrintControl() = default;
    virtual void setDatabaseFile(const QString& file) = 0;
    virtual void setReportType(int type) = 0;        // 7 an analysis table, 8 an analysis graph
    virtual void setReportFontSize(int size) = 0;
    virtual void setPageNumberLocation(int code) = 0; // 1..7
    virtual void setDateLocation(int code) = 0;
    virtual void setTableFontName(const QString& name) = 0;
    virtual void setOrientation(int orientation) = 0; // 0 portrait, 1 landscape
    virtual void setPaperSize(int windowsPaperNumber) = 0;
    virtual void setTableZoom(double zoom) = 0;
    virtual void setGraphZoom(double zoom) = 0;
    virtual void setTableRawString(const QString& raw) = 0;
    virtual void setGraphRawString(const QByteArray& raw) = 0;
    virtual void setLanguage(ui::Language language) = 0;
    virtual void Preview() = 0;
    virtual void PrintIt() = 0;
};

// The options the settings come from.
struct PrintOptions {
    int fontSize = 11;                                  // FontSize
    QString pageNumberPosition = QStringLiteral("botmiddle"); // PrintPageNumberPosition
    QString datePosition = QStringLiteral("topmiddle");       // PrintDatePosition
    bool landscape = true;                              // Landscape
    int zoomFactor = 100;                               // ZoomFactor
};

// The code of a position text ("topleft" 1 ... "botright" 6, "none" 7,
// compared exactly); any other text gives the fallback.
int positionCode(const QString& text, int fallback);
// FontSize when it lies in 6..12, else 10.
int reportFontSize(int fontSize);

// What is handed over, with the settings that do not come from the options.
struct ResultPrintJob {
    bool chart = false;        // the chart tab: an analysis graph; else an analysis table
    QString tableRaw;          // table string, "<TableEnd>", layout string
    QByteArray graphRaw;       // picture bytes, "<GraphEnd>", layout string
    QString databaseFile;      // the codebook's file, or the text for none
    int paperSize = 9;         // the current printer's paper (a Windows paper number)
    ui::Language uiLanguage = ui::Language::German;
};

// The raw strings of the shown table or chart; refused (with the problem)
// when a writer refuses, when the grid has no cells, or when no chart is
// shown, so that a failure is never handed on as data.
vty::resultstrings::Written<QString> tableRawForPrint(const vty::resultstrings::TableHeader& header,
                                                      const vty::engines::ResultGrid& grid);
vty::resultstrings::Written<QByteArray> graphRawForPrint(const GraphToStore& graph);

enum class PrintMode { Preview, Print };

// The print control the analysis windows hand their results to: the main
// window's, which keeps every property between hand-overs; the main window
// sets it at start-up (not owned). Without it printing is unavailable, for
// the reason given then, and the windows say so.
struct InstalledPrintControl {
    PrintControl* control = nullptr;
    QString unavailableBecause; // why there is none
};
const InstalledPrintControl& resultPrintControl();
void setResultPrintControl(PrintControl* control);
void setResultPrintUnavailable(const QString& reason);

// Sets the properties in the control's order (the preview also sets the
// graph zoom; the print leaves it as it was), the raw string of the tab
// (the other one keeps its value), the language, and calls Preview or PrintIt.
void handOverResult(PrintControl& control, const PrintOptions& options, const ResultPrintJob& job, PrintMode mode);

} // namespace vty::analysis
