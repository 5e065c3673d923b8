#include "frequencyengine.h"

#include "missingvalues.h"
#include "numbertext.h"

#include <QHash>

#include <algorithm>

namespace vty::engines {

namespace {

enum Column { ColValue = 0, ColLabel, ColMark, ColCount, ColPercent, ColValid, ColCumulative };

class FrequencyBuilder {
public:
    explicit FrequencyBuilder(const FrequencyInput& in)
        : m_in(in),
          m_opt(in.options),
          m_cols(in.options.cumulatedPercent ? 7 : 6),
          m_sep(decimalSeparator(in.locale, in.options.commaInPercent))
    {
    }

    FrequencyTable run()
    {
        const bool fresh = !m_in.handMarks.has_value();
        m_spec = MissingSpec::parse(m_in.missingSpec);
        if (fresh && !m_spec.ok()) {
            m_out.status = EngineStatus::Failed;
            m_out.messages.push_back(m_spec.errorMessage(m_in.getText));
            return std::move(m_out);
        }
        setUpGrid();
        if (m_in.counts.empty()) {
            m_out.status = EngineStatus::Empty;
            return std::move(m_out);
        }
        const bool limited = collectRows(fresh);
        writeHeader();
        writeValueRows();
        if (limited) {
            m_out.status = EngineStatus::RowLimit;
            m_out.messages.push_back({QString(), lookUp(m_in.getText, kRowLimitMessage)});
            return std::move(m_out);
        }
        writeSumRows();
        if (!writePercentages()) {
            m_out.status = EngineStatus::Aborted;
            return std::move(m_out);
        }
        finish();
        return std::move(m_out);
    }

private:
    void setUpGrid()
    {
        ResultGrid& g = m_out.grid;
        g = ResultGrid(2, m_cols);
        g.tag = QStringLiteral("Frequency");
        g.fixedRows = 1;
        g.fixedCols = 1;
        static const int widths[] = {500, 2000, 800, 800, 800, 800, 800};
        for (int c = 0; c < m_cols; ++c)
            g.setColWidth(c, widths[c]);
    }

    // Merges the records into value rows (a system-missing number joins the
    // Null row); returns true when there are more than 25,000 values.
    bool collectRows(bool fresh)
    {
        QHash<QString, int> index;
        QHash<QString, Mark> handMarks;
        if (!fresh)
            for (const ValueMark& m : *m_in.handMarks)
                handMarks.insert(valueIdentity(m.value), m.mark);
        const LabelMap labels(m_in.labels);
        bool warned = false;
        bool limited = false;
        for (const CountRecord& rec : m_in.counts) {
            if (!rec.count) {
                if (!warned)
                    m_out.messages.push_back({QString(), lookUp(m_in.getText, kWeightWarning)});
                warned = true;
                continue;
            }
            warned = false;
            const QString id = valueIdentity(rec.value);
            const auto found = index.constFind(id);
            if (found != index.constEnd()) {
                m_out.rows[static_cast<std::size_t>(*found)].count += *rec.count;
                continue;
            }
            if (static_cast<int>(m_out.rows.size()) == kMaxValueRows) {
                limited = true;
                break;
            }
            FrequencyRow row;
            row.value = rec.value;
            row.count = *rec.count;
            const std::optional<QString> label = labels.find(rec.value);
            row.label = label ? *label : rec.value.isNull() ? QStringLiteral("SYSMIS") : QString();
            if (fresh)
                row.mark = (rec.value.isNull() || m_spec.isUserMissing(rec.value)) ? Mark::Missing : Mark::None;
            else
                row.mark = handMarks.value(id, Mark::None);
            index.insert(id, static_cast<int>(m_out.rows.size()));
            m_out.rows.push_back(std::move(row));
        }
        std::stable_sort(m_out.rows.begin(), m_out.rows.end(), [](const FrequencyRow& a, const FrequencyRow& b) {
            return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
        });
        return limited;
    }

    void writeHeader()
    {
        static const char* headers[] = {"Wert", "Ausprägung", "Missing", "Anzahl", "Prozent", "Gült.Prozent",
                                        "Kumul.Prozent"};
        ResultGrid& g = m_out.grid;
        g.setRowHeight(0, 228);
        for (int c = 0; c < m_cols; ++c) {
            g.setText(0, c, lookUp(m_in.getText, QString::fromUtf8(headers[c])));
            if (c >= ColMark)
                g.setAlignment(0, c, align::RightTop);
        }
    }

    void writeValueRows()
    {
        ResultGrid& g = m_out.grid;
        const int n = static_cast<int>(m_out.rows.size());
        g.setRows(n + 2);
        for (int i = 0; i < n; ++i) {
            const FrequencyRow& row = m_out.rows[static_cast<std::size_t>(i)];
            const int r = i + 1;
            g.setRowHeight(r, 228);
            if (const std::optional<double> x = row.value.numeric(); x && row.value.isNumber())
                g.setNumber(r, ColValue, *x, valueText(row.value, m_in.locale));
            else
                g.setText(r, ColValue, valueText(row.value, m_in.locale));
            g.setText(r, ColLabel, row.label);
            g.setAlignment(r, ColLabel, align::LeftCentre);
            g.setText(r, ColMark, markText(row.mark));
            g.setAlignment(r, ColMark, align::RightTop);
            g.setNumber(r, ColCount, row.count, formatCount(row.count));
            m_out.total += row.count;
            if (row.mark != Mark::Missing)
                m_out.validTotal += row.count;
        }
        // Widths of the header and the value rows as they stand before the percentages.
        m_widths.assign(static_cast<std::size_t>(m_cols), 0);
        for (int c = 0; c < m_cols; ++c)
            m_widths[static_cast<std::size_t>(c)] = measuredTwips(m_in.measure, m_in.twipsPerPixel, g.text(0, c), 50.0);
        if (m_opt.autoColWidth)
            for (int r = 1; r <= n; ++r)
                measureRow(r);
    }

    void measureRow(int r)
    {
        const ResultGrid& g = m_out.grid;
        for (int c = 0; c < m_cols; ++c) {
            const int w = measuredTwips(m_in.measure, m_in.twipsPerPixel, g.text(r, c), 0.0);
            int& widest = m_widths[static_cast<std::size_t>(c)];
            widest = std::max(widest, w);
        }
    }

    void writeSumRows()
    {
        ResultGrid& g = m_out.grid;
        const int s = static_cast<int>(m_out.rows.size()) + 1;
        g.setRows(s + (m_opt.separateValidCases ? 3 : 2));
        m_out.sumRow = s;
        m_out.validCasesRow = m_opt.separateValidCases ? s + 2 : s + 1;
        g.setText(s, ColLabel, lookUp(m_in.getText, QStringLiteral("Summe")));
        g.setNumber(s, ColCount, m_out.total, formatCount(m_out.total));
        g.setText(m_out.validCasesRow, ColLabel, lookUp(m_in.getText, QStringLiteral("Gültige Fälle")));
        g.setNumber(m_out.validCasesRow, ColCount, m_out.validTotal, formatCount(m_out.validTotal));
    }

    void setPercent(int r, int c, double p)
    {
        m_out.grid.setNumber(r, c, p, formatFixed(p, 1, m_sep));
    }

    bool writePercentages()
    {
        ResultGrid& g = m_out.grid;
        double percentSum = 0.0;
        double validSum = 0.0;
        double cumulative = 0.0;
        const int n = static_cast<int>(m_out.rows.size());
        for (int i = 0; i < n; ++i) {
            FrequencyRow& row = m_out.rows[static_cast<std::size_t>(i)];
            const int r = i + 1;
            if (m_out.total != 0.0) {
                row.percent = row.count * 100.0 / m_out.total;
                setPercent(r, ColPercent, *row.percent);
                percentSum += *row.percent;
            }
            if (row.mark != Mark::Missing) {
                cumulative += row.count;
                if (m_out.validTotal != 0.0) {
                    row.validPercent = row.count / m_out.validTotal * 100.0;
                    setPercent(r, ColValid, *row.validPercent);
                    validSum += *row.validPercent;
                    if (m_opt.cumulatedPercent) {
                        row.cumulativePercent = cumulative / m_out.validTotal * 100.0;
                        setPercent(r, ColCumulative, *row.cumulativePercent);
                    }
                }
            } else {
                g.setText(r, ColValid, QStringLiteral(" "));
                if (m_opt.cumulatedPercent)
                    g.setText(r, ColCumulative, QStringLiteral(" "));
            }
            if (aborted(m_in.abort))
                return false;
        }
        setPercent(m_out.sumRow, ColPercent, percentSum);
        setPercent(m_out.sumRow, ColValid, validSum);
        return true;
    }

    void finish()
    {
        ResultGrid& g = m_out.grid;
        if (!m_opt.autoColWidth)
            return;
        measureRow(m_out.sumRow);
        measureRow(m_out.sumRow + 1);
        for (int c = 0; c < m_cols; ++c)
            g.setColWidth(c, m_widths[static_cast<std::size_t>(c)]);
    }

    const FrequencyInput& m_in;
    const FrequencyOptions m_opt;
    const int m_cols;
    const QChar m_sep;
    MissingSpec m_spec;
    std::vector<int> m_widths;
    FrequencyTable m_out;
};

} // namespace

std::vector<ValueMark> FrequencyTable::marks() const
{
    std::vector<ValueMark> out;
    out.reserve(rows.size());
    for (const FrequencyRow& row : rows)
        out.push_back({row.value, row.mark});
    return out;
}

FrequencyTable BuildFrequencyTable(const FrequencyInput& input)
{
    return FrequencyBuilder(input).run();
}

} // namespace vty::engines
