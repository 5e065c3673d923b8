// The descriptives table: one row per chosen statistic over all cases, or,
// with a grouping variable, one row per group and one column per statistic.
#pragma once

#include "descriptivesselection.h"
#include "enginetypes.h"
#include "resultgrid.h"
#include "statistics.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace vty::engines {

// One case of the descriptives case query: the analysed value (VAR), its
// weight (W2; cases without a weight are left out by the query) and the
// grouping value (VAR2).
struct DescriptiveCase {
    Value value;
    double weight = 1.0;
    Value group;
};

struct DescriptivesInput {
    std::vector<DescriptiveCase> cases; // every case of the analysis
    bool weighted = false;              // use the weights (else every case weighs 1)
    bool grouped = false;               // a grouping variable is chosen
    bool numericVariable = true;        // isNumericTypeName(FieldTypeName(...)) of VAR
    QString groupHeader;                // the grouping picker's text, head of the group column
    QString missingSpec;                // the window's sMissing
    DescriptivesSelection selection = DescriptivesSelection::resolve(kDefaultDescriptivesMask,
                                                                     kDefaultDescriptivesDigits);
    int uiLanguage = 0;                 // 0 German, else English
    bool commaInPercent = true;
    QLocale locale;
    TextLookup getText;
    AbortCheck abort;
};

struct DescriptivesGroup {
    Value group;
    double count = 0.0; // weight total of all the group's cases (0 for a text variable)
    StatisticsResult statistics;
};

struct DescriptivesResult {
    EngineStatus status = EngineStatus::Complete;
    std::vector<EngineMessage> messages;
    ResultGrid grid;
    double count = 0.0;            // all cases (all-cases layout)
    StatisticsResult statistics;   // all-cases layout
    std::vector<DescriptivesGroup> groups; // per-group layout, in table order
};

DescriptivesResult BuildDescriptives(const DescriptivesInput& input);

} // namespace vty::engines
