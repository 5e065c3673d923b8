#pragma once
// Which items of the Edit, View and Options menus are enabled and ticked,
// decided each time a menu opens from the kind of the active child window.
#include <QHash>
#include <QString>
#include <optional>

namespace vty::mainwindow {

enum class ChildKind { None, BrowserCategoryTree, BrowserStudyTree, Description, Analysis, Search, Other };

// The windows whose reports the print command knows: the browser windows,
// the description windows and the analysis window (which prints through its
// own buttons).
bool printCommandServes(ChildKind kind);

// The enabled state of each Edit-menu item by its name; nullopt when the
// items keep the states they have (a window of another kind).
struct EditMenuInputs {
    ChildKind kind = ChildKind::None;
    bool editStudiesMode = false;
    bool haveLastSearch = false; // LastSearchText not empty
    int analysisTab = 0;         // 0 selection, 1 table, 2 chart
};
std::optional<QHash<QString, bool>> editMenuState(const EditMenuInputs& in);

// View menu: the enabled state of the items it sets.
struct ViewMenuInputs {
    bool haveActiveChild = false;
    bool printableChild = false; // printCommandServes(the active window's kind)
    bool dataPathEmpty = false;
};
QHash<QString, bool> viewMenuState(const ViewMenuInputs& in);

// Options menu: enabled (first) and ticked (second) states of the items it
// sets; items missing from a map are not changed.
struct OptionsMenuInputs {
    ChildKind kind = ChildKind::None;
    bool statusBarVisible = true;
    bool toolBarVisible = true;
    bool englishLanguage = false;
    int lVarWindow = 0;        // of a browser window
    bool englishTwin = false;  // bVarWindowForEnglishLanguage of a browser window
    int analysisTab = 0;
};
struct OptionsMenuState {
    QHash<QString, bool> enabled;
    QHash<QString, bool> checked;
};
OptionsMenuState optionsMenuState(const OptionsMenuInputs& in);

} // namespace vty::mainwindow
