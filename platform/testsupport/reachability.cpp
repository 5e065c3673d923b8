/*
 * Works out a control's visible centre in global coordinates and asks the application which widget
 * lies there. A control counts as reached when that widget is the control itself or a descendant,
 * such as a list's viewport. unreachableControls() gathers the misses of a whole window, while
 * clickAsUser() fails the test on a miss and otherwise clicks the widget it found.
 */
#include "reachability.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vty::test {

namespace {

bool isControl(const QWidget& w)
{
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QComboBox*>(&w) || qobject_cast<const QLineEdit*>(&w)
        || qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTabBar*>(&w)
        || qobject_cast<const QPlainTextEdit*>(&w);
}

// A line edit inside a combo box, a list's viewport: parts of a control
// that are no controls of their own.
bool isPartOfAnotherControl(const QWidget& w)
{
    // The walk stops at the enclosing window, so a control in a dialog is not taken for part of a
    // list that happens to be the dialog's parent.
    for (const QWidget* p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Falls back to the class name where there is no object name; a "ctrlIndex" property of 2 makes
// "option" into "option(2)".
QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    const QVariant index = w->property("ctrlIndex");
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (index.isValid())
        name += QStringLiteral("(%1)").arg(index.toInt());
    return name;
}

// The widget a click at `global` reaches, or null.
QWidget* reached(const QPoint& global)
{
    return QApplication::widgetAt(global);
}

bool within(const QWidget* hit, const QWidget& control)
{
    return hit && (hit == &control || control.isAncestorOf(hit));
}

} // namespace

std::optional<QPoint> visibleCentre(const QWidget& control)
{
    // Each parent up to the window trims the rectangle: a control 100 pixels wide of which a
    // parent shows the first 60 gets its centre at x 29 instead of 49.
    QRect shown(control.mapToGlobal(QPoint(0, 0)), control.size());
    for (const QWidget* p = control.parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    if (shown.isEmpty())
        return std::nullopt;
    return shown.center();
}

QStringList unreachableControls(const QWidget& window)
{
    QStringList unreachable;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // findChildren() also descends into child dialogs, which are windows of their own and are
        // skipped here, as are controls on hidden pages.
        if (!isControl(*w) || isPartOfAnotherControl(*w) || !w->isVisibleTo(&window) || w->window() != &window)
            continue;
        const std::optional<QPoint> centre = visibleCentre(*w);
        if (!centre) {
            unreachable << nameOf(w) + QStringLiteral(": cut off by its parents");
            continue;
        }
        const QWidget* hit = reached(*centre);
        if (!within(hit, *w))
            unreachable << nameOf(w) + QStringLiteral(": under ") + nameOf(hit);
    }
    return unreachable;
}

void clickAsUser(QWidget* control)
{
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible()) << nameOf(control).toStdString() << " is not shown";
    const std::optional<QPoint> centre = visibleCentre(*control);
    ASSERT_TRUE(centre.has_value()) << nameOf(control).toStdString() << " is cut off by its parents";
    QWidget* hit = reached(*centre);
    ASSERT_TRUE(within(hit, *control)) << nameOf(control).toStdString() << " lies under " << nameOf(hit).toStdString();
    // QTest::mouseClick() delivers to the widget it is given whatever lies above it, so the click
    // goes to the widget found, with the point in that widget's coordinates.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(*centre));
}

} // namespace vty::test
