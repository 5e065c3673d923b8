#pragma once
// Quick search and find-next: where they search (the active browser
// window's tree or its variable list) and which node or list item is the
// next to contain the quick-search text.
#include "language.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vty::search {

enum class FindTarget { Nothing, Tree, List };

// The list when the browser window's focus is in "lvListView", its tree for
// any other focused control; nothing when the active child window is no
// browser window or nothing in it has the focus.
FindTarget findTarget(bool activeChildIsBrowser, const QString& focusedControl);

// The first row after `after` (-1: from the first row) with a text that
// contains the search text without regard to case. Tree rows hold a node's
// text, in the order the nodes were added; list rows the item's text and
// its sub-items 1 to 5. No wrap-around: nothing after the last match.
std::optional<int> nextMatch(const std::vector<QStringList>& rows, int after, const QString& text);

// The quick search's input box title: "In Variablen suchen" for the list
// (through getText), "Suchen in " / "Find in " and the tree type's name for
// the tree.
QString quickSearchTitle(FindTarget target, ui::Language uiLanguage, const QString& treeName, const QString& treeNameEnglish,
                         const QString& listTitle);

} // namespace vty::search
