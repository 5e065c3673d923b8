#pragma once
// Where a pass reads its cases: the study's data files linked into the
// read session, or the columns of one whole table in the column cache.
#include "runstate.h"

namespace vty::analysis {

class PassSources {
public:
    explicit PassSources(RunState& state) : m_s(state) {}

    // A pass that reads every row of one table (when `cached`) from the
    // column cache, or from the data file, which then keeps them; any other
    // through its statement over the linked tables.
    void chooseSource(PreparedPass& prepared, bool cached);
    // Links the data files of the tables the pass's statement reads.
    void linkTables(const PassPlan& plan, const QString& study, const QString& folder);

private:
    void link(const QString& table, const QString& study, const QString& folder);
    void noteDataFile(const QString& file);
    void findColumns(PreparedPass& prepared);

    RunState& m_s;
};

} // namespace vty::analysis
