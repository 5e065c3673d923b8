#pragma once
// Preparing a pass before anything is read: its case query, weight and
// filter, the statement it steps, where its data lie and the key of its
// calculation. A choice that cannot be prepared stops the run with its
// message and names the control of the selection page it is about.
#include "runstate.h"

namespace vty::analysis {

class PassPreparation {
public:
    explicit PassPreparation(RunState& state) : m_s(state) {}

    std::optional<PreparedPass> prepare(const PassSelection& p);

private:
    // The study's case query: its stored one, or the default.
    std::optional<QString> caseQuery(const PassSelection& p);
    // The weight's column; false (the run stopped) when the weight is unknown.
    bool findWeight(const PassSelection& p, std::optional<DataColumn>& weight);
    // The user's filter or the dataset part's criterion into `in`.
    bool addFilter(const PassSelection& p, PassPlanInput& in);
    std::optional<QString> partCriterion(const PassSelection& p);
    void planFailed(const PlanError& error);
    // The data folder, the pass's source, the case query and its weight probe.
    bool placeData(const PassSelection& p, PreparedPass& prepared);
    // The count query's text and values: the pass's key.
    bool keyPass(const PassSelection& p, const PassPlanInput& in, PreparedPass& prepared);
    void notFound(const QString& name, bool toSelection, bool clearGrid);

    RunState& m_s;
};

} // namespace vty::analysis
