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

#include "pagination/paginator.h"
#include "reportparameters.h"

#include <QStringList>
#include <QTextStream>
#include <memory>
#include <variant>

namespace vty::dao {
class Database;
} // namespace vty::dao

namespace vty::reporttool {

struct ReportRun {
    printctl::ReportParameters parameters; // the report type: parameters.kind
    QStringList items;
    bool itemsGiven = false;
    bool tableGiven = false;
    QString output;
    bool helpAsked = false; // --help: the usage is printed, nothing else is done
    // The codebook as completeFromCodebook opened and judged it: the report
    // reads this one open of it (the file judged is the file read).
    std::shared_ptr<dao::Database> codebook;
};

// The run the arguments (without the program name) ask for, or the text of
// what is wrong with them. With --help the run only asks for the usage.
std::variant<ReportRun, QString> parseArguments(const QStringList& arguments);

// A problem of a run found in the codebook, in the report's language: a
// usage error (an item the codebook does not hold), or what the codebook
// cannot give.
struct RunProblem {
    QString text;
    bool usage = false;
};

// Reads what the run takes from the codebook: the default table, and the
// stored table or graph of a raw-string report; checks that a type that
// prints chosen items has them, that the codebook holds the table, of the
// kind the report type is made from, and every item of the selection (the
// studies or nodes of the table, the study and variable of a raw string).
// The problem, or nothing.
std::optional<RunProblem> completeFromCodebook(ReportRun& run);

// Why the output file cannot be written, checked before any work (a
// folder, a pipe, a device or socket, the codebook itself under any name, a
// missing or read-only folder), as the one message in the report's language;
// nothing when it can.
std::optional<QString> outputProblem(const ReportRun& run);

// What the run tells before it builds: the items of the selection that the
// report type does not print, and margins too small for the page frame's
// heading or footer (which then stand partly off the sheet).
QStringList layoutNotes(const ReportRun& run);

// The report of a run, built into the print document (PrintDocument()) on a
// sheet of the run's paper, as writeReport builds it: the layout notes go to
// ‹messages› first, then every message box of the report and every message
// of a pagination through paginationEvents(), each as a line. When it ends,
// the document is empty again and the run's sheet no longer the printer.
class ReportBuild {
public:
    ReportBuild(const ReportRun& run, QTextStream& messages);
    ~ReportBuild();
    ReportBuild(const ReportBuild&) = delete;
    ReportBuild& operator=(const ReportBuild&) = delete;

    // The report was built and no part of it failed with a run-time error
    // (an error box); otherwise ‹messages› said so.
    bool succeeded() const;
    // Whether anything was said: a layout note, a message box or a message
    // of a pagination.
    bool saidAnything() const;
    // Memory ran out while the report was built, or while a pagination
    // with paginationEvents() ran or drew its pages: the run says so in
    // its own words (notEnoughMemoryText), and nothing else of it.
    bool ranOutOfMemory() const;
    printctl::PaginationEvents& paginationEvents();
    // The report's pages as writeReport lays them out for its PDF file: at
    // the file's resolution, with paginationEvents(); the document they
    // show stays built while this build lives.
    printctl::PageArray laidOutPages();

private:
    struct State;
    std::unique_ptr<State> m;
};

// Builds the report and writes the PDF file. The layout notes and the
// messages of the report go to ‹messages›, and when there were any, a last
// line says the file is written. 0 when the file is written; 1 when the
// report could not be built or written, and then no file is: a report a part
// of which failed with a run-time error (an error box) is not written, and an
// older file of the name stays as it is.
int writeReport(const ReportRun& run, QTextStream& messages);

// "there is not enough memory for the report; FILE is not written" in the
// report's language: what a run says where memory runs out, whatever step
// it ran out in.
QString notEnoughMemoryText(const ReportRun& run);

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
    "  --margins TOP,BOTTOM,LEFT,RIGHT   margins in whole millimetres (default 30,15,10,10), each from 0 to\n"
    "                                    84 (A4, A3, Letter) or 59 (A5), leaving a text area of at least\n"
    "                                    80 × 80 mm; below 18 top or 5 bottom the heading or the footer\n"
    "                                    stands off the sheet, which standard error says\n"
    "  --contents on|off                 table of contents (default on)\n"
    "  --out FILE.pdf                    the PDF file; an older file is replaced only by a complete report.\n"
    "                                    Refused before any work: the codebook itself (under any name), a\n"
    "                                    folder, a pipe, a device or socket, a missing or read-only folder\n"
    "Items a report type does not print (types 0, 5, 6, 9, 10 print the first, 4 none) are named on\n"
    "standard error. Exit code 0 when the report was written (messages of the report, if any, on standard\n"
    "error, and a last line saying the file is written), 1 when no file was written (an older file stays\n"
    "as it was), 2 for wrong arguments (margins beyond what the paper takes, an empty item, an item or a\n"
    "table the codebook does not hold, a table of the other kind, --items of types 7 and 8 other than\n"
    "STUDY,VARIABLE, no --items for types 0, 1, 2, 3, 5, 6 included), with the usage. Messages after the arguments are read are in the report's language.";

} // namespace vty::reporttool
