/*
 * Turns the records of a two-variable count into a cross table and lays it out as one grid of
 * counts and three of percentages. CrosstabCounting collects the row and column headers first,
 * then sums the weights into matrices by header position, adds the valid sums, drops rows and
 * columns without cases and derives the percentages from the rounded counts. CrosstabLayout reads
 * those finished numbers and writes the grids, the counts first because the percentage grids copy
 * their headers and N texts from them. Headers and matrices share one numbering, so whatever
 * removes a value row or column must do it in both. CrosstabCounter gathers such records from
 * single cases.
 */
#include "crosstabengine.h"

#include "counttable.h"
#include "missingvalues.h"
#include "numbertext.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cassert>

namespace vty::engines {

// --- the matrix ----------------------------------------------------------------

CrosstabMatrix::CrosstabMatrix(int valueRows, int valueColumns)
    : m_valueRows(std::max(valueRows, 0)),
      m_valueCols(std::max(valueColumns, 0)),
      m_cells(static_cast<std::size_t>(rows()) * static_cast<std::size_t>(columns()))
{
}

// The bounds are checked by the assert alone, so in a build without asserts the caller must keep r
// and c inside the matrix, sum rows and columns included.
const std::optional<double>& CrosstabMatrix::at(int r, int c) const
{
    assert(r >= 0 && r < rows() && c >= 0 && c < columns());
    return m_cells[index(r, c)];
}

void CrosstabMatrix::set(int r, int c, std::optional<double> value)
{
    assert(r >= 0 && r < rows() && c >= 0 && c < columns());
    m_cells[index(r, c)] = value;
}

// Copies the kept rows into a new cell list. A flag beyond the value rows has no effect, so the
// sum rows stay, and a value row without a flag stays too. With 3 value rows and flags {false,
// true}, rows 0 and 2 remain, followed by the sums.
void CrosstabMatrix::removeValueRows(const std::vector<bool>& remove)
{
    std::vector<std::optional<double>> cells;
    int kept = 0;
    for (int r = 0; r < rows(); ++r) {
        if (r < m_valueRows && static_cast<std::size_t>(r) < remove.size() && remove[static_cast<std::size_t>(r)])
            continue;
        if (r < m_valueRows)
            ++kept;
        for (int c = 0; c < columns(); ++c)
            cells.push_back(m_cells[index(r, c)]);
    }
    // The row count changes only after the loop, because the loop uses it to tell value rows from
    // sum rows.
    m_valueRows = kept;
    m_cells = std::move(cells);
}

void CrosstabMatrix::removeValueColumns(const std::vector<bool>& remove)
{
    // Sum columns lie at or beyond m_valueCols and so are never gone. The test reads the old
    // column count, which is why m_valueCols is replaced only after both the copy and the count of
    // kept columns.
    auto gone = [&remove, this](int c) {
        return c < m_valueCols && static_cast<std::size_t>(c) < remove.size() && remove[static_cast<std::size_t>(c)];
    };
    std::vector<std::optional<double>> cells;
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < columns(); ++c)
            if (!gone(c))
                cells.push_back(m_cells[index(r, c)]);
    int kept = 0;
    for (int c = 0; c < m_valueCols; ++c)
        kept += gone(c) ? 0 : 1;
    m_valueCols = kept;
    m_cells = std::move(cells);
}

namespace {

// Values meet on one header when their trimmed code texts agree, even if one is a number and the
// other a text. The prefix keeps a text "N" (identity "CN") apart from Null (identity "N").
QString axisIdentity(const Value& v, const QString& code)
{
    return v.isNull() ? QStringLiteral("N") : u'C' + code;
}

// The rows or the columns while the header pass collects them.
class AxisCollector {
public:
    AxisCollector(const std::vector<ValueLabel>& labels, const MissingDefinition& userMissing, bool noLabels,
                  bool includeMissing)
        : m_labels(labels), m_missing(userMissing), m_noLabels(noLabels), m_includeMissing(includeMissing)
    {
    }

    // Takes over the headers of an earlier table with their labels and marks, without asking the
    // missing definition. Called before meet(), it makes these values known, so meet() neither
    // changes their marks nor refuses them.
    void keep(const std::vector<AxisValue>& previous)
    {
        for (const AxisValue& a : previous) {
            m_index.insert(axisIdentity(a.value, a.code), static_cast<int>(m_values.size()));
            m_values.push_back(a);
        }
    }

    // True when the value was not yet known (whether or not it got a header).
    bool meet(const Value& v, const QString& code, bool fresh)
    {
        const QString id = axisIdentity(v, code);
        // Refused values are remembered as well, so a missing value that is left out reports
        // itself as new only once.
        if (m_index.contains(id) || m_refused.contains(id))
            return false;
        const MissingKind missing = m_missing.kindOf(v);
        // With missing values excluded, such a value gets no header and no position. countCells()
        // later finds no place for its records and skips them.
        if (!m_includeMissing && missing != MissingKind::None) {
            m_refused.insert(id);
            return true;
        }
        AxisValue a;
        a.value = v;
        a.code = code;
        a.missing = missing;
        // A found label is used unless labels are switched off, in which case it stays empty. Null
        // without a label shows SYSMIS under either setting.
        const std::optional<QString> label = m_labels.find(v);
        if (!label)
            a.label = v.isNull() ? QStringLiteral("SYSMIS") : QString();
        else if (!m_noLabels)
            a.label = *label;
        // In a recalculation a new value comes without a mark, even if the definition calls it
        // missing; a.missing still records what the definition says.
        if (fresh)
            a.mark = missing != MissingKind::None ? Mark::Missing : Mark::None;
        m_index.insert(id, static_cast<int>(m_values.size()));
        m_values.push_back(std::move(a));
        return true;
    }

    // Sorted headers, and the position of each identity in them.
    std::vector<AxisValue> sorted(QHash<QString, int>& position) const
    {
        std::vector<AxisValue> out = m_values;
        // The stable sort matters for ties: Null and 0 have equal order keys and keep the order in
        // which they were met.
        std::stable_sort(out.begin(), out.end(), [](const AxisValue& a, const AxisValue& b) {
            return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
        });
        // Positions are rebuilt from the sorted list, since the indexes gathered while collecting
        // follow the order of meeting. countCells() needs the sorted ones as matrix rows and
        // columns.
        position.clear();
        for (std::size_t i = 0; i < out.size(); ++i)
            position.insert(axisIdentity(out[i].value, out[i].code), static_cast<int>(i));
        return out;
    }

private:
    LabelMap m_labels;
    // Held by reference, so the definition must outlive the collector; both definitions live in
    // run() for the whole header pass.
    const MissingDefinition& m_missing;
    bool m_noLabels;
    bool m_includeMissing;
    std::vector<AxisValue> m_values;
    QHash<QString, int> m_index;
    QSet<QString> m_refused;
};

bool marked(const AxisValue& a) { return a.mark == Mark::Missing; }

// Chooses the base of a percentage: the cell's column, its row or the whole table.
enum class PercentKind { Column, Row, Total };

// --- the numbers ----------------------------------------------------------------

class CrosstabCounting {
public:
    explicit CrosstabCounting(const CrosstabData& in) : m_in(in), m_opt(in.options) {}

    // Meant for one call per object, since the result is moved out of m_out. A missing definition
    // that can't be read ends the run before any record is looked at, and an empty record list
    // ends it with its own status.
    CrosstabNumbers run()
    {
        const MissingDefinition rowMissing = MissingDefinition::parse(m_in.rowMissingDefinition);
        const MissingDefinition columnMissing = MissingDefinition::parse(m_in.columnMissingDefinition);
        for (const MissingDefinition* s : {&rowMissing, &columnMissing}) {
            if (!s->ok()) {
                m_out.status = EngineStatus::Failed;
                m_out.messages.push_back(s->errorMessage(m_in.getText));
                return std::move(m_out);
            }
        }
        if (m_in.records.empty()) {
            m_out.status = EngineStatus::Empty;
            return std::move(m_out);
        }
        if (!headerPass(rowMissing, columnMissing) || !countCells()) {
            m_out.status = EngineStatus::Aborted;
            return std::move(m_out);
        }
        // The order is fixed. Valid sums need the marks at their original positions, the removal
        // then shortens headers and matrices together, and the percentages read the shortened
        // ones.
        addValidSums();
        removeRowsAndColumnsWithoutCases();
        m_out.columnPercentages = percentages(PercentKind::Column);
        m_out.rowPercentages = percentages(PercentKind::Row);
        m_out.totalPercentages = percentages(PercentKind::Total);
        return std::move(m_out);
    }

private:
    QString text(const QString& german) const { return lookUp(m_in.getText, german); }

    // Rows and columns of every value met in the records, with their marks.
    bool headerPass(const MissingDefinition& rowMissing, const MissingDefinition& columnMissing)
    {
        // Without hand-marked headers this is a first count and the marks come from the missing
        // definitions. With them it is a recalculation and the user's marks stand.
        const bool fresh = !m_in.handMarked.has_value();
        AxisCollector rows(m_in.rowLabels, rowMissing, m_opt.noRowLabels, m_opt.includeMissingXTab);
        AxisCollector cols(m_in.columnLabels, columnMissing, m_opt.noColumnLabels, m_opt.includeMissingXTab);
        // Code texts are built for every record, also those past the limit, because countCells()
        // walks through the whole list and looks up m_codes by the same index.
        m_codes.reserve(m_in.records.size());
        for (const CrosstabRecord& rec : m_in.records)
            m_codes.emplace_back(valueText(rec.row, m_in.locale).trimmed(), valueText(rec.column, m_in.locale).trimmed());
        if (!fresh) {
            rows.keep(m_in.handMarked->rows);
            cols.keep(m_in.handMarked->columns);
        }
        // The limit applies to collecting headers only. A later record is still counted if both of
        // its values already have a header, and is skipped if one of them does not.
        const std::size_t n = std::min(m_in.records.size(), static_cast<std::size_t>(kMaxCrosstabRecords));
        for (std::size_t i = 0; i < n; ++i) {
            const CrosstabRecord& rec = m_in.records[i];
            if (!usableValues(rec))
                continue;
            // The abort check is asked only when a new column value turns up, which keeps it rare
            // in a long list whose columns repeat. A record without a count still yields headers;
            // they go again later if no cases fall on them.
            if (cols.meet(rec.column, m_codes[i].second, fresh) && aborted(m_in.abort))
                return false;
            rows.meet(rec.row, m_codes[i].first, fresh);
        }
        if (m_in.records.size() > n) {
            m_out.recordLimitReached = true;
            m_out.messages.push_back({QString(), text(kRowLimitMessage)});
        }
        // Sorting also fills m_rowPos and m_colPos, without which countCells() could place
        // nothing.
        m_out.headers.rows = rows.sorted(m_rowPos);
        m_out.headers.columns = cols.sorted(m_colPos);
        return true;
    }

    static bool usableValues(const CrosstabRecord& rec)
    {
        // Only numbers are tested; texts and Null pass.
        auto usableValue = [](const Value& v) { return !v.isNumber() || isUsableNumber(v.numberValue()); };
        return usableValue(rec.row) && usableValue(rec.column);
    }

    // The weights of every pair, the rounded counts and their totals.
    bool countCells()
    {
        const int nr = static_cast<int>(m_out.headers.rows.size());
        const int nc = static_cast<int>(m_out.headers.columns.size());
        // Weights by cell, keyed row * nc + column: with 4 columns, row 2 and column 3 give key
        // 11. Several records can fall on one cell when their code texts agree, and then they add
        // up.
        QHash<qint64, double> sums;
        bool warned = false;
        std::size_t unusable = 0;
        for (std::size_t k = 0; k < m_in.records.size(); ++k) {
            const CrosstabRecord& rec = m_in.records[k];
            // The flag is not reset, so the weight warning comes at most once for a whole table,
            // however the records without a count are spread.
            if (!rec.count) {
                if (!warned)
                    m_out.messages.push_back({QString(), text(kWeightWarning)});
                warned = true;
                continue;
            }
            if (!isUsableWeight(*rec.count) || !usableValues(rec)) {
                ++unusable;
                continue;
            }
            const auto r = m_rowPos.constFind(axisIdentity(rec.row, m_codes[k].first));
            const auto c = m_colPos.constFind(axisIdentity(rec.column, m_codes[k].second));
            // No position means that the value was refused as missing or first appeared past the
            // record limit. Such a record is skipped without being counted as unusable.
            if (r == m_rowPos.constEnd() || c == m_colPos.constEnd())
                continue;
            sums[static_cast<qint64>(*r) * nc + *c] += *rec.count;
        }
        if (unusable > 0)
            m_out.messages.push_back({QString(), text(kUnusableCasesMessage)});
        CrosstabMatrix& weights = m_out.weights;
        CrosstabMatrix& counts = m_out.counts;
        weights = CrosstabMatrix(nr, nc);
        counts = CrosstabMatrix(nr, nc);
        std::vector<double> weightColumnSums(static_cast<std::size_t>(nc), 0.0);
        // One place more than there are value columns: the last one gathers the row totals and
        // becomes the grand total.
        std::vector<double> countColumnSums(static_cast<std::size_t>(nc + 1), 0.0);
        double weightTotal = 0.0;
        for (int i = 0; i < nr; ++i) {
            double weightSum = 0.0;
            double countSum = 0.0;
            for (int j = 0; j < nc; ++j) {
                const auto found = sums.constFind(static_cast<qint64>(i) * nc + j);
                // A pair that had no usable record stays empty in both matrices, which is
                // different from a sum of 0.
                if (found == sums.constEnd())
                    continue;
                const double n = *found;
                weights.set(i, j, n);
                weightSum += n;
                weightColumnSums[static_cast<std::size_t>(j)] += n;
                // A weight sum of exactly 0 stays in the weights but leaves the count empty.
                // Totals of the counts add the rounded cells, so two cells of 1.4 show 1 and 1
                // with total 2, while the weights keep 2.8.
                if (n != 0.0) {
                    const double shown = roundHalfUp(n);
                    counts.set(i, j, shown);
                    countSum += shown;
                    countColumnSums[static_cast<std::size_t>(j)] += shown;
                }
            }
            weights.set(i, weights.totalColumn(), weightSum);
            weightTotal += weightSum;
            const double rowTotal = roundHalfUp(countSum);
            counts.set(i, counts.totalColumn(), rowTotal);
            countColumnSums[static_cast<std::size_t>(nc)] += rowTotal;
            if (aborted(m_in.abort))
                return false;
        }
        for (int j = 0; j < nc; ++j)
            weights.set(weights.totalRow(), j, weightColumnSums[static_cast<std::size_t>(j)]);
        weights.set(weights.totalRow(), weights.totalColumn(), weightTotal);
        // Runs up to and including nc, so the grand total in the total column is written as well.
        // Totals are written even when they are 0, unlike the valid sums.
        for (int j = 0; j <= nc; ++j)
            counts.set(counts.totalRow(), j, roundHalfUp(countColumnSums[static_cast<std::size_t>(j)]));
        return true;
    }

    // Sums over the cells whose row and column are not marked missing:
    // rounded and left empty when 0 in the counts, unrounded in the weights.
    void addValidSums()
    {
        const auto& rows = m_out.headers.rows;
        const auto& cols = m_out.headers.columns;
        CrosstabMatrix& counts = m_out.counts;
        CrosstabMatrix& weights = m_out.weights;
        const int nr = counts.valueRows();
        const int nc = counts.valueColumns();
        // A cell is valid only if neither its row nor its column is marked. With rows (3, 4) and
        // (5, 6) and the second row marked, the valid row reads 3 and 4, the valid column reads 7
        // and nothing, and the corner is 7.
        auto validCell = [&](int i, int j) {
            return !marked(rows[static_cast<std::size_t>(i)]) && !marked(cols[static_cast<std::size_t>(j)]);
        };
        auto setValid = [&counts](int r, int c, double sum) {
            const double v = roundHalfUp(sum);
            if (v != 0.0)
                counts.set(r, c, v);
        };
        double validCountTotal = 0.0;
        double validWeightTotal = 0.0;
        for (int j = 0; j < nc; ++j) {
            double s = 0.0;
            double w = 0.0;
            for (int i = 0; i < nr; ++i) {
                if (validCell(i, j)) {
                    s += counts.number(i, j);
                    w += weights.number(i, j);
                }
            }
            setValid(counts.validRow(), j, s);
            // A marked column gets no valid sum in the weights either, and adds nothing to the
            // corner. The corner is built from the column sums here, so the row pass below leaves
            // it alone.
            if (!marked(cols[static_cast<std::size_t>(j)])) {
                validCountTotal += counts.number(counts.validRow(), j);
                weights.set(weights.validRow(), j, w);
                validWeightTotal += w;
            }
        }
        for (int i = 0; i < nr; ++i) {
            double s = 0.0;
            double w = 0.0;
            for (int j = 0; j < nc; ++j) {
                if (validCell(i, j)) {
                    s += counts.number(i, j);
                    w += weights.number(i, j);
                }
            }
            setValid(i, counts.validColumn(), s);
            if (!marked(rows[static_cast<std::size_t>(i)]))
                weights.set(i, weights.validColumn(), w);
        }
        setValid(counts.validRow(), counts.validColumn(), validCountTotal);
        weights.set(weights.validRow(), weights.validColumn(), validWeightTotal);
    }

    // Rows, then columns, whose total is 0 go; the totals themselves stay.
    void removeRowsAndColumnsWithoutCases()
    {
        // A reference to the matrix that is shortened below, so both flag lists must be complete
        // before the first removal.
        const CrosstabMatrix& counts = m_out.counts;
        std::vector<bool> goneRows(static_cast<std::size_t>(counts.valueRows()));
        // The rounded total decides: a row whose cells all round to 0 goes, even though its
        // weights are above 0. It goes from the weights too, which keeps both matrices in the same
        // shape.
        for (int i = 0; i < counts.valueRows(); ++i)
            goneRows[static_cast<std::size_t>(i)] = counts.number(i, counts.totalColumn()) == 0.0;
        std::vector<bool> goneCols(static_cast<std::size_t>(counts.valueColumns()));
        for (int j = 0; j < counts.valueColumns(); ++j)
            goneCols[static_cast<std::size_t>(j)] = counts.number(counts.totalRow(), j) == 0.0;
        for (CrosstabMatrix* m : {&m_out.counts, &m_out.weights}) {
            m->removeValueRows(goneRows);
            m->removeValueColumns(goneCols);
        }
        // The headers lose the same positions as the matrices; otherwise the marks and labels
        // would belong to the wrong rows and columns.
        keepUnless(m_out.headers.rows, goneRows);
        keepUnless(m_out.headers.columns, goneCols);
    }

    // Needs one flag for each value, since the flags are read without a bounds check.
    static void keepUnless(std::vector<AxisValue>& values, const std::vector<bool>& gone)
    {
        std::vector<AxisValue> kept;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!gone[i])
                kept.push_back(std::move(values[i]));
        values = std::move(kept);
    }

    // The total and valid rows lie beyond the value rows and have no header, so they count as
    // unmarked and the header list is not read for them.
    bool rowMarked(int i) const
    {
        return i < m_out.counts.valueRows() && marked(m_out.headers.rows[static_cast<std::size_t>(i)]);
    }
    bool columnMarked(int j) const
    {
        return j < m_out.counts.valueColumns() && marked(m_out.headers.columns[static_cast<std::size_t>(j)]);
    }

    // The percentage of one cell, or none where the table shows none.
    std::optional<double> percentage(PercentKind kind, int i, int j) const
    {
        const CrosstabMatrix& n = m_out.counts;
        const int TR = n.totalRow(), VR = n.validRow(), TC = n.totalColumn(), VC = n.validColumn();
        const bool empty = !n.at(i, j).has_value();
        const double count = n.number(i, j);
        // With missing cases in the base, an empty cell gives 0 and not an empty percentage. A
        // cell of 10 in a column with total 40 gives 25.
        if (m_opt.includeMissingInPercentXTab) {
            // The counts hold nothing where a total crosses a valid sum, so these two corners show
            // no percentage.
            if ((i == VR && j == TC) || (i == TR && j == VC))
                return std::nullopt;
            double base = 0.0;
            switch (kind) {
            // The total row has no count in the valid column, so that column is measured against
            // the grand total. The row percentages do the same for the valid row.
            case PercentKind::Column: base = j == VC ? n.number(TR, TC) : n.number(TR, j); break;
            case PercentKind::Row: base = i == VR ? n.number(TR, TC) : n.number(i, TC); break;
            case PercentKind::Total: base = n.number(TR, TC); break;
            }
            if (!empty && base != 0.0)
                return count * 100.0 / base;
            return 0.0;
        }
        switch (kind) {
        case PercentKind::Column: {
            // The base is the column's valid sum. With cells 30 and 10 and a marked row of 20 it
            // is 40, which gives 75 and 25, nothing for the marked row and nothing for the total
            // row. The valid row itself gives 100.
            const double base = n.number(VR, j);
            if (base == 0.0 || rowMarked(i) || i == TR || empty)
                return std::nullopt;
            return count * 100.0 / base;
        }
        case PercentKind::Row: {
            // The mirror of the column case: the base is the row's valid sum, and marked columns
            // and the total column show nothing.
            const double base = n.number(i, VC);
            if (base == 0.0 || columnMarked(j) || empty || j == TC)
                return std::nullopt;
            return count * 100.0 / base;
        }
        case PercentKind::Total: {
            // One base for the whole table, the sum over the valid cells. Both marks are tested
            // here, since either of them takes the cell out of that base.
            const double base = n.number(VR, VC);
            if (base == 0.0 || columnMarked(j) || rowMarked(i) || empty || j == TC || i == TR)
                return std::nullopt;
            return count * 100.0 / base;
        }
        }
        return std::nullopt;
    }

    CrosstabMatrix percentages(PercentKind kind) const
    {
        CrosstabMatrix p(m_out.counts.valueRows(), m_out.counts.valueColumns());
        for (int i = 0; i < p.rows(); ++i)
            for (int j = 0; j < p.columns(); ++j)
                p.set(i, j, percentage(kind, i, j));
        return p;
    }

    // Only a reference, so the data must stay alive until run() has returned.
    const CrosstabData& m_in;
    const CrosstabOptions m_opt;
    std::vector<std::pair<QString, QString>> m_codes; // code texts of each record's row and column
    QHash<QString, int> m_rowPos;
    QHash<QString, int> m_colPos;
    CrosstabNumbers m_out;
};

// --- the grids ------------------------------------------------------------------

// Grid positions: headers in rows and columns 0 to 2, the numbers of the
// matrix from (3, 3) on.
constexpr int kHead = 3;

// Writes the grids from finished numbers without counting anything anew. It holds references to
// the numbers and the display, and both must outlive it.
class CrosstabLayout {
public:
    CrosstabLayout(const CrosstabNumbers& numbers, const CrosstabDisplay& display)
        : m_num(numbers),
          m_show(display),
          m_opt(display.options),
          m_sep(decimalSeparator(display.locale, display.options.commaInPercent))
    {
    }

    CrosstabGrids run()
    {
        // After a failed, empty or aborted count the grids stay as constructed.
        if (m_num.status != EngineStatus::Complete)
            return std::move(m_out);
        // Each step builds on the one before: the variants copy headers from the absolute grid,
        // the filling reads its counts, the N labels replace copied sum labels, and finish()
        // removes rows and columns that the earlier steps still address by position.
        writeAbsolute();
        prepareVariants();
        fillPercentages(m_out.columnPercent, m_num.columnPercentages);
        fillPercentages(m_out.rowPercent, m_num.rowPercentages);
        fillPercentages(m_out.totalPercent, m_num.totalPercentages);
        writeNLabels();
        finish();
        return std::move(m_out);
    }

private:
    QString text(const QString& german) const { return lookUp(m_show.getText, german); }

    static void setWhole(ResultGrid& g, int r, int c, double v) { g.setNumber(r, c, v, formatCount(v)); }

    void writeAbsolute()
    {
        const CrosstabMatrix& n = m_num.counts;
        const auto& rows = m_num.headers.rows;
        const auto& cols = m_num.headers.columns;
        ResultGrid& w = m_out.absolute;
        // The matrix brings its total and valid lines along. Three value rows and two value
        // columns give an 8 by 7 grid, with the total in row 6 and the valid sum in row 7.
        w = ResultGrid(kHead + n.rows(), kHead + n.columns());
        w.tag = QStringLiteral("Crosstab");
        w.fixedRows = 2;
        w.fixedCols = 2;
        for (int c = 0; c < w.cols(); ++c)
            w.setColAlignment(c, align::General);
        w.setColWidth(0, 750);
        w.setColWidth(1, 2000);
        w.setText(0, 1, m_show.columnVariable);
        w.setText(1, 0, m_show.rowVariable);
        // Rows 0, 1 and 2 take code, label and mark of a column; columns 0, 1 and 2 do the same
        // for a row.
        for (std::size_t j = 0; j < cols.size(); ++j) {
            const int c = kHead + static_cast<int>(j);
            w.setText(0, c, cols[j].code);
            w.setText(1, c, cols[j].label);
            w.setText(2, c, markText(cols[j].mark));
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = kHead + static_cast<int>(i);
            w.setText(r, 0, rows[i].code);
            w.setText(r, 1, rows[i].label);
            w.setText(r, 2, markText(rows[i].mark));
        }
        // An empty matrix cell gets no text. fillPercentages() relies on that to tell a missing
        // sum from a written 0.
        for (int i = 0; i < n.rows(); ++i)
            for (int j = 0; j < n.columns(); ++j)
                if (const std::optional<double>& v = n.at(i, j))
                    setWhole(w, kHead + i, kHead + j, *v);
        const QString sum = text(QStringLiteral("Summe"));
        const QString valid = text(QStringLiteral("Gült. Summe"));
        w.setText(kHead + n.totalRow(), 0, sum);
        w.setText(0, kHead + n.totalColumn(), sum);
        w.setText(kHead + n.validRow(), 0, valid);
        w.setText(0, kHead + n.validColumn(), valid);
        w.setText(2, 2, text(QStringLiteral("Missing")));
        for (int c = kHead; c < w.cols(); ++c) {
            w.setAlignment(1, c, align::LeftCentre);
            w.setAlignment(2, c, align::RightTop);
        }
        for (int r = kHead; r < w.rows(); ++r) {
            w.setAlignment(r, 1, align::LeftCentre);
            w.setAlignment(r, 2, align::RightTop);
        }
    }

    // The percentage grids get the labels and marks; sized for the N rows and columns.
    void prepareVariants()
    {
        const ResultGrid& w = m_out.absolute;
        // Two more lines each way: one for the N of the total and one for the N of the valid sum.
        const int extra = m_opt.includeNinXTab ? 2 : 0;
        for (ResultGrid* g : percentGrids()) {
            *g = ResultGrid(w.rows() + extra, w.cols() + extra);
            g->tag = w.tag;
            g->fixedRows = 2;
            g->fixedCols = 2;
            for (int c = 0; c < g->cols(); ++c)
                g->setColAlignment(c, align::General);
            g->setColWidth(0, 750);
            g->setColWidth(1, 2000);
            // Copies the three header rows, then the three header columns. The sum labels arrive
            // at their old positions, and writeNLabels() puts them right when the N lines are on.
            for (int c = 0; c < w.cols(); ++c)
                for (int r = 0; r <= 2; ++r)
                    g->cell(r, c) = w.cell(r, c);
            for (int r = 0; r < w.rows(); ++r)
                for (int c = 0; c <= 2; ++c)
                    g->cell(r, c) = w.cell(r, c);
        }
    }

    // The order is column, row, total. finish() keeps its list of valid positions in the same
    // order.
    std::array<ResultGrid*, 3> percentGrids()
    {
        return {&m_out.columnPercent, &m_out.rowPercent, &m_out.totalPercent};
    }

    QString percentText(double p) const
    {
        const QString s = formatFixed(p, 1, m_sep);
        return (m_opt.showPercentSign && !s.isEmpty()) ? s + u'%' : s;
    }

    // Joins a count to the percentage already in the cell, as "12 (34.5%)" or "34.5% (12)", so the
    // percentage text must be written before. An empty count changes nothing, and with N first an
    // empty percentage leaves the count alone.
    void annotate(ResultGrid& g, int r, int c, const QString& k) const
    {
        if (k.isEmpty())
            return;
        GridCell& cell = g.cell(r, c);
        const QString t = cell.text;
        if (m_opt.includeNinXTabPercentNFirst)
            cell.text = t.isEmpty() ? k : k + QStringLiteral(" (") + t + u')';
        else
            cell.text = t + QStringLiteral(" (") + k + u')';
    }

    // Copies a sum from the absolute grid into an N cell. The number is kept unchanged as the
    // value, and the parentheses are only in the text.
    void writeN(ResultGrid& g, int r, int c, const GridCell& source) const
    {
        const double n = source.value.value_or(0.0);
        g.setNumber(r, c, n, m_opt.includeNinXTabPercentNFirst ? source.text : u'(' + source.text + u')');
    }

    // The percentages in their places, the counts beside them and the N
    // rows and columns, as the options ask.
    void fillPercentages(ResultGrid& g, const CrosstabMatrix& percent) const
    {
        const ResultGrid& w = m_out.absolute;
        // In the absolute grid R - 3 is the last value row, R - 2 the total and R - 1 the valid
        // sum; the same goes for C and the columns.
        const int R = w.rows();
        const int C = w.cols();
        const bool nOn = m_opt.includeNinXTab;
        const bool inclMissing = m_opt.includeMissingInPercentXTab;
        for (int c = kHead; c <= C - 1; ++c) {
            for (int r = kHead; r <= R - 1; ++r) {
                const std::optional<double>& p = percent.at(r - kHead, c - kHead);
                // With N lines on, the valid sum moves one further to make room for the N of the
                // total. For R = 8 the grid has total in row 6, its N in 7, the valid sum in 8 and
                // its N in 9.
                const int rr = (nOn && r == R - 1) ? r + 1 : r;
                const int cc = (nOn && c == C - 1) ? c + 1 : c;
                g.cell(rr, cc).text = p ? percentText(*p) : QString();
                g.cell(rr, cc).value = p;
                if (m_opt.includeNinXTabPercent) {
                    if (r <= R - 3 && c <= C - 3)
                        annotate(g, r, c, w.text(r, c));
                    if (!inclMissing) {
                        // With N lines on, row R - 1 of the percentage grid is the N line of the
                        // totals, so the count comes from the total at R - 2. Without them the
                        // same row holds the valid sum and takes its own count.
                        const int kr = nOn ? R - 2 : R - 1; // row of the count read for the N/valid row
                        const int kc = nOn ? C - 2 : C - 1;
                        if (c == C - 1 && r <= R - 3)
                            annotate(g, r, C - 1, w.text(r, kc));
                        else if (c <= C - 3 && r == R - 1)
                            annotate(g, R - 1, c, w.text(kr, c));
                        else if (c == C - 1 && r == R - 1)
                            annotate(g, R - 1, C - 1, w.text(kr, kc));
                    }
                }
                if (!nOn)
                    continue;
                // The N rows: the totals (or valid sums) of the columns.
                if ((r == R - 1 || (inclMissing && r == R - 2)) && !w.text(r, c).isEmpty()) {
                    if (r == R - 2)
                        writeN(g, R - 1, c == C - 2 ? C - 1 : c, w.cell(r, c));
                    else
                        writeN(g, R + 1, c == C - 1 ? C + 1 : c, w.cell(r, c));
                }
                // The N columns: the totals (or valid sums) of the rows.
                if (r <= R - 3 && (c == C - 1 || (inclMissing && c == C - 2)) && !w.text(r, c).isEmpty())
                    writeN(g, r, c == C - 2 ? C - 1 : C + 1, w.cell(r, c));
            }
        }
    }

    void writeNLabels()
    {
        if (!m_opt.includeNinXTab)
            return;
        const QString sum = text(QStringLiteral("Summe"));
        const QString valid = text(QStringLiteral("Gült. Summe"));
        // Listed from the last line backwards, to match the rows() - 1 - i below.
        const std::array<QString, 4> labels{QStringLiteral("N ") + valid, valid, QStringLiteral("N ") + sum, sum};
        for (ResultGrid* g : percentGrids()) {
            for (int i = 0; i < 4; ++i) {
                g->setText(g->rows() - 1 - i, 0, labels[static_cast<std::size_t>(i)]);
                g->setText(0, g->cols() - 1 - i, labels[static_cast<std::size_t>(i)]);
            }
        }
    }

    // Looks at the headers left after the removal, so a marked value without cases does not count.
    bool anyMark() const
    {
        auto isMarked = [](const AxisValue& a) { return marked(a); };
        return std::any_of(m_num.headers.rows.begin(), m_num.headers.rows.end(), isMarked)
            || std::any_of(m_num.headers.columns.begin(), m_num.headers.columns.end(), isMarked);
    }

    // Where a grid's valid-sum row and column stand, while they are there.
    struct ValidSums {
        std::optional<int> row;
        std::optional<int> column;
    };

    void finish()
    {
        // With N lines on, the valid sum is the last line but one, followed by its own N.
        const int back = m_opt.includeNinXTab ? 2 : 1; // the valid sums' distance from the end
        std::array<ValidSums, 3> valid;
        for (std::size_t i = 0; i < valid.size(); ++i)
            valid[i] = {percentGrids()[i]->rows() - back, percentGrids()[i]->cols() - back};
        if (!m_opt.includeMissingXTab && m_opt.includeMissingInPercentXTab && !anyMark()) {
            // Nothing is missing: the valid sums repeat the totals.
            for (std::size_t i = 0; i < valid.size(); ++i) {
                ResultGrid* g = percentGrids()[i];
                // Cuts the valid sum together with its N line, if there is one. The positions are
                // cleared afterwards so that the later steps do not remove a further row or column
                // in their place.
                g->resize(g->rows() - back, g->cols() - back);
                valid[i] = {};
            }
        }
        if (m_opt.autoColWidth) {
            const int M = m_out.absolute.cols();
            setWidths(m_out.absolute, M - 3, false);
            const int T = m_opt.includeNinXTab ? M - 5 : M - 3;
            setWidths(m_out.columnPercent, T, true);
            setWidths(m_out.rowPercent, T, false);
            setWidths(m_out.totalPercent, T, false);
        }
        // Runs before the valid sums are removed, because rows that vanish above the valid row
        // shift it; the returned position is the one to use from here on.
        for (std::size_t i = 0; i < valid.size(); ++i)
            valid[i].row = removeEmptyRows(*percentGrids()[i], valid[i].row);
        if (!m_opt.showValidSums) {
            // The absolute grid has lost no rows, so its valid sums are still the last row and
            // column.
            removeValidSums(m_out.absolute, {m_out.absolute.rows() - 1, m_out.absolute.cols() - 1});
            for (std::size_t i = 0; i < valid.size(); ++i)
                removeValidSums(*percentGrids()[i], valid[i]);
        }
        // Comes last and replaces the left alignment that writeAbsolute() gave to the column
        // labels in row 1.
        for (ResultGrid* g : {&m_out.absolute, &m_out.columnPercent, &m_out.rowPercent, &m_out.totalPercent})
            for (int r = 0; r <= 1; ++r)
                for (int c = 2; c < g->cols(); ++c)
                    g->setAlignment(r, c, align::RightTop);
    }

    void setWidths(ResultGrid& g, int limit, bool skipEmpty) const
    {
        int header = 0;
        for (int c = 0; c < g.cols(); ++c) {
            int widest = 0;
            for (int r = 0; r < g.rows(); ++r) {
                const QString& t = g.text(r, c);
                if (skipEmpty && t.isEmpty())
                    continue;
                // A mark is measured as if it read "Mis", so its column becomes wide enough for
                // that text.
                const QString measured = t == QLatin1String("X") ? QStringLiteral("Mis") : t;
                const int width = m_show.metrics.twips(measured, 50.0);
                // The word in cell (2, 2) does not widen its column. The top header of a column
                // past the limit is held apart, since it must not keep a column open that has no
                // other text.
                if ((r == 2 && c == 2) || (r == 0 && c > limit)) {
                    if (c > limit)
                        header = width;
                } else {
                    widest = std::max(widest, width);
                }
            }
            // A column whose texts measure no more than 50 gets width 0, whatever its header.
            // Otherwise a held-back header counts: texts of 400 under a header of 700 give 700,
            // texts of 900 give 900.
            if (widest <= 50)
                widest = 0;
            else if (header > widest)
                widest = header;
            g.setColWidth(c, widest);
        }
    }

    // Removes the rows without any text from column 2 on; returns where the
    // row at `tracked` went (none when it was removed).
    static std::optional<int> removeEmptyRows(ResultGrid& g, std::optional<int> tracked)
    {
        std::vector<bool> gone(static_cast<std::size_t>(g.rows()), false);
        int removedBefore = 0;
        for (int r = 2; r < g.rows(); ++r) {
            bool empty = true;
            // A mark in column 2 counts as text, so a marked row stays even when it has no
            // percentages. Codes and labels in columns 0 and 1 do not keep a row.
            for (int c = 2; c < g.cols() && empty; ++c)
                empty = g.text(r, c).isEmpty();
            gone[static_cast<std::size_t>(r)] = empty;
            if (empty && tracked && r < *tracked)
                ++removedBefore;
        }
        g.removeRows(gone);
        if (!tracked || gone[static_cast<std::size_t>(*tracked)])
            return std::nullopt;
        // Each removed row above moves the tracked one up: if it stood in row 7 and row 6 goes, it
        // is now in row 6.
        return *tracked - removedBefore;
    }

    // Takes out just the line of the valid sum itself; an N line beside it stays. An unset
    // position means that it is already gone.
    static void removeValidSums(ResultGrid& g, const ValidSums& at)
    {
        if (at.row)
            g.removeRow(*at.row);
        if (at.column)
            g.removeColumn(*at.column);
    }

    const CrosstabNumbers& m_num;
    const CrosstabDisplay& m_show;
    const CrosstabOptions m_opt;
    const QChar m_sep;
    CrosstabGrids m_out;
};

} // namespace

CrosstabNumbers CountCrosstab(const CrosstabData& data)
{
    return CrosstabCounting(data).run();
}

CrosstabGrids LayoutCrosstab(const CrosstabNumbers& numbers, const CrosstabDisplay& display)
{
    return CrosstabLayout(numbers, display).run();
}

// Counts and lays out in one go. The count must be stored first, because the layout reads the
// numbers part of the same result whose grids part it then fills.
CrosstabResult BuildCrosstab(const CrosstabInput& input)
{
    CrosstabResult result;
    static_cast<CrosstabNumbers&>(result) = CountCrosstab(input);
    const CrosstabDisplay display{input.rowVariable, input.columnVariable, input.options, input.locale,
                                  input.getText,     {input.measure}};
    static_cast<CrosstabGrids&>(result) = LayoutCrosstab(result, display);
    return result;
}

// Texts and Null need no test; only a number can be unusable.
bool CrosstabCounter::usable(const Value& v) { return !v.isNumber() || usableNumber(v.numberValue()); }

void CrosstabCounter::add(const Value& row, const Value& column, std::optional<double> weight)
{
    // An unusable weight or value refuses the whole case, counted once even if several parts are
    // bad. The test precedes indexOf(), so a refused value takes no position.
    if ((weight && !isUsableWeight(*weight)) || !usable(row) || !usable(column)) {
        ++m_unusable;
        return;
    }
    const std::size_t r = m_rows.indexOf(row);
    addPair(r, m_columns.indexOf(column), weight);
}

std::vector<CrosstabRecord> CrosstabCounter::records() const
{
    std::vector<CrosstabRecord> out;
    out.reserve(m_sums.size());
    // A key holds the row's index in its upper 32 bits and the column's in the lower 32: row 2 and
    // column 3 are 2 * 2^32 + 3. A pair whose weights were all empty gives a record without a
    // count.
    for (const auto& [key, sum] : m_sums)
        out.push_back({m_rows.at(key >> 32), m_columns.at(key & 0xffffffffu), sum.value()});
    return out;
}

} // namespace vty::engines
