#include "studylayout.h"

#include <algorithm>

namespace vty::samplegen {

namespace {

bool isFixed(const VariableDef& variable)
{
    return variable.source == ValueSource::Region || variable.source == ValueSource::RepresentativeWeight
        || variable.source == ValueSource::HouseholdWeight;
}

} // namespace

std::vector<QString> StudyLayout::fileNames() const
{
    std::vector<QString> names;
    for (const DataTable& table : tables)
        if (std::find(names.begin(), names.end(), table.fileName) == names.end())
            names.push_back(table.fileName);
    return names;
}

StudyLayout layoutStudy(const SurveyModel& model, const StudyNode& study)
{
    StudyLayout layout;
    layout.study = &study;
    for (const VariableDef& variable : model.variables)
        if (heldInWave(variable, study.wave))
            layout.variables.push_back(&variable);

    std::map<int, std::vector<const VariableDef*>> byPart;
    auto assign = [&byPart](const VariableDef* variable) {
        int part = variable->preferredTable;
        while (int(byPart[part].size()) >= kMaxVariablesPerTable)
            part = std::max(part + 1, 3); // part 2 belongs to the supplementary module
        byPart[part].push_back(variable);
    };
    // The case query, the weights and the dataset parts rely on part 1: its
    // fixed variables are placed before any other can fill it.
    for (const VariableDef* variable : layout.variables)
        if (isFixed(*variable))
            assign(variable);
    for (const VariableDef* variable : layout.variables)
        if (!isFixed(*variable))
            assign(variable);

    // The first wave keeps every table in the whole-study file; later waves
    // have one file for each further part.
    for (auto& [part, variables] : byPart) {
        if (variables.empty())
            continue;
        DataTable table;
        table.part = part;
        table.name = QStringLiteral("%1_%2").arg(study.number).arg(part);
        table.fileName = (part == 1 || study.wave == 0) ? study.number + QStringLiteral(".mdb")
                                                        : QStringLiteral("%1-%2.mdb").arg(study.number).arg(part);
        // questionnaire order inside each table
        std::sort(variables.begin(), variables.end(), [&model](const VariableDef* a, const VariableDef* b) {
            return a - model.variables.data() < b - model.variables.data();
        });
        table.variables = std::move(variables);
        layout.tables.push_back(std::move(table));
    }
    for (std::size_t index = 0; index < layout.tables.size(); ++index)
        for (const VariableDef* variable : layout.tables[index].variables)
            layout.tableIndex[variable->name] = index;
    return layout;
}

} // namespace vty::samplegen
