#pragma once
// The child windows inside the main window's area: which one is active, how
// a new one is sized and placed, the arrangements of the Window menu and the
// list of open windows at its end.
#include <QKeySequence>
#include <QList>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

namespace vty::mainwindow {

class ChildWindows {
public:
    // The area scrolls to a child that lies beyond its edges.
    explicit ChildWindows(QMdiArea& area);

    // The keys the frame's own menus answer to. A child window's system
    // menu claims some of them too (its Close takes Ctrl+W); in a child
    // opened from now on they are left to the frame, whose menu items then
    // answer them alone.
    void leaveKeysToFrame(const QList<QKeySequence>& keys) { m_frameKeys = keys; }

    // The active child's form, or nullptr when none is shown.
    QWidget* active() const;
    // Opens a form as a child window, sized and placed inside the area, and
    // activates it.
    void add(QWidget* form);
    // Hides the active child; it stays loaded, so other windows still find
    // it. The child active before it becomes active and takes the keys; when
    // none is left, the window area takes them.
    void hideActive();

    // 0 cascade, 1 one above the other, 2 side by side, 3 the icons.
    void arrange(int arrangement);
    void cascade();
    // Lays the visible, restored children out in strips across the area,
    // one above the other (Vertical) or side by side (Horizontal): equal
    // ones, except that a child keeps the size its controls need.
    void tile(Qt::Orientation stacking);
    // The least size a child gets when tiled: what its frame and its
    // form's minimum size need, and the least size the form recommends
    // (minimumSizeHint) where that is more; a user may still make it smaller.
    // The child is shown as a restored window.
    static QSize leastTiledSize(const QMdiSubWindow& sub);
    // Puts the minimised children in a row along the area's bottom edge;
    // the row's height (0 without any).
    int arrangeIcons();

    // Ends the Window menu with a numbered item per shown child, the active
    // one ticked; an item activates its window.
    void listIn(QMenu& menu);

private:
    QMdiArea& m_area;
    QList<QKeySequence> m_frameKeys;
};

} // namespace vty::mainwindow
