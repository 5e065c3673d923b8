#include "analysisrun.h"

#include "casequery.h"
#include "countquery.h"
#include "dao.h"
#include "fieldtypename.h"
#include "language.h"
#include "missingvalues.h"
#include "passlookups.h"
#include "passplan.h"
#include "readsession.h"

#include <algorithm>

namespace vty::analysis {

using engines::EngineMessage;
using engines::EngineStatus;
using engines::Value;

namespace {

constexpr qint64 kRowsBetweenEvents = 65536;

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
Value cellValue(const Row& row, int column)
{
    const dao::ScanCell cell = row.cell(column);
    if (cell.isNull())
        return Value::null();
    if (cell.isNumber())
        return Value::number(cell.number);
    return Value::text(row.text(column));
}

bool isText(const dao::ScanCell& cell) { return !cell.isNull() && !cell.isNumber(); }

// The number of a cell that is no text; NaN for an empty one.
double numberOrEmpty(const dao::ScanCell& cell) { return cell.isNumber() ? cell.number : std::numeric_limits<double>::quiet_NaN(); }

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

// The order of the count query's ORDER BY: Null first, then numbers by
// value, then texts without regard to case.
struct SqlOrder {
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
    std::stable_sort(records.begin(), records.end(), [](const engines::CountRecord& a, const engines::CountRecord& b) {
        return SqlOrder::of(a.value).compare(SqlOrder::of(b.value)) < 0;
    });
}

void sortAsCountQuery(std::vector<engines::CrosstabRecord>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const engines::CrosstabRecord& a, const engines::CrosstabRecord& b) {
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

// What one pass has prepared before anything is read.
struct PreparedPass {
    PassPlan plan;
    // A pass that reads every row of one table: its columns from the column
    // cache, or else the data file it reads them from and keeps them.
    std::optional<std::vector<ColumnFileReader>> columns;
    std::optional<QString> columnSource;
    QString study;
    QString dataFolder;
    QString key;
    bool hasCondition = false; // the count query has a WHERE (filter or part)
};

class Run {
public:
    Run(const AnalysisRunner::Context& c, const RunRequest& r, AnalysisMemory& m)
        : m_c(c), m_r(r), m_memory(m), m_lookups(*c.catalog, r.passes.size() > 1)
    {
    }

    RunOutcome go()
    {
        try {
            if (m_r.kind == AnalysisKind::Comparison) {
                if (!startComparison())
                    return m_out;
            }
            for (const PassSelection& pass : m_r.passes)
                if (!runPass(pass))
                    return m_out;
            if (m_r.kind == AnalysisKind::Comparison && m_out.result) {
                m_memory.key = AnalysisRunner::comparisonSignature(m_r.passes);
                finishComparison();
            }
            if (m_out.end == RunOutcome::End::Computed)
                m_out.writeTitle = true;
            if (m_out.result)
                m_out.result->dataFiles = m_dataFiles;
        } catch (const dao::DaoError& e) {
            m_out = {};
            m_out.end = RunOutcome::End::Stopped;
            m_out.clearGrid = true;
            m_out.toSelection = true;
            m_out.errorNumber = e.number();
            m_out.errorText = e.description();
            m_memory.key.clear();
        }
        return m_out;
    }

private:
    QString getText(const QString& german) const { return engines::lookUp(m_c.getText, german); }
    void message(const QString& t) { m_out.messages.push_back({QString(), t}); }
    void stop(bool toSelection, bool clearGrid)
    {
        m_out.end = RunOutcome::End::Stopped;
        m_out.toSelection = toSelection;
        m_out.clearGrid = clearGrid;
        m_out.result.reset();
    }

    bool startComparison()
    {
        if (!m_memory.userMissing && AnalysisRunner::comparisonSignature(m_r.passes) == m_memory.key) {
            m_out.end = RunOutcome::End::Unchanged;
            return false;
        }
        const engines::ComparisonOptions options{m_c.options.HeaderValFirst, m_c.options.HeaderValAddVar, m_c.options.CommaInPercent};
        if (!m_memory.userMissing || !m_memory.comparison) {
            m_memory.comparison.emplace(m_c.locale, options, m_c.getText);
            m_memory.comparison->reset();
        } else {
            m_memory.comparison->clearCounts();
        }
        return true;
    }

    void finishComparison()
    {
        const engines::ComparisonTable& table = *m_memory.comparison;
        AnalysisResult& result = *m_out.result;
        result.grid = table.grid();
        result.grid.tag = kindWord(AnalysisKind::Comparison);
        if (m_c.options.AutoColWidth)
            fitLabelColumn(result.grid);
        result.comparison = table.numbers();
        result.comparisonPercent = table.percentGrid();
        result.comparisonAbsolute = table.absoluteGrid();
    }

    // The value labels of a comparison read whole, as a frequency table's
    // do: their column is as wide as its widest text, the header with a margin.
    void fitLabelColumn(engines::ResultGrid& grid) const
    {
        int widest = grid.colWidth(1);
        for (int r = 0; r < grid.rows(); ++r)
            widest = std::max(widest, m_c.metrics.twips(grid.text(r, 1), r == 0 ? 50.0 : 0.0));
        grid.setColWidth(1, widest);
    }

    dao::ReadSession& session() { return m_c.session(); }

    void link(const QString& table, const QString& study, const QString& folder)
    {
        const auto file = dataFileFor(table, study, folder, m_c.exists);
        if (!file)
            return; // a name that cannot be a file's: the read names the table
        try {
            session().link(table, *file);
            noteDataFile(*file);
        } catch (const dao::DaoError& e) {
            // A data file without the table: the read names it.
            if (e.number() != dao::err::ObjectNotFound)
                throw;
        }
    }

    void noteDataFile(const QString& file)
    {
        if (!m_dataFiles.contains(file))
            m_dataFiles.append(file);
    }

    void linkTables(const PassPlan& plan, const QString& study, const QString& folder)
    {
        for (const QString& table : plan.tables)
            link(table, study, folder);
        for (const QString& table : plan.baseTables) {
            const QString tableStudy = studyOfTable(table);
            if (!tableStudy.isEmpty() && !session().hasObject(table))
                link(table, tableStudy, folder);
        }
    }

    bool goOn() const
    {
        if (m_c.letEventsRun)
            m_c.letEventsRun();
        return !engines::aborted(m_c.abort);
    }

    // Where the pass reads its cases: a pass that reads every row of one
    // table (when `cached`) from the column cache, or from the data file,
    // which then keeps them; any other through its statement over the
    // linked tables.
    void chooseSource(PreparedPass& prepared, bool cached)
    {
        prepared.columns.reset();
        prepared.columnSource.reset();
        if (cached)
            findColumns(prepared);
        if (!prepared.columns && !prepared.columnSource)
            linkTables(prepared.plan, prepared.study, prepared.dataFolder);
    }

    void findColumns(PreparedPass& prepared)
    {
        const auto& whole = prepared.plan.wholeTable;
        if (!whole || !m_c.columns)
            return;
        if (const auto file = dataFileFor(whole->table, prepared.study, prepared.dataFolder, m_c.exists)) {
            prepared.columns = m_c.columns->open(*file, whole->table, whole->fields);
            if (!prepared.columns)
                prepared.columnSource = *file;
            noteDataFile(*file); // the cache holds this file's columns: the result is still read from it
        }
    }

    std::optional<QString> partCriterion(const PassSelection& p)
    {
        const FilterChoice& f = p.filter;
        if (!f.part && f.partName.isEmpty())
            return std::nullopt; // no part chosen: no condition
        std::optional<QString> criterion = f.criterion;
        if (!criterion) {
            // A comparison entry names its part: by key, else by name.
            for (const PartRecord& part : m_c.catalog->parts(p.study))
                if ((f.part && part.id == *f.part) || (!f.part && (part.name == f.partName || part.nameEnglish == f.partName))) {
                    criterion = part.criterion.value_or(QString());
                    break;
                }
        }
        return criterion.value_or(QString());
    }

    std::optional<PreparedPass> prepare(const PassSelection& p)
    {
        const auto study = m_lookups.study(p.study);
        if (!study) {
            // A comparison entry may name a study the codebook no longer holds.
            message(p.study + QLatin1Char(' ') + getText(QStringLiteral("nicht gefunden")));
            stop(true, true);
            return std::nullopt;
        }
        const std::optional<QString> stored = study->caseQuery();
        const std::optional<QString> base = stored ? stored : defaultCaseQuery(study->number);
        if (!base) {
            message(p.study + QLatin1Char(' ') + getText(QStringLiteral("nicht gefunden")));
            stop(true, true);
            m_out.about = SelectionControl::Study;
            return std::nullopt;
        }
        std::optional<DataColumn> weight;
        if (!p.weight.isEmpty()) {
            const auto w = m_lookups.variable(p.study, p.weight);
            if (!w) {
                message(p.weight + QLatin1Char(' ') + getText(QStringLiteral("nicht gefunden")));
                stop(false, false);
                m_out.about = SelectionControl::Weight;
                return std::nullopt;
            }
            weight = DataColumn{w->table, w->field};
        }
        const bool crosstab = m_r.kind == AnalysisKind::Crosstab;
        const bool second = crosstab || (m_r.kind == AnalysisKind::Descriptives && m_r.grouped && !p.column2.field.isEmpty());

        PassPlanInput in;
        in.kind = m_r.kind;
        in.baseQuery = *base;
        in.variable = p.column;
        if (second)
            in.second = p.column2;
        in.weight = weight;
        if (p.filter.kind == FilterChoice::Kind::User && !p.filter.text.isEmpty()) {
            const VariableLookup lookup = [this, &p](const QString& name) -> std::optional<DataColumn> {
                const auto v = m_lookups.variable(p.study, name);
                if (!v)
                    return std::nullopt;
                return DataColumn{v->table, v->field};
            };
            const FilterResult filter = translateFilter(p.filter.text, p.column.table, crosstab ? p.column2.table : QString(), lookup, m_c.getText);
            if (filter.error) {
                message(filter.error->message);
                stop(filter.error->kind != FilterError::Kind::UnknownVariable, false);
                m_out.about = SelectionControl::Filter;
                return std::nullopt;
            }
            in.filter = filter.translation;
        } else if (p.filter.kind == FilterChoice::Kind::Part) {
            if (const auto criterion = partCriterion(p)) {
                if (criterion->trimmed().isEmpty()) {
                    message(getText(QStringLiteral("Der Datensatz-Teil hat kein Auswahlkriterium:")) + QLatin1Char(' ') + p.filter.partName);
                    stop(true, false);
                    m_out.about = SelectionControl::Filter;
                    return std::nullopt;
                }
                in.partCriterion = criterionValue(*criterion);
            }
        }
        auto planned = planPass(in);
        if (const auto* error = std::get_if<PlanError>(&planned)) {
            switch (error->kind) {
            case PlanError::Kind::NoFrom:
                message(ui::byLanguage(m_c.uiLanguage, QStringLiteral("Error in query"), QStringLiteral("Fehler in Abfrage")));
                break;
            case PlanError::Kind::Unnamed:
                message(error->subject + QLatin1Char(' ') + getText(QStringLiteral("nicht gefunden")));
                break;
            case PlanError::Kind::NoPartColumn:
                message(getText(QStringLiteral("Die Fallabfrage der Studie liefert keine Spalte SE für Datensatz-Teile.")));
                break;
            }
            stop(error->kind != PlanError::Kind::NoFrom, false);
            return std::nullopt;
        }
        PreparedPass prepared;
        prepared.plan = std::get<PassPlan>(std::move(planned));
        const PassPlan& plan = prepared.plan;

        // The survey data: the data folder, or else the codebook's folder.
        const DataFolderChoice folder = chooseDataFolder(m_c.options.DataPath, m_c.codebookFolder, p.study, m_c.exists);
        if (!folder.folder) {
            message(missingDataFileMessage(folder, m_c.getText));
            stop(true, true);
            m_out.about = SelectionControl::Study;
            return std::nullopt;
        }
        prepared.study = p.study;
        prepared.dataFolder = *folder.folder;
        chooseSource(prepared, true);
        if (plan.defineCaseQuery)
            session().defineQuery(QStringLiteral("q"), plan.caseQuery.text);
        if (!plan.probe.isEmpty()) {
            bool found = false;
            session().scan(plan.probe, {}, [&found](const dao::ScanRow&) {
                found = true;
                return false;
            });
            if (found)
                message(getText(engines::kWeightWarning));
        }

        CountQueryInput count;
        count.kind = m_r.kind;
        count.variable = p.column;
        count.variableName = p.variable;
        count.second = p.column2;
        count.secondName = p.variable2;
        count.weighted = weight.has_value();
        count.grouped = second && m_r.kind == AnalysisKind::Descriptives;
        count.flipped = crosstab && m_r.flip && m_r.codebookCreation;
        count.filter = in.filter;
        count.partCriterion = in.partCriterion;
        count.missingDefinition = m_r.windowMissing;
        count.includeNinXTabPercent = m_c.options.IncludeNinXTabPercent;
        const auto query = buildCountQuery(count);
        if (!query) {
            message(p.variable + QLatin1Char(' ') + getText(QStringLiteral("nicht gefunden")));
            stop(false, false);
            return std::nullopt;
        }
        // The key holds the weight too: descriptives read it from "q", so
        // their count query does not show it.
        QStringList parameters;
        for (const QVariant& v : query->parameters)
            parameters << v.toString();
        prepared.key = query->text + QStringLiteral("\n") + parameters.join(QLatin1Char('|')) + QStringLiteral("\nW")
            + QString::number(m_r.weightCode) + QLatin1Char(':') + p.weight;
        prepared.hasCondition = query->text.contains(QLatin1String(" WHERE "));
        return prepared;
    }

    bool runPass(const PassSelection& p)
    {
        auto prepared = prepare(p);
        if (!prepared)
            return false;
        const bool descriptives = m_r.kind == AnalysisKind::Descriptives;
        const bool comparison = m_r.kind == AnalysisKind::Comparison;
        QString windowMissing = m_r.windowMissing;
        if (descriptives && m_memory.key != prepared->key && m_c.options.AskMissing && m_c.askMissingValues) {
            m_c.askMissingValues(windowMissing, m_memory);
            m_out.windowMissing = windowMissing;
        }
        if (m_c.letEventsRun)
            m_c.letEventsRun();
        if (descriptives && m_memory.key == prepared->key && m_memory.weightCode == m_r.weightCode) {
            m_out.end = RunOutcome::End::Unchanged;
            return false;
        }
        const bool recompute = comparison || m_memory.key != prepared->key
            || (!p.column2.field.isEmpty() && m_memory.includeMissingXTab != m_c.options.IncludeMissingXTab)
            || m_memory.weightCode != m_r.weightCode;
        if (!recompute) {
            m_out.end = RunOutcome::End::Unchanged;
            m_out.writeTitle = true;
            return true;
        }
        m_memory.weightCode = m_r.weightCode;
        m_memory.includeMissingXTab = m_c.options.IncludeMissingXTab;
        if (!m_memory.key.isEmpty())
            m_memory.userMissing = false;
        if (m_c.letEventsRun)
            m_c.letEventsRun();

        if (!m_out.result)
            m_out.result.emplace();
        m_out.result->kind = m_r.kind;
        EngineStatus status = compute(p, *prepared, windowMissing);
        // A damaged cached column is read again from the data file, and
        // when that fails too the pass reads through its statement.
        for (bool again = false; m_columnsDamaged; again = true) {
            m_columnsDamaged = false;
            chooseSource(*prepared, !again);
            status = compute(p, *prepared, windowMissing);
        }
        if (status == EngineStatus::Failed) {
            // The engine could not read an input (the variable's missing
            // values): its message says why, and nothing of it is a result.
            stop(true, true);
            m_out.end = RunOutcome::End::Failed;
            m_memory.key.clear();
            return false;
        }
        m_out.end = RunOutcome::End::Computed;
        // The key is kept only once the data have been read.
        m_memory.key = status == EngineStatus::Aborted ? QString() : prepared->key;
        if (status != EngineStatus::Aborted)
            m_memory.userMissing = false;
        return true;
    }

    EngineStatus compute(const PassSelection& p, const PreparedPass& prepared, QString& windowMissing)
    {
        switch (m_r.kind) {
        case AnalysisKind::Frequency:
            return frequency(p, prepared);
        case AnalysisKind::Crosstab:
            return crosstab(p, prepared);
        case AnalysisKind::Descriptives:
            if (m_c.options.IncludeMissingDesc) {
                windowMissing.clear();
                m_out.windowMissing = windowMissing;
            }
            return describe(p, prepared, windowMissing);
        case AnalysisKind::Comparison:
            return compare(p, prepared);
        }
        return EngineStatus::Complete;
    }

    // Reads the pass's cases: value, weight (1 without one) and second value,
    // from the cached columns or the pass's statement. False when a block of
    // a cached column turned out damaged: nothing read counts, and the
    // column is read again.
    template <class Add>
    bool read(const PreparedPass& prepared, Add add)
    {
        const PassPlan& plan = prepared.plan;
        const int secondColumn = plan.weighted ? 2 : 1;
        bool missingWeight = false;
        qint64 rows = 0;
        const auto take = [&](const auto& row) {
            if (++rows % kRowsBetweenEvents == 0 && !goOn())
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
                m_columnsDamaged = true;
                return false;
            }
        } else if (!prepared.columnSource
                   || !m_c.columns->readAndKeep(*prepared.columnSource, plan.wholeTable->table, plan.wholeTable->fields,
                                                [&take](const StatementRow& row) { return take(row); })) {
            if (prepared.columnSource)
                linkTables(plan, prepared.study, prepared.dataFolder);
            session().scan(plan.read, plan.parameters, [&take](const dao::ScanRow& row) { return take(row); });
        }
        m_out.result->casesRead += rows;
        if (missingWeight)
            message(getText(engines::kWeightWarning));
        return true;
    }

    // Hands `take` the rows of the cached columns, block by block, until it
    // returns false; false when a block is damaged (that column is dropped).
    template <class Take>
    bool readCached(const std::vector<ColumnFileReader>& columns, Take& take)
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
                    m_c.columns->drop(columns[c]);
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

    std::optional<std::vector<engines::CountRecord>> counts(const PreparedPass& prepared)
    {
        engines::CaseCounter counter;
        const bool read = this->read(prepared, [&counter](const auto& row, double weight, int) {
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
        m_unusable = counter.unusable();
        return records;
    }

    EngineStatus frequency(const PassSelection& p, const PreparedPass& prepared)
    {
        auto counted = counts(prepared);
        if (!counted)
            return EngineStatus::Failed;
        engines::FrequencyData data;
        data.counts = std::move(*counted);
        data.unusableCases = m_unusable;
        data.labels = m_lookups.valueLabels(p.study, p.variable);
        data.missingDefinition = p.missing;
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
        AnalysisResult& result = *m_out.result;
        result.grid = grid.grid;
        result.grid.tag = kindWord(AnalysisKind::Frequency);
        appendMessages(numbers.messages);
        const EngineStatus status = numbers.status;
        result.frequency = std::move(numbers);
        result.frequencyGrid = std::move(grid);
        return status;
    }

    EngineStatus crosstab(const PassSelection& p, const PreparedPass& prepared)
    {
        // A crosstab with a condition leaves out the first variable's
        // user-missing values, unless the options count them in the N.
        const engines::MissingDefinition dropped = engines::MissingDefinition::parse(
            prepared.hasCondition && !m_c.options.IncludeNinXTabPercent ? m_r.windowMissing : QString());
        const bool drop = !dropped.isEmpty() && dropped.ok();
        engines::CrosstabCounter counter;
        const bool read = this->read(prepared, [&](const auto& row, double weight, int secondColumn) {
            const dao::ScanCell a = row.cell(0);
            const dao::ScanCell b = secondColumn < 0 ? dao::ScanCell{} : row.cell(secondColumn);
            if (!drop && !isText(a) && !isText(b)) {
                // Numbers and empty fields, as most survey data are: no Value is built.
                const double x = numberOrEmpty(a);
                const double y = numberOrEmpty(b);
                if (m_r.flip)
                    counter.addNumbers(y, x, weight);
                else
                    counter.addNumbers(x, y, weight);
                return;
            }
            const Value first = cellValue(row, 0);
            if (drop && (first.isNull() || dropped.isUserMissing(first)))
                return;
            const Value second = secondColumn < 0 ? Value::null() : cellValue(row, secondColumn);
            if (m_r.flip)
                counter.add(second, first, weight);
            else
                counter.add(first, second, weight);
        });
        if (!read)
            return EngineStatus::Failed;
        engines::CrosstabData data;
        data.records = counter.records();
        sortAsCountQuery(data.records);
        data.rowLabels = m_lookups.valueLabels(p.study, p.variable);
        data.columnLabels = m_lookups.valueLabels(p.study, p.variable2);
        data.rowMissingDefinition = p.missing;
        data.columnMissingDefinition = p.missing2;
        QString rowName = p.variable;
        QString columnName = p.variable2;
        if (m_r.flip) {
            std::swap(data.rowLabels, data.columnLabels);
            std::swap(data.rowMissingDefinition, data.columnMissingDefinition);
            std::swap(rowName, columnName);
        }
        data.options = crosstabOptions(m_c.options);
        if (m_memory.userMissing && m_r.crosstabMarks)
            data.handMarked = m_r.crosstabMarks;
        data.locale = m_c.locale;
        data.getText = m_c.getText;
        data.abort = m_c.abort;
        engines::CrosstabResult result;
        static_cast<engines::CrosstabNumbers&>(result) = engines::CountCrosstab(data);
        if (counter.unusable() > 0)
            message(getText(engines::kUnusableCasesMessage));
        engines::CrosstabDisplay display;
        display.rowVariable = rowName;
        display.columnVariable = columnName;
        display.options = data.options;
        display.locale = m_c.locale;
        display.getText = m_c.getText;
        display.metrics = m_c.metrics;
        static_cast<engines::CrosstabGrids&>(result) = engines::LayoutCrosstab(result, display);
        appendMessages(result.messages);
        for (engines::ResultGrid* g : {&result.absolute, &result.columnPercent, &result.rowPercent, &result.totalPercent})
            g->tag = kindWord(AnalysisKind::Crosstab);
        m_out.result->grid = result.absolute;
        const EngineStatus status = result.status;
        m_out.result->crosstab = std::move(result);
        return status;
    }

    EngineStatus describe(const PassSelection& p, const PreparedPass& prepared, const QString& missing)
    {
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
        const bool read = this->read(prepared, [&](const auto& row, double weight, int secondColumn) {
            if (fieldType < 0)
                fieldType = row.fieldType(0);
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
        setup.numericVariable = fieldType > 0 ? engines::isNumericTypeName(engines::FieldTypeName(fieldType)) : !textSeen;
        engines::DescriptivesNumbers numbers = engines::DescribeCases(std::move(cases), setup);
        engines::DescriptivesDisplay display;
        display.groupHeader = m_r.groupHeader;
        display.selection = setup.selection;
        display.uiLanguage = m_c.uiLanguage;
        display.commaInPercent = m_c.options.CommaInPercent;
        display.locale = m_c.locale;
        display.getText = m_c.getText;
        m_out.result->grid = engines::LayoutDescriptives(numbers, display);
        m_out.result->grid.tag = kindWord(AnalysisKind::Descriptives);
        appendMessages(numbers.messages);
        const EngineStatus status = numbers.status;
        m_out.result->descriptives = std::move(numbers);
        Q_UNUSED(p);
        return status;
    }

    EngineStatus compare(const PassSelection& p, const PreparedPass& prepared)
    {
        auto counted = counts(prepared);
        if (!counted)
            return EngineStatus::Failed;
        engines::ComparisonEntry entry;
        entry.header = p.header;
        entry.counts = std::move(*counted);
        entry.labels = m_lookups.valueLabels(p.study, p.variable);
        entry.missingDefinition = p.missing;
        entry.columnWidth = m_c.options.AutomaticVariableColumnWidth ? automaticColumnWidth(p.header) : 800;
        const EngineStatus status = m_memory.comparison->addEntry(entry, m_memory.userMissing, m_c.abort);
        appendMessages(m_memory.comparison->messages());
        if (m_unusable > 0)
            message(getText(engines::kUnusableCasesMessage));
        return status;
    }

    // An automatic width shows the whole header in the window's font: 80
    // twips a character at least, and never less than 350.
    int automaticColumnWidth(const QString& header) const
    {
        return std::max({80 * static_cast<int>(header.size()), m_c.metrics.twips(header, 50.0), 350});
    }

    void appendMessages(const std::vector<EngineMessage>& messages)
    {
        for (const EngineMessage& m : messages)
            if (std::none_of(m_out.messages.begin(), m_out.messages.end(),
                             [&m](const EngineMessage& known) { return known.text == m.text && known.title == m.title; }))
                m_out.messages.push_back(m);
    }

    const AnalysisRunner::Context& m_c;
    const RunRequest& m_r;
    AnalysisMemory& m_memory;
    RunOutcome m_out;
    QStringList m_dataFiles;
    PassLookups m_lookups;
    std::size_t m_unusable = 0;
    bool m_columnsDamaged = false; // a cached column failed its check while it was read
};

} // namespace

AnalysisRunner::AnalysisRunner(Context context) : m_c(std::move(context)) {}

RunOutcome AnalysisRunner::run(const RunRequest& request, AnalysisMemory& memory) const
{
    return Run(m_c, request, memory).go();
}

QString AnalysisRunner::comparisonSignature(const std::vector<PassSelection>& passes)
{
    QString signature = QStringLiteral("TREND");
    for (const PassSelection& p : passes)
        for (const QString& part : {p.study, p.variable, p.weight, p.filter.text})
            signature += QString::number(part.size()) + QLatin1Char(':') + part;
    return signature;
}

} // namespace vty::analysis
