#include "browserwindows.h"

#include "browserenvironment.h"
#include "browsericons.h"
#include "frmdocumentstandin.h"
#include "frmexplorer.h"
#include "windowbook.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

namespace vty::browser {

namespace {

WindowHost& host()
{
    static WindowHost h;
    return h;
}

std::vector<QPointer<frmExplorer>>& browsers()
{
    static std::vector<QPointer<frmExplorer>> list;
    return list;
}

std::vector<QPointer<frmDocument>>& documents()
{
    static std::vector<QPointer<frmDocument>> list;
    return list;
}

template <typename T>
std::vector<T*> alive(std::vector<QPointer<T>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<T>& p) { return p.isNull(); }), list.end());
    std::vector<T*> result;
    for (const auto& p : list)
        result.push_back(p.data());
    return result;
}

void present(QWidget* window)
{
    if (host())
        host()(window);
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void setWindowHost(WindowHost h)
{
    host() = std::move(h);
}

std::vector<frmExplorer*> openBrowserWindows()
{
    return alive(browsers());
}

std::vector<frmExplorer*> browserWindowsOfType(int treeType)
{
    std::vector<frmExplorer*> result;
    for (frmExplorer* w : openBrowserWindows())
        if (w->ltreetype == treeType)
            result.push_back(w);
    return result;
}

std::vector<frmDocument*> openDescriptionWindows()
{
    return alive(documents());
}

frmExplorer* OpenBrowserWindow(int t)
{
    auto& env = vty::tree::browserEnvironment();
    const auto def = env.treeType(t);
    if (t < 1 || t > 9 || !def) {
        env.reportError(QStringLiteral("[Module1.OpenBrowserWindow]"), 9,
                        QStringLiteral("Index außerhalb des gültigen Bereichs (Ansicht %1)").arg(t));
        return nullptr;
    }
    auto* window = new frmExplorer();
    window->setWindowIcon(browserWindowIcon(t));
    vty::tree::browserWindowCount().add(t);
    std::vector<QString> tags;
    for (frmExplorer* w : browserWindowsOfType(t))
        tags.push_back(w->Tag);
    const int instance = vty::tree::nextInstanceNumber(tags);
    window->Tag = QString::number(instance);
    const auto titles = vty::tree::browserTitles(env, *def, instance, window->bELTree);
    window->lblTitle(0)->setText(titles.treeTitle);
    window->setWindowTitle(titles.caption);
    window->lblTitle(1)->clear();
    window->ltreetype = t;
    window->bIsStudy = def->isStudy();
    browsers().push_back(window);
    window->Update_TreeView();
    present(window);
    window->Form_Resize();
    return window;
}

frmDocument* ShowDescription(int v, QWidget* activeForm)
{
    auto& env = vty::tree::browserEnvironment();
    if (v == 0) {
        for (frmDocument* d : openDescriptionWindows()) {
            if (d->ltreetype == 0) {
                d->raise();
                d->activateWindow();
                d->setFocus();
                return d;
            }
        }
        auto* window = new frmDocument();
        window->setWindowIcon(descriptionWindowIcon(0));
        window->setWindowTitle(vty::tree::databaseDescriptionCaption(env.uiLanguage()));
        window->FillDescriptionForm(QStringLiteral("first"), true);
        documents().push_back(window);
        present(window);
        return window;
    }
    const auto def = env.treeType(v);
    if (v < 1 || v > 9 || !def) {
        env.reportError(QStringLiteral("[Module1.ShowDescription]"), 9,
                        QStringLiteral("Index außerhalb des gültigen Bereichs (Ansicht %1)").arg(v));
        return nullptr;
    }
    auto* window = new frmDocument();
    window->ltreetype = v;
    window->bIsStudy = def->isStudy();
    window->setWindowIcon(descriptionWindowIcon(v));
    window->FillDescriptionForm(QStringLiteral("first"), true);
    vty::tree::descriptionWindowCount().add(v);
    std::vector<QString> tags;
    for (frmDocument* d : openDescriptionWindows())
        if (d->ltreetype == v && !d->Tag.isEmpty())
            tags.push_back(d->Tag);
    const int instance = vty::tree::nextInstanceNumber(tags);
    window->Tag = QString::number(instance);
    window->setWindowTitle(vty::tree::descriptionCaption(env.uiLanguage(), *def, instance));
    documents().push_back(window);

    if (auto* browser = qobject_cast<frmExplorer*>(activeForm)) {
        QWidget* focus = browser->focusWidget();
        const bool inTreeOrList = focus && (focus == browser->tvTreeView() || focus == browser->lvListView());
        const QString selected = browser->selectedNodeKey();
        if (inTreeOrList && !selected.isEmpty() && browser->ltreetype == v) {
            const int count = vty::tree::describedEntriesBefore(browser->nodesInFillOrder(), selected);
            window->FillDescriptionForm(QString::number(count), false);
        }
    }
    present(window);
    window->Form_Resize();
    return window;
}

void refreshBrowserWindows(const RefreshRequest& request)
{
    for (const QPointer<frmExplorer>& pointer : std::vector<QPointer<frmExplorer>>(browsers())) {
        frmExplorer* window = pointer.data();
        if (window && std::find(request.treeTypes.begin(), request.treeTypes.end(), window->ltreetype) !=
                          request.treeTypes.end()) {
            if (request.trees) {
                const QString selected = window->selectedNodeKey();
                window->Update_TreeView();
                if (!selected.isEmpty())
                    window->selectNode(selected);
            }
            const QString shown = window->shownNodeKey();
            if (request.lists && !shown.isEmpty())
                window->Update_Listview(shown, true);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace vty::browser
