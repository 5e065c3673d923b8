/*
 * Builds a frequency table in two stages: FrequencyCounting merges count records into sorted rows
 * with totals and percentages, and FrequencyLayout writes those numbers into a grid. The stages
 * share only FrequencyNumbers, whose status and rowsWithPercentages tell the layout how far the
 * counting came and therefore which parts to draw. BuildFrequencyTable runs both, while
 * CountFrequencies and LayoutFrequencyTable offer them singly.
 */
#include "frequencyengine.h"

#include "missingvalues.h"
#include "numbertext.h"

#include <QHash>

#include <algorithm>

namespace vty::engines {

namespace {

// Serves one run: run() moves the result out of m_out, and the input is held by reference, so it
// must outlive the object.
class FrequencyCounting {
public:
    explicit FrequencyCounting(const FrequencyData& in) : m_in(in) {}

    FrequencyNumbers run()
    {
        // Without hand marks the marks come from the missing-value definition, so an unreadable
        // definition ends the run. With hand marks it does not, since the marks no longer depend
        // on it.
        const bool fresh = !m_in.handMarks.has_value();
        m_missing = MissingDefinition::parse(m_in.missingDefinition);
        if (fresh && !m_missing.ok()) {
            m_out.status = EngineStatus::Failed;
            m_out.messages.push_back(m_missing.errorMessage(m_in.getText));
            return std::move(m_out);
        }
        if (m_in.counts.empty()) {
            m_out.status = EngineStatus::Empty;
            reportUnusable(m_in.unusableCases);
            return std::move(m_out);
        }
        const bool limited = collectRows(fresh);
        // The totals must be complete before the percentages, which divide by them. Rows marked
        // Missing count in total but not in validTotal; a row limit still gets both totals, but no
        // percentages.
        for (const FrequencyRow& row : m_out.rows) {
            m_out.total += row.count;
            if (row.mark != Mark::Missing)
                m_out.validTotal += row.count;
        }
        if (limited) {
            m_out.status = EngineStatus::RowLimit;
            m_out.messages.push_back({QString(), lookUp(m_in.getText, kRowLimitMessage)});
            return std::move(m_out);
        }
        if (!computePercentages())
            m_out.status = EngineStatus::Aborted;
        return std::move(m_out);
    }

private:
    void reportUnusable(std::size_t count)
    {
        if (count > 0)
            m_out.messages.push_back({QString(), lookUp(m_in.getText, kUnusableCasesMessage)});
    }

    // Merges the records into value rows (a system-missing number joins the
    // Null row); returns true when there are more than 25,000 values.
    bool collectRows(bool fresh)
    {
        // Maps a value's identity to its position in m_out.rows. The positions hold only while
        // rows are appended; the sort at the end invalidates them, so the index must not be used
        // after it.
        QHash<QString, int> index;
        QHash<QString, Mark> handMarks;
        if (!fresh)
            for (const ValueMark& m : *m_in.handMarks)
                handMarks.insert(valueIdentity(m.value), m.mark);
        const LabelMap labels(m_in.labels);
        bool limited = false;
        const std::size_t unusable = m_in.unusableCases + takeUsableRecords(m_in.counts, m_in.getText, m_out.messages, [&](const CountRecord& rec) {
            const QString id = valueIdentity(rec.value);
            const auto found = index.constFind(id);
            // Looked up before the limit is tested, so a record of a known value never trips the
            // limit. Exactly kMaxValueRows different values are still fine; only one more sets
            // limited.
            if (found != index.constEnd()) {
                m_out.rows[static_cast<std::size_t>(*found)].count += *rec.count;
                return true;
            }
            if (static_cast<int>(m_out.rows.size()) == kMaxValueRows) {
                limited = true;
                return false;
            }
            FrequencyRow row;
            row.value = rec.value;
            row.count = *rec.count;
            const std::optional<QString> label = labels.find(rec.value);
            // "SYSMIS" stands in only when the empty value has no label record; a record with an
            // empty label leaves the cell empty.
            row.label = label ? *label : rec.value.isNull() ? QStringLiteral("SYSMIS") : QString();
            // The definition's verdict is kept beside the mark because the two can differ: with
            // hand marks, a user-missing value that has no hand mark gets Mark::None and counts as
            // valid.
            row.missing = m_missing.kindOf(rec.value);
            if (fresh)
                row.mark = row.missing != MissingKind::None ? Mark::Missing : Mark::None;
            else
                row.mark = handMarks.value(id, Mark::None);
            index.insert(id, static_cast<int>(m_out.rows.size()));
            m_out.rows.push_back(std::move(row));
            return true;
        });
        reportUnusable(unusable);
        // Has to happen before the percentages, because the cumulative ones add up in row order.
        std::stable_sort(m_out.rows.begin(), m_out.rows.end(), [](const FrequencyRow& a, const FrequencyRow& b) {
            return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
        });
        return limited;
    }

    // The percentages row by row; false when the user cancelled meanwhile.
    bool computePercentages()
    {
        double percentSum = 0.0;
        double validSum = 0.0;
        double cumulative = 0.0;
        // Example: counts 30 and 50 valid and 20 missing give total 100 and validTotal 80. The
        // percentages are 30, 50 and 20, the valid ones 37.5 and 62.5, the cumulative ones 37.5
        // and 100; the missing row gets neither of the last two.
        for (FrequencyRow& row : m_out.rows) {
            // A total of zero leaves the percentages unset instead of dividing by zero; the same
            // holds for validTotal below.
            if (m_out.total != 0.0) {
                row.percent = row.count * 100.0 / m_out.total;
                percentSum += *row.percent;
            }
            if (row.mark != Mark::Missing) {
                cumulative += row.count;
                if (m_out.validTotal != 0.0) {
                    row.validPercent = row.count / m_out.validTotal * 100.0;
                    validSum += *row.validPercent;
                    row.cumulativePercent = cumulative / m_out.validTotal * 100.0;
                }
            }
            // Counted once the row is finished and before the abort test, so after a cancel the
            // first rowsWithPercentages rows are complete and the layout can show them. The sums
            // are stored only when the loop reaches its end.
            ++m_out.rowsWithPercentages;
            if (aborted(m_in.abort))
                return false;
        }
        m_out.percentSum = percentSum;
        m_out.validPercentSum = validSum;
        return true;
    }

    const FrequencyData& m_in;
    MissingDefinition m_missing;
    FrequencyNumbers m_out;
};

// The values are the grid's column numbers and index the width and header arrays. ColCumulative
// must stay last, since it is dropped simply by using six columns instead of seven.
enum Column { ColValue = 0, ColLabel, ColMark, ColCount, ColPercent, ColValid, ColCumulative };

// Draws as much as the status allows, keeping references to the numbers and the display, which
// must both outlive run(). Like the counting, it moves its result out and serves one run.
class FrequencyLayout {
public:
    FrequencyLayout(const FrequencyNumbers& numbers, const FrequencyDisplay& display)
        : m_num(numbers),
          m_show(display),
          m_opt(display.options),
          m_cols(display.options.cumulatedPercent ? 7 : 6),
          m_sep(decimalSeparator(display.locale, display.options.commaInPercent))
    {
    }

    FrequencyGrid run()
    {
        // A failed run yields an untouched grid, an empty one only the bare frame, and a row limit
        // the header and value rows without sums. After a cancel the sums and the finished
        // percentages are written, but the columns keep their preset widths.
        if (m_num.status == EngineStatus::Failed)
            return std::move(m_out);
        setUpGrid();
        if (m_num.status == EngineStatus::Empty)
            return std::move(m_out);
        writeHeader();
        writeValueRows();
        if (m_num.status == EngineStatus::RowLimit)
            return std::move(m_out);
        writeSumRows();
        writePercentages();
        if (m_num.status == EngineStatus::Complete && m_opt.autoColWidth)
            setWidths();
        return std::move(m_out);
    }

private:
    QString text(const QString& german) const { return lookUp(m_show.getText, german); }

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

    void writeHeader()
    {
        static const char* headers[] = {"Wert", "Ausprägung", "Missing", "Anzahl", "Prozent", "Gült.Prozent",
                                        "Kumul.Prozent"};
        ResultGrid& g = m_out.grid;
        g.setRowHeight(0, 228);
        for (int c = 0; c < m_cols; ++c) {
            g.setText(0, c, text(QString::fromUtf8(headers[c])));
            if (c >= ColMark)
                g.setAlignment(0, c, align::RightTop);
        }
    }

    void writeValueRows()
    {
        ResultGrid& g = m_out.grid;
        const int n = static_cast<int>(m_num.rows.size());
        // Room for the header, the n value rows and the sum row; writeSumRows enlarges the grid
        // again when it is called.
        g.setRows(n + 2);
        for (int i = 0; i < n; ++i) {
            const FrequencyRow& row = m_num.rows[static_cast<std::size_t>(i)];
            const int r = i + 1;
            g.setRowHeight(r, 228);
            // Numbers are stored along with their display text, while texts and the empty value go
            // in as text only.
            if (row.value.isNumber())
                g.setNumber(r, ColValue, row.value.numberValue(), valueText(row.value, m_show.locale));
            else
                g.setText(r, ColValue, valueText(row.value, m_show.locale));
            g.setText(r, ColLabel, row.label);
            g.setAlignment(r, ColLabel, align::LeftCentre);
            g.setText(r, ColMark, markText(row.mark));
            g.setAlignment(r, ColMark, align::RightTop);
            g.setNumber(r, ColCount, row.count, formatCount(row.count));
        }
    }

    void writeSumRows()
    {
        ResultGrid& g = m_out.grid;
        const int s = static_cast<int>(m_num.rows.size()) + 1;
        // With 10 values the sum is in row 11. The valid cases follow in row 12 of 13 rows, or,
        // when separated, in row 13 of 14 with row 12 left blank.
        g.setRows(s + (m_opt.separateValidCases ? 3 : 2));
        // Both row numbers are kept in the result; writePercentages and setWidths read sumRow, so
        // they have to run after this.
        m_out.sumRow = s;
        m_out.validCasesRow = m_opt.separateValidCases ? s + 2 : s + 1;
        g.setText(s, ColLabel, text(QStringLiteral("Summe")));
        g.setNumber(s, ColCount, m_num.total, formatCount(m_num.total));
        g.setText(m_out.validCasesRow, ColLabel, text(QStringLiteral("Gültige Fälle")));
        g.setNumber(m_out.validCasesRow, ColCount, m_num.validTotal, formatCount(m_num.validTotal));
    }

    void setPercent(int r, int c, std::optional<double> p)
    {
        // An unset percentage leaves the cell as it is. The grid receives the unrounded number,
        // and only its text is cut to one decimal.
        if (p)
            m_out.grid.setNumber(r, c, *p, formatFixed(*p, 1, m_sep));
    }

    void writePercentages()
    {
        ResultGrid& g = m_out.grid;
        // Stops at rowsWithPercentages rather than at the last row, so rows not reached before a
        // cancel keep empty percentage cells.
        for (std::size_t i = 0; i < m_num.rowsWithPercentages; ++i) {
            const FrequencyRow& row = m_num.rows[i];
            const int r = static_cast<int>(i) + 1;
            setPercent(r, ColPercent, row.percent);
            if (row.mark != Mark::Missing) {
                setPercent(r, ColValid, row.validPercent);
                if (m_opt.cumulatedPercent)
                    setPercent(r, ColCumulative, row.cumulativePercent);
            } else {
                g.setText(r, ColValid, QStringLiteral(" "));
                if (m_opt.cumulatedPercent)
                    g.setText(r, ColCumulative, QStringLiteral(" "));
            }
        }
        // These are the added row percentages, not a fixed 100, so they can differ from it by
        // floating-point error.
        setPercent(m_out.sumRow, ColPercent, m_num.percentSum);
        setPercent(m_out.sumRow, ColValid, m_num.validPercentSum);
    }

    // Each column as wide as its widest text: the header (with a margin),
    // the value rows as they stood before their percentages, the sum row
    // and the row below it.
    void setWidths()
    {
        ResultGrid& g = m_out.grid;
        const int n = static_cast<int>(m_num.rows.size());
        for (int c = 0; c < m_cols; ++c) {
            int widest = m_show.metrics.twips(g.text(0, c), 50.0);
            for (int r = 1; r <= n; ++r)
                widest = std::max(widest, m_show.metrics.twips(c < ColPercent ? g.text(r, c) : QString(), 0.0));
            // The row after the sum exists in both layouts, as writeSumRows makes at least two
            // rows from sumRow on.
            for (int r : {m_out.sumRow, m_out.sumRow + 1})
                widest = std::max(widest, m_show.metrics.twips(g.text(r, c), 0.0));
            g.setColWidth(c, widest);
        }
    }

    const FrequencyNumbers& m_num;
    const FrequencyDisplay& m_show;
    const FrequencyOptions m_opt;
    const int m_cols;
    const QChar m_sep;
    FrequencyGrid m_out;
};

} // namespace

std::vector<ValueMark> FrequencyNumbers::marks() const
{
    // One entry per row in table order, unmarked rows included, in the same ValueMark form that
    // handMarks is read in.
    std::vector<ValueMark> out;
    out.reserve(rows.size());
    for (const FrequencyRow& row : rows)
        out.push_back({row.value, row.mark});
    return out;
}

FrequencyNumbers CountFrequencies(const FrequencyData& data)
{
    return FrequencyCounting(data).run();
}

FrequencyGrid LayoutFrequencyTable(const FrequencyNumbers& numbers, const FrequencyDisplay& display)
{
    return FrequencyLayout(numbers, display).run();
}

FrequencyTable BuildFrequencyTable(const FrequencyInput& input)
{
    FrequencyTable table;
    // Fills the FrequencyNumbers part of the table first, because the layout reads that part; the
    // second assignment then sets only the FrequencyGrid part and leaves the numbers alone.
    static_cast<FrequencyNumbers&>(table) = CountFrequencies(input);
    const FrequencyDisplay display{input.options, input.locale, input.getText, {input.measure}};
    static_cast<FrequencyGrid&>(table) = LayoutFrequencyTable(table, display);
    return table;
}

} // namespace vty::engines
