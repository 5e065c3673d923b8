// The title above a result ("S2014, v12: Alter (N=1500) (gewichtet nach
// wgt_re)") and the column header of a comparison entry.
#pragma once

#include "enginetypes.h"
#include "queries/analysiskind.h"
#include "resultgrid.h"

#include <QString>

namespace vty::analysis {

struct TitleInput {
    AnalysisKind kind = AnalysisKind::Frequency;
    QString study;          // the study picker's number
    QString variableText;   // the first variable's "name: label"
    QString variable2Text;  // the second variable's
    bool grouped = false;   // descriptives "with Grouping"
    int weightChoice = 0;   // 0 none, 1 representative, 2 household, 3 user variable
    QString weightRE, weightHH, userWeightText;
    int filterKind = 0;     // 0 none, 1 dataset part, 2 the user's expression
    QString partName;
    QString filterText;
    bool absoluteVariant = true; // the crosstab shows its counts
    QString comparisonTitle;
    bool includeMissing = false;              // IncludeMissing: the frequency N counts every case
    bool includeMissingInPercentXTab = false; // IncludeMissingInPercentXTab
    // The frequency table's N cells: the sum row and the valid-cases row.
    int sumRow = -1;
    int validCasesRow = -1;
};

QString resultTitle(const TitleInput& in, const engines::ResultGrid& grid, const engines::TextLookup& getText);

struct HeaderInput {
    QString study, variable, year, group, weight;
    int filterKind = 0; // 0 none, 1 dataset part, 2 the user's expression
    QString partName, filterText;
};

struct HeaderOptions {
    bool study = false, variable = false, year = false, group = false, addWeight = false, addFilter = false;
};

QString comparisonHeader(const HeaderInput& in, const HeaderOptions& options, const engines::TextLookup& getText);

} // namespace vty::analysis
