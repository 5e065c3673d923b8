/*
 * Builds a table that compares counts, with a row for each distinct value and a column for each
 * entry. addEntry merges one entry's records into the shared rows, sums the column and sorts. The
 * working numbers are then copied in two stages, first for the plain grid and then for the
 * percentage and absolute variants. An entry that ends early reaches only the first stage, so the
 * variants keep their former state. Layout is put off until a grid is asked for, and its result is
 * kept until the next copy.
 */
#include "comparisonengine.h"

#include "missingvalues.h"
#include "numbertext.h"

#include <QHash>

#include <algorithm>

namespace vty::engines {

namespace {

// The prefix keeps a text value "N", which becomes "CN", apart from the null value "N". Values
// with the same display text share a row.
QString rowIdentity(const Value& v, const QLocale& locale)
{
    return v.isNull() ? QStringLiteral("N") : u'C' + valueText(v, locale);
}

} // namespace

// Gives no value for an unfinished column, a row marked missing or an empty cell, and none for a
// valid total of zero, which would be divided by. With 30 of 120 valid cases the result is 25.
// addEntry leaves missing rows out of validTotal, so they have no share to show.
std::optional<double> ComparisonNumbers::columnPercent(std::size_t row, std::size_t entry) const
{
    const ComparisonColumn& col = columns[entry];
    const ComparisonRow& r = rows[row];
    if (!col.complete || col.validTotal == 0.0 || r.mark == Mark::Missing || !r.counts[entry])
        return std::nullopt;
    return *r.counts[entry] * 100.0 / col.validTotal;
}

std::optional<double> ComparisonNumbers::validPercent(std::size_t entry) const
{
    const ComparisonColumn& col = columns[entry];
    if (!col.complete || col.validTotal == 0.0)
        return std::nullopt;
    // The total is measured against itself, so the result is 100; the test above keeps out 0 / 0.
    return col.validTotal * 100.0 / col.validTotal;
}

ResultGrid LayoutComparisonTable(const ComparisonNumbers& numbers, const QLocale& locale, const TextLookup& getText)
{
    const int values = static_cast<int>(numbers.rows.size());
    const int cols = 3 + static_cast<int>(numbers.columns.size());
    // The four extra rows are the heading, the sum, the valid cases and a last one left without
    // text. Three values give seven rows: heading 0, values 1 to 3, sum 4, valid cases 5.
    ResultGrid g(values + 4, cols);
    g.tag = QStringLiteral("Trend");
    g.fixedRows = 1;
    g.fixedCols = 1;
    g.setText(0, 0, lookUp(getText, QStringLiteral("Wert")));
    g.setText(0, 1, lookUp(getText, QStringLiteral("Ausprägung")));
    g.setText(0, 2, lookUp(getText, QStringLiteral("Missing")));
    for (std::size_t e = 0; e < numbers.columns.size(); ++e) {
        const int c = 3 + static_cast<int>(e);
        g.setText(0, c, numbers.columns[e].header);
        // A width of zero means none was given, and the grid's own width stays.
        if (numbers.columns[e].width > 0)
            g.setColWidth(c, numbers.columns[e].width);
    }
    for (int i = 0; i < values; ++i) {
        const ComparisonRow& row = numbers.rows[static_cast<std::size_t>(i)];
        const int r = i + 1;
        g.setRowHeight(r, 228);
        g.setText(r, 0, valueText(row.value, locale));
        g.setText(r, 1, row.label);
        g.setAlignment(r, 1, align::LeftCentre);
        g.setText(r, 2, markText(row.mark));
        g.setAlignment(r, 2, align::RightTop);
        // An empty cell means that the entry has no record of this value; a count of zero is a
        // number and is written.
        for (std::size_t e = 0; e < numbers.columns.size(); ++e)
            if (row.counts[e])
                g.setNumber(r, 3 + static_cast<int>(e), *row.counts[e], formatCount(*row.counts[e]));
    }
    const int sumRow = values + 1;
    // A table without rows and columns, as after reset, shows its headings only.
    if (!numbers.columns.empty() || values > 0) {
        g.setText(sumRow, 1, lookUp(getText, QStringLiteral("Summe")));
        g.setText(sumRow + 1, 1, lookUp(getText, QStringLiteral("Gültige Fälle")));
    }
    for (std::size_t e = 0; e < numbers.columns.size(); ++e) {
        const ComparisonColumn& col = numbers.columns[e];
        // The totals are summed just before a column is marked complete, so an unfinished one
        // shows its counts but no sums.
        if (!col.complete)
            continue;
        const int c = 3 + static_cast<int>(e);
        g.setNumber(sumRow, c, col.total, formatCount(col.total));
        g.setNumber(sumRow + 1, c, col.validTotal, formatCount(col.validTotal));
    }
    return g;
}

ResultGrid LayoutComparisonPercentages(const ComparisonNumbers& numbers, const QLocale& locale, const TextLookup& getText,
                                       bool commaInPercent)
{
    const QChar sep = decimalSeparator(locale, commaInPercent);
    // Starts from the table of counts to take over headings, labels and marks; the number columns
    // are then emptied and filled again. The sum row stays blank.
    ResultGrid g = LayoutComparisonTable(numbers, locale, getText);
    // Past the heading, the values and the sum row: with three values this is row 5, as in the
    // layout of the counts.
    const int validRow = static_cast<int>(numbers.rows.size()) + 2;
    auto setPercent = [&g, sep](int r, int c, std::optional<double> p) {
        g.setText(r, c, QString());
        if (p)
            g.setNumber(r, c, *p, formatFixed(*p, 1, sep));
    };
    for (std::size_t e = 0; e < numbers.columns.size(); ++e) {
        const int c = 3 + static_cast<int>(e);
        for (int r = 1; r < g.rows(); ++r)
            g.setText(r, c, QString());
        for (std::size_t i = 0; i < numbers.rows.size(); ++i)
            setPercent(static_cast<int>(i) + 1, c, numbers.columnPercent(i, e));
        setPercent(validRow, c, numbers.validPercent(e));
    }
    return g;
}

ComparisonTable::ComparisonTable(QLocale locale, ComparisonOptions options, TextLookup getText)
    : m_locale(std::move(locale)), m_options(options), m_getText(std::move(getText))
{
    reset();
}

// All three sets of numbers end up empty. While m_variantsPlain is set, percentGrid returns the
// plain layout; the first completed entry ends that.
void ComparisonTable::reset()
{
    m_numbers = {};
    m_messages.clear();
    renderGrid();
    m_variantNumbers = m_numbers;
    m_variantsPlain = true;
    m_percent.reset();
    m_absolute.reset();
}

// Values, labels and marks of the rows survive, so entries can be added again under the same
// marks. The counts must go along with the columns, as each row holds one cell per column. The
// variants are not touched.
void ComparisonTable::clearCounts()
{
    m_numbers.columns.clear();
    m_messages.clear();
    for (ComparisonRow& row : m_numbers.rows)
        row.counts.clear();
    renderGrid();
}

// Changes the working numbers only: a grid shows the mark after the next renderGrid. A row beyond
// the end is ignored.
void ComparisonTable::setMark(std::size_t row, Mark mark)
{
    if (row < m_numbers.rows.size())
        m_numbers.rows[row].mark = mark;
}

// Returns the index of the new row. addEntry has already appended its column, so the row gets a
// cell for that one too, and empty cells for the earlier entries.
int ComparisonTable::addRow(const Value& v, const ComparisonEntry& entry, const LabelMap& labels, const MissingDefinition& userMissing,
                            bool keepMarks)
{
    ComparisonRow row;
    row.value = v;
    row.valueText = valueText(v, m_locale);
    row.counts.resize(m_numbers.columns.size());
    row.missing = userMissing.kindOf(v);
    if (v.isNull()) {
        row.label = QStringLiteral("SYSMIS");
        row.mark = Mark::Missing;
    }
    if (m_options.headerValFirst) {
        if (const std::optional<QString> label = labels.find(v))
            row.label = *label;
        if (m_options.headerValAddVar) {
            // The header is cut at its first parenthesis: with the header "Alter (2020)" the label
            // "ja" becomes "ja (Alter)".
            const qsizetype paren = entry.header.indexOf(u'(');
            const QString part = (paren >= 0 ? entry.header.left(paren) : entry.header).trimmed();
            row.label += QStringLiteral(" (") + part + u')';
        }
    }
    // With keepMarks the definition of missing values does not decide the mark. A null value stays
    // missing in both cases.
    if (!keepMarks && !v.isNull())
        row.mark = row.missing == MissingKind::User ? Mark::Missing : Mark::None;
    m_numbers.rows.push_back(std::move(row));
    return static_cast<int>(m_numbers.rows.size()) - 1;
}

// Rows with equal keys keep their order of arrival. Sorting moves rows, so in addEntry it has to
// wait until the index of row positions is no longer needed.
void ComparisonTable::sortRows()
{
    std::stable_sort(m_numbers.rows.begin(), m_numbers.rows.end(), [](const ComparisonRow& a, const ComparisonRow& b) {
        return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
    });
}

// The column is appended before anything can fail, so a failed or empty entry still appears, with
// its heading and without sums. The returned status tells how far the entry got; only Complete
// also renews the variants.
EngineStatus ComparisonTable::addEntry(const ComparisonEntry& entry, bool keepMarks, const AbortCheck& abort)
{
    m_messages.clear();
    std::vector<ComparisonRow>& rows = m_numbers.rows;
    ComparisonColumn column;
    column.header = entry.header;
    column.width = entry.columnWidth;
    m_numbers.columns.push_back(column);
    for (ComparisonRow& row : rows)
        row.counts.resize(m_numbers.columns.size());
    const std::size_t e = m_numbers.columns.size() - 1;

    const MissingDefinition userMissing = MissingDefinition::parse(entry.missingDefinition);
    // With keepMarks a faulty definition does not stop the entry, since the marks do not come from
    // it.
    if (!keepMarks && !userMissing.ok()) {
        m_messages.push_back(userMissing.errorMessage(m_getText));
        renderGrid();
        return EngineStatus::Failed;
    }
    if (entry.counts.empty()) {
        renderGrid();
        return EngineStatus::Empty;
    }
    // Identity → row index, so that each record is found in constant time.
    QHash<QString, int> index;
    for (std::size_t i = 0; i < rows.size(); ++i)
        index.insert(rowIdentity(rows[i].value, m_locale), static_cast<int>(i));
    const LabelMap labels(entry.labels);
    bool limited = false;
    const std::size_t unusable = takeUsableRecords(entry.counts, m_getText, m_messages, [&](const CountRecord& rec) {
        const QString id = rowIdentity(rec.value, m_locale);
        int i = index.value(id, -1);
        if (i < 0) {
            // Tested only for a value that has no row yet, so a full table still takes records of
            // values it knows.
            if (static_cast<int>(rows.size()) >= kMaxValueRows) {
                limited = true;
                return false;
            }
            i = addRow(rec.value, entry, labels, userMissing, keepMarks);
            index.insert(id, i);
        }
        std::optional<double>& cell = rows[static_cast<std::size_t>(i)].counts[e];
        // Records with the same value add up: 3 and then 4 give 7. The first one turns the empty
        // cell into a number.
        cell = cell.value_or(0.0) + *rec.count;
        return true;
    });
    if (unusable > 0)
        m_messages.push_back({QString(), lookUp(m_getText, kUnusableCasesMessage)});
    if (limited) {
        m_messages.push_back({QString(), lookUp(m_getText, kRowLimitMessage)});
        // The counts taken so far are shown in order, but the column is not marked complete and
        // therefore has neither sums nor percentages.
        sortRows();
        renderGrid();
        return EngineStatus::RowLimit;
    }
    ComparisonColumn& col = m_numbers.columns[e];
    for (const ComparisonRow& row : rows) {
        if (!row.counts[e])
            continue;
        col.total += *row.counts[e];
        // Missing rows count in the total alone: 50 valid and 10 missing cases give a total of 60
        // and a valid total of 50.
        if (row.mark != Mark::Missing)
            col.validTotal += *row.counts[e];
    }
    col.complete = true;
    sortRows();
    renderGrid();
    // Asked only after the plain grid was renewed: on an abort the entry remains in the table,
    // while the variants still show the state before it.
    if (aborted(abort))
        return EngineStatus::Aborted;
    renderVariants();
    return EngineStatus::Complete;
}

void ComparisonTable::renderGrid()
{
    // The copy fixes what the grid will show, so a later setMark does not slip into a layout that
    // has yet to be made.
    m_gridNumbers = m_numbers;
    m_grid.reset();
}

void ComparisonTable::renderVariants()
{
    // Taken from the plain grid's copy and not from the working numbers, so that both show the
    // same state.
    m_variantNumbers = m_gridNumbers;
    m_variantsPlain = false;
    m_percent.reset();
    m_absolute.reset();
}

// Laid out on first use and then kept. The reference is good until the next renderGrid, which
// drops the stored grid.
const ResultGrid& ComparisonTable::grid() const
{
    if (!m_grid)
        m_grid = LayoutComparisonTable(m_gridNumbers, m_locale, m_getText);
    return *m_grid;
}

const ResultGrid& ComparisonTable::percentGrid() const
{
    if (!m_percent)
        m_percent = m_variantsPlain ? LayoutComparisonTable(m_variantNumbers, m_locale, m_getText)
                                    : LayoutComparisonPercentages(m_variantNumbers, m_locale, m_getText, m_options.commaInPercent);
    return *m_percent;
}

// Has the same layout as grid() but uses the variants' numbers, so after an entry that ended early
// it lags behind that one.
const ResultGrid& ComparisonTable::absoluteGrid() const
{
    if (!m_absolute)
        m_absolute = LayoutComparisonTable(m_variantNumbers, m_locale, m_getText);
    return *m_absolute;
}

} // namespace vty::engines
