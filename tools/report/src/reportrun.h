#pragma once
// vty-report: a codebook report written to a PDF file without a window.
//
//   vty-report CODEBOOK --type CODE [--items ID,ID,...] [--table SUFFIX]
//              [--lang de|en|both] [--page-breaks on|off]
//              [--paper A4|A5|A3|Letter] [--orientation portrait|landscape]
//              [--margins TOP,BOTTOM,LEFT,RIGHT] [--contents on|off]
//              --out FILE.pdf
//   vty-report --help
//
// CODE is the report type of the report dialog (0 single study ... 10 study
// structure); --items its selection (study numbers, or node ids of the tree
// --table); --table the study view or category table (by default the first
// the dialog would offer for that type); --lang the contents: de the
// original language with German headings, en English, both the two (the
// dialog's default is the original language with English headings). For
// the raw-string types (7 table, 8 graph) --items STUDY,VARIABLE names the
// variable whose stored table or graph is printed. The layout options are
// those of the dialog: the page break before variables, the paper, its
// orientation, the margins in millimetres and the table of contents, each
// with the dialog's default (on, A4, portrait, 30,15,10,10, on). Every other
// option keeps the dialog's default. The codebook is only read.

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
    bool helpAsked = false; // --help: the usage is printed, nothing else is done
};

// The run the arguments (without the program name) ask for, or the text of
// what is wrong with them. With --help the run only asks for the usage.
std::variant<ReportRun, QString> parseArguments(const QStringList& arguments);

// Reads what the run takes from the codebook: the default table, and the
// stored table or graph of a raw-string report. The text of a problem, or
// nothing.
std::optional<QString> completeFromCodebook(ReportRun& run);

// Builds the report and writes the PDF file. Messages of the report go to
// ‹messages›. 0 when the report was written without a message; 1 when it
// could not be built or written, or a part of it showed a message. A report
// a part of which failed with a run-time error (an error box) is not
// written: an older file of the name stays as it is.
int writeReport(const ReportRun& run, QTextStream& messages);

inline constexpr char kUsage[] =
    "usage: vty-report CODEBOOK --type CODE [--items ID,ID,...] [--table SUFFIX] [--lang de|en|both] --out FILE.pdf\n"
    "                  [--page-breaks on|off] [--paper A4|A5|A3|Letter] [--orientation portrait|landscape]\n"
    "                  [--margins TOP,BOTTOM,LEFT,RIGHT] [--contents on|off]\n"
    "       vty-report --help";

// What --help prints after the usage: every option with its default.
inline constexpr char kOptionHelp[] =
    "  --type CODE                       report type: 0 single study, 1 several studies, 2 single node,\n"
    "                                    3 several nodes, 4 database description, 5 study description,\n"
    "                                    6 category description, 7 table raw string, 8 graph raw string,\n"
    "                                    9 category structure, 10 study structure\n"
    "  --items ID,...                    the selection: study numbers (0, 1, 5, 10), node ids (2, 3, 6, 9),\n"
    "                                    STUDY,VARIABLE (7, 8)\n"
    "  --table SUFFIX                    study view or category table (default: the first the dialog offers)\n"
    "  --lang de|en|both                 texts and headings (default: original texts, English headings)\n"
    "  --page-breaks on|off              page break before variables (default on)\n"
    "  --paper A4|A5|A3|Letter           paper (default A4)\n"
    "  --orientation portrait|landscape  orientation of the paper (default portrait)\n"
    "  --margins TOP,BOTTOM,LEFT,RIGHT   margins in whole millimetres, 0 to 999 (default 30,15,10,10)\n"
    "  --contents on|off                 table of contents (default on)\n"
    "  --out FILE.pdf                    the PDF file; an older file is replaced only by a complete report\n"
    "Exit code 0 when the report was written without a message, 1 when it could not be built or written\n"
    "or showed a message, 2 for wrong arguments.";

} // namespace vty::reporttool
