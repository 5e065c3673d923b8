#pragma once
// The print dialog without its window: its captions in the dialog language
// and the checks of its Print button, which turn the entries into the job
// settings of the document or into the message the user gets.

#include "wholefile.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace vty::printctl {

// The dialog's texts in the dialog language (DialogLanguage: 1 English, any
// other code German, as the dialog's checks read it).
struct PrintDialogTexts {
    QString caption;    // the window
    QString copiesGroup; // Frame2
    QString collate;    // lblCollate
    QString to;         // Label1(0)
    QString copies;     // Label1(1)
    QString range;      // Label1(2)
    QString rangeGroup; // Frame1
    QString pages;      // lblPages
    QString all;        // lblAll
    QString cancel;     // cmdCancel
    QString print;      // cmdPrint
    QStringList rangeItems; // cboRange: all, odd, even pages
    QString pdfFile;    // the printer list's PDF file entry
    QString fileName;   // the label of the PDF file's name
    QString chooseFile; // the title of the chooser for the PDF file ("...")
    QString noPrinter;  // the printer list's entry when CUPS knows no printer
};
PrintDialogTexts PrintDialogTextsFor(qint32 language);

// What the user entered.
struct PrintDialogEntry {
    bool pagesSelected = false; // "Page(s)" rather than "All"
    QString from;
    QString to;
    QString copies;
    bool collate = false;
    int rangeItem = 0;       // 0 all, 1 odd, 2 even pages
    bool pdfFile = false;    // the PDF file entry is chosen ...
    QString pdfPath;         // ... with this file name ...
    files::WriteError pdfProblem; // ... and what stands against writing it (writeTargetProblem)
};

// The job settings that Print writes into the document.
struct PrintDialogChoice {
    bool Collate = false;
    qint32 Copies = 1;
    qint32 Range = 0;
    qint32 FromPage = 0; // 0 and 0: all pages
    qint32 ToPage = 0;
    bool operator==(const PrintDialogChoice&) const = default;
};

// Why Print did not close the dialog, and which box gets the focus.
struct PrintDialogRejection {
    enum Field { From, Copies, FileName };
    QString message;
    Field focus = From;
    bool operator==(const PrintDialogRejection&) const = default;
};

using PrintDialogResult = std::variant<PrintDialogChoice, PrintDialogRejection>;

// The checks of the Print button in their order: the page range (when
// pages are chosen), the copies, and the file name of a PDF file (given, and
// a file that may be written: not the open codebook, a folder, a pipe ...).
PrintDialogResult CheckPrintDialog(const PrintDialogEntry& entry, qint32 language);

// The numeric value of a number box: its leading number rounded to a whole
// number (halves to even), 0 when it begins with none.
qint32 NumberBoxValue(const QString& text);

} // namespace vty::printctl
