#include "comparisonengine.h"

#include "missingvalues.h"
#include "numbertext.h"

#include <QHash>

#include <algorithm>

namespace vty::engines {

namespace {

QString rowIdentity(const Value& v, const QLocale& locale)
{
    return v.isNull() ? QStringLiteral("N") : u'C' + valueText(v, locale);
}

} // namespace

ComparisonTable::ComparisonTable(QLocale locale, ComparisonOptions options, TextLookup getText)
    : m_locale(std::move(locale)), m_options(options), m_getText(std::move(getText))
{
    reset();
}

void ComparisonTable::reset()
{
    m_rows.clear();
    m_columns.clear();
    m_messages.clear();
    renderGrid();
    m_percent = m_grid;
    m_absolute = m_grid;
}

void ComparisonTable::clearCounts()
{
    m_columns.clear();
    m_messages.clear();
    for (ComparisonRow& row : m_rows)
        row.counts.clear();
    renderGrid();
}

void ComparisonTable::setMark(std::size_t row, Mark mark)
{
    if (row < m_rows.size())
        m_rows[row].mark = mark;
}

int ComparisonTable::addRow(const Value& v, const ComparisonEntry& entry, const LabelMap& labels, const MissingSpec& userMissing,
                            bool keepMarks)
{
    ComparisonRow row;
    row.value = v;
    row.valueText = valueText(v, m_locale);
    row.counts.resize(m_columns.size());
    if (v.isNull()) {
        row.label = QStringLiteral("SYSMIS");
        row.mark = Mark::Missing;
    }
    if (m_options.headerValFirst) {
        if (const std::optional<QString> label = labels.find(v))
            row.label = *label;
        if (m_options.headerValAddVar) {
            const qsizetype paren = entry.header.indexOf(u'(');
            const QString part = (paren >= 0 ? entry.header.left(paren) : entry.header).trimmed();
            row.label += QStringLiteral(" (") + part + u')';
        }
    }
    if (!keepMarks && !v.isNull())
        row.mark = userMissing.isUserMissing(v) ? Mark::Missing : Mark::None;
    m_rows.push_back(std::move(row));
    return static_cast<int>(m_rows.size()) - 1;
}

EngineStatus ComparisonTable::addEntry(const ComparisonEntry& entry, bool keepMarks, const AbortCheck& abort)
{
    m_messages.clear();
    ComparisonColumn column;
    column.header = entry.header;
    column.width = entry.columnWidth;
    m_columns.push_back(column);
    for (ComparisonRow& row : m_rows)
        row.counts.resize(m_columns.size());
    const std::size_t e = m_columns.size() - 1;

    const MissingSpec userMissing = MissingSpec::parse(entry.missingSpec);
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
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        index.insert(rowIdentity(m_rows[i].value, m_locale), static_cast<int>(i));
    const LabelMap labels(entry.labels);
    bool warned = false;
    bool limited = false;
    for (const CountRecord& rec : entry.counts) {
        if (!rec.count) {
            if (!warned)
                m_messages.push_back({QString(), lookUp(m_getText, kWeightWarning)});
            warned = true;
            continue;
        }
        warned = false;
        const QString id = rowIdentity(rec.value, m_locale);
        int i = index.value(id, -1);
        if (i < 0) {
            if (static_cast<int>(m_rows.size()) >= kMaxValueRows) {
                limited = true;
                break;
            }
            i = addRow(rec.value, entry, labels, userMissing, keepMarks);
            index.insert(id, i);
        }
        std::optional<double>& cell = m_rows[static_cast<std::size_t>(i)].counts[e];
        cell = cell.value_or(0.0) + *rec.count;
    }
    if (limited) {
        m_messages.push_back({QString(), lookUp(m_getText, kRowLimitMessage)});
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const ComparisonRow& a, const ComparisonRow& b) {
            return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
        });
        renderGrid();
        return EngineStatus::RowLimit;
    }
    ComparisonColumn& col = m_columns[e];
    for (const ComparisonRow& row : m_rows) {
        if (!row.counts[e])
            continue;
        col.total += *row.counts[e];
        if (row.mark != Mark::Missing)
            col.validTotal += *row.counts[e];
    }
    col.complete = true;
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const ComparisonRow& a, const ComparisonRow& b) {
        return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
    });
    renderGrid();
    if (aborted(abort))
        return EngineStatus::Aborted;
    renderVariants();
    return EngineStatus::Complete;
}

void ComparisonTable::renderGrid()
{
    const int values = static_cast<int>(m_rows.size());
    const int cols = 3 + static_cast<int>(m_columns.size());
    ResultGrid g(values + 4, cols);
    g.tag = QStringLiteral("Trend");
    g.fixedRows = 1;
    g.fixedCols = 1;
    g.setText(0, 0, lookUp(m_getText, QStringLiteral("Wert")));
    g.setText(0, 1, lookUp(m_getText, QStringLiteral("Ausprägung")));
    g.setText(0, 2, lookUp(m_getText, QStringLiteral("Missing")));
    for (int c = 0; c < 3; ++c)
        g.setColWidth(c, m_grid.cols() > c ? m_grid.colWidth(c) : ResultGrid::DefaultColWidth);
    for (std::size_t e = 0; e < m_columns.size(); ++e) {
        const int c = 3 + static_cast<int>(e);
        g.setText(0, c, m_columns[e].header);
        if (m_columns[e].width > 0)
            g.setColWidth(c, m_columns[e].width);
    }
    for (int i = 0; i < values; ++i) {
        const ComparisonRow& row = m_rows[static_cast<std::size_t>(i)];
        const int r = i + 1;
        g.setRowHeight(r, 228);
        g.setText(r, 0, row.valueText);
        g.setText(r, 1, row.label);
        g.setAlignment(r, 1, align::LeftCentre);
        g.setText(r, 2, markText(row.mark));
        g.setAlignment(r, 2, align::RightTop);
        for (std::size_t e = 0; e < m_columns.size(); ++e)
            if (row.counts[e])
                g.setNumber(r, 3 + static_cast<int>(e), *row.counts[e], formatCount(*row.counts[e]));
    }
    const int sumRow = values + 1;
    if (!m_columns.empty() || values > 0) {
        g.setText(sumRow, 1, lookUp(m_getText, QStringLiteral("Summe")));
        g.setText(sumRow + 1, 1, lookUp(m_getText, QStringLiteral("Gültige Fälle")));
    }
    for (std::size_t e = 0; e < m_columns.size(); ++e) {
        const ComparisonColumn& col = m_columns[e];
        if (!col.complete)
            continue;
        const int c = 3 + static_cast<int>(e);
        g.setNumber(sumRow, c, col.total, formatCount(col.total));
        g.setNumber(sumRow + 1, c, col.validTotal, formatCount(col.validTotal));
    }
    m_grid = std::move(g);
}

void ComparisonTable::renderVariants()
{
    const QChar sep = decimalSeparator(m_locale, m_options.commaInPercent);
    m_percent = m_grid;
    m_absolute = m_grid;
    const int R = m_grid.rows();
    for (std::size_t e = 0; e < m_columns.size(); ++e) {
        const int c = 3 + static_cast<int>(e);
        const ComparisonColumn& col = m_columns[e];
        for (int r = 1; r < R; ++r) {
            m_percent.setText(r, c, QString());
            if (!col.complete || col.validTotal == 0.0 || r == R - 3)
                continue;
            std::optional<double> count;
            if (r == R - 2)
                count = col.validTotal;
            else if (r < R - 3 && m_rows[static_cast<std::size_t>(r - 1)].mark != Mark::Missing)
                count = m_rows[static_cast<std::size_t>(r - 1)].counts[e];
            if (!count)
                continue;
            const double p = *count * 100.0 / col.validTotal;
            m_percent.setNumber(r, c, p, formatFixed(p, 1, sep));
        }
    }
}

} // namespace vty::engines
