// The crosstab of two variables in its four display variants: absolute
// counts with totals and valid sums, column, row and total percentages.
#pragma once

#include "enginetypes.h"
#include "resultgrid.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace vty::engines {

// One record of the crosstab count query: a pair of values and the number
// of its cases or the sum of their weights.
struct CrosstabRecord {
    Value row;
    Value column;
    std::optional<double> count;
};

struct CrosstabOptions {
    bool includeMissingXTab = false;          // IncludeMissingXTab
    bool noColumnLabels = false;              // NoColumnLabels
    bool noRowLabels = false;                 // NoRowLabels
    bool includeMissingInPercentXTab = false; // IncludeMissingInPercentXTab
    bool includeNinXTab = false;              // IncludeNinXTab
    bool includeNinXTabPercent = false;       // IncludeNinXTabPercent
    bool includeNinXTabPercentNFirst = false; // IncludeNinXTabPercentNFirst
    bool showPercentSign = true;              // ShowPercentSign
    bool commaInPercent = true;               // CommaInPercent
    bool showValidSums = true;                // ShowValidSums
    bool autoColWidth = true;                 // AutoColWidth
};

// A row or column of the table: the value, its code text, label and mark.
struct AxisValue {
    Value value;
    QString code;
    QString label;
    Mark mark = Mark::None;
    bool isSystemMissing() const { return value.isNull(); }
};

struct CrosstabHeaders {
    std::vector<AxisValue> rows;
    std::vector<AxisValue> columns;
};

struct CrosstabInput {
    QString rowVariable;    // name of the row variable (field 0)
    QString columnVariable; // name of the column variable (field 1)
    std::vector<CrosstabRecord> records;
    std::vector<ValueLabel> rowLabels;
    std::vector<ValueLabel> columnLabels;
    QString rowMissingSpec;    // the missing values of the row variable
    QString columnMissingSpec; // ... of the column variable
    CrosstabOptions options;
    // Recalculation mode: the headers and hand-set marks of the shown table;
    // they are kept, and values new to the table come without a mark.
    std::optional<CrosstabHeaders> handMarked;
    QLocale locale;
    TextLookup getText;
    AbortCheck abort;
    TextMeasure measure;
    double twipsPerPixel = 15.0;
};

struct CrosstabResult {
    EngineStatus status = EngineStatus::Complete;
    std::vector<EngineMessage> messages;
    bool recordLimitReached = false; // only the first 25,000 records made headers
    CrosstabHeaders headers;         // rows and columns of the finished table
    ResultGrid absolute;             // the shown table and the "absolute Werte" variant
    ResultGrid columnPercent;        // "Spaltenprozente"
    ResultGrid rowPercent;           // "Zeilenprozente"
    ResultGrid totalPercent;         // "Gesamtprozente"
};

constexpr int kMaxCrosstabRecords = 25000;

CrosstabResult BuildCrosstab(const CrosstabInput& input);

} // namespace vty::engines
