#pragma once
// The developer tool vty-analyse as a library: one analysis of a codebook,
// run as the analysis window runs it, with the result grid as text.
//
//   vty-analyse CODEBOOK --study NO --variable NAME [--by NAME] [--weight FIELD]
//               [--part N] [--filter TEXT] [--kind frequency|crosstab|descriptives|comparison]
//               [--studies NO,NO,...] [--lang de|en]
//   vty-analyse --help
//
// The codebook is opened read-only; the survey data files are found as the
// window finds them (the data folder option, else the codebook's folder)
// and only read; standard error names the files read. Nothing is written
// into the codebook or the data.

#include "enginetypes.h"
#include "language.h"
#include "options.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vty::analysetool {

struct AnalyseCommand {
    QString codebook;
    QString study;
    QString variable;
    QString by;      // the second variable: crosstab, or descriptives grouped by it
    QString weight;  // a weight variable of the study (its representative or household weight, or any other)
    std::optional<qint64> part; // id_Part of a dataset part
    QString filter;  // the user's filter expression
    QString kind;    // frequency, crosstab, descriptives, comparison; empty: by --studies and --by
    QStringList studies; // the comparison's studies, in order
    QString lang = QStringLiteral("de");
    bool help = false; // --help (or -h): the usage is printed, nothing is run
};

// The usage line (for --help, and for arguments that do not fit it).
QString analyseUsage();

// The command from the arguments after the program's name; an error text
// when they do not fit the interface.
std::variant<AnalyseCommand, QString> parseAnalyseCommand(const QStringList& arguments);

// What the analysis runs with: the user's options (the data folder among
// them), the texts of the UI language and the locale.
struct AnalyseEnvironment {
    services::OptionsRecord options;
    // The column cache of the survey data: in this folder (empty: the user
    // folder's), or none, when every pass reads through its queries.
    bool columnCache = true;
    QString columnCacheFolder;
    engines::TextLookup getText; // identity for German
    ui::Language uiLanguage = ui::Language::German;
    QLocale locale;
};

// The program's options from the registry and the texts of the language,
// which becomes the interface language of the process: every message from
// then on speaks it, those of the layers below the analysis too.
AnalyseEnvironment programEnvironment(const QString& lang);

struct AnalyseResult {
    int exitCode = 0;
    QString output; // the grid, one line per row, cells separated by tabs
    QString errors; // messages, one per line; after a result, the data files read
};

AnalyseResult runAnalyseCommand(const AnalyseCommand& command, const AnalyseEnvironment& environment);

} // namespace vty::analysetool
