#pragma once
// The report request of the print dialog: the properties it sets on the
// main window's print control, in the order it sets them, from the
// dialog's choices, the window the print command was given from and the
// print options. Plain code; the dialog sets them by name and asks the
// control for a preview.
//
// Every request sets every property that depends on the report kind
// (Studies, Variable, Table, MaxLevels), so that nothing of an earlier
// request carries over into the next one.
#include "dboptions.h"
#include "language.h"
#include "options.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace vty::printing {

// What the user chose in the print dialog.
struct PrintChoice {
    int kind = -1;          // the selected report kind (printoffer.h), -1 none
    QString stno;           // study key
    QString varno;          // variable name
    QString catId;          // category id as digits
    QString kategorie;      // the category's text
    bool original = false;  // "Originalsprache" ticked
    bool english = false;   // "Englische Sprache" ticked
};

// The window the print command was given from.
struct RequestSource {
    int ltreetype = 0;
    bool isStudy = false;       // a browser window on a study tree
    bool fixedFont = false;     // it shows its texts in the fixed font
};

// The rest of the program the request reads.
struct RequestContext {
    const services::OptionsRecord& options;
    const services::CViewTable& views;
    ui::Language language = ui::Language::German;
    QString databaseFile; // the open codebook
    qint32 paperSize = 9; // paper code of the printer in force
};

using ReportRequest = QList<QPair<QString, QVariant>>;

ReportRequest buildReportRequest(const PrintChoice& choice, const RequestSource& source, const RequestContext& context);

// The print control's location code of a position text ("topleft" 1 …
// "botright" 6, "none" 7; exact), fallback for any other text.
qint16 locationCode(const QString& position, qint16 fallback);

// The print control's ReportLanguage value of the dialog's boxes: both
// languages, the original alone, else English.
qint16 reportLanguage(bool original, bool english);

// The table suffix of the study view: the first tree type that is a study
// tree, else "Study".
QString studyTable(const services::CViewTable& views);

} // namespace vty::printing
