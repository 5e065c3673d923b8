/*
 * Turns a widget's centre into a screen point and clicks whatever lies there, even an unrelated
 * widget covering it.
 */
#include "useractions.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vty::test {

void clickWhereShown(QWidget* w)
{
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is hidden";
    // The centre of the whole rect, even where a parent clips it.
    const QPoint global = w->mapToGlobal(w->rect().center());
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_TRUE(hit) << "nothing under the centre of " << w->objectName().toStdString();
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

} // namespace vty::test
