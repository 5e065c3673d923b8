/*
 * Each kind of analysis takes the same path here: read the pass's cases through PassReader into a
 * counter, hand the counts with labels and missing-value definitions to the engine, and move its
 * numbers and grids into the run's result. That result must already exist, as runPass creates it
 * before calling. Frequency and comparison share counts(), which leaves the number of unusable
 * cases in a member for its caller. A comparison adds its entry to the table kept in the memory;
 * the run takes the grids from there after the last pass. A failed read leaves the result
 * untouched, so the pass can be computed again.
 */
#include "kindcounts.h"

#include "fieldtypename.h"
#include "missingvalues.h"
#include "passreader.h"

#include <algorithm>

namespace vty::analysis {

using engines::EngineStatus;
using engines::Value;

namespace {

// The order of the count query's ORDER BY: Null first, then numbers by
// value, then texts without regard to case.
struct SqlOrder {
    // Number and text count only between keys of the same rank; a default-constructed key is that
    // of Null.
    int rank = 0;
    double number = 0.0;
    QString text;
    static SqlOrder of(const Value& v)
    {
        if (v.isNull())
            return {};
        if (v.isNumber())
            return {1, v.numberValue(), {}};
        return {2, 0.0, v.textValue()};
    }
    // Negative, zero or positive, as QString::compare gives it. The number 2 comes before the text
    // "1" because rank 1 is below rank 2; "a" and "A" compare equal, and so do two Nulls, whose
    // texts are both empty.
    int compare(const SqlOrder& o) const
    {
        if (rank != o.rank)
            return rank < o.rank ? -1 : 1;
        if (rank == 1)
            return number < o.number ? -1 : (o.number < number ? 1 : 0);
        return text.compare(o.text, Qt::CaseInsensitive);
    }
};

void sortAsCountQuery(std::vector<engines::CountRecord>& records)
{
    // Stable, because texts that differ only in case compare equal: they keep the order in which
    // the counter gave them.
    std::stable_sort(records.begin(), records.end(), [](const engines::CountRecord& a, const engines::CountRecord& b) {
        return SqlOrder::of(a.value).compare(SqlOrder::of(b.value)) < 0;
    });
}

void sortAsCountQuery(std::vector<engines::CrosstabRecord>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const engines::CrosstabRecord& a, const engines::CrosstabRecord& b) {
        // The column decides only between equal rows: (1, Null) comes before (1, 2), and both
        // before (2, Null).
        const int first = SqlOrder::of(a.row).compare(SqlOrder::of(b.row));
        return first != 0 ? first < 0 : SqlOrder::of(a.column).compare(SqlOrder::of(b.column)) < 0;
    });
}

engines::CrosstabOptions crosstabOptions(const services::OptionsRecord& o)
{
    engines::CrosstabOptions x;
    x.includeMissingXTab = o.IncludeMissingXTab;
    x.noColumnLabels = o.NoColumnLabels;
    x.noRowLabels = o.NoRowLabels;
    x.includeMissingInPercentXTab = o.IncludeMissingInPercentXTab;
    x.includeNinXTab = o.IncludeNinXTab;
    x.includeNinXTabPercent = o.IncludeNinXTabPercent;
    x.includeNinXTabPercentNFirst = o.IncludeNinXTabPercentNFirst;
    x.showPercentSign = o.ShowPercentSign;
    x.commaInPercent = o.CommaInPercent;
    x.showValidSums = o.ShowValidSums;
    x.autoColWidth = o.AutoColWidth;
    return x;
}

} // namespace

std::optional<std::vector<engines::CountRecord>> KindCounts::counts(const PreparedPass& prepared)
{
    // A new counter for each call: when a cached column turns out damaged, the run reads the pass
    // again, and cases counted before the failure must not be counted twice.
    engines::CaseCounter counter;
    const bool read = PassReader(m_s).read(prepared, [&counter](const auto& row, double weight, int) {
        const dao::ScanCell cell = row.cell(0);
        if (cell.isNull())
            counter.addNull(weight);
        else if (cell.isNumber())
            counter.addNumber(cell.number, weight);
        else
            counter.addText(row.text(0), weight);
    });
    if (!read)
        return std::nullopt;
    std::vector<engines::CountRecord> records = counter.records();
    sortAsCountQuery(records);
    // Set only after a complete read. frequency() passes the number on to its engine, while
    // compare() words the message itself.
    m_unusable = counter.unusable();
    return records;
}

EngineStatus KindCounts::frequency(const PassSelection& p, const PreparedPass& prepared)
{
    auto counted = counts(prepared);
    if (!counted)
        return EngineStatus::Failed;
    engines::FrequencyData data;
    data.counts = std::move(*counted);
    data.unusableCases = m_unusable;
    data.labels = m_s.lookups.valueLabels(p.study, p.variable);
    data.missingDefinition = p.missing;
    // The user's marks need both the memory's flag and marks in the request; otherwise the engine
    // goes by the missing-value definition alone.
    if (m_memory.userMissing && m_r.frequencyMarks)
        data.handMarks = m_r.frequencyMarks;
    data.getText = m_c.getText;
    data.abort = m_c.abort;
    engines::FrequencyNumbers numbers = engines::CountFrequencies(data);
    engines::FrequencyDisplay display;
    display.options = {m_c.options.CumulatedPercent, m_c.options.AutoColWidth, m_c.options.SeparateValidCases, m_c.options.CommaInPercent};
    display.locale = m_c.locale;
    display.getText = m_c.getText;
    display.metrics = m_c.metrics;
    engines::FrequencyGrid grid = engines::LayoutFrequencyTable(numbers, display);
    AnalysisResult& result = *m_s.out.result;
    // A copy, because the whole FrequencyGrid is moved into the result further down.
    result.grid = grid.grid;
    result.grid.tag = kindWord(AnalysisKind::Frequency);
    m_s.appendMessages(numbers.messages);
    // Taken before the numbers are moved away; the messages above are fetched early for the same
    // reason.
    const EngineStatus status = numbers.status;
    result.frequency = std::move(numbers);
    result.frequencyGrid = std::move(grid);
    return status;
}

bool KindCounts::crosstabRecords(const PreparedPass& prepared, engines::CrosstabData& data, std::size_t& unusable)
{
    // A crosstab with a condition leaves out the first variable's
    // user-missing values, unless the options count them in the N.
    const engines::MissingDefinition dropped = engines::MissingDefinition::parse(
        prepared.hasCondition && !m_c.options.IncludeNinXTabPercent ? m_r.windowMissing : QString());
    // A definition that is empty or does not parse drops nothing, so the crosstab then keeps all
    // cases of the first variable.
    const bool drop = !dropped.isEmpty() && dropped.ok();
    engines::CrosstabCounter counter;
    const bool read = PassReader(m_s).read(prepared, [&](const auto& row, double weight, int secondColumn) {
        const dao::ScanCell a = row.cell(0);
        // A negative index means that the rows carry no second column; the second value then
        // counts as empty.
        const dao::ScanCell b = secondColumn < 0 ? dao::ScanCell{} : row.cell(secondColumn);
        // Dropping needs a Value to test against the definition, so this short way is open only
        // when nothing is dropped.
        if (!drop && !isText(a) && !isText(b)) {
            // Numbers and empty fields, as most survey data are: no Value is built.
            const double x = numberOrEmpty(a);
            const double y = numberOrEmpty(b);
            // The swap happens while counting: a case with 1 in the first variable and 2 in the
            // second is counted as row 2, column 1. The records thus arrive flipped, and
            // crosstab() must swap labels and definitions to match.
            if (m_r.flip)
                counter.addNumbers(y, x, weight);
            else
                counter.addNumbers(x, y, weight);
            return;
        }
        const Value first = cellValue(row, 0);
        // Tested before any swap, so it is the pass's first variable that loses its missing
        // values, flipped or not. Empty fields go with them.
        if (drop && (first.isNull() || dropped.isUserMissing(first)))
            return;
        const Value second = secondColumn < 0 ? Value::null() : cellValue(row, secondColumn);
        if (m_r.flip)
            counter.add(second, first, weight);
        else
            counter.add(first, second, weight);
    });
    if (!read)
        return false;
    data.records = counter.records();
    sortAsCountQuery(data.records);
    unusable = counter.unusable();
    return true;
}

EngineStatus KindCounts::crosstab(const PassSelection& p, const PreparedPass& prepared)
{
    engines::CrosstabData data;
    std::size_t unusable = 0;
    if (!crosstabRecords(prepared, data, unusable))
        return EngineStatus::Failed;
    data.rowLabels = m_s.lookups.valueLabels(p.study, p.variable);
    data.columnLabels = m_s.lookups.valueLabels(p.study, p.variable2);
    data.rowMissingDefinition = p.missing;
    data.columnMissingDefinition = p.missing2;
    // The records are already flipped, so the first variable's labels and missing definition now
    // belong to the columns. Without this swap, values would be labelled and judged by the other
    // variable's rules.
    if (m_r.flip) {
        std::swap(data.rowLabels, data.columnLabels);
        std::swap(data.rowMissingDefinition, data.columnMissingDefinition);
    }
    data.options = crosstabOptions(m_c.options);
    if (m_memory.userMissing && m_r.crosstabMarks)
        data.handMarked = m_r.crosstabMarks;
    data.locale = m_c.locale;
    data.getText = m_c.getText;
    data.abort = m_c.abort;
    engines::CrosstabResult result;
    // CrosstabResult joins numbers and grids as base classes. Assigning through a reference to one
    // base fills that part alone, so the layout below can read the numbers and then add its grids
    // beside them.
    static_cast<engines::CrosstabNumbers&>(result) = engines::CountCrosstab(data);
    if (unusable > 0)
        m_s.message(m_s.getText(engines::kUnusableCasesMessage));
    engines::CrosstabDisplay display;
    display.rowVariable = m_r.flip ? p.variable2 : p.variable;
    display.columnVariable = m_r.flip ? p.variable : p.variable2;
    // The options the numbers were counted with, so that count and layout agree on what the table
    // includes.
    display.options = data.options;
    display.locale = m_c.locale;
    display.getText = m_c.getText;
    display.metrics = m_c.metrics;
    static_cast<engines::CrosstabGrids&>(result) = engines::LayoutCrosstab(result, display);
    m_s.appendMessages(result.messages);
    // Tagged before the absolute grid is copied into the result, so that the copy carries its tag
    // too.
    for (engines::ResultGrid* g : {&result.absolute, &result.columnPercent, &result.rowPercent, &result.totalPercent})
        g->tag = kindWord(AnalysisKind::Crosstab);
    m_s.out.result->grid = result.absolute;
    const EngineStatus status = result.status;
    m_s.out.result->crosstab = std::move(result);
    return status;
}

EngineStatus KindCounts::describe(const PreparedPass& prepared, const QString& missing)
{
    // The plan decides, not the request: grouping that was asked for without a grouping field
    // leaves the plan without a second column.
    const bool grouped = prepared.plan.hasSecond;
    engines::DescriptivesSetup setup;
    setup.grouped = grouped;
    setup.missingDefinition = missing;
    setup.selection = engines::DescriptivesSelection::resolve(m_c.options.Descriptives, m_c.options.DescriptivesDigits,
                                                              m_r.databaseCreationMode, m_r.descriptivesMask, m_r.descriptivesDigits);
    setup.getText = m_c.getText;
    setup.abort = m_c.abort;
    engines::DescriptivesCases cases(prepared.plan.weighted, setup);
    int fieldType = -1;
    bool textSeen = false;
    const bool read = PassReader(m_s).read(prepared, [&](const auto& row, double weight, int secondColumn) {
        // The type comes from the rows themselves, so it stays -1 when no case is read.
        if (fieldType < 0)
            fieldType = row.fieldType(0);
        // Looked up before the value is tested, so empty and text values are credited to their
        // group as well. Without grouping, every case goes to group 0.
        const std::size_t group = grouped ? cases.groupOf(cellValue(row, secondColumn)) : 0;
        const dao::ScanCell cell = row.cell(0);
        if (cell.isNull()) {
            cases.addNull(weight, group);
        } else if (cell.isNumber()) {
            cases.addNumber(cell.number, weight, group);
        } else {
            textSeen = true;
            cases.addText(row.text(0), weight, group);
        }
    });
    if (!read)
        return EngineStatus::Failed;
    // A known field type decides; otherwise the variable is numeric as long as no text was met.
    // With no cases at all, the type is -1 and no text was seen, so it counts as numeric.
    setup.numericVariable = fieldType > 0 ? engines::isNumericTypeName(engines::FieldTypeName(fieldType)) : !textSeen;
    engines::DescriptivesNumbers numbers = engines::DescribeCases(std::move(cases), setup);
    engines::DescriptivesDisplay display;
    display.groupHeader = m_r.groupHeader;
    display.selection = setup.selection;
    display.uiLanguage = m_c.uiLanguage;
    display.commaInPercent = m_c.options.CommaInPercent;
    display.locale = m_c.locale;
    display.getText = m_c.getText;
    m_s.out.result->grid = engines::LayoutDescriptives(numbers, display);
    m_s.out.result->grid.tag = kindWord(AnalysisKind::Descriptives);
    m_s.appendMessages(numbers.messages);
    const EngineStatus status = numbers.status;
    m_s.out.result->descriptives = std::move(numbers);
    return status;
}

EngineStatus KindCounts::compare(const PassSelection& p, const PreparedPass& prepared)
{
    auto counted = counts(prepared);
    // Left before addEntry, so a pass that is read a second time does not put its entry into the
    // table twice.
    if (!counted)
        return EngineStatus::Failed;
    engines::ComparisonEntry entry;
    entry.header = p.header;
    entry.counts = std::move(*counted);
    entry.labels = m_s.lookups.valueLabels(p.study, p.variable);
    entry.missingDefinition = p.missing;
    entry.columnWidth = m_c.options.AutomaticVariableColumnWidth ? automaticColumnWidth(p.header) : 800;
    // The table must exist by now: startComparison creates it, or clears its counts, before the
    // first pass.
    const EngineStatus status = m_memory.comparison->addEntry(entry, m_memory.userMissing, m_c.abort);
    m_s.appendMessages(m_memory.comparison->messages());
    if (m_unusable > 0)
        m_s.message(m_s.getText(engines::kUnusableCasesMessage));
    return status;
}

// An automatic width shows the whole header in the window's font: 80
// twips a character at least, and never less than 350.
int KindCounts::automaticColumnWidth(const QString& header) const
{
    // A header of 3 characters gives 240, so 350 holds unless the measured text is wider; one of
    // 10 characters gives at least 800.
    return std::max({80 * static_cast<int>(header.size()), m_c.metrics.twips(header, 50.0), 350});
}

} // namespace vty::analysis
