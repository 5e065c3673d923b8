/*
 * Turns single cases into the counts and statistics of a variable, for the whole set or per group,
 * and lays them out as a grid. Cases enter a DescriptivesCases, where groupOf() gives the index of
 * a group and the add methods sort a value into that group's running sums. DescribeCases() then
 * consumes the collected groups, checks that the run is possible and draws the numbers from the
 * sums. LayoutDescriptives() reads those numbers and writes the cells. BuildDescriptives() runs
 * these steps in that order with one setup, so that collecting and describing use the same missing
 * values and the same selection.
 */
#include "descriptivesengine.h"

#include "missingvalues.h"
#include "numbertext.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numeric>

namespace vty::engines {

namespace {

// Goes through lookUp() at both places where it is shown, so it serves as the key of the
// translated text.
const QString kNotNumeric = QStringLiteral("Descriptives nur für numerische Felder");

} // namespace

// --- the cases ------------------------------------------------------------------

DescriptivesCases::DescriptivesCases(bool weighted, const DescriptivesSetup& setup)
    : m_weighted(weighted), m_missing(MissingDefinition::parse(setup.missingDefinition)), m_flags(setup.selection.flags())
{
    // Group 0 exists from the start and takes the cases of an ungrouped run; at() also falls back
    // on it. It is not entered in the lookup tables, so groupOf() never returns it, not even for a
    // null group value.
    m_groups.push_back(newGroup(Value::null()));
}

DescriptivesCases::Group DescriptivesCases::newGroup(const Value& value) const
{
    return {value, 0.0, false, 0, StatisticsAccumulator(m_flags)};
}

// An index out of range stops a debug build at the assert; with asserts switched off the case
// lands in group 0 instead of reading past the end.
DescriptivesCases::Group& DescriptivesCases::at(std::size_t group)
{
    assert(group < m_groups.size());
    return m_groups[group < m_groups.size() ? group : 0];
}

// Returns the index of the group with this value and creates the group at its first appearance.
// The index a new group would get is offered to the lookup first; getting it back means the value
// is new. For example, the first value gets 1, a second distinct one 2, and the first value again
// returns 1 without adding a group.
std::size_t DescriptivesCases::groupOf(const Value& group)
{
    const std::size_t next = m_groups.size();
    switch (group.kind()) {
    case Value::Kind::Number: {
        const auto [it, added] = m_numberGroups.try_emplace(group.numberValue(), next);
        if (!added)
            return it->second;
        break;
    }
    case Value::Kind::Text:
    case Value::Kind::Null:
        if (const std::size_t known = m_keys.findOrAdd(group, next); known != next)
            return known;
        break;
    }
    // Has to follow each registration above, since the index stored there is the position this
    // push fills.
    m_groups.push_back(newGroup(group));
    return next;
}

// The weight is looked at only in a weighted run. A rejected case is counted here, so callers just
// return and must not count it again.
bool DescriptivesCases::usable(double weight)
{
    if (m_weighted && !isUsableWeight(weight)) {
        ++m_unusable;
        return false;
    }
    return true;
}

// Adds one case with a numeric value. A user-missing value raises the group's count but stays out
// of the statistics: with weight 2 and a value defined as missing, count grows by 2 and valid is
// unchanged.
void DescriptivesCases::addNumber(double x, double weight, std::size_t group)
{
    // Tested before isUsableNumber(), so that a system-missing number is treated as an empty field
    // and not counted as unusable.
    if (isSystemMissingNumber(x)) {
        addNull(weight, group);
        return;
    }
    if (!isUsableNumber(x)) {
        ++m_unusable;
        return;
    }
    if (!usable(weight))
        return;
    Group& g = at(group);
    const double w = m_weighted ? weight : 1.0;
    g.count += w;
    g.hasCases = true;
    if (!m_missing.isUserMissing(x))
        g.valid.add(x, w);
}

// An empty field is a case of the group, so it raises the count, but it never reaches the
// accumulator.
void DescriptivesCases::addNull(double weight, std::size_t group)
{
    if (!usable(weight))
        return;
    Group& g = at(group);
    g.count += m_weighted ? weight : 1.0;
    g.hasCases = true;
}

// Text that parses as a number is treated exactly like that number. Other text raises the group's
// text counter but not its count, and the first such text is kept for the error message of
// DescriptivesCounting::run().
void DescriptivesCases::addText(const QString& text, double weight, std::size_t group)
{
    if (const std::optional<double> x = parseNumber(text)) {
        addNumber(*x, weight, group);
        return;
    }
    if (!usable(weight))
        return;
    if (m_nonNumbers++ == 0)
        m_firstNonNumber = text;
    ++at(group).texts;
}

void DescriptivesCases::add(const Value& value, double weight, std::size_t group)
{
    switch (value.kind()) {
    case Value::Kind::Number:
        addNumber(value.numberValue(), weight, group);
        break;
    case Value::Kind::Text:
        addText(value.textValue(), weight, group);
        break;
    case Value::Kind::Null:
        addNull(weight, group);
        break;
    }
}

// --- the numbers ----------------------------------------------------------------

namespace {

// Serves a single run: run() moves the result out of the object. The setup is held by reference
// and must outlive it.
class DescriptivesCounting {
public:
    DescriptivesCounting(DescriptivesCases cases, const DescriptivesSetup& setup)
        : m_unusable(cases.unusable()),
          m_nonNumbers(cases.nonNumbers()),
          m_firstNonNumber(cases.firstNonNumber()),
          m_groups(cases.takeGroups()),
          m_setup(setup)
    {
        // Group 0 must exist: describeAllCases() takes the front element, and describeGroups()
        // computes size() - 1, which would wrap around on an empty vector.
        if (m_groups.empty())
            m_groups.resize(1);
    }

    DescriptivesNumbers run()
    {
        m_out.grouped = m_setup.grouped;
        m_out.numericVariable = m_setup.numericVariable;
        m_missing = MissingDefinition::parse(m_setup.missingDefinition);
        // Both failures return before anything is counted, so a failed result carries its message
        // but no numbers.
        if (!m_missing.ok()) {
            m_out.status = EngineStatus::Failed;
            m_out.messages.push_back(m_missing.errorMessage(m_setup.getText));
            return std::move(m_out);
        }
        // One text that is not a number is enough to fail the run of a numeric variable, whichever
        // group it is in. For other variables such texts are ordinary cases.
        if (m_setup.numericVariable && m_nonNumbers > 0) {
            m_out.status = EngineStatus::Failed;
            m_out.messages.push_back(
                {lookUp(m_setup.getText, QStringLiteral("Fehler")),
                 QStringLiteral("13 ")
                     + lookUp(m_setup.getText, QStringLiteral("Typen unverträglich: Der Wert \"%1\" ist keine Zahl."))
                           .arg(m_firstNonNumber)});
            return std::move(m_out);
        }
        // Unusable cases add a message but do not change the status; the run goes on with the
        // rest.
        if (m_unusable > 0)
            m_out.messages.push_back({QString(), lookUp(m_setup.getText, kUnusableCasesMessage)});
        const bool finished = m_setup.grouped ? describeGroups() : describeAllCases();
        // An aborted run keeps the groups described so far, and the status tells that they may be
        // incomplete.
        if (!finished || aborted(m_setup.abort))
            m_out.status = EngineStatus::Aborted;
        return std::move(m_out);
    }

private:
    using Group = DescriptivesCases::Group;

    // Some case of the group passes the missing-value condition of the case query.
    bool passesCondition(const Group& g) const
    {
        // Without a missing-value definition an empty field is enough for a group to pass. With
        // one, empty and user-missing cases do not count here, so a group made up of nothing else
        // is dropped from the list.
        if (m_missing.isEmpty())
            return g.hasCases || g.texts > 0;
        return g.texts > 0 || g.valid.count() > 0;
    }

    double countOf(const Group& g) const { return m_setup.numericVariable ? g.count : 0.0; }

    static StatisticsResult statisticsOf(const Group& g) { return g.valid.result(); }

    // Works on group 0 alone. The count is set even when no case passes the condition; the
    // statistics then keep their initial state.
    bool describeAllCases()
    {
        const Group& all = m_groups.front();
        m_out.count = countOf(all);
        m_out.hasCases = passesCondition(all);
        if (m_out.hasCases && m_setup.numericVariable)
            m_out.statistics = statisticsOf(all);
        return true;
    }

    static int kindRank(const Value& v) { return v.isNull() ? 0 : v.isNumber() ? 1 : 2; }

    // Orders empty values first, then numbers by size, then texts without regard to case. Two
    // texts that differ only in case compare as equal although they may be separate groups.
    static bool groupLess(const Value& a, const Value& b)
    {
        if (kindRank(a) != kindRank(b))
            return kindRank(a) < kindRank(b);
        if (a.isNumber())
            return a.numberValue() < b.numberValue();
        if (a.isText())
            return a.textValue().compare(b.textValue(), Qt::CaseInsensitive) < 0;
        return false;
    }

    bool describeGroups()
    {
        std::vector<Group>& groups = m_groups;
        // Sorts indexes instead of the groups themselves, leaving out group 0: four groups give
        // the order 1, 2, 3 before sorting. The stable sort keeps groups that compare as equal in
        // the order they first came.
        std::vector<std::size_t> order(groups.size() - 1);
        std::iota(order.begin(), order.end(), std::size_t{1});
        std::stable_sort(order.begin(), order.end(),
                         [&groups](std::size_t a, std::size_t b) { return groupLess(groups[a].value, groups[b].value); });
        for (std::size_t index : order) {
            if (aborted(m_setup.abort))
                return false;
            const Group& g = groups[index];
            if (!passesCondition(g))
                continue;
            DescriptivesGroup result;
            result.group = g.value;
            // Cases without a grouping value are listed but not described.
            if (!g.value.isNull()) {
                result.count = countOf(g);
                if (m_setup.numericVariable)
                    result.statistics = statisticsOf(g);
            }
            m_out.groups.push_back(std::move(result));
        }
        return true;
    }

    std::size_t m_unusable;
    std::size_t m_nonNumbers;
    QString m_firstNonNumber;
    std::vector<Group> m_groups; // group 0: all cases without a grouping variable
    const DescriptivesSetup& m_setup;
    MissingDefinition m_missing;
    DescriptivesNumbers m_out;
};

// --- the grid -------------------------------------------------------------------

class DescriptivesLayout {
public:
    DescriptivesLayout(const DescriptivesNumbers& numbers, const DescriptivesDisplay& display)
        : m_num(numbers), m_show(display), m_sep(decimalSeparator(display.locale, display.commaInPercent))
    {
    }

    ResultGrid run()
    {
        // Only a failed run gets an empty grid; an aborted one is laid out with the numbers it
        // has.
        if (m_num.status == EngineStatus::Failed)
            return {};
        setUpGrid();
        if (m_num.grouped)
            writeGroups();
        else
            writeAllCases();
        // Comes last because it walks over the rows and columns present at that moment, and the
        // write methods add them as they go.
        align();
        return std::move(m_grid);
    }

private:
    const DescriptivesSelection& selection() const { return m_show.selection; }

    void setUpGrid()
    {
        ResultGrid& g = m_grid;
        g = ResultGrid(2, 3);
        g.tag = QStringLiteral("Descriptives");
        g.setColWidth(0, 500);
        g.setColWidth(1, 2000);
        g.setColWidth(2, 2000);
        g.fixedCols = 1;
        g.fixedRows = 1;
        const bool german = m_show.uiLanguage == vty::ui::Language::German;
        g.setText(0, 1, german ? QStringLiteral("Statistik") : QStringLiteral("Statistics"));
        g.setText(0, 2, german ? QStringLiteral("Wert") : QStringLiteral("Value"));
    }

    // Appends an empty row and writes the label into the one before it. The first call turns two
    // rows into three and fills row 1, the next fills row 2, so callers find the current row at
    // rows() - 2.
    void addStatisticRow(const QString& label)
    {
        m_grid.setRows(m_grid.rows() + 1);
        m_grid.setText(m_grid.rows() - 2, 1, label);
    }

    // The number is stored beside its text only if there is a value and it formats to something;
    // otherwise the cell holds plain text.
    void setNumberCell(int r, int c, std::optional<double> v, int digits)
    {
        const QString text = FormatStatistic(v, digits, m_sep);
        if (v && !text.isEmpty())
            m_grid.setNumber(r, c, *v, text);
        else
            m_grid.setText(r, c, text);
    }

    // One row per statistic, the grid's last row left empty.
    void writeAllCases()
    {
        const DescriptivesSelection& sel = selection();
        if (sel.isShown(statistic::Count)) {
            addStatisticRow(QStringLiteral("Count"));
            setNumberCell(m_grid.rows() - 2, 2, m_num.count, sel.digits(statistic::Count));
        }
        // The count row stands already, so a table without cases still shows its count when that
        // is selected.
        if (!m_num.hasCases)
            return;
        if (!m_num.numericVariable) {
            addStatisticRow(lookUp(m_show.getText, kNotNumeric));
            return;
        }
        const StatisticsResult& s = m_num.statistics;
        // Starts at 1 because index 0, the count, was written above.
        for (int i = 1; i < kStatisticCount; ++i) {
            if (!sel.isShown(i))
                continue;
            const QStringList labels = statisticLabels(i);
            for (int part = 0; part < labels.size(); ++part) {
                addStatisticRow(labels.at(part));
                // Without valid cases the labels are still listed, with their value cells left
                // empty.
                if (s.validN > 0.0)
                    setNumberCell(m_grid.rows() - 2, 2, s.valueOf(i, part), sel.digits(i));
            }
        }
    }

    QString groupText(const Value& v) const
    {
        if (v.isNumber())
            return codeText(v.numberValue(), m_show.locale);
        if (v.isText())
            return v.textValue();
        return {};
    }

    // A header of the statistics' labels, then one row per group.
    void writeGroups()
    {
        const DescriptivesSelection& sel = selection();
        ResultGrid& g = m_grid;
        g.setText(0, 0, m_show.groupHeader);
        // Cuts the prepared grid down to its top left cell; the statistics' columns and the group
        // rows are then appended one at a time.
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
        for (const DescriptivesGroup& group : m_num.groups)
            writeGroup(group);
    }

    void writeGroup(const DescriptivesGroup& group)
    {
        const DescriptivesSelection& sel = selection();
        ResultGrid& g = m_grid;
        g.setRows(g.rows() + 1);
        const int row = g.rows() - 1;
        g.setText(row, 0, groupText(group.group));
        if (group.group.isNull())
            return;
        // Must step through the columns in the same order as the header loop of writeGroups().
        // With the count and a two-part statistic shown, the count goes to column 1 and the parts
        // to 2 and 3.
        int col = 0;
        if (sel.isShown(statistic::Count))
            setNumberCell(row, ++col, group.count, sel.digits(statistic::Count));
        if (!m_num.numericVariable) {
            g.setText(row, 1, lookUp(m_show.getText, kNotNumeric));
            return;
        }
        const StatisticsResult& s = group.statistics;
        for (int i = 1; i < kStatisticCount; ++i) {
            if (!sel.isShown(i))
                continue;
            const int parts = static_cast<int>(statisticLabels(i).size());
            for (int part = 0; part < parts; ++part) {
                // Advances for cells left empty too, otherwise later values would slip under the
                // wrong header.
                ++col;
                // The number of valid cases is written even when it is 0; the other statistics
                // stay empty then.
                if (i == statistic::ValidN || s.validN > 0.0)
                    setNumberCell(row, col, s.valueOf(i, part), sel.digits(i));
            }
        }
    }

    // Label columns left and bottom, value columns right and centred.
    void align()
    {
        ResultGrid& g = m_grid;
        // Grouped tables have their row labels in column 0; ungrouped ones have them in column 1,
        // after a narrow column without text.
        const int labelCols = m_num.grouped ? 1 : 2;
        for (int c = 0; c < g.cols(); ++c) {
            const int code = c < labelCols ? align::LeftBottom : align::RightCentre;
            g.setColAlignment(c, code);
            for (int r = 0; r < g.rows(); ++r)
                g.setAlignment(r, c, code);
        }
    }

    const DescriptivesNumbers& m_num;
    const DescriptivesDisplay& m_show;
    const QChar m_sep;
    ResultGrid m_grid;
};

} // namespace

DescriptivesNumbers DescribeCases(DescriptivesCases cases, const DescriptivesSetup& setup)
{
    return DescriptivesCounting(std::move(cases), setup).run();
}

ResultGrid LayoutDescriptives(const DescriptivesNumbers& numbers, const DescriptivesDisplay& display)
{
    return DescriptivesLayout(numbers, display).run();
}

DescriptivesResult BuildDescriptives(const DescriptivesInput& input)
{
    const DescriptivesSetup setup{input.grouped, input.numericVariable, input.missingDefinition, input.selection,
                                  input.getText, input.abort};
    DescriptivesCases cases(input.weighted, setup);
    // Groups are created only in a grouped run; otherwise the cases go to group 0, where
    // describeAllCases() looks for them.
    for (const DescriptiveCase& c : input.cases)
        cases.add(c.value, c.weight, input.grouped ? cases.groupOf(c.group) : 0);
    DescriptivesResult result;
    // Fills the numbers part of the result in place, which must happen before the layout, as the
    // next line reads the same object.
    static_cast<DescriptivesNumbers&>(result) = DescribeCases(std::move(cases), setup);
    result.grid = LayoutDescriptives(result, input);
    return result;
}

} // namespace vty::engines
