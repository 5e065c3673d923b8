// The four kinds of analysis and the words that name them in a result grid's
// Tag ("Frequency", "Crosstab", "Descriptives", "Trend").
#pragma once

#include <QString>

namespace vty::analysis {

enum class AnalysisKind { Frequency, Crosstab, Descriptives, Comparison };

inline QString kindWord(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::Frequency:
        return QStringLiteral("Frequency");
    case AnalysisKind::Crosstab:
        return QStringLiteral("Crosstab");
    case AnalysisKind::Descriptives:
        return QStringLiteral("Descriptives");
    case AnalysisKind::Comparison:
        return QStringLiteral("Trend");
    }
    return {};
}

} // namespace vty::analysis
