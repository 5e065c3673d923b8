// What the passes of a run look up in the codebook. The passes of a
// comparison look up the same names in each of their studies: the study
// list, and each name's variables and value labels, are read once for all
// of them; a single pass looks up only its own.
#pragma once

#include "codebookcatalog.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vty::analysis {

class PassLookups {
public:
    PassLookups(const CodebookCatalog& catalog, bool severalPasses) : m_catalog(catalog), m_bulk(severalPasses) {}

    std::optional<StudyRecord> study(const QString& number);
    std::optional<VariableRecord> variable(const QString& study, const QString& name);
    std::vector<engines::ValueLabel> valueLabels(const QString& study, const QString& variable);

private:
    const CodebookCatalog& m_catalog;
    bool m_bulk;
    std::optional<std::vector<StudyRecord>> m_studies;
    QHash<QString, std::vector<VariableRecord>> m_variables; // by the case-folded name
    QHash<QString, std::vector<std::pair<QString, engines::ValueLabel>>> m_labels;
};

} // namespace vty::analysis
