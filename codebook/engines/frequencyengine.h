// The frequency table of one variable: a row per distinct value with its
// label, missing mark, count, percentage, valid and cumulative percentage,
// then the sum row and the valid-cases row.
#pragma once

#include "counttable.h"
#include "enginetypes.h"
#include "resultgrid.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace vty::engines {

struct FrequencyOptions {
    bool cumulatedPercent = true;   // CumulatedPercent
    bool autoColWidth = true;       // AutoColWidth
    bool separateValidCases = true; // SeparateValidCases
    bool commaInPercent = true;     // CommaInPercent
};

struct FrequencyInput {
    std::vector<CountRecord> counts; // the count query, one record per value
    std::vector<ValueLabel> labels;  // the variable's value labels
    QString missingSpec;             // the variable's dt_Missing
    FrequencyOptions options;
    // Recalculation mode: the marks the user set in the shown table, by value.
    // Values without an entry get no mark. Absent: marks from missingSpec.
    std::optional<std::vector<ValueMark>> handMarks;
    QLocale locale;
    TextLookup getText;
    AbortCheck abort;
    TextMeasure measure;
    double twipsPerPixel = 15.0;
};

struct FrequencyRow {
    Value value;
    QString label;
    Mark mark = Mark::None;
    double count = 0.0;                       // unrounded (sum of weights)
    std::optional<double> percent;            // of all cases
    std::optional<double> validPercent;       // of the valid cases (none in a missing row)
    std::optional<double> cumulativePercent;
};

struct FrequencyTable {
    EngineStatus status = EngineStatus::Complete;
    std::vector<EngineMessage> messages;
    ResultGrid grid;
    std::vector<FrequencyRow> rows; // value rows in table order
    double total = 0.0;             // all counts
    double validTotal = 0.0;        // counts of rows not marked missing
    int sumRow = -1;                // grid row of "Summe" (-1 when not written)
    int validCasesRow = -1;         // grid row of "Gültige Fälle"

    // The marks of the value rows, as a recalculation takes them back.
    std::vector<ValueMark> marks() const;
};

FrequencyTable BuildFrequencyTable(const FrequencyInput& input);

} // namespace vty::engines
