#include "childwindows.h"

#include "tiling.h"
#include "windowplacement.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>

#include <algorithm>

namespace vty::mainwindow {

ChildWindows::ChildWindows(QMdiArea& area) : m_area(area)
{
    m_area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QWidget* ChildWindows::active() const
{
    QMdiSubWindow* sub = m_area.activeSubWindow();
    if (!sub)
        sub = m_area.currentSubWindow();
    return sub && !sub->isHidden() ? sub->widget() : nullptr;
}

void ChildWindows::add(QWidget* form)
{
    // A window keeps the size it gave itself; one that brings none gets
    // three quarters of the window area, as child windows of a frame do.
    const bool sized = form->testAttribute(Qt::WA_Resized);
    const QSize wanted = form->size();
    QMdiSubWindow* sub = m_area.addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(form->windowIcon());
    // Two actions of one window with the same key answer neither (Qt calls
    // the key ambiguous): the frame's items keep theirs.
    if (QMenu* system = sub->systemMenu())
        for (QAction* action : system->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeIf([this](const QKeySequence& key) { return m_frameKeys.contains(key); }) > 0)
                action->setShortcuts(keys);
        }
    if (sized) {
        const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        sub->resize(wanted.width() + 2 * border, wanted.height() + title + border);
    } else {
        const QSize area = m_area.viewport()->size();
        sub->resize(std::max(area.width() * 3 / 4, 400), std::max(area.height() * 3 / 4, 300));
    }
    form->show();
    sub->show();
    // None of its controls opens out of sight beyond the area's edge.
    if (m_area.isVisible())
        sub->move(ui::placedInside(sub->geometry(), m_area.viewport()->rect()));
    m_area.setActiveSubWindow(sub);
}

void ChildWindows::hideActive()
{
    QMdiSubWindow* sub = m_area.activeSubWindow();
    if (!sub)
        return;
    // The window active before it takes over, with the keys, however the
    // command came (a menu, or a key whose control goes with the window);
    // a hidden control keeps no keys.
    QMdiSubWindow* next = nullptr;
    const QList<QMdiSubWindow*> history = m_area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend() && !next; ++it)
        if (*it != sub && !(*it)->isHidden())
            next = *it;
    sub->hide(); // stays loaded: other windows still find it
    if (next)
        m_area.setActiveSubWindow(next);
    else
        m_area.setFocus(); // the last one: the frame takes the keys
}

void ChildWindows::arrange(int arrangement)
{
    switch (arrangement) {
    case 0: cascade(); break;
    case 1: tile(Qt::Vertical); break;
    case 2: tile(Qt::Horizontal); break;
    case 3: arrangeIcons(); break;
    default: break;
    }
}

void ChildWindows::cascade()
{
    m_area.cascadeSubWindows();
}

QSize ChildWindows::leastTiledSize(const QMdiSubWindow& sub)
{
    QSize least = sub.minimumSizeHint();
    const QWidget* form = sub.widget();
    if (form && form->minimumSizeHint().isValid())
        least = least.expandedTo(form->minimumSizeHint() + (sub.size() - form->size()));
    return least;
}

void ChildWindows::tile(Qt::Orientation stacking)
{
    // As the system tiles child windows: the minimised ones stay in sight
    // in a row along the bottom edge, and the others share the room above,
    // each at least as large as its controls need; where the room is too
    // small for that, the area scrolls.
    const int iconRow = arrangeIcons();
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : m_area.subWindowList())
        if (!sub->isHidden() && !sub->isMinimized())
            subs.append(sub);
    QRect area = m_area.viewport()->rect();
    if (iconRow < area.height() / 2)
        area.setHeight(area.height() - iconRow);
    const bool stacked = stacking == Qt::Vertical;
    QList<QSize> leastSizes;
    QList<int> leasts;
    for (QMdiSubWindow* sub : subs) {
        sub->showNormal();
        leastSizes.append(leastTiledSize(*sub));
        leasts.append(stacked ? leastSizes.last().height() : leastSizes.last().width());
    }
    const int extent = stacked ? area.height() : area.width();
    const QList<Strip> strips = tileStrips(extent, leasts);
    // Strips beyond the end bring a scroll bar, which takes its room across.
    int across = stacked ? area.width() : area.height();
    if (!strips.isEmpty() && strips.last().start + strips.last().length > extent)
        across -= m_area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_area);
    for (qsizetype i = 0; i < subs.size(); ++i) {
        const QSize& least = leastSizes[i];
        if (stacked)
            subs[i]->setGeometry(0, strips[i].start, std::max(across, least.width()), strips[i].length);
        else
            subs[i]->setGeometry(strips[i].start, 0, strips[i].length, std::max(across, least.height()));
    }
}

int ChildWindows::arrangeIcons()
{
    // Minimised children in a row along the bottom edge.
    const QRect area = m_area.viewport()->rect();
    int left = 0;
    int rowHeight = 0;
    for (QMdiSubWindow* sub : m_area.subWindowList()) {
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        sub->move(left, area.height() - sub->height());
        left += sub->width();
        rowHeight = std::max(rowHeight, sub->height());
    }
    return rowHeight;
}

void ChildWindows::listIn(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->property("vtyWindowList").toBool())
            delete action;
    const QList<QMdiSubWindow*> subs = m_area.subWindowList();
    if (subs.isEmpty())
        return;
    QAction* separator = menu.addSeparator();
    separator->setProperty("vtyWindowList", true);
    int number = 0;
    for (QMdiSubWindow* sub : subs) {
        if (sub->isHidden())
            continue;
        QAction* entry = menu.addAction(QStringLiteral("&%1 %2").arg(++number).arg(sub->windowTitle()));
        entry->setProperty("vtyWindowList", true);
        entry->setProperty("vtyNoLocalise", true);
        entry->setCheckable(true);
        entry->setChecked(sub == m_area.activeSubWindow());
        QObject::connect(entry, &QAction::triggered, &m_area, [area = &m_area, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                area->setActiveSubWindow(sub);
        });
    }
}

} // namespace vty::mainwindow
