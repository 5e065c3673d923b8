#include "crosstabengine.h"

#include "counttable.h"
#include "missingvalues.h"
#include "numbertext.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace vty::engines {

namespace {

QString axisIdentity(const Value& v, const QString& code)
{
    return v.isNull() ? QStringLiteral("N") : u'C' + code;
}

// The rows or the columns while the header pass collects them.
class AxisCollector {
public:
    AxisCollector(const std::vector<ValueLabel>& labels, const MissingSpec& userMissing, bool noLabels,
                  bool includeMissing, const QLocale& locale)
        : m_labels(labels), m_spec(userMissing), m_noLabels(noLabels), m_includeMissing(includeMissing), m_locale(locale)
    {
    }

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
        if (m_index.contains(id) || m_refused.contains(id))
            return false;
        const bool gets = m_includeMissing || (!v.isNull() && !m_spec.isUserMissing(v));
        if (!gets) {
            m_refused.insert(id);
            return true;
        }
        AxisValue a;
        a.value = v;
        a.code = code;
        const std::optional<QString> label = m_labels.find(v);
        if (!label)
            a.label = v.isNull() ? QStringLiteral("SYSMIS") : QString();
        else if (!m_noLabels)
            a.label = *label;
        if (fresh)
            a.mark = (v.isNull() || m_spec.isUserMissing(v)) ? Mark::Missing : Mark::None;
        m_index.insert(id, static_cast<int>(m_values.size()));
        m_values.push_back(std::move(a));
        return true;
    }

    // Sorted headers, and the position of each identity in them.
    std::vector<AxisValue> sorted(QHash<QString, int>& position) const
    {
        std::vector<AxisValue> out = m_values;
        std::stable_sort(out.begin(), out.end(), [](const AxisValue& a, const AxisValue& b) {
            return ValueOrderKey::of(a.value) < ValueOrderKey::of(b.value);
        });
        position.clear();
        for (std::size_t i = 0; i < out.size(); ++i)
            position.insert(axisIdentity(out[i].value, out[i].code), static_cast<int>(i));
        return out;
    }

private:
    LabelMap m_labels;
    const MissingSpec& m_spec;
    bool m_noLabels;
    bool m_includeMissing;
    QLocale m_locale;
    std::vector<AxisValue> m_values;
    QHash<QString, int> m_index;
    QSet<QString> m_refused;
};

enum class PercentKind { Column, Row, Total };

class CrosstabBuilder {
public:
    explicit CrosstabBuilder(const CrosstabInput& in)
        : m_in(in), m_opt(in.options), m_sep(decimalSeparator(in.locale, in.options.commaInPercent))
    {
    }

    CrosstabResult run()
    {
        const MissingSpec rowSpec = MissingSpec::parse(m_in.rowMissingSpec);
        const MissingSpec colSpec = MissingSpec::parse(m_in.columnMissingSpec);
        for (const MissingSpec* s : {&rowSpec, &colSpec}) {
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
        if (!headerPass(rowSpec, colSpec) || !fillCounts()) {
            m_out.status = EngineStatus::Aborted;
            return std::move(m_out);
        }
        addSums();
        removeEmptyRowsAndColumns();
        prepareVariants();
        fillPercentages(m_out.columnPercent, PercentKind::Column);
        fillPercentages(m_out.rowPercent, PercentKind::Row);
        fillPercentages(m_out.totalPercent, PercentKind::Total);
        writeNLabels();
        finish();
        return std::move(m_out);
    }

private:
    QString text(const QString& german) const { return lookUp(m_in.getText, german); }

    // --- header pass --------------------------------------------------------
    bool headerPass(const MissingSpec& rowSpec, const MissingSpec& colSpec)
    {
        const bool fresh = !m_in.handMarked.has_value();
        AxisCollector rows(m_in.rowLabels, rowSpec, m_opt.noRowLabels, m_opt.includeMissingXTab, m_in.locale);
        AxisCollector cols(m_in.columnLabels, colSpec, m_opt.noColumnLabels, m_opt.includeMissingXTab, m_in.locale);
        m_codes.reserve(m_in.records.size());
        for (const CrosstabRecord& rec : m_in.records)
            m_codes.emplace_back(valueText(rec.row, m_in.locale).trimmed(), valueText(rec.column, m_in.locale).trimmed());
        if (!fresh) {
            rows.keep(m_in.handMarked->rows);
            cols.keep(m_in.handMarked->columns);
        }
        const std::size_t n = std::min(m_in.records.size(), static_cast<std::size_t>(kMaxCrosstabRecords));
        for (std::size_t i = 0; i < n; ++i) {
            const CrosstabRecord& rec = m_in.records[i];
            if (cols.meet(rec.column, m_codes[i].second, fresh) && aborted(m_in.abort))
                return false;
            rows.meet(rec.row, m_codes[i].first, fresh);
        }
        if (m_in.records.size() > n) {
            m_out.recordLimitReached = true;
            m_out.messages.push_back({QString(), text(kRowLimitMessage)});
        }
        m_out.headers.rows = rows.sorted(m_rowPos);
        m_out.headers.columns = cols.sorted(m_colPos);
        return true;
    }

    // --- counts, sums -------------------------------------------------------
    bool fillCounts()
    {
        const int nr = static_cast<int>(m_out.headers.rows.size());
        const int nc = static_cast<int>(m_out.headers.columns.size());
        QHash<qint64, double> counts;
        bool warned = false;
        for (std::size_t k = 0; k < m_in.records.size(); ++k) {
            const CrosstabRecord& rec = m_in.records[k];
            if (!rec.count) {
                if (!warned)
                    m_out.messages.push_back({QString(), text(kWeightWarning)});
                warned = true;
                continue;
            }
            const auto r = m_rowPos.constFind(axisIdentity(rec.row, m_codes[k].first));
            const auto c = m_colPos.constFind(axisIdentity(rec.column, m_codes[k].second));
            if (r == m_rowPos.constEnd() || c == m_colPos.constEnd())
                continue;
            counts[static_cast<qint64>(*r) * nc + *c] += *rec.count;
        }
        // Work grid: headers in rows/columns 0..2, values from (3, 3), a spare last row and column.
        ResultGrid& w = m_out.absolute;
        w = ResultGrid(3 + nr + 1, 3 + nc + 1);
        w.tag = QStringLiteral("Crosstab");
        w.fixedRows = 2;
        w.fixedCols = 2;
        w.setText(0, 1, m_in.columnVariable);
        w.setText(1, 0, m_in.rowVariable);
        for (int c = 0; c < w.cols(); ++c)
            w.setColAlignment(c, align::General);
        w.setColWidth(0, 750);
        w.setColWidth(1, 2000);
        for (int j = 0; j < nc; ++j) {
            const AxisValue& a = m_out.headers.columns[static_cast<std::size_t>(j)];
            w.setText(0, 3 + j, a.code);
            w.setText(1, 3 + j, a.label);
            w.setText(2, 3 + j, markText(a.mark));
        }
        for (int i = 0; i < nr; ++i) {
            const AxisValue& a = m_out.headers.rows[static_cast<std::size_t>(i)];
            const int r = 3 + i;
            w.setText(r, 0, a.code);
            w.setText(r, 1, a.label);
            w.setText(r, 2, markText(a.mark));
            double rowTotal = 0.0;
            for (int j = 0; j < nc; ++j) {
                const double n = counts.value(static_cast<qint64>(i) * nc + j, 0.0);
                if (n != 0.0) {
                    const double shown = roundHalfUp(n);
                    w.setNumber(r, 3 + j, shown, formatCount(shown));
                    rowTotal += shown;
                }
            }
            setWhole(w, r, w.cols() - 1, roundHalfUp(rowTotal));
            if (aborted(m_in.abort))
                return false;
        }
        return true;
    }

    static double num(const ResultGrid& g, int r, int c) { return g.value(r, c).value_or(0.0); }
    static bool isX(const ResultGrid& g, int r, int c) { return g.text(r, c) == QLatin1String("X"); }
    static void setWhole(ResultGrid& g, int r, int c, double v) { g.setNumber(r, c, v, formatCount(v)); }

    void addSums()
    {
        ResultGrid& w = m_out.absolute;
        const int R = w.rows();
        const int C = w.cols();
        const QString sum = text(QStringLiteral("Summe"));
        w.setText(R - 1, 0, sum);
        w.setText(0, C - 1, sum);
        for (int c = 3; c <= C - 1; ++c) {
            double s = 0.0;
            for (int r = 3; r <= R - 2; ++r)
                s += num(w, r, c);
            setWhole(w, R - 1, c, roundHalfUp(s));
        }
        w.setText(2, 2, text(QStringLiteral("Missing")));
        // Valid sums: only cells whose row and column are not marked missing.
        w.resize(R + 1, C + 1);
        const int R1 = R + 1;
        const int C1 = C + 1;
        w.setColAlignment(C1 - 1, align::General);
        const QString valid = text(QStringLiteral("Gült. Summe"));
        w.setText(R1 - 1, 0, valid);
        w.setText(0, C1 - 1, valid);
        auto setValid = [&w](int r, int c, double s) {
            const double v = roundHalfUp(s);
            if (v != 0.0)
                setWhole(w, r, c, v);
        };
        for (int c = 3; c <= C1 - 3; ++c) {
            double s = 0.0;
            for (int r = 3; r <= R1 - 3; ++r)
                if (!isX(w, r, 2) && !isX(w, 2, c))
                    s += num(w, r, c);
            setValid(R1 - 1, c, s);
        }
        for (int r = 3; r <= R1 - 1; ++r) {
            if (r == R1 - 2)
                continue;
            double s = 0.0;
            for (int c = 3; c <= C1 - 3; ++c)
                if (!isX(w, r, 2) && !isX(w, 2, c))
                    s += num(w, r, c);
            setValid(r, C1 - 1, s);
        }
    }

    // Rows, then columns, whose total reads exactly "0" go.
    void removeEmptyRowsAndColumns()
    {
        ResultGrid& w = m_out.absolute;
        auto& rows = m_out.headers.rows;
        auto& cols = m_out.headers.columns;
        std::vector<bool> goneRows(static_cast<std::size_t>(w.rows()), false);
        std::vector<AxisValue> keptRows;
        for (int r = 3; r < w.rows(); ++r) {
            const bool gone = w.text(r, w.cols() - 2) == QLatin1String("0");
            goneRows[static_cast<std::size_t>(r)] = gone;
            if (!gone && r - 3 < static_cast<int>(rows.size()))
                keptRows.push_back(rows[static_cast<std::size_t>(r - 3)]);
        }
        w.removeRows(goneRows);
        rows = std::move(keptRows);
        std::vector<bool> goneCols(static_cast<std::size_t>(w.cols()), false);
        std::vector<AxisValue> keptCols;
        for (int c = 3; c < w.cols(); ++c) {
            const bool gone = w.text(w.rows() - 2, c) == QLatin1String("0");
            goneCols[static_cast<std::size_t>(c)] = gone;
            if (!gone && c - 3 < static_cast<int>(cols.size()))
                keptCols.push_back(cols[static_cast<std::size_t>(c - 3)]);
        }
        w.removeColumns(goneCols);
        cols = std::move(keptCols);
        // Alignments of the header cells and label cells.
        for (int c = 3; c < w.cols(); ++c) {
            w.setAlignment(1, c, align::LeftCentre);
            w.setAlignment(2, c, align::RightTop);
        }
        for (int r = 3; r < w.rows(); ++r) {
            w.setAlignment(r, 1, align::LeftCentre);
            w.setAlignment(r, 2, align::RightTop);
        }
    }

    // The percentage grids get the labels and marks; sized for the N rows and columns.
    void prepareVariants()
    {
        const ResultGrid& w = m_out.absolute;
        const int extra = m_opt.includeNinXTab ? 2 : 0;
        for (ResultGrid* g : {&m_out.columnPercent, &m_out.rowPercent, &m_out.totalPercent}) {
            *g = ResultGrid(w.rows() + extra, w.cols() + extra);
            g->tag = w.tag;
            g->fixedRows = 2;
            g->fixedCols = 2;
            for (int c = 0; c < g->cols(); ++c)
                g->setColAlignment(c, align::General);
            g->setColWidth(0, 750);
            g->setColWidth(1, 2000);
            for (int c = 0; c < w.cols(); ++c)
                for (int r = 0; r <= 2; ++r)
                    g->cell(r, c) = w.cell(r, c);
            for (int r = 0; r < w.rows(); ++r)
                for (int c = 0; c <= 2; ++c)
                    g->cell(r, c) = w.cell(r, c);
        }
    }

    // --- percentages --------------------------------------------------------
    struct Percent {
        QString text;
        std::optional<double> value;
    };

    Percent percentOf(double count, double base) const
    {
        const double p = count * 100.0 / base;
        return {decorate(formatFixed(p, 1, m_sep)), p};
    }
    Percent zeroPercent() const { return {decorate(formatFixed(0.0, 1, m_sep)), 0.0}; }
    QString decorate(const QString& s) const
    {
        return (m_opt.showPercentSign && !s.isEmpty()) ? s + u'%' : s;
    }

    Percent stepA(PercentKind kind, int r, int c) const
    {
        const ResultGrid& w = m_out.absolute;
        const int R = w.rows();
        const int C = w.cols();
        const bool empty = w.text(r, c).isEmpty();
        if (m_opt.includeMissingInPercentXTab) {
            if ((r == R - 1 && c == C - 2) || (r == R - 2 && c == C - 1))
                return {};
            double d = 0.0;
            switch (kind) {
            case PercentKind::Column: d = (c == C - 1) ? num(w, R - 2, C - 2) : num(w, R - 2, c); break;
            case PercentKind::Row: d = (r == R - 1) ? num(w, R - 2, C - 2) : num(w, r, C - 2); break;
            case PercentKind::Total: d = num(w, R - 2, C - 2); break;
            }
            if (!empty && d != 0.0)
                return percentOf(num(w, r, c), d);
            return zeroPercent();
        }
        switch (kind) {
        case PercentKind::Column: {
            const double d = num(w, R - 1, c);
            if (d == 0.0 || isX(w, r, 2) || r == R - 2 || empty)
                return {};
            return percentOf(num(w, r, c), d);
        }
        case PercentKind::Row: {
            const double d = num(w, r, C - 1);
            if (d == 0.0 || isX(w, 2, c) || empty || c == C - 2)
                return {};
            return percentOf(num(w, r, c), d);
        }
        case PercentKind::Total: {
            const double d = num(w, R - 1, C - 1);
            if (d == 0.0 || isX(w, 2, c) || isX(w, r, 2) || empty || c == C - 2 || r == R - 2)
                return {};
            return percentOf(num(w, r, c), d);
        }
        }
        return {};
    }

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

    void writeN(ResultGrid& g, int r, int c, const GridCell& source) const
    {
        const double n = source.value.value_or(0.0);
        g.setNumber(r, c, n, m_opt.includeNinXTabPercentNFirst ? source.text : u'(' + source.text + u')');
    }

    void fillPercentages(ResultGrid& g, PercentKind kind) const
    {
        const ResultGrid& w = m_out.absolute;
        const int R = w.rows();
        const int C = w.cols();
        const bool nOn = m_opt.includeNinXTab;
        const bool inclMissing = m_opt.includeMissingInPercentXTab;
        for (int c = 3; c <= C - 1; ++c) {
            for (int r = 3; r <= R - 1; ++r) {
                // A, B, C: the percentage text in its place.
                const Percent s = stepA(kind, r, c);
                const int rr = (nOn && r == R - 1) ? r + 1 : r;
                const int cc = (nOn && c == C - 1) ? c + 1 : c;
                g.cell(rr, cc).text = s.text;
                g.cell(rr, cc).value = s.value;
                // D: counts beside the percentages.
                if (m_opt.includeNinXTabPercent) {
                    if (r <= R - 3 && c <= C - 3)
                        annotate(g, r, c, w.text(r, c));
                    if (!inclMissing) {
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
                // E: the N rows.
                if ((r == R - 1 || (inclMissing && r == R - 2)) && !w.text(r, c).isEmpty()) {
                    if (r == R - 2)
                        writeN(g, R - 1, c == C - 2 ? C - 1 : c, w.cell(r, c));
                    else
                        writeN(g, R + 1, c == C - 1 ? C + 1 : c, w.cell(r, c));
                }
                // F: the N columns.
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
        const std::array<QString, 4> labels{QStringLiteral("N ") + valid, valid, QStringLiteral("N ") + sum, sum};
        for (ResultGrid* g : {&m_out.columnPercent, &m_out.rowPercent, &m_out.totalPercent}) {
            for (int i = 0; i < 4; ++i) {
                g->setText(g->rows() - 1 - i, 0, labels[static_cast<std::size_t>(i)]);
                g->setText(0, g->cols() - 1 - i, labels[static_cast<std::size_t>(i)]);
            }
        }
    }

    // --- finishing ----------------------------------------------------------
    bool anyMark() const
    {
        const ResultGrid& w = m_out.absolute;
        for (int c = 3; c < w.cols(); ++c)
            if (isX(w, 2, c))
                return true;
        for (int r = 3; r < w.rows(); ++r)
            if (isX(w, r, 2))
                return true;
        return false;
    }

    void finish()
    {
        std::array<ResultGrid*, 3> percentGrids{&m_out.columnPercent, &m_out.rowPercent, &m_out.totalPercent};
        if (!m_opt.includeMissingXTab && m_opt.includeMissingInPercentXTab && !anyMark()) {
            const int k = m_opt.includeNinXTab ? 2 : 1;
            for (ResultGrid* g : percentGrids)
                g->resize(g->rows() - k, g->cols() - k);
        }
        if (m_opt.autoColWidth) {
            const int M = m_out.absolute.cols();
            setWidths(m_out.absolute, M - 3, false);
            const int T = m_opt.includeNinXTab ? M - 5 : M - 3;
            setWidths(m_out.columnPercent, T, true);
            setWidths(m_out.rowPercent, T, false);
            setWidths(m_out.totalPercent, T, false);
        }
        for (ResultGrid* g : percentGrids)
            removeEmptyRows(*g);
        if (!m_opt.showValidSums) {
            const QString valid = text(QStringLiteral("Gült. Summe"));
            for (ResultGrid* g : {&m_out.absolute, &m_out.columnPercent, &m_out.rowPercent, &m_out.totalPercent})
                removeValidSums(*g, valid);
        }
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
                const QString measured = t == QLatin1String("X") ? QStringLiteral("Mis") : t;
                const int width = measuredTwips(m_in.measure, m_in.twipsPerPixel, measured, 50.0);
                if ((r == 2 && c == 2) || (r == 0 && c > limit)) {
                    if (c > limit)
                        header = width;
                } else {
                    widest = std::max(widest, width);
                }
            }
            if (widest <= 50)
                widest = 0;
            else if (header > widest)
                widest = header;
            g.setColWidth(c, widest);
        }
    }

    static void removeEmptyRows(ResultGrid& g)
    {
        std::vector<bool> gone(static_cast<std::size_t>(g.rows()), false);
        for (int r = 2; r < g.rows(); ++r) {
            bool empty = true;
            for (int c = 2; c < g.cols() && empty; ++c)
                empty = g.text(r, c).isEmpty();
            gone[static_cast<std::size_t>(r)] = empty;
        }
        g.removeRows(gone);
    }

    static void removeValidSums(ResultGrid& g, const QString& label)
    {
        for (int r = 2; r < g.rows(); ++r) {
            if (g.text(r, 0) == label) {
                g.removeRow(r);
                break;
            }
        }
        for (int c = 2; c < g.cols(); ++c) {
            if (g.text(0, c) == label) {
                g.removeColumn(c);
                break;
            }
        }
    }

    const CrosstabInput& m_in;
    const CrosstabOptions m_opt;
    const QChar m_sep;
    std::vector<std::pair<QString, QString>> m_codes; // code texts of each record's row and column
    QHash<QString, int> m_rowPos;
    QHash<QString, int> m_colPos;
    CrosstabResult m_out;
};

} // namespace

CrosstabResult BuildCrosstab(const CrosstabInput& input)
{
    return CrosstabBuilder(input).run();
}

} // namespace vty::engines
