#pragma once
// Counting a pass's cases for each kind of analysis: the engines' numbers
// and grids from the cases the pass reads, into the run's result.
#include "runstate.h"

namespace vty::analysis {

class KindCounts {
public:
    explicit KindCounts(RunState& state) : m_s(state), m_c(state.c), m_r(state.r), m_memory(state.memory) {}

    engines::EngineStatus frequency(const PassSelection& p, const PreparedPass& prepared);
    engines::EngineStatus crosstab(const PassSelection& p, const PreparedPass& prepared);
    engines::EngineStatus describe(const PreparedPass& prepared, const QString& missing);
    engines::EngineStatus compare(const PassSelection& p, const PreparedPass& prepared);

private:
    // The counts of the values, in the count query's order; nothing when a
    // cached column turned out damaged.
    std::optional<std::vector<engines::CountRecord>> counts(const PreparedPass& prepared);
    // The crosstab's records from the pass's cases; false as counts().
    bool crosstabRecords(const PreparedPass& prepared, engines::CrosstabData& data, std::size_t& unusable);
    int automaticColumnWidth(const QString& header) const;

    RunState& m_s;
    const AnalysisRunner::Context& m_c;
    const RunRequest& m_r;
    AnalysisMemory& m_memory;
    std::size_t m_unusable = 0;
};

} // namespace vty::analysis
