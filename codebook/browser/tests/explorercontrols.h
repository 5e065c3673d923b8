#pragma once
// Tests reach a browser window's controls as the program names them, and a
// tree node by its key, without the window handing its widgets out.
#include "frmexplorer.h"

#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace vty::browser::test {

inline QTreeWidget* treeOf(const frmExplorer* w)
{
    return w->findChild<QTreeWidget*>(QStringLiteral("tvTreeView"));
}

inline QTreeWidget* listOf(const frmExplorer* w)
{
    return w->findChild<QTreeWidget*>(QStringLiteral("lvListView"));
}

inline QLabel* titleLabel(const frmExplorer* w, int index)
{
    return w->findChildren<QLabel*>(QStringLiteral("lblTitle")).value(index);
}

inline QTreeWidgetItem* nodeOf(const frmExplorer* w, const QString& key)
{
    for (QTreeWidgetItemIterator it(treeOf(w)); *it; ++it)
        if (itemKey(*it) == key)
            return *it;
    return nullptr;
}

} // namespace vty::browser::test
