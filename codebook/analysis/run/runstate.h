#pragma once
// What the parts of one analysis run share: its context, request and
// memory, the outcome it builds, and what one pass has prepared.
#include "analysisrun.h"
#include "queries/datalinks.h"
#include "queries/passlookups.h"
#include "queries/passplan.h"

#include <optional>
#include <vector>

namespace vty::analysis {

// What one pass has prepared before anything is read.
struct PreparedPass {
    PassPlan plan;
    // A pass that reads every row of one table: its columns from the column
    // cache, or else the data file it reads them from and keeps them.
    std::optional<std::vector<ColumnFileReader>> columns;
    std::optional<QString> columnSource;
    QString study;
    QString dataFolder;
    QString key;
    bool hasCondition = false; // the count query has a WHERE (filter or part)
};

// One run's inputs and the outcome its passes build together.
class RunState {
public:
    RunState(const AnalysisRunner::Context& context, const RunRequest& request, AnalysisMemory& kept);

    const AnalysisRunner::Context& c;
    const RunRequest& r;
    AnalysisMemory& memory;
    RunOutcome out;
    QStringList dataFiles; // the survey data files read, in the order first read
    // Whether a file is there, asked of the context once a file in the run:
    // the data files of every pass are looked for once.
    FileExists exists;
    PassLookups lookups;
    bool columnsDamaged = false; // a cached column failed its check while it was read

    QString getText(const QString& german) const;
    void message(const QString& text);
    // Adds the engine's messages that the outcome does not hold yet.
    void appendMessages(const std::vector<engines::EngineMessage>& messages);
    // The run stops: no result, and where the window goes.
    void stop(bool toSelection, bool clearGrid);
    dao::ReadSession& session() const;
    // Lets window events run; false once the user cancelled.
    bool goOn() const;
};

} // namespace vty::analysis
