#include "descriptivesengine.h"

#include "missingvalues.h"
#include "numbertext.h"

#include <algorithm>
#include <numeric>

namespace vty::engines {

namespace {

const QString kNotNumeric = QStringLiteral("Descriptives nur für numerische Felder");

class DescriptivesBuilder {
public:
    explicit DescriptivesBuilder(const DescriptivesInput& in)
        : m_in(in), m_sep(decimalSeparator(in.locale, in.commaInPercent))
    {
    }

    DescriptivesResult run()
    {
        m_spec = MissingSpec::parse(m_in.missingSpec);
        if (!m_spec.ok()) {
            m_out.status = EngineStatus::Failed;
            m_out.messages.push_back(m_spec.errorMessage(m_in.getText));
            return std::move(m_out);
        }
        if (!checkValuesAreNumbers())
            return std::move(m_out);
        setUpGrid();
        const bool finished = m_in.grouped ? runGroups() : runAllCases();
        finish();
        if (!finished || aborted(m_in.abort))
            m_out.status = EngineStatus::Aborted;
        return std::move(m_out);
    }

private:
    double weightOf(const DescriptiveCase& c) const { return m_in.weighted ? c.weight : 1.0; }

    // In the case query after the missing-value condition ("stat").
    bool inStat(const DescriptiveCase& c) const
    {
        return m_spec.isEmpty() || (!c.value.isNull() && !m_spec.isUserMissing(c.value));
    }

    bool checkValuesAreNumbers()
    {
        if (!m_in.numericVariable)
            return true;
        for (const DescriptiveCase& c : m_in.cases) {
            if (c.value.isText() && !c.value.numeric()) {
                m_out.status = EngineStatus::Failed;
                m_out.messages.push_back(
                    {QStringLiteral("Fehler"),
                     QStringLiteral("13 Type mismatch: the value \"%1\" is no number.").arg(c.value.textValue())});
                return false;
            }
        }
        return true;
    }

    void setUpGrid()
    {
        ResultGrid& g = m_out.grid;
        g = ResultGrid(2, 3);
        g.tag = QStringLiteral("Descriptives");
        g.setColWidth(0, 500);
        g.setColWidth(1, 2000);
        g.setColWidth(2, 2000);
        g.fixedCols = 1;
        g.fixedRows = 1;
        const bool german = m_in.uiLanguage == 0;
        g.setText(0, 1, german ? QStringLiteral("Statistik") : QStringLiteral("Statistics"));
        g.setText(0, 2, german ? QStringLiteral("Wert") : QStringLiteral("Value"));
    }

    void validValues(const std::vector<const DescriptiveCase*>& cases, std::vector<WeightedValue>& out) const
    {
        out.clear();
        out.reserve(cases.size());
        for (const DescriptiveCase* c : cases) {
            if (c->value.isNull() || m_spec.isUserMissing(c->value))
                continue;
            const std::optional<double> x = c->value.numeric();
            if (x)
                out.push_back({*x, weightOf(*c)});
        }
    }

    void addStatisticRow(const QString& label, const QString& valueText)
    {
        ResultGrid& g = m_out.grid;
        g.setRows(g.rows() + 1);
        g.setText(g.rows() - 2, 1, label);
        g.setText(g.rows() - 2, 2, valueText);
    }

    void setNumberCell(int r, int c, std::optional<double> v, int digits)
    {
        const QString text = FormatStatistic(v, digits, m_sep);
        if (v && !text.isEmpty())
            m_out.grid.setNumber(r, c, *v, text);
        else
            m_out.grid.setText(r, c, text);
    }

    bool runAllCases()
    {
        const DescriptivesSelection& sel = m_in.selection;
        std::vector<const DescriptiveCase*> all;
        std::vector<const DescriptiveCase*> stat;
        all.reserve(m_in.cases.size());
        stat.reserve(m_in.cases.size());
        for (const DescriptiveCase& c : m_in.cases) {
            all.push_back(&c);
            if (inStat(c))
                stat.push_back(&c);
        }
        if (!all.empty() && sel.isShown(statistic::Count) && m_in.numericVariable)
            for (const DescriptiveCase* c : all)
                m_out.count += weightOf(*c);
        if (sel.isShown(statistic::Count)) {
            addStatisticRow(QStringLiteral("Count"), {});
            setNumberCell(m_out.grid.rows() - 2, 2, m_out.count, sel.digits(statistic::Count));
        }
        if (stat.empty())
            return true;
        if (!m_in.numericVariable) {
            addStatisticRow(lookUp(m_in.getText, kNotNumeric), {});
            return true;
        }
        std::vector<WeightedValue> values;
        validValues(stat, values);
        m_out.statistics = computeStatistics(values, sel.flags());
        const StatisticsResult& s = m_out.statistics;
        for (int i = 1; i < kStatisticCount; ++i) {
            if (!sel.isShown(i))
                continue;
            const QStringList labels = statisticLabels(i);
            for (int part = 0; part < labels.size(); ++part) {
                addStatisticRow(labels.at(part), {});
                if (s.validN > 0.0)
                    setNumberCell(m_out.grid.rows() - 2, 2, s.valueOf(i, part), sel.digits(i));
            }
        }
        return true;
    }

    static int kindRank(const Value& v) { return v.isNull() ? 0 : v.isNumber() ? 1 : 2; }

    static bool groupLess(const Value& a, const Value& b)
    {
        if (kindRank(a) != kindRank(b))
            return kindRank(a) < kindRank(b);
        if (a.isNumber())
            return a.numberValue() < b.numberValue();
        if (a.isText())
            return a.textValue() < b.textValue();
        return false;
    }

    QString groupText(const Value& v) const
    {
        if (v.isNumber())
            return codeText(v.numberValue(), m_in.locale);
        if (v.isText())
            return v.textValue();
        return {};
    }

    bool runGroups()
    {
        const DescriptivesSelection& sel = m_in.selection;
        ResultGrid& g = m_out.grid;
        g.setText(0, 0, m_in.groupHeader);
        g.resize(1, 1);
        for (int i = 0; i < kStatisticCount; ++i) {
            if (!sel.isShown(i))
                continue;
            for (const QString& label : statisticLabels(i)) {
                g.setCols(g.cols() + 1);
                g.setText(0, g.cols() - 1, label);
                g.setAlignment(0, g.cols() - 1, align::LeftBottom);
            }
        }
        for (int c = 0; c < g.cols(); ++c)
            g.setColWidth(c, 1500);

        // Cases ordered by group; the groups are those with cases in "stat".
        std::vector<std::size_t> order(m_in.cases.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return groupLess(m_in.cases[a].group, m_in.cases[b].group);
        });
        std::vector<const DescriptiveCase*> all;
        std::vector<const DescriptiveCase*> stat;
        std::vector<WeightedValue> values;
        for (std::size_t i = 0; i < order.size();) {
            if (aborted(m_in.abort))
                return false;
            const Value& group = m_in.cases[order[i]].group;
            all.clear();
            stat.clear();
            for (; i < order.size() && m_in.cases[order[i]].group == group; ++i) {
                const DescriptiveCase& c = m_in.cases[order[i]];
                all.push_back(&c);
                if (inStat(c))
                    stat.push_back(&c);
            }
            if (stat.empty())
                continue;
            describeGroup(group, all, stat, values);
        }
        return true;
    }

    void describeGroup(const Value& group, const std::vector<const DescriptiveCase*>& all,
                       const std::vector<const DescriptiveCase*>& stat, std::vector<WeightedValue>& values)
    {
        const DescriptivesSelection& sel = m_in.selection;
        ResultGrid& g = m_out.grid;
        g.setRows(g.rows() + 1);
        const int row = g.rows() - 1;
        g.setText(row, 0, groupText(group));
        DescriptivesGroup result;
        result.group = group;
        // Cases without a grouping value are listed but not described.
        if (group.isNull()) {
            m_out.groups.push_back(result);
            return;
        }
        if (sel.isShown(statistic::Count) && m_in.numericVariable)
            for (const DescriptiveCase* c : all)
                result.count += weightOf(*c);
        int col = 0;
        if (sel.isShown(statistic::Count))
            setNumberCell(row, ++col, result.count, sel.digits(statistic::Count));
        if (!m_in.numericVariable) {
            g.setText(row, 1, lookUp(m_in.getText, kNotNumeric));
            m_out.groups.push_back(result);
            return;
        }
        validValues(stat, values);
        result.statistics = computeStatistics(values, sel.flags());
        const StatisticsResult& s = result.statistics;
        for (int i = 1; i < kStatisticCount; ++i) {
            if (!sel.isShown(i))
                continue;
            const int parts = static_cast<int>(statisticLabels(i).size());
            for (int part = 0; part < parts; ++part) {
                ++col;
                if (i == statistic::ValidN || s.validN > 0.0)
                    setNumberCell(row, col, s.valueOf(i, part), sel.digits(i));
            }
        }
        m_out.groups.push_back(std::move(result));
    }

    void finish()
    {
        ResultGrid& g = m_out.grid;
        const int labelCols = m_in.grouped ? 1 : 2;
        for (int c = 0; c < g.cols(); ++c) {
            const int code = c < labelCols ? align::LeftBottom : align::RightCentre;
            g.setColAlignment(c, code);
            for (int r = 0; r < g.rows(); ++r)
                g.setAlignment(r, c, code);
        }
    }

    const DescriptivesInput& m_in;
    QChar m_sep;
    MissingSpec m_spec;
    DescriptivesResult m_out;
};

} // namespace

DescriptivesResult BuildDescriptives(const DescriptivesInput& input)
{
    return DescriptivesBuilder(input).run();
}

} // namespace vty::engines
