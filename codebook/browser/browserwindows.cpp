/*
 * Finds, opens and refills browser windows. Each search starts from the OpenWindows registry and
 * narrows it by class and then by tree type, so no window list is kept here; the only state is the
 * host callback. A new window gets its number, type and texts before its tree is filled, and only
 * then does present() put it on screen.
 */
#include "browserwindows.h"

#include "browserenvironment.h"
#include "browsericons.h"
#include "formnames.h"
#include "frmexplorer.h"
#include "mainframe.h"
#include "openwindows.h"
#include "servicesenvironment.h"
#include "windowbook.h"
#include "windowopeners.h"

#include <QApplication>
#include <algorithm>

namespace vty::browser {

namespace {

WindowHost& host()
{
    static WindowHost h;
    return h;
}

// Forms registered under the name but belonging to another class are dropped by the cast, so
// callers can use each pointer without a null check.
template <typename T>
std::vector<T*> loaded(const QString& formName)
{
    std::vector<T*> result;
    for (QWidget* form : vty::windows::OpenWindows::instance().forms(formName))
        if (T* typed = qobject_cast<T*>(form))
            result.push_back(typed);
    return result;
}

void present(QWidget* window)
{
    // A host that has been set takes precedence over the main frame; the window shows itself only
    // when there is neither.
    if (host())
        host()(window);
    else if (auto* frame = vty::windows::mainFrame())
        frame->addChildWindow(window);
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
    return loaded<frmExplorer>(vty::windows::kFrmExplorer);
}

std::vector<frmExplorer*> browserWindowsOfType(int treeType)
{
    std::vector<frmExplorer*> result;
    for (frmExplorer* w : openBrowserWindows())
        if (w->ltreetype() == treeType)
            result.push_back(w);
    return result;
}

frmExplorer* OpenBrowserWindow(int t)
{
    auto& env = vty::tree::browserEnvironment();
    const auto def = env.treeType(t);
    if (t < 1 || t > 9 || !def) {
        env.reportError(QStringLiteral("[Module1.OpenBrowserWindow]"), 9,
                        env.getText(QStringLiteral("Index außerhalb des gültigen Bereichs (Ansicht %1)")).arg(t));
        return nullptr;
    }
    // The tags are gathered before the new window exists, so its own unset tag cannot influence
    // the instance number.
    std::vector<QString> tags;
    for (frmExplorer* w : browserWindowsOfType(t))
        tags.push_back(w->Tag());
    auto* window = new frmExplorer();
    window->setWindowIcon(browserWindowIcon(t));
    vty::tree::browserWindowCount().add(t);
    const int instance = vty::tree::nextInstanceNumber(tags);
    window->setTag(QString::number(instance));
    window->setTreeType(t);
    window->setIsStudy(def->isStudyTree());
    window->refreshTexts();
    window->Update_TreeView();
    present(window);
    window->Form_Resize();
    return window;
}

void refreshBrowserWindows(const RefreshRequest& request)
{
    // Guarded pointers are needed because the event processing below may delete a window later in
    // the list; its entry then reads null and is skipped.
    std::vector<QPointer<frmExplorer>> windows;
    for (frmExplorer* w : openBrowserWindows())
        windows.emplace_back(w);
    for (const QPointer<frmExplorer>& pointer : windows) {
        frmExplorer* window = pointer.data();
        if (window && std::find(request.treeTypes.begin(), request.treeTypes.end(), window->ltreetype()) !=
                          request.treeTypes.end())
            window->fillAgain(request.trees, request.lists);
        // User input stays queued during this call, so no click or key press reaches a
        // half-refreshed set of windows.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void installBrowserWindows()
{
    vty::tree::useServicesEnvironment();
    auto& openers = vty::windows::windowOpeners();
    openers.openBrowserWindow = [](int treeType) { OpenBrowserWindow(treeType); };
}

} // namespace vty::browser
