#pragma once
// Where fixed windows open: centred on the primary screen, or on the window
// they serve.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace vty::ui {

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
