/*
 * Finds the loaded description windows through the shared OpenWindows registry and opens new ones.
 * Index 0 reuses an open database window; another valid index gives a new window, numbered from
 * the tags of its open siblings and, where possible, opened at the node selected in the calling
 * browser. The steps for a new window depend on each other: construct, count, tag, caption,
 * present, lay out.
 */
#include "descriptionwindows.h"

#include "browserenvironment.h"
#include "browsericons.h"
#include "formnames.h"
#include "framewindows.h"
#include "frmdocument.h"
#include "nodekey.h"
#include "openwindows.h"
#include "windowbook.h"
#include "windowkinds.h"

namespace vty::search {

std::vector<frmDocument*> openDescriptionWindows()
{
    std::vector<frmDocument*> result;
    for (QWidget* form : vty::windows::OpenWindows::instance().forms(vty::windows::kFrmDocument))
        if (auto* document = qobject_cast<frmDocument*>(form))
            result.push_back(document);
    return result;
}

frmDocument* ShowDescription(int v, QWidget* activeForm)
{
    auto& env = vty::tree::browserEnvironment();
    if (v == 0) {
        for (frmDocument* d : openDescriptionWindows()) {
            if (d->ltreetype() == 0) {
                activateWindow(d);
                d->setFocus();
                return d;
            }
        }
        auto* window = new frmDocument(0);
        window->setWindowIcon(vty::browser::descriptionWindowIcon(0));
        window->refreshTexts();
        presentWindow(window);
        window->Form_Resize();
        return window;
    }
    const auto def = env.treeType(v);
    if (v < 1 || v > 9 || !def) {
        env.reportError(QStringLiteral("[Module1.ShowDescription]"), 9,
                        env.getText(QStringLiteral("Index außerhalb des gültigen Bereichs (Ansicht %1)")).arg(v));
        return nullptr;
    }
    // Only tagged windows of the same tree type are collected, so each tree type has its own
    // numbering.
    std::vector<QString> tags;
    for (frmDocument* d : openDescriptionWindows())
        if (d->ltreetype() == v && !d->Tag().isEmpty())
            tags.push_back(d->Tag());
    // The entry of the node selected in the calling browser window, found
    // by its key: the window reads the codebook once, to show it.
    QString entry;
    if (activeForm && activeForm->objectName() == vty::windows::kFrmExplorer) {
        if (auto* browser = vty::windows::formAs<vty::windows::BrowserWindow>(activeForm)) {
            const QString control = browser->activeControlName();
            const auto selected = browser->selectedNodeKey();
            const bool inTreeOrList = control == QLatin1String("tvTreeView") || control == QLatin1String("lvListView");
            if (inTreeOrList && selected && browser->ltreetype() == v)
                entry = vty::tree::nodeIdOfKey(*selected);
        }
    }
    auto* window = new frmDocument(v, entry);
    window->setIsStudy(def->isStudyTree());
    window->setWindowIcon(vty::browser::descriptionWindowIcon(v));
    // Paired with the subtract in frmDocument::unload, which takes effect once per window.
    vty::tree::descriptionWindowCount().add(v);
    const int instance = vty::tree::nextInstanceNumber(tags);
    window->setTag(QString::number(instance));
    // The caption contains the instance number, so the tag must be set before this call.
    window->refreshTexts();
    presentWindow(window);
    // Laid out again once shown, because the chooser is placed after the toolbar buttons only when
    // these are visible.
    window->Form_Resize();
    return window;
}

} // namespace vty::search
