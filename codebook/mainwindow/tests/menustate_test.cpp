// Tests write their texts as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "menustate.h"

#include <gtest/gtest.h>
#include <utility>

using namespace vty::mainwindow;

namespace {

// The enabled items, in a fixed order, as a string of 1 and 0:
// Cut Copy Paste Löschen Umbenennen Beschreibung Neu Position Suchen Weitersuchen
QString editPattern(const EditMenuInputs& in)
{
    const auto states = editMenuState(in);
    if (!states)
        return QStringLiteral("unchanged");
    QString pattern;
    for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuLöschen", "mnuKategorieUmbenennen",
                             "mnuBeschreibungBearbeiten", "mnuNeueKategorie", "mnuEditShowPosition", "mnuSuchen",
                             "mnuWeitersuchen"})
        pattern += states->value(QString::fromUtf8(name)) ? QLatin1Char('1') : QLatin1Char('0');
    return pattern;
}

} // namespace

TEST(EditMenu, StatesByActiveWindow)
{
    struct Case {
        ChildKind kind;
        bool esm;
        bool lastSearch;
        int tab;
        const char* pattern;
    };
    const Case cases[] = {
        {ChildKind::None, true, true, 0, "0000000000"},
        {ChildKind::BrowserCategoryTree, false, false, 0, "1111111110"},
        {ChildKind::BrowserCategoryTree, false, true, 0, "1111111111"},
        {ChildKind::BrowserStudyTree, false, true, 0, "0100000011"},
        {ChildKind::BrowserStudyTree, true, false, 0, "0101111110"},
        {ChildKind::Analysis, true, true, 1, "0100000100"},
        {ChildKind::Analysis, true, true, 2, "0100000000"},
        {ChildKind::Search, true, false, 0, "0000000010"},
        {ChildKind::Search, false, true, 0, "0000000011"},
        {ChildKind::Description, true, true, 0, "unchanged"},
        {ChildKind::Other, true, true, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        EditMenuInputs in{c.kind, c.esm, c.lastSearch, c.tab};
        EXPECT_EQ(editPattern(in), QString::fromLatin1(c.pattern)) << static_cast<int>(c.kind) << " esm " << c.esm;
    }
}

TEST(ViewMenu, AnalysisItemIsDisabledOnlyWhileNoWindowAndNoDataPath)
{
    EXPECT_FALSE(viewMenuState({false, false, true}).value(QStringLiteral("mnuAuswertungsansicht")));
    // Enabled again once a window is open or a data path is set.
    EXPECT_TRUE(viewMenuState({true, true, true}).value(QStringLiteral("mnuAuswertungsansicht")));
    EXPECT_TRUE(viewMenuState({false, false, false}).value(QStringLiteral("mnuAuswertungsansicht")));
    const auto none = viewMenuState({false, false, false});
    EXPECT_FALSE(none.value(QStringLiteral("mnuFilePrint")));
    EXPECT_FALSE(none.value(QStringLiteral("mnuFileClose")));
    const auto document = viewMenuState({true, false, false});
    EXPECT_FALSE(document.value(QStringLiteral("mnuFilePrint")));
    EXPECT_TRUE(document.value(QStringLiteral("mnuFileClose")));
    EXPECT_TRUE(viewMenuState({true, true, false}).value(QStringLiteral("mnuFilePrint")));
}

TEST(ViewMenu, PrintItemFollowsTheWindowsThePrintCommandServes)
{
    // The description windows print their description (the database's, a
    // study's or a category's), so the item is on for them as well.
    const std::pair<ChildKind, bool> cases[] = {
        {ChildKind::None, false},        {ChildKind::BrowserCategoryTree, true}, {ChildKind::BrowserStudyTree, true},
        {ChildKind::Description, true},  {ChildKind::Analysis, true},            {ChildKind::Search, false},
        {ChildKind::Other, false},
    };
    for (const auto& [kind, served] : cases) {
        EXPECT_EQ(printCommandServes(kind), served) << static_cast<int>(kind);
        const ViewMenuInputs in{kind != ChildKind::None, printCommandServes(kind), false};
        EXPECT_EQ(viewMenuState(in).value(QStringLiteral("mnuFilePrint")), served) << static_cast<int>(kind);
    }
}

TEST(OptionsMenu, TicksAndItemsByActiveWindow)
{
    OptionsMenuInputs browser;
    browser.kind = ChildKind::BrowserCategoryTree;
    browser.lVarWindow = 2;
    browser.englishTwin = true;
    browser.toolBarVisible = false;
    browser.englishLanguage = true;
    auto state = optionsMenuState(browser);
    EXPECT_FALSE(state.checked.value(QStringLiteral("mnu1VarWindow")));
    EXPECT_TRUE(state.checked.value(QStringLiteral("mnu2VarWindow")));
    EXPECT_TRUE(state.checked.value(QStringLiteral("mnuVVEL")));
    EXPECT_FALSE(state.checked.value(QStringLiteral("mnuViewToolBar")));
    EXPECT_TRUE(state.checked.value(QStringLiteral("mnuViewStatusBar")));
    EXPECT_TRUE(state.checked.value(QStringLiteral("mnuEnglishLanguage")));
    EXPECT_TRUE(state.enabled.value(QStringLiteral("mnu1VarWindow")));
    EXPECT_FALSE(state.enabled.value(QStringLiteral("mnuViewGraphicOptions")));

    browser.lVarWindow = 7; // not produced by the program: ticks stay
    state = optionsMenuState(browser);
    EXPECT_FALSE(state.checked.contains(QStringLiteral("mnu1VarWindow")));

    OptionsMenuInputs chart;
    chart.kind = ChildKind::Analysis;
    chart.analysisTab = 2;
    state = optionsMenuState(chart);
    EXPECT_TRUE(state.enabled.value(QStringLiteral("mnuViewGraphicOptions")));
    EXPECT_FALSE(state.enabled.value(QStringLiteral("mnu1VarWindow")));
    EXPECT_FALSE(state.enabled.contains(QStringLiteral("mnuVVEL")));

    OptionsMenuInputs search;
    search.kind = ChildKind::Search;
    state = optionsMenuState(search);
    EXPECT_FALSE(state.enabled.contains(QStringLiteral("mnuViewGraphicOptions")));

    state = optionsMenuState(OptionsMenuInputs{});
    EXPECT_FALSE(state.enabled.value(QStringLiteral("mnuViewGraphicOptions")));
    EXPECT_FALSE(state.enabled.value(QStringLiteral("mnu2VarWindow")));
}
