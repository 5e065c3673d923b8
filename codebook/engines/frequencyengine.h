// The frequency table of one variable: a row per distinct value with its
// label, missing mark, count, percentage, valid and cumulative percentage,
// then the sum row and the valid-cases row.
//
// Two steps: CountFrequencies computes the numbers of the table from the
// count records; LayoutFrequencyTable lays the grid out from those numbers.
// BuildFrequencyTable runs both.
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

// What the numbers are computed from.
struct FrequencyData {
    std::vector<CountRecord> counts; // the count query (or a CaseCounter), one record per value
    std::vector<ValueLabel> labels;  // the variable's value labels
    QString missingDefinition;             // the variable's dt_Missing
    // Recalculation mode: the marks the user set in the shown table, by value.
    // Values without an entry get no mark. Absent: marks from missingDefinition.
    std::optional<std::vector<ValueMark>> handMarks;
    std::size_t unusableCases = 0; // cases the reader left out (CaseCounter::unusable)
    TextLookup getText;            // for the messages
    AbortCheck abort;
};

struct FrequencyRow {
    Value value;
    QString label;
    Mark mark = Mark::None;                   // as shown: from the definition or the user's hand
    MissingKind missing = MissingKind::None;  // what the definition says of the value
    double count = 0.0;                       // unrounded (sum of weights)
    std::optional<double> percent;            // of all cases
    std::optional<double> validPercent;       // of the valid cases (none in a missing row)
    std::optional<double> cumulativePercent;
};

// The numbers behind a frequency table.
struct FrequencyNumbers {
    EngineStatus status = EngineStatus::Complete;
    std::vector<EngineMessage> messages;
    std::vector<FrequencyRow> rows; // value rows in table order
    double total = 0.0;             // all counts
    double validTotal = 0.0;        // counts of rows not marked missing
    // The sum row's percentages: the sums of the value rows' percentages
    // (none until the percentage pass has ended).
    std::optional<double> percentSum;
    std::optional<double> validPercentSum;
    // Value rows whose percentages were computed: all of them, fewer after
    // an abort, none after the row limit.
    std::size_t rowsWithPercentages = 0;

    // The marks of the value rows, as a recalculation takes them back.
    std::vector<ValueMark> marks() const;
};

FrequencyNumbers CountFrequencies(const FrequencyData& data);

// How the grid shows the numbers.
struct FrequencyDisplay {
    FrequencyOptions options;
    QLocale locale;
    TextLookup getText;
    TextMetrics metrics;
};

struct FrequencyGrid {
    ResultGrid grid;
    int sumRow = -1;        // grid row of "Summe" (-1 when not written)
    int validCasesRow = -1; // grid row of "Gültige Fälle"
};

FrequencyGrid LayoutFrequencyTable(const FrequencyNumbers& numbers, const FrequencyDisplay& display);

// Both steps in one call.
struct FrequencyInput : FrequencyData {
    FrequencyOptions options;
    QLocale locale;
    TextMeasure measure;
};

struct FrequencyTable : FrequencyNumbers, FrequencyGrid {
};

FrequencyTable BuildFrequencyTable(const FrequencyInput& input);

} // namespace vty::engines
