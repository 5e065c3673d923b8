/*
 * Turns the selection of one pass into a PreparedPass: the case query, columns, weight and filter
 * are planned, the data folder and source are chosen, and a key is built by which the run tells
 * whether the shown result still stands. The steps run in that order and the first failure ends
 * them. The step that fails has by then put its message, and where the user goes next, into the
 * shared run state, so its callers just return nothing.
 */
#include "passpreparation.h"

#include "language.h"
#include "passsources.h"
#include "queries/casequery.h"
#include "queries/countquery.h"
#include "readsession.h"

namespace vty::analysis {

std::optional<PreparedPass> PassPreparation::prepare(const PassSelection& p)
{
    const std::optional<QString> base = caseQuery(p);
    if (!base)
        return std::nullopt;
    PassPlanInput in;
    in.kind = m_s.r.kind;
    in.baseQuery = *base;
    in.variable = p.column;
    const bool crosstab = m_s.r.kind == AnalysisKind::Crosstab;
    // A crosstab passes its second column on in any case; descriptives do so only when grouping is
    // asked for and a field is named.
    if (crosstab || (m_s.r.kind == AnalysisKind::Descriptives && m_s.r.grouped && !p.column2.field.isEmpty()))
        in.second = p.column2;
    // A missing weight ends the pass before the filter is looked at, so the user gets one message
    // at a time.
    if (!findWeight(p, in.weight) || !addFilter(p, in))
        return std::nullopt;
    auto planned = planPass(in);
    if (const auto* error = std::get_if<PlanError>(&planned)) {
        planFailed(*error);
        return std::nullopt;
    }
    PreparedPass prepared;
    prepared.plan = std::get<PassPlan>(std::move(planned));
    if (!placeData(p, prepared) || !keyPass(p, in, prepared))
        return std::nullopt;
    return prepared;
}

void PassPreparation::notFound(const QString& name, bool toSelection, bool clearGrid)
{
    m_s.message(name + QLatin1Char(' ') + m_s.getText(QStringLiteral("nicht gefunden")));
    m_s.stop(toSelection, clearGrid);
}

std::optional<QString> PassPreparation::caseQuery(const PassSelection& p)
{
    const auto study = m_s.lookups.study(p.study);
    if (!study) {
        // A comparison entry may name a study the codebook no longer holds.
        notFound(p.study, true, true);
        return std::nullopt;
    }
    const std::optional<QString> stored = study->caseQuery();
    // The study's own case query wins; the default is built from the study's number only when none
    // is stored.
    const std::optional<QString> base = stored ? stored : defaultCaseQuery(study->number);
    if (!base) {
        notFound(p.study, true, true);
        m_s.out.about = SelectionControl::Study;
    }
    return base;
}

bool PassPreparation::findWeight(const PassSelection& p, std::optional<DataColumn>& weight)
{
    // The weight stays unset, which later marks the count query as unweighted.
    if (p.weight.isEmpty())
        return true;
    const auto w = m_s.lookups.variable(p.study, p.weight);
    if (!w) {
        notFound(p.weight, false, false);
        m_s.out.about = SelectionControl::Weight;
        return false;
    }
    weight = DataColumn{w->table, w->field};
    return true;
}

bool PassPreparation::addFilter(const PassSelection& p, PassPlanInput& in)
{
    // A user filter with empty text sets no condition: the pass runs as if no filter were chosen.
    if (p.filter.kind == FilterChoice::Kind::User && !p.filter.text.isEmpty()) {
        const VariableLookup lookup = [this, &p](const QString& name) -> std::optional<DataColumn> {
            const auto v = m_s.lookups.variable(p.study, name);
            if (!v)
                return std::nullopt;
            return DataColumn{v->table, v->field};
        };
        const bool crosstab = m_s.r.kind == AnalysisKind::Crosstab;
        // The second table is named to the translator for crosstabs only.
        const FilterResult filter = translateFilter(p.filter.text, p.column.table, crosstab ? p.column2.table : QString(), lookup, m_s.c.getText);
        if (filter.error) {
            m_s.message(filter.error->message);
            // An unknown variable leaves the user on the current page; the other errors lead back
            // to the selection page. The grid stays in both cases.
            m_s.stop(filter.error->kind != FilterError::Kind::UnknownVariable, false);
            m_s.out.about = SelectionControl::Filter;
            return false;
        }
        in.filter = filter.translation;
    } else if (p.filter.kind == FilterChoice::Kind::Part) {
        if (const auto criterion = partCriterion(p)) {
            // This also catches a part that was not found, for which partCriterion returns an
            // empty text.
            if (criterion->trimmed().isEmpty()) {
                m_s.message(m_s.getText(QStringLiteral("Der Datensatz-Teil hat kein Auswahlkriterium:")) + QLatin1Char(' ') + p.filter.partName);
                m_s.stop(true, false);
                m_s.out.about = SelectionControl::Filter;
                return false;
            }
            in.partCriterion = criterionValue(*criterion);
        }
    }
    return true;
}

// Nothing means that no part was chosen and the pass goes on without a condition; an empty text
// means a chosen part without a usable criterion, which stops the pass.
std::optional<QString> PassPreparation::partCriterion(const PassSelection& p)
{
    const FilterChoice& f = p.filter;
    if (!f.part && f.partName.isEmpty())
        return std::nullopt; // no part chosen: no condition
    if (f.criterion)
        return *f.criterion;
    // A comparison entry names its part: by key, else by name.
    for (const PartRecord& part : m_s.c.catalog->parts(p.study))
        if ((f.part && part.id == *f.part) || (!f.part && (part.name == f.partName || part.nameEnglish == f.partName)))
            return part.criterion.value_or(QString());
    // Not nullopt: that would let the pass count all cases although a part was asked for.
    return QString();
}

void PassPreparation::planFailed(const PlanError& error)
{
    switch (error.kind) {
    case PlanError::Kind::NoFrom:
        m_s.message(ui::byLanguage(m_s.c.uiLanguage, QStringLiteral("Error in query"), QStringLiteral("Fehler in Abfrage")));
        break;
    case PlanError::Kind::Unnamed:
        m_s.message(error.subject + QLatin1Char(' ') + m_s.getText(QStringLiteral("nicht gefunden")));
        break;
    case PlanError::Kind::NoPartColumn:
        m_s.message(m_s.getText(QStringLiteral("Die Fallabfrage der Studie liefert keine Spalte SE für Datensatz-Teile.")));
        break;
    }
    m_s.stop(error.kind != PlanError::Kind::NoFrom, false);
}

bool PassPreparation::placeData(const PassSelection& p, PreparedPass& prepared)
{
    // The survey data: the data folder, or else the codebook's folder.
    const DataFolderChoice folder = chooseDataFolder(m_s.c.options.DataPath, m_s.c.codebookFolder, p.study, m_s.exists);
    if (!folder.folder) {
        m_s.message(folder.tooLong ? dao::pathTooLongText(*folder.tooLong, m_s.c.uiLanguage)
                                   : missingDataFileMessage(folder, m_s.c.getText));
        m_s.stop(true, true);
        m_s.out.about = SelectionControl::Study;
        return false;
    }
    prepared.study = p.study;
    prepared.dataFolder = *folder.folder;
    // True lets the pass use the cached columns; the run calls this again with other sources if
    // one proves damaged.
    PassSources(m_s).chooseSource(prepared, true);
    const PassPlan& plan = prepared.plan;
    // Defined before anything is scanned, since a statement that reads from "q" needs it to exist.
    if (plan.defineCaseQuery)
        m_s.session().defineQuery(QStringLiteral("q"), plan.caseQuery.text);
    if (!plan.probe.isEmpty()) {
        bool found = false;
        // One row is enough to know, so the scan ends at the first. A hit only warns; the pass
        // goes on.
        m_s.session().scan(plan.probe, {}, [&found](const dao::ScanRow&) {
            found = true;
            return false;
        });
        if (found)
            m_s.message(m_s.getText(engines::kWeightWarning));
    }
    return true;
}

// The count query is built here for its text, not run: together with its parameters it describes
// what would be counted, and so serves as the key.
bool PassPreparation::keyPass(const PassSelection& p, const PassPlanInput& in, PreparedPass& prepared)
{
    const RunRequest& r = m_s.r;
    CountQueryInput count;
    count.kind = r.kind;
    count.variable = p.column;
    count.variableName = p.variable;
    count.second = p.column2;
    count.secondName = p.variable2;
    count.weighted = in.weight.has_value();
    count.grouped = in.second.has_value() && r.kind == AnalysisKind::Descriptives;
    // Outside codebook creation the query keeps its order, and the swap is made while the cases
    // are counted.
    count.flipped = r.kind == AnalysisKind::Crosstab && r.flip && r.codebookCreation;
    count.filter = in.filter;
    count.partCriterion = in.partCriterion;
    count.missingDefinition = r.windowMissing;
    count.includeNinXTabPercent = m_s.c.options.IncludeNinXTabPercent;
    const auto query = buildCountQuery(count);
    if (!query) {
        notFound(p.variable, false, false);
        return false;
    }
    // The key holds the weight too: descriptives read it from "q", so
    // their count query does not show it; and the variables' missing-value
    // definitions, which the engines read and no query shows: one changed
    // in the codebook since is computed anew.
    QStringList parameters;
    for (const QVariant& v : query->parameters)
        parameters << v.toString();
    // With weight code 4 and a weight variable "W1", this part ends in a line "W4:W1".
    prepared.key = query->text + QStringLiteral("\n") + parameters.join(QLatin1Char('|')) + QStringLiteral("\nW")
        + QString::number(r.weightCode) + QLatin1Char(':') + p.weight;
    // The length in front keeps the definitions apart: "9" and an empty second one give the lines
    // "M1:9" and "M0:".
    for (const QString& missing : {p.missing, p.missing2})
        prepared.key += QStringLiteral("\nM") + QString::number(missing.size()) + QLatin1Char(':') + missing;
    // Crosstab counting reads this to decide whether the first variable's user-missing values are
    // left out.
    prepared.hasCondition = query->text.contains(QLatin1String(" WHERE "));
    return true;
}

} // namespace vty::analysis
