/*
 * Builds the two captions of an analysis: the line above a result table and the column header of a
 * comparison entry. Both are put together piece by piece from the input structs, with every fixed
 * German phrase passed through the text lookup. The case count N is not computed here but read as
 * text from a cell of the finished grid, so the row and column positions must match the table's
 * layout.
 */
#include "resulttitle.h"

namespace vty::analysis {

namespace {

// A position outside the grid gives an empty text, so a small table yields a title with an empty N
// instead of an access out of range.
QString cellText(const engines::ResultGrid& grid, int row, int col)
{
    if (row < 0 || col < 0 || row >= grid.rows() || col >= grid.cols())
        return {};
    return grid.text(row, col);
}

// The opening "(N=" is itself the lookup key, so a translation has to bring its own parenthesis;
// the closing one is added here.
QString count(const engines::TextLookup& lookup, const QString& n)
{
    const auto getText = [&lookup](const QString& german) { return engines::lookUp(lookup, german); };
    return QLatin1Char(' ') + getText(QStringLiteral("(N=")) + n + QLatin1Char(')');
}

} // namespace

QString resultTitle(const TitleInput& in, const engines::ResultGrid& grid, const engines::TextLookup& lookup)
{
    const auto getText = [&lookup](const QString& german) { return engines::lookUp(lookup, german); };
    // A comparison returns early, so its title carries neither N nor weight nor filter.
    if (in.kind == AnalysisKind::Comparison)
        return getText(QStringLiteral("Vergleichsauswertung")) + QStringLiteral(": ") + in.comparisonTitle;
    QString title = in.study + QStringLiteral(", ") + in.variableText;
    const int rows = grid.rows();
    const int cols = grid.cols();
    switch (in.kind) {
    // A negative sumRow or validCasesRow means unknown and falls back to counting from the end: in
    // a grid of 10 rows, row 8 with missing values included and row 9 without.
    case AnalysisKind::Frequency: {
        // N of the sum row when missing values count, else of the valid cases.
        const int row = in.includeMissing ? (in.sumRow >= 0 ? in.sumRow : rows - 2) : (in.validCasesRow >= 0 ? in.validCasesRow : rows - 1);
        title += count(lookup, cellText(grid, row, 3));
        break;
    }
    case AnalysisKind::Crosstab:
        title += QLatin1Char(' ') + getText(QStringLiteral("nach")) + QLatin1Char(' ') + in.variable2Text;
        // Only the variant with counts gets an N, because the same corner cells are read by
        // position from the grid passed in. With missing values in the percentages it is the last
        // cell but one in both directions, otherwise the bottom right corner.
        if (in.absoluteVariant)
            title += in.includeMissingInPercentXTab ? count(lookup, cellText(grid, rows - 2, cols - 2))
                                                    : count(lookup, cellText(grid, rows - 1, cols - 1));
        break;
    case AnalysisKind::Descriptives:
        if (in.grouped)
            title += QLatin1Char(' ') + getText(QStringLiteral("nach")) + QLatin1Char(' ') + in.variable2Text;
        else if (rows >= 3)
            title += count(lookup, cellText(grid, 1, 2));
        break;
    case AnalysisKind::Comparison:
        break;
    }
    const QString weighted = QLatin1Char(' ') + getText(QStringLiteral("(gewichtet nach")) + QLatin1Char(' ');
    switch (in.weightChoice) {
    case 1:
        title += weighted + in.weightRE + QLatin1Char(')');
        break;
    case 2:
        title += weighted + in.weightHH + QLatin1Char(')');
        break;
    case 3:
        title += weighted + in.userWeightText + QLatin1Char(')');
        break;
    default:
        break;
    }
    if (in.filterKind == 1)
        title += QLatin1Char(' ') + getText(QStringLiteral("(Fälle aus")) + QLatin1Char(' ') + in.partName + QLatin1Char(')');
    else if (in.filterKind == 2)
        title += QLatin1Char(' ') + getText(QStringLiteral("(ausgewählte Fälle:")) + QLatin1Char(' ') + in.filterText + QLatin1Char(')');
    return title;
}

QString comparisonHeader(const HeaderInput& in, const HeaderOptions& o, const engines::TextLookup& lookup)
{
    const auto getText = [&lookup](const QString& german) { return engines::lookUp(lookup, german); };
    // Parts are added in a fixed order and a separator is written only between two present parts:
    // study "S1", no year and group "A" give "S1, A".
    QString header;
    // A part the entry does not have (a study without a year, a variable
    // without a group) leaves no separator behind.
    const auto append = [&header](const QString& part, const QString& separator) {
        if (part.isEmpty())
            return;
        if (!header.isEmpty())
            header += separator;
        header += part;
    };
    if (o.study)
        append(in.study, QStringLiteral(", "));
    if (o.variable)
        append(in.variable, QStringLiteral(", "));
    if (o.year)
        append(in.year, QStringLiteral(", "));
    if (o.group)
        append(in.group, QStringLiteral(", "));
    // The weight is tested for emptiness here because the added parentheses would make the part
    // non-empty and defeat the test in append.
    if (o.addWeight && !in.weight.isEmpty())
        append(QLatin1Char('(') + getText(QStringLiteral("G.")) + QLatin1Char(' ') + in.weight + QLatin1Char(')'),
               QStringLiteral(" "));
    if (o.addFilter && in.filterKind != 0) {
        const QString filter = in.filterKind == 1 ? in.partName : in.filterText;
        append(QLatin1Char('(') + getText(QStringLiteral("F.")) + QLatin1Char(' ') + filter + QLatin1Char(')'),
               QStringLiteral(" "));
    }
    return header;
}

} // namespace vty::analysis
