#include "userclick.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vty::test {

bool clickWhereShown(QWidget* widget, std::optional<QPoint> at)
{
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "the control to click does not show";
        return false;
    }
    const QPoint local = at.value_or(widget->rect().center());
    const QWidget* hit = QApplication::widgetAt(widget->mapToGlobal(local));
    if (!hit || (hit != widget && !widget->isAncestorOf(hit))) {
        ADD_FAILURE() << "a click at the control's place reaches "
                      << (hit ? hit->metaObject()->className() : "nothing") << " instead of "
                      << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, local);
    return true;
}

} // namespace vty::test
