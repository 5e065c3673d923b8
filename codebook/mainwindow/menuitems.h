#pragma once
// The main window's menus and menu items by their names (the object names
// tests and the text lookup find them by; items of a control array as
// "name(index)"), and the enabled and ticked states given to them by name.
#include <QHash>
#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace vty::mainwindow {

class MenuItems {
public:
    explicit MenuItems(QMenuBar& bar) : m_bar(bar) {}

    // A menu on the menu bar, or one inside another menu.
    QMenu* addTop(const QString& name, const QString& caption);
    QMenu* addSub(QMenu& parent, const QString& name, const QString& caption);
    // An item at the menu's end; a caption of "-" makes a separator line.
    QAction* add(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {},
                 int index = -1);

    // An item by its name (and index for control arrays), else the item
    // that opens the menu of the name; nullptr for neither.
    QAction* item(const QString& name, int index = -1) const;
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    // The shortcut keys of the items.
    QList<QKeySequence> shortcuts() const;

    // Gives the named items their states; names without an item are passed over.
    void apply(const QHash<QString, bool>& enabled, const QHash<QString, bool>& checked = {});

private:
    QMenuBar& m_bar;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_items; // "name" or "name(index)"
};

} // namespace vty::mainwindow
