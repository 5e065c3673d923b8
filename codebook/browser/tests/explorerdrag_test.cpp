// Drag and drop between two browser windows on a copy of the sample
// codebook: a right-button drag of a category onto a category of another
// window moves it there after OK, and the trees are filled again.

#include "browserwindows.h"
#include "explorertreeedits.h"
#include "explorercontrols.h"
#include "frmexplorer.h"

#include "dao.h"
#include "mddatabase.h"
#include "scriptedmessageservice.h"
#include "userclick.h"
#include "windowopeners.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::browser::test;
using namespace vty::browser;

namespace {

void mouse(QWidget* to, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPoint global = to->mapToGlobal(local);
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

QPoint centerOf(QTreeWidget* tree, const QString& key, frmExplorer* window)
{
    QTreeWidgetItem* item = nodeOf(window, key);
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

int scalar(const QString& sql)
{
    return services::StudyDatabase().CurrentDatabase()->openRecordset(sql, dao::dbOpenSnapshot)->value(0).toInt();
}

// A copy of the sample codebook opened as the program's database, with the
// browser windows and the tree edits installed.
class SampleWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString sample = QDir(qEnvironmentVariable("VANTRY_HOME")).filePath(QStringLiteral("sample/Sample.trvx"));
        ASSERT_TRUE(QFile::exists(sample)) << "no sample codebook at " << sample.toStdString();
        const QString path = dir.filePath(QStringLiteral("Sample.trvx"));
        ASSERT_TRUE(QFile::copy(sample, path));
        ASSERT_EQ(services::OpenQKDatabase(path), 1);
        installBrowserWindows();
        installTreeEdits();
    }
    void TearDown() override
    {
        for (frmExplorer* w : openBrowserWindows())
            delete w;
        services::StudyDatabase().CloseDatabase();
    }

    QTemporaryDir dir;
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped{messages};
};

} // namespace

TEST_F(SampleWindows, ARightButtonDragMovesACategoryIntoACategoryOfAnotherWindow)
{

    frmExplorer* source = OpenBrowserWindow(2);
    frmExplorer* target = OpenBrowserWindow(2);
    ASSERT_TRUE(source && target);
    source->move(0, 0);
    target->move(1000, 0); // side by side, so the pointer finds each
    for (frmExplorer* w : {source, target}) {
        w->resize(900, 600);
        w->show();
        treeOf(w)->expandAll();
    }
    QApplication::processEvents();
    // Move "Bewertung der Parteien" (B5, below B3) under "Gesellschaft" (the second top-level topic).
    QTreeWidgetItem* second = treeOf(target)->topLevelItem(0)->child(1);
    ASSERT_TRUE(second);
    const QString targetKey = itemKey(second);
    ASSERT_TRUE(nodeOf(source, QStringLiteral("B5")));
    const int before = scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic"));

    QWidget* sourceViewport = treeOf(source)->viewport();
    const QPoint from = centerOf(treeOf(source), QStringLiteral("B5"), source);
    mouse(sourceViewport, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    // The first move after the trees were expanded only clears the expand mark.
    mouse(sourceViewport, QEvent::MouseMove, from + QPoint(2, 2), Qt::NoButton, Qt::RightButton);
    mouse(sourceViewport, QEvent::MouseMove, from + QPoint(3, 3), Qt::NoButton, Qt::RightButton);
    QWidget* targetViewport = treeOf(target)->viewport();
    const QPoint to = centerOf(treeOf(target), targetKey, target);
    messages.queueAnswer(ui::vbOK);
    // While the drag lasts the mouse is grabbed: events reach the source.
    mouse(sourceViewport, QEvent::MouseMove, sourceViewport->mapFromGlobal(targetViewport->mapToGlobal(to)), Qt::NoButton,
          Qt::RightButton);
    mouse(sourceViewport, QEvent::MouseButtonRelease, sourceViewport->mapFromGlobal(targetViewport->mapToGlobal(to)),
          Qt::RightButton, Qt::NoButton);

    ASSERT_FALSE(messages.boxes().isEmpty());
    EXPECT_TRUE(messages.boxes()[0].text.endsWith(QStringLiteral("verschieben?"))) << messages.boxes()[0].text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE id = 5")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic")), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE fid = %1 AND dt_IndicatorName = 'Bewertung der Parteien'")
                         .arg(targetKey.mid(1))),
              1);
    EXPECT_FALSE(nodeOf(source, QStringLiteral("B5"))); // both trees filled again
    EXPECT_FALSE(nodeOf(target, QStringLiteral("B5")));

}

TEST_F(SampleWindows, ADiagonalDragShowsAndCarriesOnlyThePressedVariable)
{
    frmExplorer* window = OpenBrowserWindow(2);
    ASSERT_TRUE(window);
    window->move(0, 0);
    window->resize(1000, 700);
    window->show();
    QTreeWidget* tree = treeOf(window);
    QTreeWidget* list = listOf(window);
    tree->expandAll();
    QApplication::processEvents();
    // A topic of three variables or more, and another topic to drop them on.
    QString source;
    for (const auto& node : window->nodesInFillOrder()) {
        if (!window->parentKey(node.key).isEmpty() && window->childKeys(node.key).isEmpty()) {
            window->Update_Listview(node.key, true);
            if (list->topLevelItemCount() >= 3) {
                source = node.key;
                break;
            }
        }
    }
    ASSERT_FALSE(source.isEmpty());
    QString target;
    for (const auto& node : window->nodesInFillOrder())
        if (node.key != source && !window->parentKey(node.key).isEmpty() && window->childKeys(node.key).isEmpty())
            target = node.key;
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(window->selectNode(source));
    const QString pressed = list->topLevelItem(2)->text(0);
    const QString above = list->topLevelItem(1)->text(0);
    const auto assigned = [&](const QString& variable) {
        return scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid = %1 AND fi_VariableNo = '%2'")
                          .arg(target.mid(1), variable));
    };
    ASSERT_EQ(assigned(pressed), 0);
    ASSERT_EQ(assigned(above), 0);

    // Pressed on the third variable, dragged up and left over the second.
    QWidget* viewport = list->viewport();
    const QPoint from = list->visualItemRect(list->topLevelItem(2)).center();
    ASSERT_EQ(vty::test::widgetUnder(viewport, from), viewport);
    mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)});
    const QPoint overAbove = list->visualItemRect(list->topLevelItem(1)).center() - QPoint(30, 0);
    mouse(viewport, QEvent::MouseMove, overAbove, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)}); // nothing more shows as dragged
    // On to the other topic, where it is dropped, the copy confirmed.
    QWidget* treeViewport = tree->viewport();
    const QPoint onTarget = viewport->mapFromGlobal(treeViewport->mapToGlobal(centerOf(tree, target, window)));
    mouse(viewport, QEvent::MouseMove, onTarget, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)});
    messages.queueAnswer(ui::vbOK);
    mouse(viewport, QEvent::MouseButtonRelease, onTarget, Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(messages.boxes().isEmpty());
    EXPECT_EQ(assigned(pressed), 1) << messages.boxes()[0].text.toStdString();
    EXPECT_EQ(assigned(above), 0);
}

TEST_F(SampleWindows, DeleteAndRenameFromTheEditMenuActOnTheFocusedTree)
{
    frmExplorer* window = OpenBrowserWindow(2);
    frmExplorer* other = OpenBrowserWindow(2);
    ASSERT_TRUE(window && other);
    window->show();
    treeOf(window)->expandAll();
    ASSERT_TRUE(window->selectNode(QStringLiteral("B4")));
    treeOf(window)->setFocus();
    ASSERT_EQ(window->activeControlName(), QStringLiteral("tvTreeView"));
    const QString nextSibling = itemKey(nodeOf(window, QStringLiteral("B4"))->parent()->child(1));

    messages.queueAnswer(ui::vbOK);
    windows::windowOpeners().deleteEntry(window);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE id = 4")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid = 4")), 0);
    EXPECT_FALSE(nodeOf(window, QStringLiteral("B4")));
    EXPECT_FALSE(nodeOf(other, QStringLiteral("B4")));
    EXPECT_EQ(window->selectedNodeKey().value_or(QString()), nextSibling);

    // Rename the next sibling, which the other window's list shows, with its
    // branches expanded in both windows.
    treeOf(other)->expandAll();
    other->selectNode(nextSibling);
    other->Update_Listview(nextSibling, false);
    const QString otherEntry = itemKey(nodeOf(other, nextSibling)->parent()->parent()->child(1));
    ASSERT_TRUE(nodeOf(other, otherEntry)->isExpanded());
    messages.queueInput(QStringLiteral("Neuer Name"));
    QTimer closer; // closes the description dialog once it shows: nothing written
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    closer.start(10);
    treeOf(window)->setFocus();
    windows::windowOpeners().renameEntry(window);
    closer.stop();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE dt_IndicatorName = 'Neuer Name' AND id = %1")
                         .arg(nextSibling.mid(1))),
              1);
    EXPECT_EQ(nodeOf(other, nextSibling)->text(0), QStringLiteral("Neuer Name"));
    EXPECT_EQ(window->listTitle(), QStringLiteral("Neuer Name")); // the strip above the list follows
    EXPECT_EQ(other->listTitle(), QStringLiteral("Neuer Name"));
    EXPECT_TRUE(nodeOf(other, otherEntry)->isExpanded()); // no tree was filled again
    EXPECT_TRUE(nodeOf(window, otherEntry)->isExpanded());

    // A description typed into the dialog gives the node the described icons
    // in the issuing window; the trees stay as they are.
    const auto described = [&](frmExplorer* w) {
        for (const auto& node : w->nodesInFillOrder())
            if (node.key == nextSibling)
                return node.described;
        return false;
    };
    ASSERT_FALSE(described(window));
    QTimer typer;
    QObject::connect(&typer, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->setPlainText(QStringLiteral("Neu beschrieben"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
        }
    });
    typer.start(10);
    treeOf(window)->setFocus();
    windows::windowOpeners().editDescription(window);
    typer.stop();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE dt_IndicatorDescription = 'Neu beschrieben' AND id = %1")
                         .arg(nextSibling.mid(1))),
              1);
    EXPECT_TRUE(described(window));
    EXPECT_TRUE(nodeOf(window, otherEntry)->isExpanded());
}
