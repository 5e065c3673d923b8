/*
 * Decides from the table's tag, size and selection what a double-click or the set-missing button
 * means, and which rows or columns can be reordered. The button's selection is rewritten to a mark
 * cell and then judged by markDoubleClick like a click. A position list carries grid indices and a
 * tag for rows or columns, which applyTablePositions reads back once the user has changed the
 * order.
 */
#include "resultgridrules.h"

#include "shownresult.h"

namespace vty::analysis {

MarkClick markDoubleClick(const QString& tag, const GridSelection& s, int n, int m, const MarkRuleOptions& options)
{
    using Action = MarkClick::Action;
    const int R = s.row;
    const int C = s.col;
    const int RS = s.rowSel;
    const int CS = s.colSel;
    if (tag == QLatin1String("Frequency") || tag == QLatin1String("Trend")) {
        // Closing rows carry no marks. A frequency table of 12 rows with separate valid cases has
        // 3 of them, so row 8 is the last that toggles.
        const int closing = tag == QLatin1String("Trend") ? 3 : 2 + (options.separateValidCases ? 1 : 0);
        if (C == 2 && R < n - closing && !(R == 1 && RS != 1))
            return {Action::ToggleRow, R, -1};
        // A selection running down from row 1 asks for a recalculation, which is why the test
        // above lets row 1 toggle only when it is selected alone.
        if (C > 0 && R == 1 && RS > 1)
            return {Action::AskRecalculation};
        return {};
    }
    if (tag == QLatin1String("Crosstab")) {
        const int k = options.includeNinXTab && options.percentVariantShown ? 4 : 2;
        if (C == 2 && R < n - k && !(R <= 2 && CS != 1))
            return {Action::ToggleRow, R, -1};
        if (C > 0) {
            if (R == 2 && RS > 2)
                return {Action::AskRecalculation};
            // With 10 columns and k = 4, columns 3 to 5 can be toggled.
            if (R == 2 && C > 2 && C < m - k)
                return {Action::ToggleColumn, -1, C};
        }
    }
    return {};
}

bool setMissingButtonActs(const QString& tag, const GridSelection& s)
{
    // Refuses the range that markDoubleClick would take as a request to recalculate.
    if (tag == QLatin1String("Frequency") || tag == QLatin1String("Trend"))
        return !(s.row == 1 && s.rowSel != 1);
    return true;
}

GridSelection setMissingButtonSelection(const QString& tag, const GridSelection& s)
{
    int firstValueRow = 0;
    if (tag == QLatin1String("Frequency") || tag == QLatin1String("Trend"))
        firstValueRow = 1;
    else if (tag == QLatin1String("Crosstab"))
        firstValueRow = 3;
    // Heading rows and other tags pass unchanged, so a crosstab's row 2 can still toggle a column.
    if (firstValueRow == 0 || s.row < firstValueRow)
        return s;
    return {s.row, 2, s.row, 2};
}

std::optional<Recalculation> askRecalculation(const std::function<bool(const QString&)>& yes, bool fromCalculateButton,
                                              const vty::engines::TextLookup& getText)
{
    using vty::engines::lookUp;
    if (!yes(lookUp(getText, QStringLiteral("Möchten Sie die Tabelle neuberechnen?"))))
        return std::nullopt;
    const bool restore =
        yes(lookUp(getText, QStringLiteral("Möchten Sie die ursprünglichen Missing Value Definitionen wiederherstellen?")));
    // The marks are used unless the user wants the original definitions back; the second flag also
    // needs the calculate button.
    return Recalculation{!restore, restore && fromCalculateButton};
}

std::optional<vty::tree::PositionList> tablePositionList(const vty::engines::ResultGrid& grid, const GridSelection& s)
{
    vty::tree::PositionList list;
    // A single crosstab cell satisfies both tests, and columns win.
    if (s.col == s.colSel && grid.tag == QLatin1String("Crosstab")) {
        // With 10 columns, columns 3 to 7 are listed.
        for (int c = 3; c <= grid.cols() - 3; ++c) {
            list.add(grid.text(0, c) + QStringLiteral(": ") + grid.text(1, c), c);
            if (c == s.col)
                list.select(list.size() - 1);
        }
        list.tag = QString::fromLatin1(kOrderColumnsTag);
        return list;
    }
    if (s.row == s.rowSel) {
        for (int r = firstOrderedRow(grid.tag); r <= lastOrderedRow(grid.tag, grid.rows()); ++r) {
            list.add(grid.text(r, 0) + QStringLiteral(": ") + grid.text(r, 1), r);
            if (r == s.row)
                list.select(list.size() - 1);
        }
        list.tag = QString::fromLatin1(kOrderRowsTag);
        return list;
    }
    return std::nullopt;
}

bool applyTablePositions(ShownResult& shown, const vty::tree::PositionList& ordered)
{
    // The indices are the old grid positions in their new order; the start passed below must match
    // the first one listed.
    std::vector<int> indices;
    for (const auto& entry : ordered.entries())
        indices.push_back(static_cast<int>(entry.data));
    if (ordered.tag == QLatin1String(kOrderRowsTag))
        return shown.moveRows(firstOrderedRow(shown.tag()), indices);
    if (ordered.tag == QLatin1String(kOrderColumnsTag))
        return shown.moveColumns(3, indices);
    return false;
}

} // namespace vty::analysis
