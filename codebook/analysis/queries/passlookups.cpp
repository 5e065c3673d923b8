/*
 * Answers codebook questions in one of two ways, fixed at construction. A single pass sends each
 * question straight to the catalog. With several passes, the first question about a name reads
 * that name's entries into a hash, and later ones only pick out the study asked for, so a codebook
 * change made in between is not seen.
 */
#include "passlookups.h"

namespace vty::analysis {

namespace {

// Names in the codebook compare without regard to case.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

std::optional<StudyRecord> PassLookups::study(const QString& number)
{
    if (!m_bulk)
        return m_catalog.study(number);
    if (!m_studies)
        m_studies = m_catalog.studies();
    for (const StudyRecord& s : *m_studies)
        if (sameName(s.number, number))
            return s;
    return std::nullopt;
}

std::optional<VariableRecord> PassLookups::variable(const QString& study, const QString& name)
{
    if (!m_bulk)
        return m_catalog.variable(study, name);
    auto named = m_variables.find(name.toCaseFolded());
    // What the catalog returns is stored even when it is empty, so a name without entries is read
    // only once.
    if (named == m_variables.end())
        named = m_variables.insert(name.toCaseFolded(), m_catalog.variablesNamed(name));
    for (const VariableRecord& v : *named)
        if (sameName(v.study, study))
            return v;
    return std::nullopt;
}

std::vector<engines::ValueLabel> PassLookups::valueLabels(const QString& study, const QString& variable)
{
    if (!m_bulk)
        return m_catalog.valueLabels(study, variable);
    auto named = m_labels.find(variable.toCaseFolded());
    if (named == m_labels.end())
        named = m_labels.insert(variable.toCaseFolded(), m_catalog.valueLabelsNamed(variable));
    std::vector<engines::ValueLabel> labels;
    for (const auto& [labelStudy, label] : *named)
        if (sameName(labelStudy, study))
            labels.push_back(label);
    return labels;
}

} // namespace vty::analysis
