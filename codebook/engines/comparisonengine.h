// The comparison of one variable over several entries (studies): one column
// of counts per entry over one shared list of value rows, with totals, valid
// totals, the column-percentage variant and the absolute variant.
#pragma once

#include "counttable.h"
#include "enginetypes.h"
#include "resultgrid.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace vty::engines {

class MissingDefinition;

struct ComparisonOptions {
    bool headerValFirst = true;  // HeaderValFirst: labels of new values from the entry
    bool headerValAddVar = true; // HeaderValAddVar: label followed by "(entry header)"
    bool commaInPercent = true;  // CommaInPercent
};

struct ComparisonEntry {
    QString header;                  // the column header the window writes
    std::vector<CountRecord> counts; // the entry's count query
    std::vector<ValueLabel> labels;  // the entry's value labels
    QString missingDefinition;             // the entry's missing values
    int columnWidth = 0;             // twips; 0 leaves the default
};

struct ComparisonRow {
    Value value;
    QString valueText;
    QString label;
    Mark mark = Mark::None;                  // as shown: from the first entry's definition or the user's hand
    MissingKind missing = MissingKind::None; // what the first entry's definition says of the value
    std::vector<std::optional<double>> counts; // per entry, unrounded; none when the entry lacks the value
};

struct ComparisonColumn {
    QString header;
    double total = 0.0;
    double validTotal = 0.0;
    bool complete = false; // totals written (false after the row limit or without records)
    int width = 0;
};

// The numbers behind a comparison: the shared value rows with each entry's
// counts, and each entry's totals.
struct ComparisonNumbers {
    std::vector<ComparisonRow> rows;       // in table order
    std::vector<ComparisonColumn> columns; // one per entry, in list order

    // The count of value row `row` in entry `entry` as a percentage of the
    // entry's valid total: none for a row marked missing, a value the entry
    // lacks, or an entry without totals or valid cases.
    std::optional<double> columnPercent(std::size_t row, std::size_t entry) const;
    // The valid-cases row in the percentages: 100 where the entry has valid cases.
    std::optional<double> validPercent(std::size_t entry) const;
};

// The grids of a comparison: the table of counts (the shown table and its
// absolute variant) and the column percentages. Column widths come from the
// entries; the first three columns keep the default width.
ResultGrid LayoutComparisonTable(const ComparisonNumbers& numbers, const QLocale& locale, const TextLookup& getText);
ResultGrid LayoutComparisonPercentages(const ComparisonNumbers& numbers, const QLocale& locale, const TextLookup& getText,
                                       bool commaInPercent);

class ComparisonTable {
public:
    explicit ComparisonTable(QLocale locale = QLocale(), ComparisonOptions options = {}, TextLookup getText = {});

    // Starts a new comparison: the header row and three empty rows.
    void reset();
    // Before a recalculation: keeps the value rows with their labels and
    // marks, drops the entries and their counts.
    void clearCounts();
    // A hand toggle of the mark of value row `row` (table order).
    void setMark(std::size_t row, Mark mark);
    // Merges one entry (called once per entry, in list order). With
    // keepMarks (recalculation mode) the marks of existing rows stay as the
    // user set them and new values come without a mark.
    EngineStatus addEntry(const ComparisonEntry& entry, bool keepMarks = false, const AbortCheck& abort = {});
    // Messages of the last addEntry (row limit, weight warning, unusable
    // counts, unreadable missing values).
    const std::vector<EngineMessage>& messages() const { return m_messages; }

    const ComparisonNumbers& numbers() const { return m_numbers; }
    const std::vector<ComparisonRow>& rows() const { return m_numbers.rows; } // in table order
    const std::vector<ComparisonColumn>& columns() const { return m_numbers.columns; }

    // The shown table (mfgGrid), its column percentages (mfgGrid2) and the
    // absolute counts (mfgGrid5). The shown table follows every entry; the
    // two variants are laid out again after each complete entry only. Each
    // grid is laid out when it is read, from the numbers as they were then.
    const ResultGrid& grid() const;
    const ResultGrid& percentGrid() const;
    const ResultGrid& absoluteGrid() const;

private:
    int addRow(const Value& v, const ComparisonEntry& entry, const LabelMap& labels, const MissingDefinition& userMissing,
               bool keepMarks);
    void sortRows();
    void renderGrid();
    void renderVariants();

    QLocale m_locale;
    ComparisonOptions m_options;
    TextLookup m_getText;
    ComparisonNumbers m_numbers;
    std::vector<EngineMessage> m_messages;
    // The numbers the grids show, and the grids once laid out.
    ComparisonNumbers m_gridNumbers;
    ComparisonNumbers m_variantNumbers;
    bool m_variantsPlain = true; // before the first complete entry both variants are the shown table
    mutable std::optional<ResultGrid> m_grid;
    mutable std::optional<ResultGrid> m_percent;
    mutable std::optional<ResultGrid> m_absolute;
};

} // namespace vty::engines
