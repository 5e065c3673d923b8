#pragma once
// Where fixed windows open: centred on the primary screen, or on the window
// they serve.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vty::ui {

// Where a rectangle goes to lie wholly inside an area, moved as little as
// needed; one wider or higher than the area starts at its left or top edge.
inline QPoint placedInside(const QRect& rect, const QRect& area)
{
    return {std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())),
            std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height()))};
}

// Moves the window so that its centre lies on the centre of the primary
// screen; nothing happens without a screen.
inline void centreOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

// Moves the window so that its centre lies on the centre of `owner`, a
// window or a child window inside one.
inline void centreOn(QWidget& window, const QWidget& owner)
{
    const QPoint centre = owner.mapToGlobal(owner.rect().center());
    const QSize size = window.frameGeometry().size();
    window.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

} // namespace vty::ui
