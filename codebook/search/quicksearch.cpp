/*
 * Takes the find commands from the active child window to a selected tree node or list row. The
 * window and its focused control decide between tree and list; either one is turned into rows of
 * texts, and nextMatch gets these with the current position and names the row to select. The
 * prompt stores its answer in the shared LastSearchText and then runs the same find step, so
 * find-next later continues with that text from wherever the selection stands.
 */
#include "quicksearch.h"

#include "browserenvironment.h"
#include "windowkinds.h"
#include "findnext.h"
#include "formnames.h"
#include "messagebox.h"
#include "openwindows.h"
#include "searchmessages.h"
#include "sharedstate.h"

#include <QWidget>

namespace vty::search {

namespace {

using vty::windows::BrowserWindow;

// The callers dereference browser as soon as where is not Nothing, so findTarget has to answer
// Nothing when it is told that there is no browser.
struct Target {
    BrowserWindow* browser = nullptr;
    FindTarget where = FindTarget::Nothing;
};

Target targetOf(QWidget* activeChild)
{
    Target target;
    if (!activeChild || activeChild->objectName() != vty::windows::kFrmExplorer)
        return target;
    target.browser = vty::windows::formAs<BrowserWindow>(activeChild);
    target.where = findTarget(target.browser != nullptr, target.browser ? target.browser->activeControlName() : QString());
    return target;
}

void reportNoFurther(const QString& text)
{
    const auto& env = vty::tree::browserEnvironment();
    vty::ui::msgBox(env.getText(QStringLiteral("Keine weiteren Elemente mit %1 gefunden!")).arg(text),
                    vty::ui::vbExclamation);
}

void findInTree(BrowserWindow& browser, const QString& text)
{
    const QStringList keys = browser.nodeKeys();
    if (keys.isEmpty())
        return;
    const auto selected = browser.selectedNodeKey();
    qsizetype from = selected ? keys.indexOf(*selected) : -1;
    if (from < 0) {
        // No node selected: the first one is, and the search begins after it.
        browser.selectNode(keys.front());
        from = 0;
    }
    // One single-text row per node, in the order of keys, so that the index nextMatch returns is
    // also the index of the node's key.
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(keys.size()));
    for (const QString& key : keys)
        rows.push_back({browser.nodeText(key)});
    if (const auto match = nextMatch(rows, static_cast<int>(from), text)) {
        const QString& key = keys[*match];
        browser.selectNode(key);
        browser.Update_Listview(key, true);
    } else {
        reportNoFurther(text);
    }
    browser.focusTree();
}

void findInList(BrowserWindow& browser, const QString& text)
{
    const QList<vty::windows::VariableListItem> items = browser.listItems();
    // Stays -1 when no row is selected. With several selected the last one counts: rows 2 and 5
    // give 5.
    int from = -1;
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        if (items[row].selected)
            from = row;
        rows.push_back(items[row].texts);
    }
    // Cleared only after the start row has been read above. When nothing further is found the list
    // keeps no selection, and the next call starts from -1.
    browser.clearListSelection();
    if (const auto match = nextMatch(rows, from, text)) {
        browser.selectListItem(*match);
        browser.showSelectedListItem();
    } else {
        reportNoFurther(text);
    }
    browser.focusList();
}

} // namespace

void mnuWeitersuchen_Click(QWidget* activeChild)
{
    // A Retry runs the whole lambda again, so the target and the text are read afresh.
    runWindowStep([&] {
        const Target target = targetOf(activeChild);
        const QString text = vty::windows::LastSearchText();
        if (target.where == FindTarget::Nothing || text.isEmpty())
            return;
        if (target.where == FindTarget::List)
            findInList(*target.browser, text);
        else
            findInTree(*target.browser, text);
    });
}

void mnuSuchen_Click(QWidget* activeChild)
{
    const Target target = targetOf(activeChild);
    if (target.where == FindTarget::Nothing)
        return;
    const auto& env = vty::tree::browserEnvironment();
    const auto row = env.treeType(target.browser->ltreetype());
    const QString title =
        quickSearchTitle(target.where, env.uiLanguage(), row ? row->name : QString(), row ? row->nameEnglish : QString(),
                         env.getText(QStringLiteral("In Variablen suchen")));
    // A reference to the shared text: the answer replaces what find-next looks for. An empty
    // answer is stored too, and find-next then does nothing until a text is entered.
    QString& last = vty::windows::LastSearchText();
    last = vty::ui::inputBox(env.getText(QStringLiteral("Suchtext: ")), title, last);
    if (!last.isEmpty())
        mnuWeitersuchen_Click(activeChild);
}

} // namespace vty::search
