#pragma once
// The main window's toolbar on screen: its pictures, its buttons laid out
// for the view table, a button by its key, the pressed look, and which
// buttons work while no codebook is open.
#include "toolbarlayout.h"

#include <QIcon>
#include <QList>

class QAction;
class QToolBar;

namespace vty::mainwindow {

class MainToolBar {
public:
    explicit MainToolBar(QToolBar& bar) : m_bar(bar) {}

    // Reads the pictures the buttons show.
    void loadPictures();
    // Puts the buttons of the inputs' layout on the bar in place of the old ones.
    void build(const ToolbarInputs& inputs);
    const ToolbarLayout& layout() const { return m_layout; }

    // The button of a key, or nullptr when the bar has none.
    QAction* button(const QString& key) const;
    void setPressed(const QString& key, bool pressed);
    // 1 every button works; 0 only opening a codebook, the options and help do.
    void enableFor(int state);

private:
    QToolBar& m_bar;
    QList<QIcon> m_pictures;
    ToolbarLayout m_layout;
};

} // namespace vty::mainwindow
