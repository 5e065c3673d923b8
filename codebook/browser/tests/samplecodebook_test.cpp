// A browser window on the sample codebook of the resource folder: its views
// open, trees and lists fill without reports. With VTY_BROWSER_SCREENSHOT
// set, the window is saved as a picture there.
#include "browserenvironment.h"
#include "browserwindows.h"
#include "explorercontrols.h"
#include "frmexplorer.h"

#include "dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::browser::test;

// Opens the sample codebook, opens a window for each of the tree types 1 to 3, fills one topic
// list and expects no report. The environment lives on the stack of the test and is installed
// before the first window opens; the windows are deleted before it is withdrawn. The picture part
// comes after the checks and runs when its variable is set.
TEST(SampleCodebook, BrowserWindowsOpenOnEveryView)
{
    const QString path = QDir(qEnvironmentVariable("VANTRY_HOME")).filePath(QStringLiteral("sample/Sample.trvx"));
    ASSERT_TRUE(QFile::exists(path)) << "no sample codebook at " << path.toStdString();
    tree::SimpleBrowserEnvironment env;
    env.db = dao::DBEngine::instance().openDatabase(path, false, true);
    env.views = tree::readViewTable(*env.db, &env.opts);
    tree::setBrowserEnvironment(&env);
    ASSERT_EQ(env.views.count(), 3);
    EXPECT_TRUE(env.opts.showVarGroupInfo);

    for (int t = 1; t <= 3; ++t) {
        browser::frmExplorer* window = browser::OpenBrowserWindow(t);
        ASSERT_TRUE(window);
        // The topic window is later asked for its third node, index 2, so a count above 2 is the
        // least that makes that access valid.
        EXPECT_GT(window->nodesInFillOrder().size(), 2u) << t;
    }
    browser::frmExplorer* topics = browser::browserWindowsOfType(2).front();
    const QString category = topics->nodesInFillOrder()[2].key;
    topics->selectNode(category);
    topics->Update_Listview(category, false);
    EXPECT_GT(listOf(topics)->topLevelItemCount(), 0);
    EXPECT_TRUE(env.reports.empty()) << env.reports.front().description.toStdString();

    const QString shot = qEnvironmentVariable("VTY_BROWSER_SCREENSHOT");
    if (!shot.isEmpty()) {
        topics->resize(1000, 640);
        topics->show();
        topics->lvListView_DblClick();
        treeOf(topics)->expandAll();
        QCoreApplication::processEvents();
        EXPECT_TRUE(topics->grab().save(shot));
        topics->setLVarWindow(2);
        double x = (topics->scaleWidth() - 40) / 2;
        topics->SizeControls(x, 2);
        topics->Form_Resize();
        QCoreApplication::processEvents();
        // The second picture's name is made from the first: shot.png gives shot-2.png. The
        // variable therefore has to hold a name with .png in it, else both pictures go to the same
        // file.
        EXPECT_TRUE(topics->grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-2.png"))));
    }
    for (browser::frmExplorer* w : browser::openBrowserWindows())
        delete w;
    tree::setBrowserEnvironment(nullptr);
}
