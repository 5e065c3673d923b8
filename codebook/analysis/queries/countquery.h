// The count query of a pass: the statement that turns the case set into the
// numbers an engine needs, over the case query "q" joined to the analysed
// data tables. Its text is also the key of the last calculation: the same
// selection builds the same text, and the run skips work while it matches.
#pragma once

#include "analysiskind.h"
#include "filtertranslator.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace vty::analysis {

struct CountQueryInput {
    AnalysisKind kind = AnalysisKind::Frequency;
    DataColumn variable;      // T, F
    QString variableName;     // V
    DataColumn second;        // T2, F2: crosstab, grouped descriptives
    QString secondName;       // V2
    bool weighted = false;    // "q" has W2
    bool grouped = false;     // descriptives "with Grouping" and a second variable
    bool flipped = false;     // crosstab flipped in codebook creation mode: V2 first
    std::optional<FilterTranslation> filter;  // the user's filter
    std::optional<QVariant> partCriterion;    // the dataset part's criterion, compared with q.SE
    QString missingDefinition;                      // sMissing: the crosstab's condition with a filter
    bool includeNinXTabPercent = false;       // IncludeNinXTabPercent: no such condition
};

struct CountQuery {
    QString text;
    QVariantList parameters; // the part's criterion, bound to its "?"
};

// nullopt when a table or field cannot be named in SQL.
std::optional<CountQuery> buildCountQuery(const CountQueryInput& input);

// A value of a dataset part's criterion as the database compares it: a
// number when the text is one, else the text.
QVariant criterionValue(const QString& criterion);

} // namespace vty::analysis
