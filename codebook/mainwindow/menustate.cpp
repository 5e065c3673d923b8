/*
 * Works out which menu items are enabled or ticked from the active child window and a few flags.
 * The functions only compute: the menu states come back as maps from item name to state, the form
 * MenuItems::apply takes, and no menu is touched. An item whose name is left out of a map keeps
 * the state it has.
 */
#include "menustate.h"

namespace vty::mainwindow {

bool printCommandServes(ChildKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a new
    // ChildKind that was not placed here.
    switch (kind) {
    case ChildKind::BrowserCategoryTree:
    case ChildKind::BrowserStudyTree:
    case ChildKind::Description:
    case ChildKind::Analysis:
        return true;
    case ChildKind::None:
    case ChildKind::Search:
    case ChildKind::Other:
        break;
    }
    return false;
}

std::optional<QHash<QString, bool>> editMenuState(const EditMenuInputs& in)
{
    const bool category = in.kind == ChildKind::BrowserCategoryTree;
    const bool study = in.kind == ChildKind::BrowserStudyTree;
    const bool browser = category || study;
    const bool analysis = in.kind == ChildKind::Analysis;
    const bool search = in.kind == ChildKind::Search;
    // nullopt makes no statement about the Edit menu at all. ChildKind::None is different: it goes
    // on and gets a map in which each flag is false.
    if (in.kind == ChildKind::Description || in.kind == ChildKind::Other)
        return std::nullopt;

    // The study tree allows these edits only in editStudiesMode, and even then cut and paste stay
    // off, as they depend on category alone.
    const bool treeEdit = category || (study && in.editStudiesMode);
    return QHash<QString, bool>{
        {QStringLiteral("mnuEditCut"), category},
        {QStringLiteral("mnuEditCopy"), browser || analysis},
        {QStringLiteral("mnuEditPaste"), category},
        {QStringLiteral("mnuLöschen"), treeEdit},
        {QStringLiteral("mnuKategorieUmbenennen"), treeEdit},
        {QStringLiteral("mnuBeschreibungBearbeiten"), treeEdit},
        {QStringLiteral("mnuNeueKategorie"), treeEdit},
        {QStringLiteral("mnuEditShowPosition"), treeEdit || (analysis && in.analysisTab == 1)},
        {QStringLiteral("mnuSuchen"), browser || search},
        {QStringLiteral("mnuWeitersuchen"), (browser || search) && in.haveLastSearch},
    };
}

QHash<QString, bool> viewMenuState(const ViewMenuInputs& in)
{
    // The analysis item is disabled exactly while no child window is open
    // and no data folder is set, and enabled again otherwise.
    return QHash<QString, bool>{
        {QStringLiteral("mnuFilePrint"), in.haveActiveChild && in.printableChild},
        {QStringLiteral("mnuFileClose"), in.haveActiveChild},
        {QStringLiteral("mnuAuswertungsansicht"), in.haveActiveChild || !in.dataPathEmpty},
    };
}

OptionsMenuState optionsMenuState(const OptionsMenuInputs& in)
{
    OptionsMenuState state;
    state.checked.insert(QStringLiteral("mnuViewStatusBar"), in.statusBarVisible);
    state.checked.insert(QStringLiteral("mnuViewToolBar"), in.toolBarVisible);
    state.checked.insert(QStringLiteral("mnuEnglishLanguage"), in.englishLanguage);

    const bool browser = in.kind == ChildKind::BrowserCategoryTree || in.kind == ChildKind::BrowserStudyTree;
    if (in.kind == ChildKind::None) {
        state.enabled.insert(QStringLiteral("mnuViewGraphicOptions"), false);
        state.enabled.insert(QStringLiteral("mnu1VarWindow"), false);
        state.enabled.insert(QStringLiteral("mnu2VarWindow"), false);
    } else if (browser) {
        state.enabled.insert(QStringLiteral("mnuViewGraphicOptions"), false);
        state.enabled.insert(QStringLiteral("mnu1VarWindow"), true);
        state.enabled.insert(QStringLiteral("mnu2VarWindow"), true);
        state.enabled.insert(QStringLiteral("mnuVVEL"), true);
        // 0 unticks both items, 1 ticks the first and 2 the second. A value such as 3 gives no
        // entry, so both ticks stay as they are.
        if (in.lVarWindow >= 0 && in.lVarWindow <= 2) {
            state.checked.insert(QStringLiteral("mnu1VarWindow"), in.lVarWindow == 1);
            state.checked.insert(QStringLiteral("mnu2VarWindow"), in.lVarWindow == 2);
        }
        state.checked.insert(QStringLiteral("mnuVVEL"), in.englishTwin);
    } else {
        state.enabled.insert(QStringLiteral("mnu1VarWindow"), false);
        state.enabled.insert(QStringLiteral("mnu2VarWindow"), false);
        // For Search, Description and Other the diagram item gets no entry and keeps its state;
        // for an analysis it is enabled only on tab 2.
        if (in.kind == ChildKind::Analysis)
            state.enabled.insert(QStringLiteral("mnuViewGraphicOptions"), in.analysisTab == 2);
    }
    return state;
}

} // namespace vty::mainwindow
