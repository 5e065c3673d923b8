/*
 * Lets the user drag the window's splitters without changing the layout until the drop. A grip
 * reports its number, counted from 1, and the pointer; the grey bar of the same number follows,
 * and its last position goes to the host on release. The layout is only read here, so place() has
 * to run again after it changes for the grips to follow.
 */
#include "splitterdrags.h"

#include "browserlayout.h"
#include "explorerpartshost.h"
#include "splittergrip.h"
#include "browsertwips.h"

#include <QWidget>

namespace vty::browser {

SplitterDrags::SplitterDrags(QWidget& window, const BrowserLayout& layout, ExplorerPartsHost& host)
    : QObject(&window), m_layout(layout), m_host(host)
{
    const char* gripNames[] = {"imgSplitter", "imgSplitter2", "imgSplitter3", "imgSplitter4", "imgSplitter5"};
    const char* barNames[] = {"picSplitter", "picSplitter2", "picSplitter3", "picSplitterShowCard",
                              "picSplitterShowCard2"};
    for (int i = 0; i < 5; ++i) {
        auto* grip = new SplitterGrip(i + 1, &window);
        grip->setObjectName(QLatin1String(gripNames[i]));
        connect(grip, &SplitterGrip::pressed, this, &SplitterDrags::onPressed);
        connect(grip, &SplitterGrip::moved, this, &SplitterDrags::onMoved);
        connect(grip, &SplitterGrip::released, this, &SplitterDrags::onReleased);
        m_grips[static_cast<size_t>(i)] = grip;
        auto* bar = new QWidget(&window);
        bar->setObjectName(QLatin1String(barNames[i]));
        // A plain child widget doesn't paint its palette's window colour by itself; without this
        // the bar would show its parent's background.
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        bar->setPalette(palette);
        bar->hide();
        m_bars[static_cast<size_t>(i)] = bar;
    }
}

void SplitterDrags::place()
{
    const BrowserLayout& l = m_layout;
    for (size_t i = 0; i < 5; ++i) {
        // A copy, so the thickness set for the first splitter stays out of the layout.
        Rect grab = l.splitters[i];
        if (i == 0)
            grab.width = kSplitterThickness;
        m_grips[i]->setGeometry(toPixels(grab));
        const bool paneSplitter = i > 0;
        // Splitters 2 and 5 (i is 1 and 4) need a second pane; 3 and 4 need just one. The first is
        // shown even without panes.
        const bool hidden = paneSplitter && (l.varWindows == 0 || offScreen(grab) || (i == 4 && l.varWindows < 2) ||
                                             (i == 1 && l.varWindows < 2));
        m_grips[i]->setVisible(!hidden);
        m_grips[i]->setEnabled(i < 3 || l.cardSplittersEnabled);
        // Siblings created or raised later would otherwise cover the grip and take its mouse
        // events.
        m_grips[i]->raise();
    }
}

void SplitterDrags::onPressed(int index)
{
    if ((index == 4 || index == 5) && !m_layout.cardSplittersEnabled)
        return;
    const Rect bar = dragBarOver(m_layout.splitters[static_cast<size_t>(index - 1)], index);
    QWidget* w = dragBar(index);
    w->setGeometry(toPixels(bar));
    // The position is kept in twips beside the pixel geometry, so that rounding to pixels doesn't
    // reach the layout. Setting it at the press also gives a release without a move a valid
    // position to hand over.
    w->setProperty("twipsLeft", bar.left);
    w->setProperty("twipsTop", bar.top);
    w->show();
    w->raise();
    dragging(index) = true;
}

void SplitterDrags::onMoved(int index, double x, double y)
{
    if (!dragging(index))
        return;
    // The pointer is relative to the grip, which stays put during the drag, so adding the grip's
    // origin gives a window position. With the grip at 4680 and x at 120 the bar goes to 4800, if
    // the limits allow it.
    const Rect& grab = m_layout.splitters[static_cast<size_t>(index - 1)];
    const double wanted = index == 3 ? grab.top + y : grab.left + x;
    const double position = clampDrag(wanted, dragLimits(m_layout, index));
    QWidget* w = dragBar(index);
    if (index == 3) {
        w->setProperty("twipsTop", position);
        w->move(w->x(), twipsToPixels(position));
    } else {
        w->setProperty("twipsLeft", position);
        w->move(twipsToPixels(position), w->y());
    }
}

void SplitterDrags::onReleased(int index)
{
    QWidget* w = dragBar(index);
    // Only splitter 3 moves up and down, so its drop position is a top; the others hand over a
    // left edge.
    double x = w->property(index == 3 ? "twipsTop" : "twipsLeft").toDouble();
    m_host.splitterDropped(x, index);
    w->hide();
    dragging(index) = false;
}

} // namespace vty::browser
