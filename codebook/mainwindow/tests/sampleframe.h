#pragma once
// The program's main window on a copy of the sample codebook, shown at a
// desktop size in the interface language the test's parameter names (0
// German, 1 English), with scripted message boxes and a document opener that
// only records; and what a user does in it: open and close a menu, click a
// tree node, or a list entry, where it shows. With VTY_SEARCH_SCREENSHOTS
// naming a folder, save() puts pictures of the windows there.
#include "../../browser/tests/explorercontrols.h"
#include "documentopener.h"
#include "frmexplorer.h"
#include "frmmain.h"
#include "codebooksession.h"
#include "options.h"
#include "programinfo.h"
#include "programservices.h"
#include "registry.h"
#include "scriptedmessageservice.h"
#include "sharedstate.h"
#include "testenv.h"
#include "texttable.h"
#include "userclick.h"
#include "hangguard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vty::mainwindow::test {

using namespace Qt::Literals::StringLiterals;

inline void save(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VTY_SEARCH_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(folder + u'/' + name + u".png"_s)) << name.toStdString();
}

inline void activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, vty::test::kHangGuardMilliseconds));
}

// Opens the top menu as a user does, with a click on its title, and closes
// it again with Escape.
inline void openAndCloseMenu(frmMain* main, const QString& name)
{
    QMenuBar* bar = main->menuBar();
    QMenu* menu = main->topMenu(name);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(vty::test::userClick(bar, bar->actionGeometry(menu->menuAction()).center())) << name.toStdString();
    ASSERT_EQ(QApplication::activePopupWidget(), menu) << name.toStdString();
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_FALSE(menu->isVisible());
    // The window system gives the activation back when the menu closes; the
    // offscreen platform leaves that to the test.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(main);
}

// Clicks the tree node where it shows.
inline void clickNode(browser::frmExplorer* w, const QString& key)
{
    QTreeWidget* tree = browser::test::treeOf(w);
    QTreeWidgetItem* item = browser::test::nodeOf(w, key);
    ASSERT_TRUE(item) << key.toStdString();
    tree->scrollToItem(item);
    ASSERT_TRUE(vty::test::userClick(tree->viewport(), tree->visualItemRect(item).center())) << key.toStdString();
}

// Clicks the variable's entry in the browser window's list where it shows.
inline void clickVariable(browser::frmExplorer* w, const QString& variable)
{
    QTreeWidget* list = browser::test::listOf(w);
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !found; ++i)
        if (list->topLevelItem(i)->text(0) == variable)
            found = list->topLevelItem(i);
    ASSERT_TRUE(found) << variable.toStdString();
    list->scrollToItem(found);
    ASSERT_TRUE(vty::test::userClick(list->viewport(), list->visualItemRect(found).center())) << variable.toStdString();
}

// The texts of the boxes shown, in order.
inline QStringList boxTexts(const ui::ScriptedMessageService& boxes)
{
    QStringList texts;
    for (const auto& box : boxes.boxes())
        texts << box.text;
    return texts;
}

// The label shows all of its text inside its window: in the lines it has
// room for, and not cut off at the window's edge.
inline bool showsWholeText(const QLabel* label)
{
    const QRect room = label->contentsRect();
    const bool fits = label->wordWrap()
                          ? label->heightForWidth(room.width()) <= room.height()
                          : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
    const QRect inWindow(label->mapTo(label->window(), QPoint(0, 0)), label->size());
    return fits && label->window()->rect().contains(inWindow);
}

class RecordingOpener : public windows::DocumentOpener {
public:
    QStringList opened;
    Result open(const QString& path) override
    {
        opened << path;
        return Result::Opened;
    }
};

class SampleFrameTest : public ::testing::TestWithParam<int> {
protected:
    services::ScopedSession scopedSession;

    void SetUp() override
    {
        folder = vty::test::scratchDir(u"sample-%1"_s.arg(GetParam()));
        QFile::remove(folder + u"/Sample.trvx"_s);
        ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, folder + u"/Sample.trvx"_s));
        const QString key = u"Software\\Morvane\\Vantry\\3.6\\"_s;
        registry::createKey(registry::HKEY_CURRENT_USER, key);
        registry::setValue(registry::HKEY_CURRENT_USER, key, u"DatabasePath"_s, registry::Value::string(folder));
        registry::setValue(registry::HKEY_CURRENT_USER, key, u"DatabaseName"_s, registry::Value::string(u"Sample.trvx"_s));
        // The program's defaults: the hit arranged beside the search, show cards on.
        services::options().SortByPosition = true;
        services::options().ShowCards = true;
        services::options().QuestionnairePath = folder;
        services::options().SPSSPath = folder;
        vty::test::writeFile(folder + u"/S2016.sav"_s, "$FL2");
        windows::setDocumentOpener(&opener);
        services::session().setLanguage(vty::ui::fromUiCode(GetParam()));
        services::LoadTextTable();
        created.reset(createMainWindow());
        main = dynamic_cast<frmMain*>(created.get());
        ASSERT_TRUE(main);
        main->resize(1400, 900);
        main->show();
    }
    void TearDown() override
    {
        created.reset();
        windows::setDocumentOpener(nullptr);
        windows::LastSearchText().clear();
    }
    QString suffix() const { return GetParam() == 0 ? u"-de"_s : u"-en"_s; }

    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped{boxes};
    RecordingOpener opener;
    QString folder;
    std::unique_ptr<QWidget> created;
    frmMain* main = nullptr;
};

} // namespace vty::mainwindow::test
