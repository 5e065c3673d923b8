#pragma once
// vty-report: a codebook report written to a PDF file without a window.
//
//   vty-report CODEBOOK --type CODE [--items ID,ID,...] [--table SUFFIX]
//              [--lang de|en|both] --out FILE.pdf
//
// CODE is the report type of the report dialog (0 single study ... 10 study
// structure); --items its selection (study numbers, or node ids of the tree
// --table); --table the study view or category table (by default the first
// the dialog would offer for that type); --lang the contents: de the
// original language with German headings, en English, both the two (the
// dialog's default is the original language with English headings). For
// the raw-string types (7 table, 8 graph) --items STUDY,VARIABLE names the
// variable whose stored table or graph is printed. Every other option keeps
// the dialog's default. The codebook is only read.

#include "reportparameters.h"

#include <QStringList>
#include <QTextStream>
#include <variant>

namespace vty::reporttool {

struct ReportRun {
    printctl::ReportParameters parameters; // the report type: parameters.kind
    QStringList items;
    bool tableGiven = false;
    QString output;
};

// The run the arguments (without the program name) ask for, or the text of
// what is wrong with them.
std::variant<ReportRun, QString> parseArguments(const QStringList& arguments);

// Reads what the run takes from the codebook: the default table, and the
// stored table or graph of a raw-string report. The text of a problem, or
// nothing.
std::optional<QString> completeFromCodebook(ReportRun& run);

// Builds the report and writes the PDF file. Messages of the report go to
// ‹messages›. 0 when the report was written without a message; 1 when it
// could not be built or written, or a part of it showed a message.
int writeReport(const ReportRun& run, QTextStream& messages);

inline constexpr char kUsage[] =
    "usage: vty-report CODEBOOK --type CODE [--items ID,ID,...] [--table SUFFIX] [--lang de|en|both] --out FILE.pdf";

} // namespace vty::reporttool
