// The crosstab of two variables in its four display variants: absolute
// counts with totals and valid sums, column, row and total percentages.
//
// Two steps: CountCrosstab computes the numbers (the headers with their
// marks, the count matrix with its sums, the three percentage matrices);
// LayoutCrosstab lays the four grids out from them. BuildCrosstab runs both.
#pragma once

#include "counttable.h"
#include "enginetypes.h"
#include "resultgrid.h"

#include <QLocale>
#include <QString>

#include <cstdint>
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

// Counts cases into the records of a crosstab's count query: one record per
// distinct pair of values with the sum of its weights. Values are told apart
// as CaseCounter tells them; cases that cannot be counted are left out the
// same way.
class CrosstabCounter {
public:
    void add(const Value& row, const Value& column, std::optional<double> weight);
    // add() of two numbers without building Values; NaN stands for an
    // empty field, as the system-missing number does.
    void addNumbers(double row, double column, std::optional<double> weight)
    {
        if ((weight && !isUsableWeight(*weight)) || !usableNumber(row) || !usableNumber(column)) {
            ++m_unusable;
            return;
        }
        const std::size_t r = m_rows.indexOfNumber(row);
        addPair(r, m_columns.indexOfNumber(column), weight);
    }
    std::size_t unusable() const { return m_unusable; }
    // One record per pair, in the order the pairs first came.
    std::vector<CrosstabRecord> records() const;

private:
    static bool usable(const Value& v);
    static bool usableNumber(double x) { return isSystemMissingNumber(x) || isUsableNumber(x); }
    void addPair(std::size_t row, std::size_t column, std::optional<double> weight)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(row) << 32) | column;
        const std::uint32_t index = m_pairs.findOrAdd(key, static_cast<std::uint32_t>(m_sums.size()));
        if (index == m_sums.size())
            m_sums.push_back({key, {}});
        m_sums[index].second.add(weight);
    }
    ValueIndex m_rows;
    ValueIndex m_columns;
    FlatIndex m_pairs; // row index << 32 | column index -> record
    std::vector<std::pair<std::uint64_t, CaseCounter::Sum>> m_sums;
    std::size_t m_unusable = 0;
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
    Mark mark = Mark::None;                  // as shown: from the definition or the user's hand
    MissingKind missing = MissingKind::None; // what the definition says of the value
    bool isSystemMissing() const { return value.isNull(); }
};

struct CrosstabHeaders {
    std::vector<AxisValue> rows;
    std::vector<AxisValue> columns;
};

// Numbers laid out as the table shows them: the value rows and columns
// (in header order), then the total ("Summe") and the valid-sum ("Gült.
// Summe") row and column. A cell without a number is shown empty.
class CrosstabMatrix {
public:
    CrosstabMatrix() = default;
    CrosstabMatrix(int valueRows, int valueColumns);

    int valueRows() const { return m_valueRows; }
    int valueColumns() const { return m_valueCols; }
    int rows() const { return m_valueRows + 2; }
    int columns() const { return m_valueCols + 2; }
    int totalRow() const { return m_valueRows; }
    int validRow() const { return m_valueRows + 1; }
    int totalColumn() const { return m_valueCols; }
    int validColumn() const { return m_valueCols + 1; }

    const std::optional<double>& at(int r, int c) const;
    void set(int r, int c, std::optional<double> value);
    double number(int r, int c) const { return at(r, c).value_or(0.0); } // an empty cell counts 0

    // Keeps the value rows (columns) whose flag is not set; totals stay.
    void removeValueRows(const std::vector<bool>& remove);
    void removeValueColumns(const std::vector<bool>& remove);

private:
    std::size_t index(int r, int c) const
    {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns()) + static_cast<std::size_t>(c);
    }
    int m_valueRows = 0;
    int m_valueCols = 0;
    std::vector<std::optional<double>> m_cells;
};

// What the numbers are computed from.
struct CrosstabData {
    std::vector<CrosstabRecord> records;
    std::vector<ValueLabel> rowLabels;
    std::vector<ValueLabel> columnLabels;
    QString rowMissingDefinition;    // the missing values of the row variable
    QString columnMissingDefinition; // ... of the column variable
    CrosstabOptions options;
    // Recalculation mode: the headers and hand-set marks of the shown table;
    // they are kept, and values new to the table come without a mark.
    std::optional<CrosstabHeaders> handMarked;
    QLocale locale;    // the code texts of the headers
    TextLookup getText; // for the messages
    AbortCheck abort;
};

// The numbers behind a crosstab.
struct CrosstabNumbers {
    EngineStatus status = EngineStatus::Complete;
    std::vector<EngineMessage> messages;
    bool recordLimitReached = false; // only the first 25,000 records made headers
    CrosstabHeaders headers;         // rows and columns of the finished table
    // Unrounded counts (sums of weights) of the value cells, and the sums of
    // them in the total row and column; the valid row and column stay empty.
    CrosstabMatrix weights;
    // The absolute table: each value cell its count rounded half up (empty
    // when it has no case), the totals as sums of the rounded cells, the
    // valid sums over cells whose row and column are not marked missing
    // (empty when 0 or marked).
    CrosstabMatrix counts;
    // Percentages of the counts by the options' rules (empty where the table
    // shows none): of the column, the row and the whole table.
    CrosstabMatrix columnPercentages;
    CrosstabMatrix rowPercentages;
    CrosstabMatrix totalPercentages;
};

CrosstabNumbers CountCrosstab(const CrosstabData& data);

// How the grids show the numbers.
struct CrosstabDisplay {
    QString rowVariable;    // name of the row variable (field 0)
    QString columnVariable; // name of the column variable (field 1)
    CrosstabOptions options;
    QLocale locale;
    TextLookup getText;
    TextMetrics metrics;
};

struct CrosstabGrids {
    ResultGrid absolute;      // the shown table and the "absolute Werte" variant
    ResultGrid columnPercent; // "Spaltenprozente"
    ResultGrid rowPercent;    // "Zeilenprozente"
    ResultGrid totalPercent;  // "Gesamtprozente"
};

// The grids of a complete run; an empty, failed or cancelled one has none.
CrosstabGrids LayoutCrosstab(const CrosstabNumbers& numbers, const CrosstabDisplay& display);

// Both steps in one call.
struct CrosstabInput : CrosstabData {
    QString rowVariable;
    QString columnVariable;
    TextMeasure measure;
};

struct CrosstabResult : CrosstabNumbers, CrosstabGrids {
};

constexpr int kMaxCrosstabRecords = 25000;

CrosstabResult BuildCrosstab(const CrosstabInput& input);

} // namespace vty::engines
