// The tab switch's checks and what each page shows, as tables.
#include "qstringprint.h"
#include "window/tabswitch.h"

#include <gtest/gtest.h>

using namespace vty::analysis;

// Runs each row through checkResultPage and compares all four results: pass, message, grid
// clearing and the selection control concerned. The rows differ in kind, entry count and chosen
// variables, so a changed rule shows up under the name of its row.
TEST(TabSwitch, ChecksOfTheResultPages)
{
    const QString t = QStringLiteral("S_1"), f = QStringLiteral("v");
    using enum SelectionControl;
    const struct {
        const char* name;
        // After the kind comes the number of comparison entries, 0 in the rows of other kinds,
        // then table and field of the first variable and of the second. A table without its field
        // counts as no variable.
        TabCheckInput in;
        bool pass;
        const char* message;
        // True in every failing row but one: a comparison with 0 entries fails even though table
        // and field are given, and keeps the grid. With 2 entries and no first variable it fails
        // and clears the grid.
        bool clearGrid;
        // None exactly where the check passes. A crosstab with only its first variable gives
        // SecondVariable, the other failures Variable.
        SelectionControl about;
    } cases[] = {
        {"frequency with a variable", {AnalysisKind::Frequency, 0, t, f, {}, {}}, true, "", false, None},
        {"no variable", {AnalysisKind::Frequency, 0, {}, {}, {}, {}}, false, "Bitte eine Variable auswählen", true, Variable},
        {"a table without field", {AnalysisKind::Descriptives, 0, t, {}, {}, {}}, false, "Bitte eine Variable auswählen", true, Variable},
        {"crosstab without second", {AnalysisKind::Crosstab, 0, t, f, {}, {}}, false, "Bitte eine zweite Variable auswählen", true,
         SecondVariable},
        {"crosstab with second", {AnalysisKind::Crosstab, 0, t, f, t, QStringLiteral("w")}, true, "", false, None},
        {"grouped descriptives need none", {AnalysisKind::Descriptives, 0, t, f, {}, {}}, true, "", false, None},
        {"empty comparison keeps the grid", {AnalysisKind::Comparison, 0, t, f, {}, {}}, false, "Bitte eine Variable auswählen", false,
         Variable},
        {"comparison without a first variable", {AnalysisKind::Comparison, 2, {}, {}, {}, {}}, false, "Bitte eine Variable auswählen", true,
         Variable},
        {"comparison with entries", {AnalysisKind::Comparison, 2, t, f, {}, {}}, true, "", false, None},
    };
    for (const auto& c : cases) {
        const TabCheck check = checkResultPage(c.in);
        EXPECT_EQ(check.pass, c.pass) << c.name;
        // The expected texts hold umlauts as UTF-8, so reading them as Latin-1 would split each
        // into two characters. A passing row's "" equals a null QString as well as an empty one.
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(check.clearGrid, c.clearGrid) << c.name;
        EXPECT_EQ(check.about, c.about) << c.name;
    }
}

// Takes frequency as the base case, each control on all three pages with every flag off, then
// varies the kind or one flag at a time.
TEST(TabSwitch, WhatEachPageShows)
{
    using V = Visibility;
    const struct {
        const char* control;
        // Unchanged is a result of its own, distinct from Hidden: dbcVarGewicht is Unchanged on
        // page 0 and Hidden on pages 1 and 2.
        V selection, table, chart;
    } frequency[] = {
        {"Frame2", V::Shown, V::Hidden, V::Hidden},           {"cmdPreview", V::Hidden, V::Shown, V::Shown},
        {"cmdCalculate", V::Hidden, V::Shown, V::Hidden},     {"UniLabel1", V::Hidden, V::Hidden, V::Shown},
        {"lblLabel", V::Unchanged, V::Shown, V::Hidden},      {"mfgGrid", V::Hidden, V::Shown, V::Hidden},
        {"picChart", V::Hidden, V::Hidden, V::Hidden},        {"dbcStudy_1", V::Shown, V::Hidden, V::Hidden},
        {"dbcVarGewicht_1Uni", V::Shown, V::Unchanged, V::Unchanged}, {"dbcVarGewicht", V::Unchanged, V::Hidden, V::Hidden},
        {"dbcVariable", V::Hidden, V::Hidden, V::Hidden},     {"dbcVariable2Uni", V::Hidden, V::Hidden, V::Hidden},
        {"dbcParts", V::Unchanged, V::Hidden, V::Hidden},     {"fraFilter", V::Shown, V::Hidden, V::Hidden},
        {"lst_TrendVars", V::Hidden, V::Hidden, V::Hidden},   {"cmdInstructionSave", V::Hidden, V::Hidden, V::Hidden},
        {"cmdTableSave", V::Hidden, V::Hidden, V::Hidden},    {"cmdGraphSave", V::Hidden, V::Hidden, V::Hidden},
    };
    for (const auto& c : frequency) {
        int page = 0;
        // The order here gives the page number: selection is 0, table 1, chart 2.
        for (V expected : {c.selection, c.table, c.chart}) {
            const auto v = pageVisibility({page, AnalysisKind::Frequency, false, false, false});
            EXPECT_EQ(v.at(QString::fromLatin1(c.control)), expected) << c.control << " on page " << page;
            ++page;
        }
    }
    // Second variable, parts, comparison and codebook creation mode.
    EXPECT_EQ(pageVisibility({0, AnalysisKind::Crosstab, false, false, false}).at(QStringLiteral("dbcVariable_2")), V::Shown);
    // For descriptives the first flag decides: the same control is Hidden in the next check, where
    // it is off.
    EXPECT_EQ(pageVisibility({0, AnalysisKind::Descriptives, true, false, false}).at(QStringLiteral("dbcVariable2Uni")), V::Shown);
    EXPECT_EQ(pageVisibility({0, AnalysisKind::Descriptives, false, false, false}).at(QStringLiteral("dbcVariable2Uni")), V::Hidden);
    // The last flag turns the Unchanged of the frequency table's page 0 into Shown.
    EXPECT_EQ(pageVisibility({0, AnalysisKind::Frequency, false, false, true}).at(QStringLiteral("dbcParts")), V::Shown);
    EXPECT_EQ(pageVisibility({0, AnalysisKind::Comparison, false, false, false}).at(QStringLiteral("cmd_AddTrend")), V::Shown);
    EXPECT_EQ(pageVisibility({1, AnalysisKind::Comparison, false, false, false}).at(QStringLiteral("cmd_AddTrend")), V::Hidden);
    // The middle flag is codebook creation mode. Without it the save commands in the table above
    // are Hidden on every page.
    EXPECT_EQ(pageVisibility({0, AnalysisKind::Frequency, false, true, false}).at(QStringLiteral("cmdInstructionRunGraphForAll")), V::Shown);
    EXPECT_EQ(pageVisibility({1, AnalysisKind::Frequency, false, true, false}).at(QStringLiteral("cmdTableLoad")), V::Shown);
    EXPECT_EQ(pageVisibility({2, AnalysisKind::Frequency, false, true, false}).at(QStringLiteral("cmdGraphDelete")), V::Shown);
    // The mode alone is not enough: the table command shown on page 1 stays Hidden on page 2.
    EXPECT_EQ(pageVisibility({2, AnalysisKind::Frequency, false, true, false}).at(QStringLiteral("cmdTableLoad")), V::Hidden);
}
