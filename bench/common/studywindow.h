#pragma once
// A study window of the shared sample codebook listing one study's
// variables, with pane 1 shown, as a click on the study leaves it.
#include "frmexplorer.h"

#include <QString>
#include <QTreeWidget>
#include <memory>

namespace vty::bench {

inline std::unique_ptr<browser::frmExplorer> studyWindow(const QString& study)
{
    auto window = std::make_unique<browser::frmExplorer>();
    window->setTreeType(1);
    window->setIsStudy(true);
    window->resize(1280, 820);
    window->show();
    window->Update_TreeView();
    window->setLVarWindow(1);
    window->Form_Resize();
    window->selectNode(QStringLiteral("A") + study);
    window->Update_Listview(QStringLiteral("A") + study, false);
    return window;
}

// The list's row of `variable`, or null.
inline QTreeWidgetItem* itemOf(QTreeWidget* list, const QString& variable)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == variable)
            return list->topLevelItem(i);
    return nullptr;
}

} // namespace vty::bench
