#pragma once
// Reading a pass's cases: value, weight and second value of each row, from
// the blocks of its cached columns, from the data file while the cache keeps
// its columns, or through the pass's statement. A row of any source offers
// `cell(column)`, `text(column)` and `fieldType(column)`.
#include "passsources.h"
#include "readsession.h"

#include <limits>

namespace vty::analysis {

// A row of the blocks of cached columns, read as a statement's row is read.
class CachedRow {
public:
    explicit CachedRow(const std::vector<ColumnBlock>& blocks) : m_blocks(blocks) {}
    void moveTo(std::size_t row) { m_row = row; }
    dao::ScanCell cell(int column) const { return m_blocks[static_cast<std::size_t>(column)].cell(m_row); }
    QString text(int column) const { return m_blocks[static_cast<std::size_t>(column)].text(m_row); }
    int fieldType(int column) const { return m_fieldTypes[static_cast<std::size_t>(column)]; }
    void setFieldTypes(std::vector<int> types) { m_fieldTypes = std::move(types); }

private:
    const std::vector<ColumnBlock>& m_blocks;
    std::vector<int> m_fieldTypes;
    std::size_t m_row = 0;
};

template <class Row>
engines::Value cellValue(const Row& row, int column)
{
    const dao::ScanCell cell = row.cell(column);
    if (cell.isNull())
        return engines::Value::null();
    if (cell.isNumber())
        return engines::Value::number(cell.number);
    return engines::Value::text(row.text(column));
}

inline bool isText(const dao::ScanCell& cell) { return !cell.isNull() && !cell.isNumber(); }

// The number of a cell that is no text; NaN for an empty one.
inline double numberOrEmpty(const dao::ScanCell& cell)
{
    return cell.isNumber() ? cell.number : std::numeric_limits<double>::quiet_NaN();
}

// A weight as Sum() adds it: a number, or a text read as one (NaN, which the
// engines leave out, when it is none).
template <class Row>
double weightValue(const Row& row, const dao::ScanCell& cell, int column)
{
    if (cell.isNumber())
        return cell.number;
    bool ok = false;
    const double w = row.text(column).trimmed().toDouble(&ok);
    return ok ? w : std::numeric_limits<double>::quiet_NaN();
}

class PassReader {
public:
    explicit PassReader(RunState& state) : m_s(state) {}

    // Hands `add(row, weight, secondColumn)` the pass's cases (weight 1
    // without one; secondColumn -1 without a second value). False when a
    // block of a cached column turned out damaged: nothing read counts, and
    // the column is read again.
    template <class Add>
    bool read(const PreparedPass& prepared, Add add);

private:
    template <class Take>
    bool readCached(const std::vector<ColumnFileReader>& columns, Take& take);

    static constexpr qint64 kRowsBetweenEvents = 65536;
    RunState& m_s;
};

template <class Add>
bool PassReader::read(const PreparedPass& prepared, Add add)
{
    const PassPlan& plan = prepared.plan;
    const int secondColumn = plan.weighted ? 2 : 1;
    bool missingWeight = false;
    qint64 rows = 0;
    const auto take = [&](const auto& row) {
        if (++rows % kRowsBetweenEvents == 0 && !m_s.goOn())
            return false;
        double weight = 1.0;
        if (plan.weighted) {
            const dao::ScanCell cell = row.cell(1);
            if (cell.isNull()) {
                missingWeight = true; // left out, as the case query leaves it out
                return true;
            }
            weight = weightValue(row, cell, 1);
        }
        add(row, weight, plan.hasSecond ? secondColumn : -1);
        return true;
    };
    if (prepared.columns) {
        if (!readCached(*prepared.columns, take)) {
            m_s.columnsDamaged = true;
            return false;
        }
    } else if (!prepared.columnSource
               || !m_s.c.columns->readAndKeep(*prepared.columnSource, plan.wholeTable->table, plan.wholeTable->fields,
                                              [&take](const StatementRow& row) { return take(row); })) {
        if (prepared.columnSource)
            PassSources(m_s).linkTables(plan, prepared.study, prepared.dataFolder);
        m_s.session().scan(plan.read, plan.parameters, [&take](const dao::ScanRow& row) { return take(row); });
    }
    m_s.out.result->casesRead += rows;
    if (missingWeight)
        m_s.message(m_s.getText(engines::kWeightWarning));
    return true;
}

// Hands `take` the rows of the cached columns, block by block, until it
// returns false; false when a block is damaged (that column is dropped).
template <class Take>
bool PassReader::readCached(const std::vector<ColumnFileReader>& columns, Take& take)
{
    std::vector<ColumnBlock> blocks(columns.size());
    CachedRow row(blocks);
    std::vector<int> fieldTypes;
    for (const ColumnFileReader& column : columns)
        fieldTypes.push_back(column.fieldType());
    row.setFieldTypes(std::move(fieldTypes));
    for (std::size_t b = 0; b < columns.front().blocks(); ++b) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::optional<ColumnBlock> block = columns[c].block(b);
            if (!block) {
                m_s.c.columns->drop(columns[c]);
                return false;
            }
            blocks[c] = std::move(*block);
        }
        for (std::size_t r = 0; r < blocks.front().rows(); ++r) {
            row.moveTo(r);
            if (!take(row))
                return true;
        }
    }
    return true;
}

} // namespace vty::analysis
