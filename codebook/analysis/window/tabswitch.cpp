/*
 * Decides, without touching a control, whether the selection may leave for a result page and what
 * state the window's controls take on a page. Both functions work only from the input they get and
 * keep nothing between calls, so the caller must apply the answer. The check stops at the first
 * failed condition, while the visibility map is filled group by group, keyed by control name.
 */
#include "tabswitch.h"

#include <QStringList>

namespace vty::analysis {

TabCheck checkResultPage(const TabCheckInput& in, const engines::TextLookup& getText)
{
    using enum SelectionControl;
    // An empty comparison list is refused before the fields are looked at; a comparison with
    // entries still has to pass the table and field test below.
    if (in.kind == AnalysisKind::Comparison && in.comparisonEntries < 1)
        return {false, engines::lookUp(getText, QStringLiteral("Bitte eine Variable auswählen")), false, Variable};
    if (in.table.isEmpty() || in.field.isEmpty())
        return {false, engines::lookUp(getText, QStringLiteral("Bitte eine Variable auswählen")), true, Variable};
    // Only a crosstab needs the second pair, and one empty half is enough to refuse it.
    if (in.kind == AnalysisKind::Crosstab && (in.table2.isEmpty() || in.field2.isEmpty()))
        return {false, engines::lookUp(getText, QStringLiteral("Bitte eine zweite Variable auswählen")), true, SecondVariable};
    return {};
}

// Pages 0, 1 and 2 are selection, table and chart. Unchanged is an entry of its own, so the caller
// can tell "leave it" from "hide it". For page 1 with codebookCreation on, the cmdTable buttons
// are shown, while the cmdGraph and cmdInstruction ones are hidden.
std::map<QString, Visibility> pageVisibility(const PageInput& in)
{
    std::map<QString, Visibility> v;
    const auto set = [&v](const QStringList& names, Visibility state) {
        for (const QString& name : names)
            v[name] = state;
    };
    const auto shownIf = [](bool condition) { return condition ? Visibility::Shown : Visibility::Hidden; };
    const bool selection = in.page == 0;
    const bool table = in.page == 1;
    const bool chart = in.page == 2;
    static const QStringList comparison = {
        QStringLiteral("lst_TrendVars"), QStringLiteral("txtTitle"), QStringLiteral("cmd_AddTrend"), QStringLiteral("cmd_ClearTrend"),
        QStringLiteral("cmd_DeleteFromTrend"), QStringLiteral("lblTrend"), QStringLiteral("lblSavedTrends"), QStringLiteral("cmd_LoadTrend"),
        QStringLiteral("cmd_SaveTrend"), QStringLiteral("cmd_DelSavedTrend"), QStringLiteral("lst_SavedTrends")};
    static const QStringList instructions = {
        QStringLiteral("cmdInstructionSave"), QStringLiteral("cmdInstructionLoad"), QStringLiteral("cmdInstructionDelete"),
        QStringLiteral("cmdInstructionSaveForAll"), QStringLiteral("cmdInstructionDeleteForAll"), QStringLiteral("cmdInstructionRunGraphForAll"),
        QStringLiteral("cmdInstructionRunTableForAll")};

    set({QStringLiteral("txtExplain"), QStringLiteral("picChart"), QStringLiteral("dbcVariable"), QStringLiteral("dbcVariable2")},
        Visibility::Hidden);
    set({QStringLiteral("Frame2"), QStringLiteral("dt_WeightHH"), QStringLiteral("dt_WeightRE")}, shownIf(selection));
    set({QStringLiteral("cmdPreview"), QStringLiteral("cmdPrint")}, shownIf(!selection));
    set({QStringLiteral("cmdCalculate"), QStringLiteral("cmdSetMissing")}, shownIf(table));
    set({QStringLiteral("UniLabel1")}, shownIf(chart));
    // Shown on the table, hidden on the chart, left as it stands on the selection page.
    v[QStringLiteral("lblLabel")] = selection ? Visibility::Unchanged : shownIf(table);
    v[QStringLiteral("mfgGrid")] = shownIf(table);
    set({QStringLiteral("dbcStudy"), QStringLiteral("dbcVariableUni"), QStringLiteral("dbcStudy_1"), QStringLiteral("dbcVariable_1"),
         QStringLiteral("dbcVarGewicht_1")},
        shownIf(selection));
    // This one is never hidden here and dbcVarGewicht never shown: each keeps its state on the
    // pages where the other is set.
    v[QStringLiteral("dbcVarGewicht_1Uni")] = selection ? Visibility::Shown : Visibility::Unchanged;
    v[QStringLiteral("dbcVarGewicht")] = selection ? Visibility::Unchanged : Visibility::Hidden;
    set({QStringLiteral("dbcVariable2Uni"), QStringLiteral("dbcVariable_2")}, shownIf(selection && needsSecondVariable(in.kind, in.grouped)));
    // Without parts the selection page leaves the list as it was, so a list hidden by a result
    // page stays hidden on the way back.
    v[QStringLiteral("dbcParts")] = selection ? (in.studyHasParts ? Visibility::Shown : Visibility::Unchanged) : Visibility::Hidden;
    set({QStringLiteral("txtFilter"), QStringLiteral("fraFilter"), QStringLiteral("optFilter"), QStringLiteral("Frame1"), QStringLiteral("Option1"),
         QStringLiteral("Option2")},
        shownIf(selection));
    set(comparison, shownIf(selection && in.kind == AnalysisKind::Comparison));
    set(instructions, shownIf(selection && in.codebookCreation));
    set({QStringLiteral("cmdTableSave"), QStringLiteral("cmdTableLoad"), QStringLiteral("cmdTableDelete")}, shownIf(table && in.codebookCreation));
    set({QStringLiteral("cmdGraphSave"), QStringLiteral("cmdGraphLoad"), QStringLiteral("cmdGraphDelete")}, shownIf(chart && in.codebookCreation));
    return v;
}

} // namespace vty::analysis
