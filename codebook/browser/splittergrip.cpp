/*
 * Turns mouse events into numbered signals in twips, with a vertical sizing pointer for splitter 3
 * alone.
 */
#include "splittergrip.h"

#include "browsertwips.h"

#include <QMouseEvent>

namespace vty::browser {

SplitterGrip::SplitterGrip(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    setCursor(index == 3 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void SplitterGrip::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed(m_index);
}

void SplitterGrip::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Qt keeps sending moves to the pressed widget, so the position can be negative or lie beyond
    // the strip.
    const QPointF p = event->position();
    emit moved(m_index, pixelsToTwips(p.x()), pixelsToTwips(p.y()));
}

void SplitterGrip::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    emit released(m_index);
}

} // namespace vty::browser
