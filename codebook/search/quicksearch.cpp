#include "quicksearch.h"

#include "browserenvironment.h"
#include "browsertarget.h"
#include "findnext.h"
#include "formnames.h"
#include "messagebox.h"
#include "searchmessages.h"
#include "sharedstate.h"

#include <QWidget>

namespace vty::search {

namespace {

struct Target {
    std::unique_ptr<BrowserTarget> browser;
    FindTarget where = FindTarget::Nothing;
};

Target targetOf(QWidget* activeChild)
{
    Target target;
    if (!activeChild || activeChild->objectName() != vty::windows::kFrmExplorer)
        return target;
    target.browser = browserTarget(activeChild);
    target.where = findTarget(target.browser != nullptr, target.browser ? target.browser->focusedControl() : QString());
    return target;
}

void reportNoFurther(const QString& text)
{
    const auto& env = vty::tree::browserEnvironment();
    vty::ui::msgBox(env.getText(QStringLiteral("Keine weiteren Elemente mit")) + QLatin1Char(' ') + text
                        + env.getText(QStringLiteral(" gefunden!")),
                    vty::ui::vbExclamation);
}

void findInTree(BrowserTarget& browser, const QString& text)
{
    const QStringList keys = browser.nodeKeys();
    if (keys.isEmpty())
        return;
    const auto selected = browser.selectedNodeKey();
    qsizetype from = selected ? keys.indexOf(*selected) : -1;
    if (from < 0) {
        // No node selected: the first one is, and the search begins after it.
        browser.revealNode(keys.front());
        from = 0;
    }
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(keys.size()));
    for (const QString& key : keys)
        rows.push_back({browser.nodeText(key)});
    if (const auto match = nextMatch(rows, static_cast<int>(from), text)) {
        const QString& key = keys[*match];
        browser.revealNode(key);
        browser.showNodeList(key, true);
    } else {
        reportNoFurther(text);
        browser.revealNode(browser.selectedNodeKey().value_or(keys.front()));
    }
}

void findInList(BrowserTarget& browser, const QString& text)
{
    const QList<int> selected = browser.selectedListRows();
    const int from = selected.isEmpty() ? -1 : selected.back();
    browser.clearListSelection();
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(browser.listCount()));
    for (int row = 0; row < browser.listCount(); ++row)
        rows.push_back(browser.listRow(row));
    if (const auto match = nextMatch(rows, from, text)) {
        browser.selectListRow(*match);
        browser.showSelectedVariable();
    } else {
        reportNoFurther(text);
    }
    browser.focusList();
}

} // namespace

void mnuWeitersuchen_Click(QWidget* activeChild)
{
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
    const auto row = env.treeType(target.browser->treeType());
    const QString title =
        quickSearchTitle(target.where, env.uiLanguage(), row ? row->name : QString(), row ? row->nameEnglish : QString(),
                         env.getText(QStringLiteral("In Variablen suchen")));
    QString& last = vty::windows::LastSearchText();
    last = vty::ui::inputBox(env.getText(QStringLiteral("Suchtext: ")), title, last);
    if (!last.isEmpty())
        mnuWeitersuchen_Click(activeChild);
}

} // namespace vty::search
