// The in-program drag of a control: drag-over events and the drop reach the
// control under the pointer, with the dragged control as source, for the
// right button as for the left.

#include "controldrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vty::browser;

namespace {

// Takes the position on the screen and works out the local one, so an event can go to one widget
// while the pointer lies over another, as during a drag.
void send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, to->mapFromGlobal(global), to->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Source and target lie side by side, each 200 wide. The member top comes first because the others
// are created as its children, and it deletes them.
struct Windows {
    QWidget top;
    QWidget* source = new QWidget(&top);
    QWidget* target = new QWidget(&top);
    QWidget* inner = new QWidget(target); // a viewport inside the target control
    Windows()
    {
        top.setGeometry(100, 100, 400, 200);
        source->setGeometry(0, 0, 200, 200);
        target->setGeometry(200, 0, 200, 200);
        inner->setGeometry(10, 10, 180, 180);
        top.show();
    }
};

} // namespace

TEST(ControlDrag, TheRightButtonDragReachesTheControlUnderThePointer)
{
    Windows w;
    int overs = 0;
    QWidget* droppedSource = nullptr;
    QPoint droppedAt;
    ControlDrag::instance().registerTarget(w.target, {[&](QWidget*, QPoint) { ++overs; },
                                                      [&](QWidget* source, QPoint at) {
                                                          droppedSource = source;
                                                          droppedAt = at;
                                                      }});
    ControlDrag::instance().begin(w.source, QCursor(Qt::DragMoveCursor));
    EXPECT_TRUE(ControlDrag::instance().active());
    const QPoint overTarget = w.inner->mapToGlobal(QPoint(20, 30));
    // A move has no button of its own; the right button is passed as held.
    send(w.source, QEvent::MouseMove, overTarget, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(overs, 1);
    send(w.source, QEvent::MouseButtonRelease, overTarget, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(ControlDrag::instance().active());
    EXPECT_EQ(droppedSource, w.source);
    // The drop lands on inner but is handled by target, in target's coordinates: (20, 30) in
    // inner, which sits at (10, 10), becomes (30, 40).
    EXPECT_EQ(droppedAt, w.target->mapFromGlobal(overTarget));
}

TEST(ControlDrag, AReleaseOverAControlWithoutDropHandlerDropsNothing)
{
    Windows w;
    bool dropped = false;
    ControlDrag::instance().registerTarget(w.target, {{}, [&](QWidget*, QPoint) { dropped = true; }});
    // The registered control is itself dragged and released over source, which has no handlers.
    // Its own drop handler must stay silent, and the drag must end all the same.
    ControlDrag::instance().begin(w.target, QCursor(Qt::DragCopyCursor));
    send(w.target, QEvent::MouseButtonRelease, w.source->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(ControlDrag::instance().active());
}
