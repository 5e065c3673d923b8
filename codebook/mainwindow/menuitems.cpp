/*
 * Builds the menus and keeps two tables by name, one of menus and one of items, so that other code
 * can reach an item without holding its pointer. addTop, addSub and add fill the tables as they
 * append; item reads them, and apply goes through item to set enabled states and ticks.
 */
#include "menuitems.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vty::mainwindow {

namespace {

QString itemKey(const QString& name, int index)
{
    // mnuFileMRU with index 3 becomes mnuFileMRU(3); a negative index leaves the name as it is.
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

} // namespace

QMenu* MenuItems::addTop(const QString& name, const QString& caption)
{
    QMenu* menu = m_bar.addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    return menu;
}

QMenu* MenuItems::addSub(QMenu& parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent.addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    return menu;
}

QAction* MenuItems::add(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                        int index)
{
    // A caption of "-" makes a separator line; it carries no text, which
    // some styles would draw beside the line.
    const bool separator = caption == QLatin1String("-");
    auto* action = new QAction(separator ? QString() : caption, menu);
    action->setObjectName(name);
    if (index >= 0)
        action->setProperty("ctrlIndex", index);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setSeparator(separator);
    menu->addAction(action);
    // The hash keeps one action per key: adding the same name and index again leaves the earlier
    // action in its menu, but item() no longer finds it.
    m_items.insert(itemKey(name, index), action);
    return action;
}

QAction* MenuItems::item(const QString& name, int index) const
{
    if (QAction* action = m_items.value(itemKey(name, index)))
        return action;
    QMenu* menu = m_menus.value(name);
    return menu ? menu->menuAction() : nullptr;
}

QList<QKeySequence> MenuItems::shortcuts() const
{
    QList<QKeySequence> keys;
    for (const QAction* action : m_items)
        keys << action->shortcuts();
    return keys;
}

void MenuItems::apply(const QHash<QString, bool>& enabled, const QHash<QString, bool>& checked)
{
    // The key is passed on without an index, so a ready-made key such as mnuFileMRU(3) also works,
    // and a menu's name reaches the item that opens it.
    for (auto it = enabled.begin(); it != enabled.end(); ++it)
        if (QAction* action = item(it.key()))
            action->setEnabled(it.value());
    for (auto it = checked.begin(); it != checked.end(); ++it)
        if (QAction* action = item(it.key()))
            action->setChecked(it.value());
}

} // namespace vty::mainwindow
