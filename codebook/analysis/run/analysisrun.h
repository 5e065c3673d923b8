// The analysis run: for each pass (one, or one per comparison entry) it
// takes the study's case query with the weight, links the survey data
// tables, translates the filter, builds the count query, decides whether
// anything has to be computed again, reads the cases and hands them to the
// engine, which lays out the result grid. No window is needed: the analysis
// window and the developer tool vty-analyse both call it.
#pragma once

#include "cache/columncache.h"
#include "comparisonengine.h"
#include "counttable.h"
#include "crosstabengine.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"
#include "options.h"
#include "queries/analysiskind.h"
#include "queries/codebookcatalog.h"
#include "queries/datalinks.h"
#include "queries/filtertranslator.h"
#include "selectioncontrol.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vty::dao {
class ReadSession;
} // namespace vty::dao

namespace vty::analysis {

// The filter of a pass: none, a dataset part, or the user's expression.
struct FilterChoice {
    enum class Kind { None = 0, Part = 1, User = 2 };
    Kind kind = Kind::None;
    QString text;                // the user's expression (txtFilter)
    std::optional<qint64> part;  // the chosen part's id_Part
    QString partName;            // its name as the part picker shows it
    std::optional<QString> criterion; // its selection criterion (dtCriteria); nullopt: look it up by id or name
};

// What one pass analyses.
struct PassSelection {
    QString study;
    QString variable;      // V
    DataColumn column;     // T, F
    QString missing;       // the variable's missing values (dtMissing)
    QString variable2;     // V2
    DataColumn column2;    // T2, F2
    QString missing2;      // dtMissing2
    QString weight;        // the weight variable; "" without weight
    FilterChoice filter;
    QString header;        // comparison: the entry's column header
};

struct RunRequest {
    AnalysisKind kind = AnalysisKind::Frequency;
    std::vector<PassSelection> passes;  // one; a comparison: one per entry
    int weightCode = 1;                 // the weight option: 1 none, 2 representative, 3 household, 4 user variable
    bool grouped = false;               // descriptives "with Grouping"
    bool flip = false;                  // crosstab rows and columns swapped
    bool codebookCreation = false;      // the window's codebook creation mode (flips a crosstab in SQL)
    bool databaseCreationMode = false;  // the database option: descriptives take the window's own choice
    QString windowMissing;              // sMissing: descriptives, and a filtered crosstab's condition
    QString descriptivesMask;           // the window's own choice (dtDesc, dtDescDigits)
    QString descriptivesDigits;
    QString groupHeader;                // the grouping picker's text
    // The marks of the shown table, kept while the user's marks count.
    std::optional<std::vector<engines::ValueMark>> frequencyMarks;
    std::optional<engines::CrosstabHeaders> crosstabMarks;
};

// What a window keeps from one run to the next.
struct AnalysisMemory {
    QString key;                         // of the last calculation; empty forces a new one
    int weightCode = 0;                  // of the last calculation; 0 forces a new one
    bool includeMissingXTab = false;     // IncludeMissingXTab at the last calculation
    bool userMissing = false;            // the user's missing marks count (bUserMissing)
    std::optional<engines::ComparisonTable> comparison; // the last comparison, kept for the user's marks
};

// The result of a calculation: the numbers behind the grids and the grids.
struct AnalysisResult {
    AnalysisKind kind = AnalysisKind::Frequency;
    engines::ResultGrid grid; // the shown table; its tag names the kind
    std::optional<engines::FrequencyNumbers> frequency;
    std::optional<engines::FrequencyGrid> frequencyGrid;
    std::optional<engines::CrosstabResult> crosstab;       // numbers and the four variants
    std::optional<engines::DescriptivesNumbers> descriptives;
    std::optional<engines::ComparisonNumbers> comparison;  // with the grids of the kept table
    std::optional<engines::ResultGrid> comparisonPercent;
    std::optional<engines::ResultGrid> comparisonAbsolute;
    qint64 casesRead = 0;
    QStringList dataFiles; // the survey data files the cases were read from, each once, in the order linked
};

struct RunOutcome {
    enum class End {
        Computed,  // an engine ran: the grid and the title are new
        Unchanged, // nothing to compute: the grid stays; `writeTitle` says whether the title is written again
        Stopped,   // the run ended early with no result: its messages say why (none when the user stopped it)
        Failed     // an input could not be read (messages say why): no result, the grid emptied
    };
    End end = End::Stopped;
    bool writeTitle = false;
    bool toSelection = false; // back to the selection page
    bool clearGrid = false;
    SelectionControl about = SelectionControl::None; // the choice the run's messages are about
    std::vector<engines::EngineMessage> messages; // in the order to show them
    // A database error that ended the run: its number and text (3043: a
    // data file on a medium that is not ready).
    std::optional<int> errorNumber;
    QString errorText;
    std::optional<AnalysisResult> result;
    // The window's sMissing after the run (the missing-values dialog or
    // IncludeMissingDesc changed it).
    std::optional<QString> windowMissing;
};

class AnalysisRunner {
public:
    struct Context {
        const CodebookCatalog* catalog = nullptr;
        std::function<dao::ReadSession&()> session; // the survey data session (opened on first use)
        // The columns of the survey data, kept between runs; none: every
        // pass reads through its queries.
        std::optional<ColumnCache> columns;
        services::OptionsRecord options;
        QString codebookFolder;
        FileExists exists;
        engines::TextLookup getText;
        engines::TextMetrics metrics;
        QLocale locale;
        ui::Language uiLanguage = ui::Language::German;
        engines::AbortCheck abort;
        std::function<void()> letEventsRun;
        // Before a descriptives calculation (AskMissing): the missing-values
        // dialog may change sMissing and the memory's marks and weight code.
        std::function<void(QString& missing, AnalysisMemory& memory)> askMissingValues;
    };

    explicit AnalysisRunner(Context context);

    RunOutcome run(const RunRequest& request, AnalysisMemory& memory) const;

    // The key of a comparison: every entry's study, variable, weight and
    // filter, each with its length, so that no two lists share one.
    static QString comparisonSignature(const std::vector<PassSelection>& passes);

private:
    Context m_c;
};

} // namespace vty::analysis
