/*
 * Resolves a point in a widget to a screen position, finds the widget lying there and sends the
 * mouse events to that one. The clicks first ask reachable, which processes pending events, then
 * look the target up again through widgetUnder. They answer false where the point is not reached;
 * only clickWhereShown turns that into a test failure.
 */
#include "userclick.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vty::test {

QPoint visibleCentre(const QWidget* widget)
{
    QCoreApplication::processEvents();
    const QRect shown = widget->visibleRegion().boundingRect();
    // The bounding rectangle's centre can fall outside the region itself: strips at x 0 to 9 and
    // 90 to 99 give x 49. An empty region falls back to the plain centre, which reachable then
    // refuses.
    return shown.isEmpty() ? widget->rect().center() : shown.center();
}

QWidget* widgetUnder(const QWidget* widget, QPoint local)
{
    return QApplication::widgetAt(widget->mapToGlobal(local));
}

bool reachable(const QWidget* widget, QPoint local)
{
    // What the user sees: the windows as the pending events leave them.
    QCoreApplication::processEvents();
    if (!widget->isVisible() || widget->visibleRegion().isEmpty())
        return false;
    const QWidget* found = widgetUnder(widget, local);
    return found && (found == widget || widget->isAncestorOf(found));
}

bool reachable(const QWidget* widget)
{
    return reachable(widget, visibleCentre(widget));
}

bool userClick(QWidget* widget, QPoint local, Qt::MouseButton button)
{
    if (!reachable(widget, local))
        return false;
    QWidget* found = widgetUnder(widget, local);
    // A child at (10, 5) gets the widget's (12, 8) as its own (2, 3).
    QTest::mouseClick(found, button, Qt::NoModifier, found->mapFromGlobal(widget->mapToGlobal(local)));
    return true;
}

bool userClick(QWidget* widget)
{
    return userClick(widget, visibleCentre(widget));
}

bool userDoubleClick(QWidget* widget, QPoint local)
{
    if (!reachable(widget, local))
        return false;
    QWidget* found = widgetUnder(widget, local);
    const QPoint at = found->mapFromGlobal(widget->mapToGlobal(local));
    // As the system delivers it: press, release, double click, release.
    QTest::mouseClick(found, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(found, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(found, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

QString controlName(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    // Index 0 counts too, giving name(0).
    const QVariant index = widget->property("ctrlIndex");
    QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    if (index.isValid())
        name += QStringLiteral("(%1)").arg(index.toInt());
    return name;
}

void clickWhereShown(QWidget* widget)
{
    // An ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is hidden";
    EXPECT_TRUE(userClick(widget)) << widget->objectName().toStdString() << " is covered where it shows";
    QCoreApplication::processEvents();
}

} // namespace vty::test
