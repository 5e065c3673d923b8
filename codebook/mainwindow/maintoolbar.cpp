/*
 * Fills a QToolBar from the layout that buildToolbarLayout works out, and later finds the buttons
 * by the key stored in each action's data. loadPictures has to run before build, or the buttons
 * get empty icons. build makes new actions, which start enabled, so enableFor must follow a
 * rebuild made while no codebook is open.
 */
#include "maintoolbar.h"

#include "toolbaricons.h"
#include "waitcursor.h"

#include <QAction>
#include <QToolBar>

namespace vty::mainwindow {

void MainToolBar::loadPictures()
{
    ui::WaitCursor wait;
    m_pictures.clear();
    for (int picture = 1; picture <= kToolbarPictures; ++picture)
        m_pictures.append(toolbarIcon(picture));
}

void MainToolBar::build(const ToolbarInputs& inputs)
{
    m_bar.clear();
    m_layout = buildToolbarLayout(inputs);
    for (const ToolbarButton& button : m_layout.buttons) {
        if (button.separator) {
            m_bar.addSeparator();
            continue;
        }
        // Pictures count from 1 and the list from 0, so picture 1 is entry 0; value() gives an
        // empty icon for a number outside the list.
        QAction* action = m_bar.addAction(m_pictures.value(button.picture - 1), button.toolTip);
        action->setToolTip(button.toolTip);
        action->setData(button.key);
        action->setObjectName(QStringLiteral("tbToolBar_") + button.key);
        action->setCheckable(button.checkable);
        action->setChecked(button.pressed);
    }
}

QAction* MainToolBar::button(const QString& key) const
{
    for (QAction* action : m_bar.actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

void MainToolBar::setPressed(const QString& key, bool pressed)
{
    if (QAction* action = button(key))
        action->setChecked(pressed);
}

void MainToolBar::enableFor(int state)
{
    for (QAction* action : m_bar.actions()) {
        if (action->isSeparator())
            continue;
        const QString key = action->data().toString();
        const bool always = key == QLatin1String("ODB") || key == QLatin1String("O") || key == QLatin1String("H");
        // Any state other than 1 counts as closed.
        action->setEnabled(state == 1 || always);
    }
}

} // namespace vty::mainwindow
